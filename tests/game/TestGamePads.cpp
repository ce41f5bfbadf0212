// Gamepads in the running game: real SDL joystick events pushed into SDL's
// queue and taken out by the frame's own event loop, in a real window.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/CRandom.h"
#include "tests/game/GameFixture.h"
#include "support/CRandom.h"
#include "units/CVectorShot.h"

namespace
{

// Set while a test expects the program to keep running: the frame ends the
// process with exit(0), which would otherwise pass for a finished test.
bool sQuitIsAFault = false;

// Runs as an exit handler, so it sees the end of the process however the frame got there. While
// the flag is down it does nothing, and the ordinary end of the test program keeps its own status.
void sFailOnQuit()
{
    if (sQuitIsAFault)
    {
        std::fputs("FAILED: the program quit on a gamepad's back button\n", stderr);
        // Calling exit again from inside an exit handler is undefined, so the handler ends the
        // process directly. Status 1 replaces the 0 the frame gave, which makes the run count as
        // failed.
        std::_Exit(1);
    }
}

// The steering flags of one ship.
struct SFlags
{
    // The order of the members matters: the aggregate initialisers in this file list left, right,
    // thrust, reverse without names.
    bool mLeft;
    bool mRight;
    bool mThrust;
    bool mReverse;
    bool operator==(const SFlags& other) const
    {
        return mLeft == other.mLeft && mRight == other.mRight && mThrust == other.mThrust && mReverse == other.mReverse;
    }
};

// Lets a failed comparison print readable flags. A ship that turns left and thrusts, {true, false,
// true, false}, prints as "L-T-".
std::ostream& operator<<(std::ostream& out, const SFlags& flags)
{
    return out << (flags.mLeft ? "L" : "-") << (flags.mRight ? "R" : "-") << (flags.mThrust ? "T" : "-")
               << (flags.mReverse ? "B" : "-");
}

const SFlags sNone = {false, false, false, false};
const SFlags sLeft = {true, false, false, false};
const SFlags sRight = {false, true, false, false};
const SFlags sThrust = {false, false, true, false};
const SFlags sReverse = {false, false, false, true};

// Copies the ship's four flags, so a test compares them in one go and a flag that should have
// stayed down is caught as well.
SFlags FlagsOf(const CPlayerUnit& ship)
{
    return {ship.mTurnLeft, ship.mTurnRight, ship.mThrust, ship.mReverse};
}

// Writes the ship directly, without an event. What a test sets here is therefore not known to the
// frame as a held key or button.
void SetFlags(CPlayerUnit* ship, const SFlags& flags)
{
    ship->mTurnLeft = flags.mLeft;
    ship->mTurnRight = flags.mRight;
    ship->mThrust = flags.mThrust;
    ship->mReverse = flags.mReverse;
}

// A turn speed the ship never starts with: a reset to 0.9 shows.
const float sGrownTurnSpeed = 2.5f;

// One pad event, for a pad chosen when it is pushed.
struct SPadEvent
{
    // Doubles as the SDL event type and as the choice of the union member that Send fills in.
    Uint8 mType;
    int mIndex; // axis, hat or button
    int mValue; // axis value or hat bits
};

// The value has to fit SDL's signed 16 bits, -32768 to 32767, because Send narrows it. Negative is
// left on axis 0 and up on axis 1.
SPadEvent Axis(int axis, int value)
{
    return {SDL_JOYAXISMOTION, axis, value};
}
// The hat number is fixed at 0. The value is a set of direction bits, so one event describes the
// whole d-pad, and SDL_HAT_CENTERED lets go of everything on it.
SPadEvent Hat(int value)
{
    return {SDL_JOYHATMOTION, 0, value};
}
SPadEvent Press(int button)
{
    return {SDL_JOYBUTTONDOWN, button, 0};
}
SPadEvent Release(int button)
{
    return {SDL_JOYBUTTONUP, button, 0};
}

// Inputs travel one way in these tests: a helper pushes an SDL event, Passes runs the event loop,
// which may keep some inputs in mPending for a later pass, and the test then reads the ships,
// shots or game state. The helpers do not advance the game itself; a test calls Frames for that.
class CGamePadTest : public CGameScreenTest
{
protected:
    void SetUp() override
    {
        // A player's own mapping in the developer's shell must not change these cases.
        unsetenv(CPadMapping::sVariable);
        // A static local is initialised once per process, so the handler is registered a single
        // time although SetUp runs before each test.
        static const bool sGuardInstalled = std::atexit(sFailOnQuit) == 0;
        ASSERT_TRUE(sGuardInstalled);
        CGameScreenTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only. Without this check
        // Prepare would go on with a game that may not have been opened.
        if (HasFatalFailure())
            return;
        Prepare();
    }
    // No pad is plugged in here: the events sent below come as from SDL's devices 0 and 1.
    void Prepare()
    {
        // The index is the player's pad and the value is SDL's device number, the one an event
        // carries in its "which" field. With 0 and 1 entered here, Send(0, ...) reaches the first
        // ship and Send(1, ...) the second.
        mGame->mPadInput.mDevices[0] = 0;
        mGame->mPadInput.mDevices[1] = 1;
        Frames(1); // the first frame reads the shapes and places the ships
        // Comes after the frame, so that events caused by opening and drawing the window are gone
        // before a test pushes its own.
        Drain();
    }
    // A fatal assertion can leave a test while the flag is still up. Lowering it here keeps the
    // normal end of the test program from being reported as a quit.
    void TearDown() override
    {
        sQuitIsAFault = false;
        CGameScreenTest::TearDown();
    }
    // Takes out what the window system queued so far (expose, focus, pointer).
    void Drain() { mGame->EventLoop(); }
    // Passes of the event loop until the frame has taken every input it kept:
    // a key goes down at most once a pass, a second press waits for the next.
    void Passes()
    {
        // The first pass is unconditional: the new events are still in SDL's queue, so an empty
        // mPending says nothing about them yet.
        mGame->EventLoop();
        // The bound turns an input that is never taken into a failed expectation instead of an
        // endless loop. With the pass above that makes at most 17 passes.
        for (int i = 0; i < 16 && !mGame->mPending.empty(); ++i)
            mGame->EventLoop();
        EXPECT_TRUE(mGame->mPending.empty());
    }
    // Pushes the events for one pad into SDL's queue and lets the frame's event loop take them.
    void Send(int pad, const std::vector<SPadEvent>& events)
    {
        // The whole batch is queued before the event loop runs, so a press and its release in one
        // call can meet the frame in the same pass. Tests that need the state in between use two
        // calls.
        for (const SPadEvent& padEvent : events)
        {
            SDL_Event event{};
            // Zero-initialised, so the fields a case does not set are 0 and not leftovers from the
            // stack.
            event.type = padEvent.mType;
            switch (padEvent.mType)
            {
            case SDL_JOYAXISMOTION:
                event.jaxis.which = static_cast<Uint8>(pad);
                event.jaxis.axis = static_cast<Uint8>(padEvent.mIndex);
                event.jaxis.value = static_cast<Sint16>(padEvent.mValue);
                break;
            case SDL_JOYHATMOTION:
                event.jhat.which = static_cast<Uint8>(pad);
                event.jhat.hat = static_cast<Uint8>(padEvent.mIndex);
                event.jhat.value = static_cast<Uint8>(padEvent.mValue);
                break;
            // Takes both button types; the state field is derived from the type so that the two
            // agree, as they do in events from SDL itself.
            default:
                event.jbutton.which = static_cast<Uint8>(pad);
                event.jbutton.button = static_cast<Uint8>(padEvent.mIndex);
                event.jbutton.state = padEvent.mType == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                break;
            }
            // In SDL 1.2 a return of 0 means the event was queued. The assertion leaves only this
            // helper on failure, and the calling test carries on to its own checks.
            ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
        }
        Passes();
    }
    // Fills in the key symbol and the state but no modifiers and no character, so the frame has to
    // recognise the key by its symbol.
    void SendKey(SDLKey key, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
        Passes();
    }
    void SendMouse(Uint8 button, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        // The pointer is at the same spot for each event, so two mouse events differ only in the
        // button and its direction.
        event.button.x = 400;
        event.button.y = 300;
        ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
        Passes();
    }
    // Gives both ships a known start: no flags, and a turn speed of 2.5 that makes a reset to 0.9
    // visible. It sends no releases, so a test that pressed something still has to let go of it.
    void ClearShips()
    {
        for (CPlayerUnit& ship : mGame->mPlayers)
        {
            SetFlags(&ship, sNone);
            ship.mTurnSpeed = sGrownTurnSpeed;
        }
    }
    // A game started from the pad, as a player starts it.
    void StartFromPad(int openPads)
    {
        // Has to be set before the start button is released, because the number of players in the
        // new game follows from it: 1 open pad gives one player, 2 or 3 give two.
        mGame->mPadCount = openPads;
        Send(0, {Press(7), Release(7)});
    }
    // Counts the shots in flight that belong to one player, by his index. Tests take the count
    // before and after an input and compare the difference.
    int ShotsOf(int owner)
    {
        int n = 0;
        // The list holds plain unit pointers. The cast is unchecked and relies on each entry of
        // mShots being a CVectorShot.
        for (const CVectorUnit* unit : mGame->mShots)
            n += static_cast<const CVectorShot*>(unit)->mOwner == owner ? 1 : 0;
        return n;
    }
};

// One input with its release: mPressed is what the ship shows after mPress, and after mRelease it
// must show no flag at all.
struct SFlagCase
{
    const char* mName;
    std::vector<SPadEvent> mPress;
    SFlags mPressed;
    std::vector<SPadEvent> mRelease;
    bool mTurns; // the turn speed starts over on press and release
};

// Each case runs on both pads, and the ship of the other pad is checked along with it, since an
// event for one pad must not touch the other player's flags or turn speed.
TEST_F(CGamePadTest, EachPadEventSetsAndClearsItsShipsFlagsOnly)
{
    const SFlags leftThrust = {true, false, true, false};
    const SFlags rightThrust = {false, true, true, false};
    const SFlags leftReverse = {true, false, false, true};
    const SFlags rightReverse = {false, true, false, true};
    // A diagonal hat value is two direction bits in one, so up-left must give left and thrust
    // together. In "stick up with button 1" the button is let go while the stick is still pushed,
    // and thrust has to stay because the stick holds it.
    const SFlagCase cases[] = {
        {"stick left", {Axis(0, -32768)}, sLeft, {Axis(0, 0)}, true},
        {"stick right", {Axis(0, 32767)}, sRight, {Axis(0, 0)}, true},
        {"stick up", {Axis(1, -32768)}, sThrust, {Axis(1, 0)}, false},
        {"stick down", {Axis(1, 32767)}, sReverse, {Axis(1, 0)}, false},
        {"d-pad left", {Hat(SDL_HAT_LEFT)}, sLeft, {Hat(SDL_HAT_CENTERED)}, true},
        {"d-pad right", {Hat(SDL_HAT_RIGHT)}, sRight, {Hat(SDL_HAT_CENTERED)}, true},
        {"d-pad up", {Hat(SDL_HAT_UP)}, sThrust, {Hat(SDL_HAT_CENTERED)}, false},
        {"d-pad down", {Hat(SDL_HAT_DOWN)}, sReverse, {Hat(SDL_HAT_CENTERED)}, false},
        {"d-pad up left", {Hat(SDL_HAT_LEFTUP)}, leftThrust, {Hat(SDL_HAT_CENTERED)}, true},
        {"d-pad up right", {Hat(SDL_HAT_RIGHTUP)}, rightThrust, {Hat(SDL_HAT_CENTERED)}, true},
        {"d-pad down left", {Hat(SDL_HAT_LEFTDOWN)}, leftReverse, {Hat(SDL_HAT_CENTERED)}, true},
        {"d-pad down right", {Hat(SDL_HAT_RIGHTDOWN)}, rightReverse, {Hat(SDL_HAT_CENTERED)}, true},
        {"button 1", {Press(1)}, sThrust, {Release(1)}, false},
        {"button 2", {Press(2)}, sReverse, {Release(2)}, false},
        {"stick up with button 1", {Axis(1, -20000), Press(1), Release(1)}, sThrust, {Axis(1, 0)}, false},
        {"stick diagonal", {Axis(0, -20000), Axis(1, 20000)}, leftReverse, {Axis(0, 0), Axis(1, 0)}, true},
    };
    // What the other player holds on the keyboard meanwhile.
    const SFlags otherHeld = {false, true, true, false};
    for (int pad = 0; pad < 2; ++pad)
    {
        CPlayerUnit& ship = mGame->mPlayers[pad];
        CPlayerUnit& other = mGame->mPlayers[1 - pad];
        for (const SFlagCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.mName) + " on pad " + std::to_string(pad));
            ClearShips();
            // Written straight into the ship, not sent as keys. If a pad event made the frame work
            // out both ships afresh, these flags would vanish and the check at the end would fail.
            SetFlags(&other, otherHeld);
            Send(pad, c.mPress);
            EXPECT_EQ(FlagsOf(ship), c.mPressed);
            // Left and right put the turn speed back to 0.9 when pressed; thrust and reverse must
            // leave it at the 2.5 set by ClearShips.
            EXPECT_FLOAT_EQ(ship.mTurnSpeed, c.mTurns ? 0.9f : sGrownTurnSpeed);
            // Grown again between press and release. Otherwise the 0.9 left by the press would
            // hide a release that failed to reset the speed.
            ship.mTurnSpeed = sGrownTurnSpeed;
            Send(pad, c.mRelease);
            EXPECT_EQ(FlagsOf(ship), sNone);
            EXPECT_FLOAT_EQ(ship.mTurnSpeed, c.mTurns ? 0.9f : sGrownTurnSpeed);
            EXPECT_EQ(FlagsOf(other), otherHeld);
            EXPECT_FLOAT_EQ(other.mTurnSpeed, sGrownTurnSpeed);
        }
    }
}

