// Opening the pads SDL lists: the frame's count, each pad's ship and layout,
// and the player's mapping variable.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/CSdlApp.h"
#include "tests/common/PadText.h"

namespace
{

// Each test starts from a bare SDL and a fresh frame. The tests drive the opening at three depths:
// InitPads with the player's variable, OpenPads and TakePad for counting devices and giving them
// ships, and SetUpPad for the mapping alone. Results are read from the printed lines and from the
// frame's own fields.
class CPadOpening : public ::testing::Test
{
protected:
    // No subsystem is asked for, so the joystick part is still off when a test begins; a test that
    // needs it starts it itself or checks that InitPads did.
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_NOPARACHUTE), 0) << SDL_GetError(); }
    void TearDown() override
    {
        // The environment belongs to the whole process, so a value left here would reach later
        // tests. Teardown also runs after a failed ASSERT, which a line at the end of a test would
        // not.
        unsetenv(CPadMapping::sVariable);
        SDL_Quit();
    }
    CSdlApp mApp;
};

TEST_F(CPadOpening, AFailedJoystickSubsystemSaysSoOnceAndOpensNone)
{
    // A stale count, so that the 0 expected below can only come from OpenPads resetting it.
    mApp.mPadCount = 5;
    testing::internal::CaptureStdout();
    mApp.OpenPads("no joystick driver");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "No gamepads: the joystick subsystem did not start: no joystick driver\n");
    EXPECT_EQ(mApp.mPadCount, 0);
}

TEST_F(CPadOpening, EveryListedPadIsOpenedAndNamedOnce)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    testing::internal::CaptureStdout();
    // Null means the subsystem is running and the listed devices are to be tried; a text, as in
    // the test above, is the reason it did not start.
    mApp.OpenPads(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    // NOTE: no pad can be attached to the test machines; there this checks that none is invented.
    const int listed = SDL_NumJoysticks();
    // A device that cannot be opened still gets its line, so lines are compared with the listed
    // devices and the count below with the opened ones.
    EXPECT_EQ(static_cast<int>(Lines(out).size()), listed) << out;
    int opened = 0;
    for (int i = 0; i < listed; ++i)
        opened += SDL_JoystickOpened(i) ? 1 : 0;
    EXPECT_EQ(mApp.mPadCount, opened);
}

// The frame with its pad handler written down.
class CPadRecorder : public CSdlApp
{
public:
    void ParsePadKey(int pad, EPadKey key, bool down) override
    {
        // One press and release of key 2 on pad 0 reads "0:2+ 0:2- ", each entry ending in a
        // space.
        mSeen += std::to_string(pad) + ":" + std::to_string(key) + (down ? "+ " : "- ");
    }
    std::string mSeen;
};

TEST_F(CPadOpening, APadThatFailsToOpenMovesNoOtherOntoAnotherShip)
{
    struct SOpenCase
    {
        const char* mName;
        std::vector<bool> mOpens; // by SDL device number
        // Counts every device that opened, even one left without a ship: "all open" expects 3
        // though its third device appears in no slot.
        int mCount;
        // Indexed by pad, holding the SDL device number. In "second fails" device 2 becomes pad 1,
        // so the slots read 0, 2.
        int mDevices[CPadInput::sPadCount];
    };
    const SOpenCase cases[] = {
        {"first fails", {false, true}, 1, {1, CPadInput::sNoDevice}},
        {"second fails", {true, false, true}, 2, {0, 2}},
        {"all open", {true, true, true}, 3, {0, 1}},
        {"none opens", {false, false}, 0, {CPadInput::sNoDevice, CPadInput::sNoDevice}},
    };
    for (const SOpenCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        CPadRecorder app;
        testing::internal::CaptureStdout();
        app.OpenPads("none for this case"); // starts the count and the ships afresh, with one line
        for (std::size_t device = 0; device < c.mOpens.size(); ++device)
        {
            const SPadFacts facts = {c.mOpens[device], c.mOpens[device] ? nullptr : "busy", 11, 6, 1};
            app.TakePad(static_cast<int>(device), "Microsoft X-Box 360 pad", facts, EPADPATH_CLASSIC);
        }
        std::vector<std::string> lines = Lines(testing::internal::GetCapturedStdout());
        ASSERT_FALSE(lines.empty());
        // Drops the line OpenPads printed about the subsystem, leaving one line for each device in
        // order.
        lines.erase(lines.begin());
        EXPECT_EQ(app.mPadCount, c.mCount);
        ASSERT_EQ(lines.size(), c.mOpens.size());
        // Advances only for devices that open, while the gamepad number in the line follows the
        // device. In "second fails" gamepad 3 is therefore ship 2.
        int ship = 0;
        for (std::size_t device = 0; device < c.mOpens.size(); ++device)
        {
            const std::string head = "Gamepad " + std::to_string(device + 1) + " (Microsoft X-Box 360 pad): ";
            std::string tail = "cannot be opened: busy";
            if (c.mOpens[device])
                tail = ++ship <= CPadInput::sPadCount ? "ship " + std::to_string(ship) + ", Xbox layout" : "not used";
            EXPECT_EQ(lines[device], head + tail);
        }
        for (int pad = 0; pad < CPadInput::sPadCount; ++pad)
        {
            EXPECT_EQ(app.mPadInput.mDevices[pad], c.mDevices[pad]) << "pad " << pad;
            // Each device's button 1 (thrust) reaches the pad it became, and only that.
            for (std::size_t device = 0; device < c.mOpens.size(); ++device)
            {
                // Without this the presses of the previous device would still be in the text and
                // be counted for this one.
                app.mSeen.clear();
                app.mInput.NextFrame(); // each press in a frame of its own: a key goes down once a frame
                app.DispatchPad(Button(static_cast<int>(device), 1, true));
                app.DispatchPad(Button(static_cast<int>(device), 1, false));
                // A device that is not this pad's may still move another pad, so only this pad's
                // prefix must be absent: in "second fails" device 2 writes "1:2+ 1:2- ", which is
                // right when pad 0 is checked.
                const bool mine = static_cast<int>(device) == c.mDevices[pad];
                if (mine)
                    EXPECT_EQ(app.mSeen, std::to_string(pad) + ":2+ " + std::to_string(pad) + ":2- ")
                        << "device " << device;
                else
                    EXPECT_EQ(app.mSeen.find(std::to_string(pad) + ":"), std::string::npos) << "device " << device;
            }
        }
    }
}

