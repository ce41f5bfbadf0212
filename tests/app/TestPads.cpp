// Gamepads without a screen: the player's mapping text, the translation of
// joystick events into virtual keys, and opening the pads SDL lists.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/CPadInput.h"
#include "app/CPadMapping.h"
#include "app/CSdlApp.h"

namespace
{

// The set is written in ascending order without leading zeros, so "05" in a mapping comes back as
// "5" and the order the player typed does not matter.
std::string ButtonList(const std::bitset<CPadMapping::sMaxIndex + 1>& buttons)
{
    std::string text;
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        if (buttons.test(i))
            text += (text.empty() ? "" : "+") + std::to_string(i);
    }
    return text.empty() ? "none" : text;
}

// sUnused is the marker an axis or hat holds after "none"; it is turned back into that word so the
// text matches the variable's syntax.
std::string IndexText(int index)
{
    return index == CPadMapping::sUnused ? "none" : std::to_string(index);
}

// The whole mapping in the variable's own syntax.
std::string Describe(const CPadMapping& mapping)
{
    // The order of the entries is fixed, because the tests compare the whole text. An entry that
    // changed by mistake therefore fails a case that never mentions it.
    return "fire=" + ButtonList(mapping.mFire) + ",thrust=" + ButtonList(mapping.mThrust) +
           ",reverse=" + ButtonList(mapping.mReverse) + ",start=" + ButtonList(mapping.mStart) +
           ",back=" + ButtonList(mapping.mBack) + ",stickx=" + IndexText(mapping.mStickX) +
           ",sticky=" + IndexText(mapping.mStickY) + ",hat=" + IndexText(mapping.mHat) +
           ",deadzone=" + std::to_string(mapping.mDeadZone);
}

// Also the expected result wherever all entries of a text are rejected.
const char* const sDefaults = "fire=0+5,thrust=1,reverse=2,start=7,back=6,stickx=0,sticky=1,hat=0,deadzone=8000";

// The newline that ends the text adds no empty line, and empty text gives no lines, so the size is
// the number of messages printed.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// One text for the variable, parsed into a fresh mapping.
struct SMappingCase
{
    const char* mText;
    // The whole mapping afterwards.
    const char* mMapping;
    // The bad entries, in order, each named by exactly one line.
    std::vector<std::string> mBad;
};