TEST_F(CGamePadTest, AThirdPadSteersNothing)
{
    ClearShips();
    // Device 2 matches neither entry made in Prepare, so steering, fire and thrust from it must
    // find no ship.
    Send(2, {Axis(0, -32768), Axis(1, -32768), Hat(SDL_HAT_RIGHTDOWN), Press(0), Press(1)});
    EXPECT_EQ(FlagsOf(mGame->mPlayers[0]), sNone);
    EXPECT_EQ(FlagsOf(mGame->mPlayers[1]), sNone);
    EXPECT_TRUE(mGame->mShots.empty());
}

TEST_F(CGamePadTest, KeyboardAndPadSteerSideBySide)
{
    ClearShips();
    SendKey(SDLK_UP, true);   // the first player thrusts on the keyboard
    // -30000 lies well past the default dead zone of 8000, so the value counts as a full push to
    // the left.
    Send(1, {Axis(0, -30000)}); // the second turns left on a pad
    EXPECT_EQ(FlagsOf(mGame->mPlayers[0]), sThrust);
    EXPECT_EQ(FlagsOf(mGame->mPlayers[1]), sLeft);
    SendKey(SDLK_UP, false);
    Send(1, {Axis(0, 0)});
    EXPECT_EQ(FlagsOf(mGame->mPlayers[0]), sNone);
    EXPECT_EQ(FlagsOf(mGame->mPlayers[1]), sNone);
}

