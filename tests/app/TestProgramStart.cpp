#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/ProgramStart.h"
#ifndef _WIN32
#include "app/posix/GraphicsDriverFile.h"
#endif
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
    // The old buffer must go back before text is destroyed, or later output would be written to a
    // dead object.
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
    // Starting in another folder gives the check below its force: the executable is found only if
    // the start changed the working directory.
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

// A folder of GL libraries as Mesa installs them, made in a temporary folder:
// dri/ holding the driver under its names, either the driver itself (to Mesa
// 24.1) or links to the X server's loader shim (Mesa 24.2 on).
struct SGlFolder
{
    enum EDriver
    {
        EDRIVER_NONE,
        EDRIVER_LIBRARY,
        EDRIVER_SHIM,
        EDRIVER_BROKEN_LINK,
        EDRIVER_FOLDER
    };
    CTempDir mDir;
    fs::path mGl;
    explicit SGlFolder(EDriver driver)
    {
        mGl = mDir.mPath / "libGL.so.1";
        std::ofstream(mGl) << "GL";
        const fs::path dri = mDir.mPath / "dri";
        fs::create_directory(dri);
        switch (driver)
        {
        case EDRIVER_NONE:
            break;
        case EDRIVER_LIBRARY:
            std::ofstream(dri / "swrast_dri.so") << "driver";
            fs::create_hard_link(dri / "swrast_dri.so", dri / "iris_dri.so");
            break;
        case EDRIVER_SHIM:
            std::ofstream(dri / "libdril_dri.so") << "shim";
            fs::create_symlink("libdril_dri.so", dri / "swrast_dri.so");
            fs::create_symlink("libdril_dri.so", dri / "iris_dri.so");
            break;
        case EDRIVER_BROKEN_LINK:
            fs::create_symlink("gone_dri.so", dri / "swrast_dri.so");
            break;
        case EDRIVER_FOLDER:
            fs::create_directory(dri / "swrast_dri.so");
            break;
        }
    }
};

TEST(ProgramStart, ChoosesTheDriverLibraryWhereMesaKeepsIt)
{
    struct SCase
    {
        SGlFolder::EDriver mDriver;
        bool mChosen;
        const char* mWhat;
    };
    const SCase cases[] = {
        {SGlFolder::EDRIVER_LIBRARY, true, "the driver itself"},
        {SGlFolder::EDRIVER_SHIM, true, "the name leading to the X server's shim"},
        {SGlFolder::EDRIVER_NONE, false, "no driver"},
        {SGlFolder::EDRIVER_BROKEN_LINK, false, "a link to nothing"},
        {SGlFolder::EDRIVER_FOLDER, false, "a folder of that name"},
    };
    for (const SCase& c : cases)
    {
        SGlFolder folder(c.mDriver);
        ASSERT_FALSE(folder.mDir.mPath.empty());
        const std::string chosen = GraphicsDriverFile(folder.mGl.string(), nullptr);
        EXPECT_EQ(chosen, c.mChosen ? (folder.mDir.mPath / "dri" / "swrast_dri.so").string() : "") << c.mWhat;
    }
}

TEST(ProgramStart, DriverFolderNamedByTheVariableComesBeforeTheGlLibrarysOwn)
{
    SGlFolder beside(SGlFolder::EDRIVER_LIBRARY);
    SGlFolder named(SGlFolder::EDRIVER_LIBRARY);
    SGlFolder none(SGlFolder::EDRIVER_NONE);
    ASSERT_FALSE(beside.mDir.mPath.empty() || named.mDir.mPath.empty() || none.mDir.mPath.empty());
    const std::string namedDri = (named.mDir.mPath / "dri").string();
    const std::string noneDri = (none.mDir.mPath / "dri").string();
    const std::string gl = beside.mGl.string();
    // Only the first folder counts, as Mesa takes the first that holds the driver's name.
    EXPECT_EQ(GraphicsDriverFile(gl, (namedDri + ":" + noneDri).c_str()), namedDri + "/swrast_dri.so");
    EXPECT_EQ(GraphicsDriverFile(gl, (noneDri + ":" + namedDri).c_str()), "");
    EXPECT_EQ(GraphicsDriverFile(gl, ""), "") << "an empty first folder names none";
    EXPECT_EQ(GraphicsDriverFile("libGL.so.1", nullptr), "") << "a GL library without its folder";
    EXPECT_EQ(GraphicsDriverFile("", nullptr), "");
}

// The file of the GL library this process calls, or empty.
std::string glLibrary()
{
    Dl_info info{};
    void* const entry = dlsym(RTLD_DEFAULT, "glClear");
    if (entry == nullptr || dladdr(entry, &info) == 0 || info.dli_fname == nullptr)
        return "";
    return info.dli_fname;
}

bool isLoaded(const std::string& path)
{
    void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose(handle);
    return handle != nullptr;
}

// This machine's own driver: loaded ahead where there is one (and loaded once
// the loading is waited for); nothing is loaded where there is none.
TEST(ProgramStart, LoadsTheGraphicsDriverBeforeAnyWindowOpens)
{
    if (std::getenv("LIBGL_DRIVERS_PATH") != nullptr || glLibrary().empty())
        GTEST_SKIP() << "the driver folder is named by LIBGL_DRIVERS_PATH, or no GL library is linked";
    const std::string driver = GraphicsDriverFile(glLibrary(), nullptr);
    const std::string names = fs::path(glLibrary()).parent_path().string() + "/dri/swrast_dri.so";
    if (isLoaded(names))
        GTEST_SKIP() << names << " is loaded already (preloaded into the test)";
    LoadGraphicsDriverAhead();
    LoadGraphicsDriverAhead(); // a second call starts nothing more
    if (driver.empty())
    {
        FinishGraphicsDriverAhead();
        EXPECT_FALSE(isLoaded(names)) << "no driver, nothing loaded";
        return;
    }
    FinishGraphicsDriverAhead();
    EXPECT_TRUE(isLoaded(driver)) << driver << " was not loaded when the loading was waited for";
    FinishGraphicsDriverAhead(); // nothing left to wait for
}
#endif
} // namespace