TEST(PadMapping, ValuesOverrideTheirEntriesAndBadOnesKeepTheDefault)
{
    // Blanks around names and values are skipped, and 05 is decimal 5. Empty entries, as in
    // "start=1,,start=9,", pass silently, and the later start wins. Names are case-sensitive, and
    // a semicolon separates nothing, so "start=8;back=9" is one bad entry. Indexes end at 255 and
    // dead zones at 32766; an axis never goes above 32767, so a dead zone of that size could not
    // be left to the right.
    const SMappingCase cases[] = {
        {"", sDefaults, {}},
        {"fire=0,thrust=1,reverse=2,start=7,back=6,deadzone=8000",
         "fire=0,thrust=1,reverse=2,start=7,back=6,stickx=0,sticky=1,hat=0,deadzone=8000",
         {}},
        {"fire=3+4+11", "fire=3+4+11,thrust=1,reverse=2,start=7,back=6,stickx=0,sticky=1,hat=0,deadzone=8000", {}},
        {" thrust = 4 ,\treverse=05 ", "fire=0+5,thrust=4,reverse=5,start=7,back=6,stickx=0,sticky=1,hat=0,deadzone=8000",
         {}},
        {"stickx=3,sticky=4,hat=1,deadzone=0",
         "fire=0+5,thrust=1,reverse=2,start=7,back=6,stickx=3,sticky=4,hat=1,deadzone=0", {}},
        {"hat=none,back=none,stickx=none",
         "fire=0+5,thrust=1,reverse=2,start=7,back=none,stickx=none,sticky=1,hat=none,deadzone=8000", {}},
        {"fire=255,deadzone=32766",
         "fire=255,thrust=1,reverse=2,start=7,back=6,stickx=0,sticky=1,hat=0,deadzone=32766", {}},
        {"start=1,,start=9,", "fire=0+5,thrust=1,reverse=2,start=9,back=6,stickx=0,sticky=1,hat=0,deadzone=8000", {}},
        // Malformed entries: each is named, the rest still apply.
        {"fire=256", sDefaults, {"fire=256"}},
        {"fire=x,thrust=9,deadzone=abc",
         "fire=0+5,thrust=9,reverse=2,start=7,back=6,stickx=0,sticky=1,hat=0,deadzone=8000",
         {"fire=x", "deadzone=abc"}},
        {"fire=1+", sDefaults, {"fire=1+"}},
        {"fire=+1", sDefaults, {"fire=+1"}},
        {"fire=1++2", sDefaults, {"fire=1++2"}},
        {"fire=", sDefaults, {"fire="}},
        {"fire==1", sDefaults, {"fire==1"}},
        {"fire=-1", sDefaults, {"fire=-1"}},
        {"fire=0x5", sDefaults, {"fire=0x5"}},
        {"fire", sDefaults, {"fire"}},
        {"jump=3,FIRE=2", sDefaults, {"jump=3", "FIRE=2"}},
        {"deadzone=32767", sDefaults, {"deadzone=32767"}},
        {"deadzone=-1", sDefaults, {"deadzone=-1"}},
        {"deadzone=99999999999", sDefaults, {"deadzone=99999999999"}},
        {"deadzone=none", sDefaults, {"deadzone=none"}},
        {"deadzone=8000x", sDefaults, {"deadzone=8000x"}},
        {"stickx=256,hat=two", sDefaults, {"stickx=256", "hat=two"}},
        {"sticky=1 2", sDefaults, {"sticky=1 2"}},
        {"start=8;back=9", sDefaults, {"start=8;back=9"}},
    };
    for (const SMappingCase& c : cases)
    {
        SCOPED_TRACE(std::string("QUORIX_PAD=\"") + c.mText + "\"");
        CPadMapping mapping;
        std::ostringstream out;
        // Parse returns the number of entries it rejected, not a success flag.
        EXPECT_EQ(mapping.Parse(c.mText, out), static_cast<int>(c.mBad.size()));
        EXPECT_EQ(Describe(mapping), c.mMapping);
        const std::vector<std::string> lines = Lines(out.str());
        // Must stop the test on a mismatch, since the loop below indexes mBad by line.
        ASSERT_EQ(lines.size(), c.mBad.size()) << out.str();
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            // With a start position of 0, rfind can match only at the front, which makes this a
            // prefix test.
            EXPECT_EQ(lines[i].rfind("QUORIX_PAD: ignoring \"" + c.mBad[i] + "\": ", 0), 0u) << lines[i];
            // The fixed text around the entry is 25 characters long, so at least two more must
            // follow it. For "fire=x" the prefix is 31 long and the line must be longer than 32.
            EXPECT_GT(lines[i].size(), c.mBad[i].size() + 26) << "the line says what was expected: " << lines[i];
        }
    }
}

// Parse works on top of what the mapping already holds, so two texts can be applied one after the
// other.
TEST(PadMapping, LaterTextAppliesOverEarlierChanges)
{
    CPadMapping mapping;
    std::ostringstream out;
    // Both changes take hold here, so the next call has values to keep that differ from the
    // defaults.
    EXPECT_EQ(mapping.Parse("deadzone=100,fire=3", out), 0);
    // A bad value leaves what the entry held before, not the factory default.
    EXPECT_EQ(mapping.Parse("deadzone=x,fire=4+", out), 2);
    EXPECT_EQ(mapping.mDeadZone, 100);
    EXPECT_EQ(ButtonList(mapping.mFire), "3");
}