// One axis position and the flags it must give when the stick comes from the middle.
struct SDeadZoneCase
{
    int mAxis;
    int mValue;
    SFlags mFlags;
};

// The edge itself still belongs to the dead zone: with 8000, a value of 8000 gives nothing and
// 8001 gives right. The same holds on the negative side, with -8000 and -8001.
TEST_F(CGamePadTest, TheStickCountsOnlyPastTheDeadZone)
{
    // Default dead zone 8000, then a player's own 2000: edges on both sides of both axes.
    const SDeadZoneCase defaultCases[] = {
        {0, 8000, sNone},    {0, 8001, sRight},    {0, -8000, sNone},   {0, -8001, sLeft},
        {1, -8000, sNone},   {1, -8001, sThrust},  {1, 8000, sNone},    {1, 8001, sReverse},
        {0, 0, sNone},       {0, 32767, sRight},   {0, -32768, sLeft},  {1, -32768, sThrust},
    };
    const SDeadZoneCase ownCases[] = {
        {0, 2000, sNone}, {0, 2001, sRight}, {0, -2000, sNone}, {0, -2001, sLeft},
        {1, -2000, sNone}, {1, -2001, sThrust}, {1, 2000, sNone}, {1, 2001, sReverse},
    };
    // The two tables differ in length, 12 and 8 cases, so a zone carries a pointer and a count.
    struct SZone
    {
        int mDeadZone;
        const SDeadZoneCase* mCases;
        std::size_t mCount;
    };
    const SZone zones[] = {{8000, defaultCases, std::size(defaultCases)}, {2000, ownCases, std::size(ownCases)}};
    for (const SZone& zone : zones)
    {
        // Written into both the mapping of the tested pad and those beside it, so the same zone
        // applies whichever pad the loop below uses.
        for (CPadMapping& mapping : mGame->mPadInput.mMappings)
            mapping.mDeadZone = zone.mDeadZone;
        for (int pad = 0; pad < 2; ++pad)
        {
            for (std::size_t i = 0; i < zone.mCount; ++i)
            {
                const SDeadZoneCase& c = zone.mCases[i];
                SCOPED_TRACE("dead zone " + std::to_string(zone.mDeadZone) + ", pad " + std::to_string(pad) +
                             ", axis " + std::to_string(c.mAxis) + " at " + std::to_string(c.mValue));
                Send(pad, {Axis(c.mAxis, c.mValue)});
                EXPECT_EQ(FlagsOf(mGame->mPlayers[pad]), c.mFlags);
                // The stick goes back to the middle after each value. A direction already pushed
                // is let go later than it is taken: without this step, -8000 right after -32768
                // would still read as left.
                Send(pad, {Axis(c.mAxis, 0)});
                EXPECT_EQ(FlagsOf(mGame->mPlayers[pad]), sNone);
            }
        }
    }
}

TEST_F(CGamePadTest, AStickSweptFromLeftToRightReleasesLeftThenPressesRight)
{
    CPlayerUnit& ship = mGame->mPlayers[0];
    ClearShips();
    std::vector<int> values;
    // The steps run from -32768 to 32232, 66 values in all. None of them falls on a multiple of
    // 1000, so the exact thresholds are added below.
    for (int value = -32768; value < 32767; value += 1000)
        values.push_back(value);
    for (int edge : {-8001, -8000, -7001, -7000, 7000, 7001, 8000, 8001, 32767})
        values.push_back(edge);
    // The edges were appended at the end. Sorting puts them in their places, so the stick really
    // moves in one direction and never jumps back.
    std::sort(values.begin(), values.end());
    int resets = 0;
    for (int value : values)
    {
        SCOPED_TRACE("axis 0 at " + std::to_string(value));
        // Worked values: -7768 and -7001 are inside the dead zone but still left, -7000 is
        // nothing, 8000 is still nothing and 8001 is right. The two sides differ because left is
        // being let go and right is being taken.
        Send(0, {Axis(0, value)});
        // Left, pushed from the start, lets go only at -7000; right counts past 8000.
        const SFlags expected = {value < -7000, value > 8000, false, false};
        EXPECT_EQ(FlagsOf(ship), expected);
        // Exact comparison is enough here, since the speed is either the 2.5 written by the test
        // or the start value written by the frame.
        resets += ship.mTurnSpeed == 0.9f ? 1 : 0;
        // Raised again after each value, so that one reset is counted once and not again for the
        // values that follow.
        ship.mTurnSpeed = sGrownTurnSpeed;
    }
    // Pressed left on the first value, released it, pressed right: three starts of the turn.
    EXPECT_EQ(resets, 3);

    // Straight across without a stop in the middle: left is let go, right held.
    Send(0, {Axis(0, -32768)});
    ship.mTurnSpeed = sGrownTurnSpeed;
    // One event goes from full left to full right, with no value in between to let go of left. The
    // frame has to do both from this event, or the ship would hold left and right at once.
    Send(0, {Axis(0, 32767)});
    EXPECT_EQ(FlagsOf(ship), sRight);
    EXPECT_FLOAT_EQ(ship.mTurnSpeed, 0.9f);
    Send(0, {Axis(0, 0)});
    EXPECT_EQ(FlagsOf(ship), sNone);
}