TEST_F(CPadOpening, InitPadsReadsTheVariable)
{
    // One unusable entry between two good ones: fire keeps its default 0+5, while deadzone and
    // back are still taken.
    setenv(CPadMapping::sVariable, "deadzone=100,fire=x,back=none", 1);
    testing::internal::CaptureStdout();
    mApp.InitPads();
    const std::string out = testing::internal::GetCapturedStdout();
    // Position 0 means the complaint comes before any line about a pad; the wording of the reason
    // is left open.
    EXPECT_EQ(out.find("QUORIX_PAD: ignoring \"fire=x\": "), 0u) << out;
    EXPECT_EQ(Describe(mApp.mPlayerPadMapping),
              "fire=0+5,thrust=1,reverse=2,start=7,back=none,stickx=0,sticky=1,hat=0,deadzone=100");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), static_cast<Uint32>(SDL_INIT_JOYSTICK));
}

TEST_F(CPadOpening, WithoutTheVariableTheDefaultsStandAndNothingIsPrinted)
{
    // The shell that runs the tests may have set the variable itself.
    unsetenv(CPadMapping::sVariable);
    testing::internal::CaptureStdout();
    mApp.InitPads();
    const std::string out = testing::internal::GetCapturedStdout();
    // Pads attached to the machine may print their one line each; anything beyond that fails.
    EXPECT_EQ(static_cast<int>(Lines(out).size()), SDL_NumJoysticks()) << out;
    EXPECT_EQ(Describe(mApp.mPlayerPadMapping), sDefaults);
    EXPECT_TRUE(mApp.mPlayerPadMapping.mGiven.empty());
}
TEST_F(CPadOpening, EachPadGetsItsLayoutWithThePlayersEntriesOver)
{
    std::ostringstream out;
    // The entries must be parsed before SetUpPad, which lays them over the layout it picks for
    // each pad.
    ASSERT_EQ(mApp.mPlayerPadMapping.Parse("deadzone=3000,back=12,stickx=3", out), 0);
    std::ostringstream checks;
    // The returned layout is read after the second call, so the reference must stay valid across
    // calls.
    const SPadLayout& first = mApp.SetUpPad(0, EPADPATH_CLASSIC, "DualSense Wireless Controller", 13, 6, 1, checks);
    const SPadLayout& second = mApp.SetUpPad(1, EPADPATH_CLASSIC, "Microsoft X-Box 360 pad", 11, 6, 1, checks);
    EXPECT_STREQ(first.mName, "PlayStation layout");
    EXPECT_STREQ(second.mName, "Xbox layout");
    // Thrust, reverse and start come from the layout; back, stickx and deadzone come from the
    // player.
    EXPECT_EQ(Describe(mApp.mPadInput.mMappings[0]),
              "fire=0+5,thrust=1+7,reverse=3+6,start=9,back=12,stickx=3,sticky=1,hat=0,deadzone=3000");
    EXPECT_EQ(Describe(mApp.mPadInput.mMappings[1]),
              "fire=0+5,thrust=1,reverse=2,start=7,back=12,stickx=3,sticky=1,hat=0,deadzone=3000");
    // Button 12 exists on the first pad, with buttons 0 to 12, but not on the second, with 0 to
    // 10. The entry is reported yet stays in the second mapping, and pad index 1 is printed as
    // gamepad 2.
    EXPECT_EQ(Lines(checks.str()), std::vector<std::string>{
                                       "QUORIX_PAD: gamepad 2: back=12: the pad has only 11 buttons (0 to 10)"});

    // The player's start on a PlayStation pad's R2 clashes with the layout's thrust.
    CSdlApp app;
    // A new frame, because mApp still holds the entries parsed above.
    ASSERT_EQ(app.mPlayerPadMapping.Parse("start=7", out), 0);
    std::ostringstream clash;
    app.SetUpPad(0, EPADPATH_CLASSIC, "Wireless Controller", 13, 6, 1, clash);
    EXPECT_EQ(Lines(clash.str()),
              std::vector<std::string>{"QUORIX_PAD: gamepad 1: button 7 is given to thrust and start"});
}

} // namespace
