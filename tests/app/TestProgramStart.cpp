#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/ProgramStart.h"
#include "support/PlatformFiles.h"
#include "support/PlayerFolder.h"
#include "tests/common/TempDir.h"

namespace
{
namespace fs = std::filesystem;

// What PrepareProgram printed, and whether it succeeded.
struct SStart
{
    bool mOk = false;
    std::string mText;
};

SStart prepare()
{
    std::ostringstream text;
    std::streambuf* previous = std::cout.rdbuf(text.rdbuf());
    SStart start;
    start.mOk = PrepareProgram();
    std::cout.rdbuf(previous);
    start.mText = text.str();
    return start;
}

#ifdef _WIN32
// The roaming application-data folder the player's folder lies in.
fs::path roamingFolder()
{
    const char* appData = std::getenv("APPDATA");
    return appData != nullptr ? fs::u8path(appData) : fs::path();
}

TEST(ProgramStart, WorksBesideTheProgramAndMakesThePlayersFolder)
{
    CTempDir elsewhere(true);
    const SStart start = prepare();
    EXPECT_TRUE(start.mOk) << start.mText;
    EXPECT_EQ(start.mText, "");
    // The working folder is the one the running program lies in, so files/ is read beside it.
    EXPECT_TRUE(fs::exists(fs::current_path() / "test_app_start.exe")) << fs::current_path().u8string();
    const fs::path expected = roamingFolder() / "QUORIX";
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_TRUE(fs::equivalent(fs::u8path(GetPlayerFolder()), expected)) << GetPlayerFolder();
    SetPlayerFolder(std::string());
}

TEST(ProgramStart, PlayersFolderThatCannotBeMadeStopsTheStartWithItsReason)
{
    const fs::path blocked = roamingFolder() / "QUORIX";
    ASSERT_FALSE(roamingFolder().empty());
    std::error_code ignored;
    fs::remove(blocked, ignored); // the folder an earlier start made, if empty
    ASSERT_FALSE(fs::exists(blocked)) << "the player's folder holds files; this test would lose them";
    {
        std::ofstream file(blocked);
        file << "not a folder";
    }
    const SStart start = prepare();
    fs::remove(blocked, ignored);
    EXPECT_FALSE(start.mOk);
    EXPECT_EQ(start.mText.rfind("quorix: cannot create the game directory ", 0), 0u) << start.mText;
    EXPECT_NE(start.mText.find("QUORIX\n"), std::string::npos) << start.mText;
}
#else
TEST(ProgramStart, LeavesTheLaunchersWorkingDirectoryAsThePlayersFolder)
{
    CTempDir player(true);
    const SStart start = prepare();
    EXPECT_TRUE(start.mOk);
    EXPECT_EQ(start.mText, "") << "nothing is printed on a normal start";
    EXPECT_TRUE(fs::equivalent(fs::current_path(), player.mPath));
    EXPECT_EQ(GetPlayerFolder(), "");
    EXPECT_EQ(PlayerFile("hiscore.txt"), "hiscore.txt");
    EXPECT_EQ(fs::directory_iterator(player.mPath), fs::directory_iterator()) << "nothing is made";
}

// Mesa's software driver beside the GL library this process uses (the file
// every Mesa driver name shares), or empty where there is none.
std::string mesaDriver()
{
    Dl_info info{};
    void* const entry = dlsym(RTLD_DEFAULT, "glClear");
    if (entry == nullptr || dladdr(entry, &info) == 0 || info.dli_fname == nullptr)
        return "";
    const std::string path = fs::path(info.dli_fname).parent_path().string() + "/dri/swrast_dri.so";
    return access(path.c_str(), R_OK) == 0 ? path : "";
}

bool isLoaded(const std::string& path)
{
    void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

TEST(ProgramStart, LoadsTheGraphicsDriverBeforeAnyWindowOpens)
{
    const std::string driver = mesaDriver();
    if (driver.empty() || std::getenv("LIBGL_DRIVERS_PATH") != nullptr)
        GTEST_SKIP() << "no Mesa driver beside this process's GL library";
    if (isLoaded(driver))
        GTEST_SKIP() << driver << " is loaded already (preloaded into the test)";
    LoadGraphicsDriverAhead();
    LoadGraphicsDriverAhead(); // a second call starts nothing more
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!isLoaded(driver) && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(isLoaded(driver)) << driver << " was not loaded within 60 s";
}
#endif
} // namespace