TEST_F(CGamePadTest, AStickRestingAtTheDeadZoneTurnsOnWithoutStartingOver)
{
    // A worn stick wavers around the dead zone's edge: one press, the turn keeps growing.
    for (int pad = 0; pad < 2; ++pad)
    {
        SCOPED_TRACE("pad " + std::to_string(pad));
        CPlayerUnit& ship = mGame->mPlayers[pad];
        ClearShips();
        // -8300 is past the edge at 8000, so this is the one real press; the turn speed starts at
        // 0.9.
        Send(pad, {Axis(0, -8300)});
        EXPECT_EQ(FlagsOf(ship), sLeft);
        EXPECT_FLOAT_EQ(ship.mTurnSpeed, 0.9f);
        ship.mTurnSpeed = sGrownTurnSpeed;
        // The values cross -8000 in both directions but none reaches -7000, the nearest being
        // -7001. A single threshold at 8000 would let go at -7900 and press again at -8100, and
        // each time the turn would start over.
        for (int value : {-7900, -8100, -7200, -8001, -7001, -8500, -7600})
        {
            SCOPED_TRACE("axis 0 at " + std::to_string(value));
            Send(pad, {Axis(0, value)});
            EXPECT_EQ(FlagsOf(ship), sLeft);
            EXPECT_FLOAT_EQ(ship.mTurnSpeed, sGrownTurnSpeed);
        }
        // The first value at which left is let go. Here the turn speed does go back to 0.9, which
        // shows that the reset was held back above and not lost.
        Send(pad, {Axis(0, -7000)});
        EXPECT_EQ(FlagsOf(ship), sNone);
        EXPECT_FLOAT_EQ(ship.mTurnSpeed, 0.9f);
    }
}

// The hat passes from one position to the next without being centred, so each step has to drop the
// old directions and keep the shared ones. From up-left to up, left goes and thrust stays; from
// down-right to down-left, reverse stays and the turn changes sides.
TEST_F(CGamePadTest, TheDPadMovesBetweenDiagonals)
{
    struct SHatStep
    {
        int mHat;
        SFlags mFlags;
    };
    const SHatStep steps[] = {
        {SDL_HAT_LEFTUP, {true, false, true, false}},   {SDL_HAT_UP, sThrust},
        {SDL_HAT_RIGHTUP, {false, true, true, false}},  {SDL_HAT_RIGHTDOWN, {false, true, false, true}},
        {SDL_HAT_LEFTDOWN, {true, false, false, true}}, {SDL_HAT_CENTERED, sNone},
    };
    for (int pad = 0; pad < 2; ++pad)
    {
        ClearShips();
        for (const SHatStep& step : steps)
        {
            SCOPED_TRACE("pad " + std::to_string(pad) + ", hat " + std::to_string(step.mHat));
            Send(pad, {Hat(step.mHat)});
            EXPECT_EQ(FlagsOf(mGame->mPlayers[pad]), step.mFlags);
            // The ship of the other pad is read after each step too, so a direction sent to the
            // wrong player shows at once.
            EXPECT_EQ(FlagsOf(mGame->mPlayers[1 - pad]), sNone);
        }
    }
}

// Inputs sent in one go and the number of new shots they must add.
struct SFireCase
{
    const char* mName;
    std::vector<SPadEvent> mEvents;
    int mShots;
};

// The cases build on one another: the button pressed in the first stays down through the second
// and is let go in the third. Reordering them would change what they test.
TEST_F(CGamePadTest, FireGivesOneShotPerPress)
{
    // Two open pads start a game for two, so that both ships are in play and either can fire.
    StartFromPad(2);
    ASSERT_EQ(mGame->mGameState, EGAME_PLAY);
    // In "both fire buttons" the second button goes down while the first is still held, and both
    // count, which gives 2. Three quick presses in one batch must give 3, so no press may be
    // swallowed by a later one.
    const SFireCase cases[] = {
        {"press", {Press(0)}, 1},
        {"held while steering", {Axis(0, 20000), Axis(1, -20000), Hat(SDL_HAT_UP)}, 0},
        {"release", {Release(0)}, 0},
        {"shoulder", {Press(5), Release(5)}, 1},
        {"both fire buttons", {Press(0), Press(5), Release(0), Release(5)}, 2},
        {"three presses", {Press(0), Release(0), Press(0), Release(0), Press(0), Release(0)}, 3},
        {"other buttons", {Press(1), Press(2), Press(3), Press(4), Release(1), Release(2)}, 0},
    };
    for (int pad = 0; pad < 2; ++pad)
    {
        for (const SFireCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.mName) + " on pad " + std::to_string(pad));
            // A ship whose respawn count is above 0 does not fire, so the expected numbers hold
            // only for a ship in play.
            ASSERT_EQ(mGame->mPlayers[pad].mRespawnCount, 0);
            const int own = ShotsOf(pad);
            const int other = ShotsOf(1 - pad);
            Send(pad, c.mEvents);
            // A second pass of the event loop with nothing new fires nothing more.
            Drain();
            EXPECT_EQ(ShotsOf(pad), own + c.mShots);
            EXPECT_EQ(ShotsOf(1 - pad), other);
        }
        // Undoes what the cases left held: the steering from the second case, and buttons 3 and 4,
        // which the last case presses without a release.
        Send(pad, {Axis(0, 0), Axis(1, 0), Hat(SDL_HAT_CENTERED), Release(3), Release(4)});
    }
}

TEST_F(CGamePadTest, AWaitingShipDoesNotFire)
{
    StartFromPad(1);
    // Set by hand to stand for a ship that is waiting to come back. The press must then be dropped
    // without a shot.
    mGame->mPlayers[0].mRespawnCount = 10;
    Send(0, {Press(0), Release(0)});
    EXPECT_EQ(ShotsOf(0), 0);
}

// The pads that are open, the one whose start button is used, and the players the new game must
// have.
struct SStartCase
{
    int mOpenPads;
    int mPad;
    int mPlayers;
};

TEST_F(CGamePadTest, StartBeginsAGameForEveryOpenPad)
{
    // The player count follows the open pads and not the pad that was pressed: {2, 1, 2} starts on
    // the second pad and still gives two players. Three open pads are held to two.
    const SStartCase cases[] = {{1, 0, 1}, {2, 0, 2}, {2, 1, 2}, {3, 0, 2}};
    for (const SStartCase& c : cases)
    {
        for (bool fromGameOver : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.mOpenPads) + " open pads, start on pad " + std::to_string(c.mPad) +
                         (fromGameOver ? " on the game-over picture" : " on the title"));
            // Goes back to the title first, because the previous round of the loop left a game
            // running, in which start does nothing.
            mGame->GotoWaitStatus();
            mGame->mPadCount = c.mOpenPads;
            if (fromGameOver)
            {
                mGame->mGameState = EGAME_OVER;
                // The picture gives way to the title when this count runs out, so a high value
                // keeps the game-over state in place for the test.
                mGame->mGameOverCount = 100;
                // A score other than 0, so that the check after the start shows it was cleared.
                mGame->mScore[0] = 120;
            }
            const int stateBefore = mGame->mGameState;
            Send(c.mPad, {Press(7)});
            EXPECT_EQ(mGame->mGameState, stateBefore) << "a game starts on the release";
            Send(c.mPad, {Release(7)});
            EXPECT_EQ(mGame->mGameState, EGAME_PLAY);
            EXPECT_EQ(mGame->mContext.mPlayerCount, c.mPlayers);
            EXPECT_EQ(mGame->mScore[0], 0);
            // Lets the new game run for two frames, to show that the start is not undone by the
            // frame's own work.
            Frames(2);
            EXPECT_EQ(mGame->mGameState, EGAME_PLAY);
        }
    }
}

