// The high score on a full disk, made by the POSIX file-size limit: the
// write fails half-way and the old file must stay (Linux only: Windows has no
// such limit).
#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "tests/game/GameFixture.h"

namespace
{

TEST_F(CGameLogicTest, FailedHighScoreWriteKeepsTheOldFile)
{
    mDir.Write("hiscore.txt", "100\n");
    // Let the write fail half-way, as on a full disk: files may grow to 3 bytes only.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 3;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    mGame->mHighScore = 123456;
    mGame->WriteHighScore();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(CTempDir::Read(mDir.File("hiscore.txt")), "100\n");
    EXPECT_EQ(sEntries(mDir), std::vector<std::string>{"hiscore.txt"});
    EXPECT_EQ(mGame->mHighScore, 123456) << "the new best stays in memory for the run";

    // A directory standing where the temporary file would go: nothing is replaced.
    std::filesystem::remove(mDir.File("hiscore.txt"));
    std::filesystem::create_directory(mDir.File("hiscore.txt"));
    mGame->WriteHighScore();
    EXPECT_TRUE(std::filesystem::is_directory(mDir.File("hiscore.txt")));
}

} // namespace
