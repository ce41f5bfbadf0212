#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "support/PlatformFiles.h"
#include "support/PlayerFolder.h"
#include "tests/game/GameFixture.h"

namespace
{
namespace fs = std::filesystem;

// The whole content of a file named by a path (any characters), empty if missing.
std::string readPath(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// This process's number, which the game's helper file beside hiscore.txt carries.
long sProcessId()
{
#ifdef _WIN32
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

// The player's folder chosen for one test, the working directory again afterwards.
class CPlayerFolderScoreTest : public CGameLogicTest
{
protected:
    void SetUp() override
    {
        CGameLogicTest::SetUp();
        // "José" from UTF-16 here, in UTF-8 for the game.
        mFolder = mDir.mPath / fs::path(u"Jos\u00e9");
        ASSERT_TRUE(MakeFolder(mFolder.u8string().c_str()));
        SetPlayerFolder(mFolder.u8string());
    }
    void TearDown() override
    {
        SetPlayerFolder(std::string());
        CGameLogicTest::TearDown();
    }

    fs::path mFolder;
};

TEST_F(CPlayerFolderScoreTest, HighScoreIsReadAndWrittenInThePlayersFolderOnly)
{
    mDir.Write("hiscore.txt", "5\n");
    {
        std::ofstream stored(mFolder / "hiscore.txt", std::ios::binary);
        stored << "777\n";
    }
    mGame->mHighScore = 0;
    mGame->ReadHighScore();
    EXPECT_EQ(mGame->mHighScore, 777);

    mGame->mHighScore = 1234;
    mGame->WriteHighScore();
    EXPECT_EQ(readPath(mFolder / "hiscore.txt"), "1234\n");
    EXPECT_EQ(CTempDir::Read(mDir.File("hiscore.txt")), "5\n") << "the working directory's file is not the player's";
    std::vector<std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(mFolder))
        entries.push_back(entry.path().filename().u8string());
    EXPECT_EQ(entries, std::vector<std::string>{"hiscore.txt"}) << "no helper file is left";
}

TEST_F(CPlayerFolderScoreTest, FirstScoreMakesTheFileAndAFailedWriteKeepsTheOld)
{
    mGame->mHighScore = 0;
    mGame->ReadHighScore();
    EXPECT_EQ(mGame->mHighScore, 0) << "no file yet";
    mGame->mHighScore = 42;
    mGame->WriteHighScore();
    EXPECT_EQ(readPath(mFolder / "hiscore.txt"), "42\n");

    // The helper file beside hiscore.txt cannot be made (a folder holds its name):
    // the write fails, the file keeps the old score, the new one stays in memory.
    const fs::path helper = mFolder / ("hiscore.txt.tmp" + std::to_string(sProcessId()));
    ASSERT_TRUE(fs::create_directory(helper));
    mGame->mHighScore = 99;
    testing::internal::CaptureStdout();
    mGame->WriteHighScore();
    const std::string said = testing::internal::GetCapturedStdout();
    const std::string line = "The high score 99 could not be saved in " + PlayerFile("hiscore.txt") + ": ";
    EXPECT_EQ(said.compare(0, line.size(), line), 0) << said;
    EXPECT_GT(said.size(), line.size() + 1) << "a reason follows";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(mGame->mHighScore, 99);
    EXPECT_EQ(readPath(mFolder / "hiscore.txt"), "42\n");
    EXPECT_TRUE(fs::is_directory(helper)) << "what the write did not make stays";
    fs::remove(helper);
    // The same write once it can be made replaces the score.
    mGame->WriteHighScore();
    EXPECT_EQ(readPath(mFolder / "hiscore.txt"), "99\n");

    // The player's folder has gone: nothing is written elsewhere.
    SetPlayerFolder((mFolder / "gone").u8string());
    mGame->mHighScore = 123;
    mGame->WriteHighScore();
    EXPECT_EQ(mGame->mHighScore, 123);
    EXPECT_FALSE(fs::exists(mFolder / "gone"));
    EXPECT_EQ(readPath(mFolder / "hiscore.txt"), "99\n");
}
} // namespace