// Sets up a game that a restart would visibly change: one player although two pads are open, and a
// score of 120. A new game from the pad would give two players and a score of 0.
TEST_F(CGamePadTest, StartDuringPlayNeitherEndsNorRestartsTheGame)
{
    for (int pad = 0; pad < 2; ++pad)
    {
        SCOPED_TRACE("start on pad " + std::to_string(pad));
        mGame->mPadCount = 2;
        mGame->mContext.mPlayerCount = 1;
        mGame->StartGame();
        Frames(3);
        mGame->mScore[0] = 120;
        const std::size_t bait = mGame->mBaits.size();
        Send(pad, {Press(7)});
        Frames(2);
        // Lets go of the first press and adds a complete second one in the same batch, after
        // frames have run with the button held.
        Send(pad, {Release(7), Press(7), Release(7)});
        EXPECT_EQ(mGame->mGameState, EGAME_PLAY);
        EXPECT_EQ(mGame->mContext.mPlayerCount, 1);
        EXPECT_EQ(mGame->mScore[0], 120);
        EXPECT_EQ(mGame->mBaits.size(), bait);
    }
}

// Every ship, enemy and bait in whole pixels, the scores and the state.
std::string sPlayState(const CSdlQuorix& game)
{
    // The text carries everything in one string, so two runs compare with one check and a
    // difference can be read in the failure message.
    std::string text = "state " + std::to_string(game.mGameState) + " players " +
                       std::to_string(game.mContext.mPlayerCount) + " score " + std::to_string(game.mScore[0]) + " " +
                       std::to_string(game.mScore[1]) + " level " + std::to_string(game.mLevel) + ";";
    for (const CPlayerUnit& ship : game.mPlayers)
        text += " ship " + std::to_string(std::lround(ship.mParams.mX)) + "," +
                std::to_string(std::lround(ship.mParams.mY)) + "," + std::to_string(std::lround(ship.mParams.mRotation));
    // Units are written in list order, so two games match only if the units also stand in the same
    // order. The bar keeps an empty list visible.
    for (const CSdlQuorix::TUnitList* list : {&game.mEnemies, &game.mBaits, &game.mShots, &game.mEnemyShots})
    {
        text += " |";
        for (const CVectorUnit* unit : *list)
            text += " " + std::to_string(unit->mStatus) + "@" + std::to_string(std::lround(unit->mParams.mX)) + "," +
                    std::to_string(std::lround(unit->mParams.mY));
    }
    return text;
}

TEST_F(CGamePadTest, StartDuringPlayLeavesTheGameFrameForFrameAsWithoutIt)
{
    // The same game twice from the generator's start, once with start pressed
    // and released again and again in the middle of play.
    std::string states[2];
    for (int run = 0; run < 2; ++run)
    {
        // gtest has already called SetUp, so each run takes that game down and opens a fresh one.
        // The last one is closed by gtest's own call.
        TearDown();
        // Seeded before the window and the game are opened, so that numbers drawn while opening
        // are the same in both runs as well.
        CRandom::Seed(1);
        ASSERT_NO_FATAL_FAILURE(Open(800, 600));
        // Open does not go through this class's SetUp, so the device numbers have to be entered
        // again before a pad event can reach a ship.
        Prepare();
        mGame->mPadCount = 1;
        Send(0, {Press(7), Release(7)});
        ASSERT_EQ(mGame->mGameState, EGAME_PLAY);
        Send(0, {Axis(0, -20000), Press(1)}); // turning and thrusting the whole time
        for (int frame = 0; frame < 300; ++frame)
        {
            // Start goes down at frames 10, 50 and so on up to 290, and comes up at 30, 70 and so
            // on up to 270. The last press is still held when the state is taken, so a held button
            // is covered too.
            if (run == 1 && frame % 40 == 10)
                Send(0, {Press(7)});
            if (run == 1 && frame % 40 == 30)
                Send(0, {Release(7)});
            Frames(1);
        }
        states[run] = sPlayState(*mGame);
        EXPECT_EQ(mGame->mGameState, EGAME_PLAY);
    }
    EXPECT_EQ(states[0], states[1]);
}

// Back acts on the press, unlike start, which acts on the release. The release must then do
// nothing on the title it has just led to.
TEST_F(CGamePadTest, BackLeavesAGameAndNeverQuits)
{
    for (int pad = 0; pad < 2; ++pad)
    {
        SCOPED_TRACE("pad " + std::to_string(pad));
        StartFromPad(2);
        ASSERT_EQ(mGame->mGameState, EGAME_PLAY);
        Send(pad, {Press(6)});
        EXPECT_EQ(mGame->mGameState, EGAME_WAIT);
        EXPECT_EQ(mGame->mContext.mPlayerCount, 0);
        Send(pad, {Release(6)});
        EXPECT_EQ(mGame->mGameState, EGAME_WAIT);

        // On the title back does nothing: the frame would quit on Escape here.
        sQuitIsAFault = true;
        // The last press is left held while three frames run, so a quit that comes only from the
        // frame, and not from the event loop, is caught as well.
        Send(pad, {Press(6), Release(6), Press(6)});
        Frames(3);
        Send(pad, {Release(6)});
        sQuitIsAFault = false;
        EXPECT_EQ(mGame->mGameState, EGAME_WAIT);
        EXPECT_EQ(mGame->mContext.mPlayerCount, 0);
    }
}

// One family on one path, as SDL names and counts it, and where its buttons sit.
struct SLayoutPad
{
    // The name, path and counts are what the program is given about a pad; the members from mSouth
    // on are the button numbers the test then presses.
    const char* mName;
    EPadPath mPath;
    const char* mPadName;
    int mButtons;
    int mAxes;
    int mHats;
    int mSouth;
    int mEast;
    int mWest;
    int mNorth;
    int mRightShoulder;
    int mStart;
    int mBack;
    // The d-pad: a hat, or four buttons (up, down, left, right; -1 with a hat).
    int mDPad[4];
};

