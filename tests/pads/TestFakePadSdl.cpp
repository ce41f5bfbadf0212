// quorix-fakepad mounted for real (FUSE) and opened by the real SDL through
// SDL_JOYSTICK_DEVICE, read by the game's own pad code. Skipped where this
// machine has no /dev/fuse or may not mount.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "pads/CPadInput.h"
#include "pads/CPadLayouts.h"

namespace
{

// The tool mounted in a folder of its own until the end of the test.
class CMountedPad
{
public:
    CMountedPad()
    {
        char folder[] = "/tmp/quorix-fakepad-test.XXXXXX";
        if (!mkdtemp(folder))
            return;
        mFolder = folder;
        mMount = mFolder + "/mnt";
        mkdir(mMount.c_str(), 0755);
        int out[2];
        if (pipe(out) != 0)
            return;
        mProcess = fork();
        if (mProcess == 0)
        {
            dup2(out[1], 1);
            close(out[0]);
            execl(QUORIX_FAKEPAD, QUORIX_FAKEPAD, mMount.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // It says "ready" once mounted, or ends.
        pollfd wait = {out[0], POLLIN, 0};
        char line[16] = {};
        if (poll(&wait, 1, 20000) == 1 && read(out[0], line, sizeof line - 1) > 0)
            mReady = std::string(line) == "ready\n";
        close(out[0]);
        if (mReady)
            mControl = open((mMount + "/control").c_str(), O_WRONLY);
    }

    ~CMountedPad()
    {
        if (mControl >= 0)
            close(mControl);
        if (mProcess > 0)
        {
            kill(mProcess, SIGTERM); // it unmounts, then ends
            int status = 0;
            waitpid(mProcess, &status, 0);
        }
        if (!mFolder.empty())
        {
            rmdir(mMount.c_str());
            rmdir(mFolder.c_str());
        }
    }

    bool Ready() const
    {
        return mReady && mControl >= 0;
    }

    std::string Device() const
    {
        return mMount + "/pad";
    }

    bool Send(const std::string& line) const
    {
        const std::string text = line + "\n";
        return write(mControl, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

private:
    std::string mFolder;
    std::string mMount;
    pid_t mProcess = -1;
    bool mReady = false;
    int mControl = -1;
};

// Pumps SDL's events through the game's pad code until the pad's key goes as
// wanted (true) or five seconds pass (false).
bool sWaitForKey(CPadInput* input, EPadKey key, bool down)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
            std::vector<SPadChange> changes;
            input->Translate(event, &changes);
            for (const SPadChange& change : changes)
                if (change.mPad == 0 && change.mKey == key && change.mDown == down)
                    return true;
        }
        SDL_Delay(5);
    }
    return false;
}

} // namespace

TEST(FakePadSdl, SdlOpensItAndTheGameReadsItsPresses)
{
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no /dev/fuse here";
    CMountedPad mounted;
    if (!mounted.Ready())
        GTEST_SKIP() << "quorix-fakepad could not mount (no FUSE for this user?)";

    setenv("SDL_JOYSTICK_DEVICE", mounted.Device().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1); // the event queue without a window
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    ASSERT_EQ(SDL_NumJoysticks(), 1);
    EXPECT_STREQ(SDL_JoystickName(0), "QUORIX fake pad");
    SDL_Joystick* joystick = SDL_JoystickOpen(0);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    EXPECT_EQ(SDL_JoystickNumButtons(joystick), 11);
    EXPECT_EQ(SDL_JoystickNumAxes(joystick), 6);
    EXPECT_EQ(SDL_JoystickNumHats(joystick), 1);
    SDL_JoystickEventState(SDL_ENABLE);

    // The layout the game picks for it, as it does at start.
    const std::string name = SDL_JoystickName(0);
    const SPadLayout& layout = CPadLayouts::Choose(CPadLayouts::CurrentPath(), name, SDL_JoystickNumButtons(joystick),
                                                   SDL_JoystickNumAxes(joystick), SDL_JoystickNumHats(joystick));
    EXPECT_STREQ(layout.mName, "Xbox layout");
    CPadInput input;
    std::ostringstream errors;
    ASSERT_EQ(input.mMappings[0].Parse(layout.mMapping, errors), 0) << errors.str();
    input.mDevices[0] = SDL_JoystickIndex(joystick);

    struct SCase
    {
        const char* mPress;
        const char* mRelease;
        EPadKey mKey;
    };
    const SCase cases[] = {
        {"button 0 1", "button 0 0", EPADKEY_FIRE},  {"button 5 1", "button 5 0", EPADKEY_FIRE},
        {"button 1 1", "button 1 0", EPADKEY_THRUST}, {"button 2 1", "button 2 0", EPADKEY_REVERSE},
        {"button 7 1", "button 7 0", EPADKEY_START}, {"button 6 1", "button 6 0", EPADKEY_BACK},
        {"hat -1 0", "hat 0 0", EPADKEY_LEFT},       {"hat 1 0", "hat 0 0", EPADKEY_RIGHT},
        {"hat 0 -1", "hat 0 0", EPADKEY_THRUST},     {"axis 0 -30000", "axis 0 0", EPADKEY_LEFT},
        {"axis 0 30000", "axis 0 0", EPADKEY_RIGHT}, {"axis 1 -30000", "axis 1 0", EPADKEY_THRUST},
        {"axis 1 30000", "axis 1 0", EPADKEY_REVERSE},
    };
    for (const SCase& one : cases)
    {
        ASSERT_TRUE(mounted.Send(one.mPress)) << one.mPress;
        EXPECT_TRUE(sWaitForKey(&input, one.mKey, true)) << one.mPress;
        ASSERT_TRUE(mounted.Send(one.mRelease)) << one.mRelease;
        EXPECT_TRUE(sWaitForKey(&input, one.mKey, false)) << one.mRelease;
    }
    // SDL's own state agrees: a stick half pushed reads about half.
    ASSERT_TRUE(mounted.Send("axis 3 -16000"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (SDL_JoystickGetAxis(joystick, 3) > -15000 && std::chrono::steady_clock::now() < deadline)
    {
        SDL_JoystickUpdate();
        SDL_Delay(5);
    }
    EXPECT_NEAR(SDL_JoystickGetAxis(joystick, 3), -16000, 2);
    EXPECT_FALSE(mounted.Send("button 11 1")); // refused by the tool

    SDL_JoystickClose(joystick);
    SDL_Quit();
}