// Builds the event SDL would send for a moved axis. The value must fit a signed 16-bit number,
// -32768 to 32767, or the cast changes it.
SDL_Event Axis(int pad, int axis, int value)
{
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = static_cast<Uint8>(pad);
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

// The value is a set of direction bits: SDL_HAT_LEFTUP is left and up together, and 0 is the
// centred hat. Each event carries the whole position, not a change.
SDL_Event Hat(int pad, int hat, int value)
{
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.which = static_cast<Uint8>(pad);
    event.jhat.hat = static_cast<Uint8>(hat);
    event.jhat.value = static_cast<Uint8>(value);
    return event;
}

// Type and state are set to agree, as in SDL's own events, so the result does not depend on which
// of them the reader looks at.
SDL_Event Button(int pad, int button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.which = static_cast<Uint8>(pad);
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// A keyboard event, used to show that Translate leaves other event types alone.
SDL_Event Key(SDLKey key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

// "pad:key+" for a press, "pad:key-" for a release, blank-separated.
std::string Changes(const std::vector<SPadChange>& changes)
{
    // Indexed by EPadKey, so the names must stand in the order of that enum.
    static const char* const sKeyNames[EPADKEY_COUNT] = {"left", "right", "thrust", "reverse", "fire", "start", "back"};
    std::string text;
    for (const SPadChange& change : changes)
    {
        text += (text.empty() ? "" : " ") + std::to_string(change.mPad) + ":" + sKeyNames[change.mKey] +
                (change.mDown ? "+" : "-");
    }
    return text;
}

// The events of a case go to one CPadInput in order, so a later one meets the state the earlier
// ones left. An empty mMapping keeps the defaults, and an empty mChanges means that nothing may be
// reported.
struct STranslateCase
{
    const char* mName;
    const char* mMapping;
    std::vector<SDL_Event> mEvents;
    const char* mChanges;
};

// Translate reports changes of a virtual key, not events: a source that moves without changing the
// key adds nothing.
TEST(PadInput, EventsBecomeVirtualKeyChanges)
{
    // The dead zone itself counts as inside: 8000 is silent and 8001 presses. A key with two
    // sources is released when the last lets go, so stick and hat on left give one press and one
    // release. Fire differs: a second button presses again while the first is held, hence "0:fire+
    // 0:fire+ 0:fire-". From hat up-left to up-right, left is released before right is pressed,
    // and thrust, held throughout, is not repeated.
    const STranslateCase cases[] = {
        {"stick just outside right", "", {Axis(0, 0, 8001)}, "0:right+"},
        {"stick just inside right", "", {Axis(0, 0, 8000)}, ""},
        {"stick just outside left", "", {Axis(0, 0, -8001)}, "0:left+"},
        {"stick just inside left", "", {Axis(0, 0, -8000)}, ""},
        {"stick full left", "", {Axis(0, 0, -32768)}, "0:left+"},
        {"stick back inside releases", "", {Axis(0, 0, 20000), Axis(0, 0, 7999)}, "0:right+ 0:right-"},
        {"stick moves on outside", "", {Axis(0, 0, 9000), Axis(0, 0, 32767)}, "0:right+"},
        {"stick straight left to right", "", {Axis(0, 0, -32768), Axis(0, 0, 32767)}, "0:left+ 0:left- 0:right+"},
        {"stick up then down", "", {Axis(0, 1, -8001), Axis(0, 1, 8001), Axis(0, 1, 0)},
         "0:thrust+ 0:thrust- 0:reverse+ 0:reverse-"},
        {"hat up left then up right", "", {Hat(0, 0, SDL_HAT_LEFTUP), Hat(0, 0, SDL_HAT_RIGHTUP), Hat(0, 0, 0)},
         "0:left+ 0:thrust+ 0:left- 0:right+ 0:right- 0:thrust-"},
        {"hat down diagonals", "", {Hat(0, 0, SDL_HAT_LEFTDOWN), Hat(0, 0, SDL_HAT_RIGHTDOWN)},
         "0:left+ 0:reverse+ 0:left- 0:right+"},
        {"stick and hat hold left together", "",
         {Axis(0, 0, -20000), Hat(0, 0, SDL_HAT_LEFT), Axis(0, 0, 0), Hat(0, 0, SDL_HAT_CENTERED)}, "0:left+ 0:left-"},
        {"thrust button and stick up together", "",
         {Button(0, 1, true), Axis(0, 1, -20000), Button(0, 1, false), Axis(0, 1, 0)}, "0:thrust+ 0:thrust-"},
        {"reverse button", "", {Button(0, 2, true), Button(0, 2, false)}, "0:reverse+ 0:reverse-"},
        {"each fire press", "", {Button(0, 0, true), Button(0, 5, true), Button(0, 5, false), Button(0, 0, false)},
         "0:fire+ 0:fire+ 0:fire-"},
        {"start and back", "", {Button(0, 7, true), Button(0, 7, false), Button(0, 6, true), Button(0, 6, false)},
         "0:start+ 0:start- 0:back+ 0:back-"},
        {"unmapped button, axis and hat", "", {Button(0, 3, true), Axis(0, 2, 30000), Hat(0, 1, SDL_HAT_UP)}, ""},
        {"second pad", "", {Axis(1, 0, 30000), Button(1, 0, true)}, "1:right+ 1:fire+"},
        {"third pad ignored", "", {Axis(2, 0, 30000), Button(2, 0, true), Hat(2, 0, SDL_HAT_UP)}, ""},
        {"pads apart", "", {Axis(0, 0, -30000), Axis(1, 0, 0), Axis(1, 0, 30000)}, "0:left+ 1:right+"},
        {"keys are not pad events", "", {Key(SDLK_LEFT)}, ""},
        {"own dead zone and stick axis", "deadzone=100,stickx=3", {Axis(0, 0, 30000), Axis(0, 3, 100), Axis(0, 3, 101)},
         "0:right+"},
        {"dead zone 0", "deadzone=0", {Axis(0, 0, 1), Axis(0, 0, 0), Axis(0, 0, -1)}, "0:right+ 0:right- 0:left+"},
        {"own buttons", "fire=2,reverse=0", {Button(0, 2, true), Button(0, 0, true), Button(0, 5, true)},
         "0:fire+ 0:reverse+"},
        {"hat unused", "hat=none", {Hat(0, 0, SDL_HAT_UP)}, ""},
    };
    for (const STranslateCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // A new input for each case, since held keys would otherwise carry over into the next one.
        CPadInput input;
        std::ostringstream out;
        // A mistake in the row's own mapping text stops here instead of showing up as a wrong
        // translation.
        ASSERT_EQ(input.mMapping.Parse(c.mMapping, out), 0);
        std::vector<SPadChange> changes;
        // Translate appends to the list, so the changes of all events collect in the order they
        // happened.
        for (const SDL_Event& event : c.mEvents)
            input.Translate(event, &changes);
        EXPECT_EQ(Changes(changes), c.mChanges);
    }
}

// Held answers for the state after the events, without going through the list of changes.
TEST(PadInput, HeldFollowsTheSources)
{
    CPadInput input;
    std::vector<SPadChange> changes;
    input.Translate(Hat(1, 0, SDL_HAT_RIGHTDOWN), &changes);
    input.Translate(Button(1, 7, true), &changes);
    // In the order of EPadKey: the hat's diagonal holds right and reverse, and button 7 holds
    // start.
    const bool expected[EPADKEY_COUNT] = {false, true, false, true, false, true, false};
    for (int key = 0; key < EPADKEY_COUNT; ++key)
    {
        EXPECT_EQ(input.Held(1, static_cast<EPadKey>(key)), expected[key]) << "key " << key;
        // Pad 0 received no event, so nothing pad 1 holds may show up there.
        EXPECT_FALSE(input.Held(0, static_cast<EPadKey>(key))) << "key " << key;
    }
    // Pad numbers outside 0 and 1 answer false, on both sides of the range.
    EXPECT_FALSE(input.Held(2, EPADKEY_RIGHT));
    EXPECT_FALSE(input.Held(-1, EPADKEY_RIGHT));
}

// Brings SDL up without the joystick subsystem, which the tests start themselves, leave off or
// have InitPads start.
class CPadOpening : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_NOPARACHUTE), 0) << SDL_GetError(); }
    void TearDown() override
    {
        // Undoes the setenv of a test, so that the mapping does not depend on the order in which
        // tests run.
        unsetenv(CPadMapping::sVariable);
        SDL_Quit();
    }
    CSdlApp mApp;
};