TEST_F(CGamePadTest, EveryFamilyPlaysByPositionOnEveryPath)
{
    // A row with {-1} sets only the first entry of the d-pad and leaves the other three at 0. They
    // are no button numbers there, so the test looks at the first entry to choose between hat and
    // buttons.
    const SLayoutPad pads[] = {
        {"Xbox, kernel", EPADPATH_CLASSIC, "Microsoft X-Box One pad", 11, 6, 1, 0, 1, 2, 3, 5, 7, 6, {-1}},
        {"PlayStation, kernel", EPADPATH_CLASSIC, "DualSense Wireless Controller", 13, 6, 1, 0, 1, 3, 2, 5, 9, 8, {-1}},
        {"Nintendo, kernel", EPADPATH_COMPAT, "Nintendo Switch Pro Controller", 14, 4, 1, 0, 1, 3, 2, 6, 10, 9, {-1}},
        {"PlayStation, SDL 2's driver", EPADPATH_COMPAT, "PS4 Controller", 16, 6, 0, 0, 1, 2, 3, 10, 6, 4,
         {11, 12, 13, 14}},
        {"Nintendo, SDL 2's driver", EPADPATH_COMPAT, "Nintendo Switch Pro Controller", 20, 6, 0, 1, 0, 3, 2, 10, 6, 4,
         {11, 12, 13, 14}},
        {"Xbox, controller mode", EPADPATH_CONTROLLER, "Xbox One Controller", 22, 7, 0, 0, 1, 2, 3, 10, 6, 4,
         {11, 12, 13, 14}},
        {"Nintendo, controller mode", EPADPATH_CONTROLLER, "Nintendo Switch Pro Controller", 22, 7, 0, 1, 0, 3, 2, 10,
         6, 4, {11, 12, 13, 14}},
        {"Xbox, Windows", EPADPATH_WINDOWS, "Controller (XBOX 360 For Windows)", 10, 5, 1, 0, 1, 2, 3, 5, 7, 6, {-1}},
        {"PlayStation, Windows", EPADPATH_WINDOWS, "Wireless Controller", 14, 6, 1, 1, 2, 0, 3, 5, 9, 8, {-1}},
        {"Nintendo, Windows", EPADPATH_WINDOWS, "Wireless Gamepad", 14, 4, 1, 0, 1, 2, 3, 5, 9, 8, {-1}},
    };
    const SFlags leftThrust = {true, false, true, false};
    for (const SLayoutPad& pad : pads)
    {
        for (int padIndex = 0; padIndex < 2; ++padIndex)
        {
            SCOPED_TRACE(std::string(pad.mName) + " as pad " + std::to_string(padIndex));
            std::ostringstream checks;
            // SetUpPad writes its remarks into the stream it is given. An empty text means it had
            // nothing to report about this combination of name, path and counts.
            mGame->SetUpPad(padIndex, pad.mPath, pad.mPadName, pad.mButtons, pad.mAxes, pad.mHats, checks);
            EXPECT_EQ(checks.str(), "");
            // Puts each round on the title, where start begins a game; the state left by the setup
            // above does not matter.
            mGame->GotoWaitStatus();
            mGame->mPadCount = 1;
            CPlayerUnit& ship = mGame->mPlayers[padIndex];

            // Start on the title begins a game; during it, it does nothing.
            Send(padIndex, {Press(pad.mStart), Release(pad.mStart)});
            ASSERT_EQ(mGame->mGameState, EGAME_PLAY);
            Send(padIndex, {Press(pad.mStart), Release(pad.mStart)});
            EXPECT_EQ(mGame->mGameState, EGAME_PLAY);
            // Puts the flags at a known state after the start, before the buttons are tried one by
            // one.
            ClearShips();

            // East thrusts, west reverses, north does nothing.
            Send(padIndex, {Press(pad.mEast)});
            EXPECT_EQ(FlagsOf(ship), sThrust);
            // Release and press share one batch, so the flags must change from thrust to reverse
            // with neither lost nor left over.
            Send(padIndex, {Release(pad.mEast), Press(pad.mWest)});
            EXPECT_EQ(FlagsOf(ship), sReverse);
            Send(padIndex, {Release(pad.mWest), Press(pad.mNorth), Release(pad.mNorth)});
            EXPECT_EQ(FlagsOf(ship), sNone);

            // The d-pad, up and left together.
            if (pad.mDPad[0] < 0)
                Send(padIndex, {Hat(SDL_HAT_LEFTUP)});
            else
                Send(padIndex, {Press(pad.mDPad[0]), Press(pad.mDPad[2])});
            EXPECT_EQ(FlagsOf(ship), leftThrust);
            // Rolls to the opposite diagonal. One hat event says it all, while a d-pad made of
            // buttons needs two releases and two presses.
            if (pad.mDPad[0] < 0)
                Send(padIndex, {Hat(SDL_HAT_RIGHTDOWN)});
            else
                Send(padIndex, {Release(pad.mDPad[0]), Release(pad.mDPad[2]), Press(pad.mDPad[1]), Press(pad.mDPad[3])});
            // The extra parentheses are needed: the preprocessor would otherwise take the commas
            // inside the braces as further macro arguments.
            EXPECT_EQ(FlagsOf(ship), (SFlags{false, true, false, true}));
            if (pad.mDPad[0] < 0)
                Send(padIndex, {Hat(SDL_HAT_CENTERED)});
            else
                Send(padIndex, {Release(pad.mDPad[1]), Release(pad.mDPad[3])});
            EXPECT_EQ(FlagsOf(ship), sNone);

            // The stick on axes 0 and 1.
            Send(padIndex, {Axis(0, -30000), Axis(1, -30000)});
            EXPECT_EQ(FlagsOf(ship), leftThrust);
            // Centred before the next round, so that the stick does not go on steering while the
            // buttons are tested.
            Send(padIndex, {Axis(0, 0), Axis(1, 0)});

            // South and the right shoulder fire, one shot a press.
            const int shots = ShotsOf(padIndex);
            // The two buttons are pressed one after the other in a single batch, so the expected 2
            // also shows that neither press is lost.
            Send(padIndex, {Press(pad.mSouth), Release(pad.mSouth), Press(pad.mRightShoulder),
                            Release(pad.mRightShoulder)});
            EXPECT_EQ(ShotsOf(padIndex), shots + 2);

            // Back leaves the game.
            Send(padIndex, {Press(pad.mBack), Release(pad.mBack)});
            EXPECT_EQ(mGame->mGameState, EGAME_WAIT);
        }
    }
}

// One way for the pads to be let go, and the state the game must be in when it happens.
struct SReleaseCase
{
    const char* mName;
    // What lets go: a focus event, or a change of the game's state.
    int mFocusState; // SDL_APPINPUTFOCUS / SDL_APPACTIVE, or 0 for a state change
    int mStartState;
};

