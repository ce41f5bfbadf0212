// The high score while another program holds hiscore.txt open without letting
// it be replaced (Windows only: an antivirus, an indexer, a second game). The
// holder is a program of its own (tests/windows/HoldFile.cpp), started here.
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/game/GameFixture.h"

namespace
{

// The helper holding a file for a time (milliseconds), or until Release() when
// that is sHoldUntilReleased: started, and awaited until it says it holds it.
class CHolder
{
public:
    static constexpr int sHoldUntilReleased = -1;

    CHolder(const std::filesystem::path& file, int milliseconds)
    {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE write = nullptr;
        HANDLE input = nullptr;
        if (CreatePipe(&mRead, &write, &inherit, 0) == 0 || CreatePipe(&input, &mRelease, &inherit, 0) == 0)
            return;
        SetHandleInformation(mRead, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(mRelease, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = input;
        start.hStdOutput = write;
        start.hStdError = write;
        const std::wstring time = milliseconds == sHoldUntilReleased ? L"input" : std::to_wstring(milliseconds);
        std::wstring line = L"\"" QUORIX_HOLD_FILE L"\" \"" + file.wstring() + L"\" " + time;
        mStarted = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &mProcess) != 0;
        CloseHandle(write);
        CloseHandle(input);
        if (!mStarted)
            return;
        char buffer[256];
        DWORD got = 0;
        while (mSaid.find('\n') == std::string::npos && ReadFile(mRead, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0)
            mSaid.append(buffer, got);
    }
    ~CHolder()
    {
        Release();
        if (mStarted)
        {
            if (WaitForSingleObject(mProcess.hProcess, 10000) != WAIT_OBJECT_0)
                TerminateProcess(mProcess.hProcess, 1);
            CloseHandle(mProcess.hProcess);
            CloseHandle(mProcess.hThread);
        }
        if (mRead != nullptr)
            CloseHandle(mRead);
    }
    // Ends the helper's standard input: one holding until released lets go.
    void Release()
    {
        if (mRelease != nullptr)
            CloseHandle(mRelease);
        mRelease = nullptr;
    }
    // Whether the helper holds the file now.
    bool Holds() const { return mSaid.rfind("held", 0) == 0; }
    // The helper's exit status once it let go (waits for it).
    DWORD Status()
    {
        DWORD status = 1234;
        if (mStarted && WaitForSingleObject(mProcess.hProcess, 10000) == WAIT_OBJECT_0)
            GetExitCodeProcess(mProcess.hProcess, &status);
        return status;
    }

    std::string mSaid;

private:
    HANDLE mRead = nullptr;
    HANDLE mRelease = nullptr;
    bool mStarted = false;
    PROCESS_INFORMATION mProcess{};
};

// Lines of a text.
int sLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

TEST_F(CGameLogicTest, HeldHighScoreFileKeepsTheOldScoreAndSaysWhy)
{
    struct SCase
    {
        const char* mName;
        int mHoldMs; // how long the other program keeps the file open
        bool mLands; // whether the new score replaces the old
    };
    // The game waits up to two seconds for the file; the first holder lets go
    // only once the game has given up, however long its write took.
    const SCase cases[] = {
        {"held until the game has given up", CHolder::sHoldUntilReleased, false},
        {"held briefly", 300, true},
    };
    for (const SCase& c : cases)
    {
        mDir.Write("hiscore.txt", "100\n");
        CHolder holder(mDir.File("hiscore.txt"), c.mHoldMs);
        ASSERT_TRUE(holder.Holds()) << c.mName << ": the helper said \"" << holder.mSaid << "\"";
        mGame->mHighScore = 4321;
        const auto begin = std::chrono::steady_clock::now();
        testing::internal::CaptureStdout();
        mGame->WriteHighScore();
        const std::string said = testing::internal::GetCapturedStdout();
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
        holder.Release();
        EXPECT_EQ(holder.Status(), 0u) << c.mName << ": the helper held the file to its end";

        EXPECT_EQ(CTempDir::Read(mDir.File("hiscore.txt")), c.mLands ? "4321\n" : "100\n")
            << c.mName << " (the write took " << waited << " ms)";
        EXPECT_EQ(sEntries(mDir), std::vector<std::string>{"hiscore.txt"}) << c.mName << ": no helper file is left";
        if (c.mLands)
        {
            EXPECT_EQ(said, "") << c.mName;
            continue;
        }
        EXPECT_EQ(sLines(said), 1) << c.mName << ": \"" << said << "\"";
        EXPECT_EQ(said.rfind("The high score 4321 could not be saved in ", 0), 0u) << said;
        EXPECT_NE(said.find("hiscore.txt: "), std::string::npos) << "the file is named: " << said;
        // The system's reason: access denied (Wine) or a sharing violation.
        const bool denied = said.find(": Access denied. (error 5)\n") != std::string::npos;
        EXPECT_TRUE(denied || said.find("(error 32)\n") != std::string::npos) << "the reason: " << said;
    }
}

} // namespace