TEST_F(CPadOpening, AFailedJoystickSubsystemSaysSoOnceAndOpensNone)
{
    // Starts from a wrong count, since 0 before and after would not show that OpenPads sets it.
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
    mApp.OpenPads(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    // NOTE: no pad can be attached to the test machines; there this checks that none is invented.
    const int listed = SDL_NumJoysticks();
    // Each listed pad is named once, whether or not it opened.
    EXPECT_EQ(static_cast<int>(Lines(out).size()), listed) << out;
    int opened = 0;
    for (int i = 0; i < listed; ++i)
        opened += SDL_JoystickOpened(i) ? 1 : 0;
    // Compares with SDL's own record of open devices instead of trusting the printed lines.
    EXPECT_EQ(mApp.mPadCount, opened);
}

TEST_F(CPadOpening, InitPadsReadsTheVariable)
{
    // Two good entries surround a bad one, which must neither stop the parsing nor undo what came
    // before it.
    setenv(CPadMapping::sVariable, "deadzone=100,fire=x,back=none", 1);
    testing::internal::CaptureStdout();
    mApp.InitPads();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("QUORIX_PAD: ignoring \"fire=x\": "), 0u) << out;
    // fire keeps its default 0+5 after the rejected x, while back and deadzone hold the new
    // values.
    EXPECT_EQ(Describe(mApp.mPadInput.mMapping),
              "fire=0+5,thrust=1,reverse=2,start=7,back=none,stickx=0,sticky=1,hat=0,deadzone=100");
    // Only InitPads can have started the subsystem, because SetUp did not ask for it.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), static_cast<Uint32>(SDL_INIT_JOYSTICK));
}

TEST_F(CPadOpening, WithoutTheVariableTheDefaultsStandAndNothingIsPrinted)
{
    // The variable may be set in the shell that runs the tests, so it is removed first.
    unsetenv(CPadMapping::sVariable);
    testing::internal::CaptureStdout();
    mApp.InitPads();
    const std::string out = testing::internal::GetCapturedStdout();
    // The only lines allowed are those for the pads SDL lists; with no pad attached the output is
    // empty.
    EXPECT_EQ(static_cast<int>(Lines(out).size()), SDL_NumJoysticks()) << out;
    EXPECT_EQ(Describe(mApp.mPadInput.mMapping), sDefaults);
}

} // namespace