TEST_F(CGamePadTest, FocusLossAndEveryStartAndEndOfAGameLetGoOfThePads)
{
    // The names of the cases without a focus state also choose the branch below. A renamed one
    // would fall through to the last branch, which presses back.
    const SReleaseCase cases[] = {
        {"input focus lost", SDL_APPINPUTFOCUS, EGAME_PLAY},
        {"window iconified", SDL_APPACTIVE, EGAME_PLAY},
        {"focus lost on the title", SDL_APPINPUTFOCUS, EGAME_WAIT},
        {"a game starts from the keyboard", 0, EGAME_WAIT},
        {"a game ends", 0, EGAME_PLAY},
        {"back leaves the game", 0, EGAME_PLAY},
    };
    for (const SReleaseCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        mGame->GotoWaitStatus();
        mGame->mPadCount = 2;
        if (c.mStartState == EGAME_PLAY)
            Send(0, {Press(7), Release(7)});
        ASSERT_EQ(mGame->mGameState, c.mStartState);
        ClearShips();
        // Held through the whole case as a counterweight: what lets go of the pads must leave the
        // keyboard's thrust in place.
        SendKey(SDLK_w, true); // the second player thrusts on the keyboard, and holds on
        Send(0, {Axis(0, -30000), Press(1), Press(0)});
        Send(1, {Hat(SDL_HAT_RIGHTDOWN), Press(7)});
        ASSERT_EQ(FlagsOf(mGame->mPlayers[0]), (SFlags{true, false, true, false}));
        // Right and reverse come from the hat, thrust from the key. The start button of this pad
        // is now held as well, which matters at the end of the case.
        ASSERT_EQ(FlagsOf(mGame->mPlayers[1]), (SFlags{false, true, true, true}));
        mGame->mPlayers[0].mTurnSpeed = sGrownTurnSpeed;

        if (c.mFocusState != 0)
        {
            SDL_Event event{};
            event.type = SDL_ACTIVEEVENT;
            // A gain of 0 means the focus was lost or the window iconified; the state says which
            // of the two.
            event.active.gain = 0;
            event.active.state = static_cast<Uint8>(c.mFocusState);
            ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
            Drain();
        }
        else if (std::string(c.mName) == "a game starts from the keyboard")
        {
            // Pressed, then let go: a release of a key that is up reaches no game.
            SendKey(SDLK_2, true);
            SendKey(SDLK_2, false);
        }
        else if (std::string(c.mName) == "a game ends")
        {
            mGame->ClearList(mGame->mBaits);
            // The game ends when no bait is left and one was lost, so both are set up by hand and
            // the next frame draws the conclusion.
            mGame->mContext.mBaitLost = 1; // the last bait was just carried off
            Frames(1);
            ASSERT_EQ(mGame->mGameState, EGAME_OVER);
        }
        else
            Send(0, {Release(1), Press(6)});

        // No pad has sent a release for its steering yet in most cases: the stick is still at
        // -30000. The flags are down because the frame let go of the pads on its own.
        EXPECT_EQ(FlagsOf(mGame->mPlayers[0]), sNone);
        EXPECT_FLOAT_EQ(mGame->mPlayers[0].mTurnSpeed, 0.9f) << "letting go of a turn starts it over";
        EXPECT_EQ(FlagsOf(mGame->mPlayers[1]), sThrust) << "the keyboard still holds its key";
        // Letting go starts nothing by itself, whatever the state.
        const int state = mGame->mGameState;
        Frames(1);
        if (state != EGAME_OVER)
        {
            EXPECT_EQ(mGame->mGameState, state);
        }
        // The pads' own later steering releases change nothing; a new push counts again.
        Send(0, {Axis(0, -31000), Release(1), Release(0), Release(6)});
        Send(1, {Hat(SDL_HAT_CENTERED)});
        EXPECT_EQ(mGame->mGameState, state);
        // A lost focus forgets the start button; a game starting or ending does not,
        // so its release counts as on the title: it starts a game unless one runs.
        Send(1, {Release(7)});
        // Worked through the cases: after a lost focus the press is forgotten, so nothing starts.
        // With a game just started from the keyboard, one is already running. After a game ended
        // or was left by back, the release starts a new one.
        const bool starts = c.mFocusState == 0 && state != EGAME_PLAY;
        EXPECT_EQ(mGame->mGameState, starts ? EGAME_PLAY : state);
        EXPECT_EQ(FlagsOf(mGame->mPlayers[0]), starts ? sNone : sLeft) << "a starting game lets go of the stick";
        EXPECT_EQ(FlagsOf(mGame->mPlayers[1]), sThrust);
        // Stick and key are let go so that the next case begins with nothing held.
        Send(0, {Axis(0, 0)});
        SendKey(SDLK_w, false);
        EXPECT_EQ(FlagsOf(mGame->mPlayers[1]), sNone);
    }
}

// A press made during play is remembered across the end of the game, and its release counts for
// the state in which it happens. That must hold on the game-over picture and on the title behind
// it.
TEST_F(CGamePadTest, AStartHeldAcrossTheGameOverPictureStartsTheGameOnItsRelease)
{
    for (bool releasedOnTitle : {false, true})
    {
        SCOPED_TRACE(releasedOnTitle ? "let go on the title" : "let go on the game-over picture");
        mGame->GotoWaitStatus();
        StartFromPad(1);
        ASSERT_EQ(mGame->mGameState, EGAME_PLAY);
        Send(0, {Press(7)}); // pressed during play: nothing yet
        EXPECT_EQ(mGame->mGameState, EGAME_PLAY);
        mGame->ClearList(mGame->mBaits);
        mGame->mContext.mBaitLost = 1; // the last bait was just carried off
        Frames(1);
        ASSERT_EQ(mGame->mGameState, EGAME_OVER);
        if (releasedOnTitle)
        {
            // With 1 left, a single frame ends the picture and brings the title, so the test need
            // not wait for the full count.
            mGame->mGameOverCount = 1;
            Frames(1);
            ASSERT_EQ(mGame->mGameState, EGAME_WAIT);
        }
        Send(0, {Release(7)});
        EXPECT_EQ(mGame->mGameState, EGAME_PLAY);
        EXPECT_EQ(mGame->mContext.mPlayerCount, 1);
    }
}

// One mouse button going down or up, through the frame's event loop.
struct SMouseStep
{
    Uint8 mButton;
    bool mDown;
};

// Three sources hold one flag, and the flag may fall only when the last of them is let go. A frame
// that simply cleared the flag on a release would fail at the first step.
TEST_F(CGamePadTest, EveryKeyMouseButtonAndPadHoldsAControlOnItsOwn)
{
    // The first ship's thrust and reverse each have a key, a mouse button and a pad.
    struct SSource
    {
        const char* mName;
        std::function<void(bool)> mSet;
    };
    // One control, the flags it sets, and the sources that can hold it.
    struct SControl
    {
        const char* mName;
        SFlags mFlags;
        std::vector<SSource> mSources;
    };
    // The inner lambda copies the key or button, because the parameter of the outer one is gone by
    // the time the source is used. A call with true presses and with false lets go.
    auto key = [this](SDLKey k) { return [this, k](bool down) { SendKey(k, down); }; };
    auto mouse = [this](Uint8 b) { return [this, b](bool down) { SendMouse(b, down); }; };
    auto pad = [this](SPadEvent push, SPadEvent letGo) {
        return [this, push, letGo](bool down) { Send(0, {down ? push : letGo}); };
    };
    const SControl controls[] = {
        {"thrust", sThrust,
         {{"Up", key(SDLK_UP)}, {"right button", mouse(SDL_BUTTON_RIGHT)}, {"pad", pad(Press(1), Release(1))}}},
        {"reverse", sReverse,
         {{"Down", key(SDLK_DOWN)}, {"middle button", mouse(SDL_BUTTON_MIDDLE)}, {"pad", pad(Axis(1, 30000), Axis(1, 0))}}},
    };
    for (const SControl& control : controls)
    {
        // Every order of letting go of the three.
        std::vector<int> order = {0, 1, 2};
        // next_permutation visits every order only when it starts from the sorted one, and returns
        // false after the last, {2, 1, 0}. Three sources give 6 rounds for each control.
        do
        {
            std::string names;
            for (int i : order)
                names += std::string(names.empty() ? "" : ", ") + control.mSources[i].mName;
            SCOPED_TRACE(std::string(control.mName) + ": let go of " + names);
            ClearShips();
            for (const SSource& source : control.mSources)
                source.mSet(true);
            // Fatal, since the steps that follow mean nothing if the three presses did not set the
            // control.
            ASSERT_EQ(FlagsOf(mGame->mPlayers[0]), control.mFlags);
            for (std::size_t i = 0; i < order.size(); ++i)
            {
                control.mSources[order[i]].mSet(false);
                // Until the last source is let go the flags must stay exactly as they were, so
                // each step but the last expects the control still set.
                const bool last = i + 1 == order.size();
                EXPECT_EQ(FlagsOf(mGame->mPlayers[0]), last ? sNone : control.mFlags)
                    << "after " << control.mSources[order[i]].mName;
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
    EXPECT_EQ(FlagsOf(mGame->mPlayers[1]), sNone) << "the mouse is the first player's";
}

TEST_F(CGamePadTest, TheLeftButtonFiresOncePerPressAndOtherButtonsNothing)
{
    struct SClickCase
    {
        const char* mName;
        std::vector<SMouseStep> mSteps;
        int mShots;
        SFlags mFlags;
    };
    // SDL 1.2 reports the wheel as mouse buttons, so a turn of it arrives as a press and a release
    // and could be mistaken for a click.
    const Uint8 wheelUp = SDL_BUTTON_WHEELUP;
    const Uint8 wheelDown = SDL_BUTTON_WHEELDOWN;
    // The cases run in order and share the buttons' state: the left button held by the first is
    // let go by the second, and the right one likewise in the last two.
    const SClickCase cases[] = {
        {"press", {{SDL_BUTTON_LEFT, true}}, 1, sNone},
        {"release", {{SDL_BUTTON_LEFT, false}}, 0, sNone},
        {"three clicks", {{SDL_BUTTON_LEFT, true}, {SDL_BUTTON_LEFT, false}, {SDL_BUTTON_LEFT, true},
                          {SDL_BUTTON_LEFT, false}, {SDL_BUTTON_LEFT, true}, {SDL_BUTTON_LEFT, false}}, 3, sNone},
        {"the wheel", {{wheelUp, true}, {wheelUp, false}, {wheelDown, true}, {wheelDown, false}}, 0, sNone},
        {"the right button held", {{SDL_BUTTON_RIGHT, true}}, 0, sThrust},
        {"the right button let go", {{SDL_BUTTON_RIGHT, false}}, 0, sNone},
    };
    // One open pad gives a game for the first player, whom the mouse belongs to; fire needs a
    // running game.
    StartFromPad(1);
    ASSERT_EQ(mGame->mGameState, EGAME_PLAY);
    ClearShips();
    for (const SClickCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const int shots = ShotsOf(0);
        // Each step has its own passes of the event loop, unlike a pad batch, so the clicks arrive
        // one at a time.
        for (const SMouseStep& step : c.mSteps)
            SendMouse(step.mButton, step.mDown);
        Drain();
        EXPECT_EQ(ShotsOf(0), shots + c.mShots);
        EXPECT_EQ(FlagsOf(mGame->mPlayers[0]), c.mFlags);
        EXPECT_EQ(ShotsOf(1), 0);
    }
}

// Covers all four controls of both ships, each with a key and a pad input, and lets go in both
// orders, so neither source may count for more than the other.
TEST_F(CGamePadTest, AControlHeldOnKeyboardAndPadStaysHeldUntilBothLetGo)
{
    struct SBoth
    {
        // Also the number of the pad, since pad 0 belongs to the first ship and pad 1 to the
        // second.
        int mShip;
        SDLKey mKey;
        SPadEvent mPush;
        SPadEvent mLetGo;
        SFlags mFlags;
        bool mTurn;
    };
    const SBoth cases[] = {
        {0, SDLK_LEFT, Axis(0, -30000), Axis(0, 0), sLeft, true},
        {0, SDLK_RIGHT, Hat(SDL_HAT_RIGHT), Hat(SDL_HAT_CENTERED), sRight, true},
        {0, SDLK_UP, Press(1), Release(1), sThrust, false},
        {0, SDLK_DOWN, Axis(1, 30000), Axis(1, 0), sReverse, false},
        {1, SDLK_a, Hat(SDL_HAT_LEFT), Hat(SDL_HAT_CENTERED), sLeft, true},
        {1, SDLK_d, Axis(0, 30000), Axis(0, 0), sRight, true},
        {1, SDLK_w, Axis(1, -30000), Axis(1, 0), sThrust, false},
        {1, SDLK_s, Press(2), Release(2), sReverse, false},
    };
    for (const SBoth& c : cases)
    {
        for (bool keyFirst : {true, false})
        {
            SCOPED_TRACE(std::to_string(c.mKey) + (keyFirst ? ", key let go first" : ", pad let go first"));
            CPlayerUnit& ship = mGame->mPlayers[c.mShip];
            ClearShips();
            SendKey(c.mKey, true);
            Send(c.mShip, {c.mPush});
            EXPECT_EQ(FlagsOf(ship), c.mFlags);
            // Each press and release of either source starts a turn over.
            ship.mTurnSpeed = sGrownTurnSpeed;
            if (keyFirst)
                SendKey(c.mKey, false);
            else
                Send(c.mShip, {c.mLetGo});
            EXPECT_EQ(FlagsOf(ship), c.mFlags) << "the other source still holds it";
            // The first release leaves the flag set but still puts the turn speed back to 0.9, so
            // the ship goes on turning from the slow start. Thrust and reverse leave the 2.5
            // alone.
            EXPECT_FLOAT_EQ(ship.mTurnSpeed, c.mTurn ? 0.9f : sGrownTurnSpeed);
            // Raised once more, so that the reset from the second release is seen on its own.
            ship.mTurnSpeed = sGrownTurnSpeed;
            if (keyFirst)
                Send(c.mShip, {c.mLetGo});
            else
                SendKey(c.mKey, false);
            EXPECT_EQ(FlagsOf(ship), sNone);
            EXPECT_FLOAT_EQ(ship.mTurnSpeed, c.mTurn ? 0.9f : sGrownTurnSpeed);
        }
    }
}

} // namespace
