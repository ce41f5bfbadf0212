// The pad classes: the player's mapping text, the translation of joystick
// events into virtual keys, and the layouts chosen by path, name and counts.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "pads/CPadInput.h"
#include "pads/CPadLayouts.h"
#include "pads/CPadMapping.h"
#include "tests/common/PadText.h"

namespace
{

// One value of the player's text with its full outcome: the mapping it leaves and the entries it
// reports.
struct SMappingCase
{
    const char* mText;
    // The whole mapping afterwards.
    const char* mMapping;
    // The bad entries, in order, each named by exactly one line.
    std::vector<std::string> mBad;
};

// Each case starts from a new mapping, so an entry the text leaves out shows its default. Parse
// returns the number of entries it refused and writes one line for each of them, while the good
// entries around a bad one still take effect.
TEST(PadMapping, ValuesOverrideTheirEntriesAndBadOnesKeepTheDefault)
{
    // Blanks around names and values are dropped, numbers are decimal ("05" is 5), empty entries
    // between commas are skipped, and the last of two equal names wins, so "start=1,,start=9,"
    // gives 9. Names are case sensitive. Only a comma separates entries, so "start=8;back=9" is a
    // single bad one. Buttons and axes go up to 255. The dead zone stops at 32766, because a push
    // must exceed it and an axis ends at 32767.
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
        EXPECT_EQ(mapping.Parse(c.mText, out), static_cast<int>(c.mBad.size()));
        EXPECT_EQ(Describe(mapping), c.mMapping);
        const std::vector<std::string> lines = Lines(out.str());
        // The loop below indexes mBad by line number, so a differing count has to stop the test
        // here.
        ASSERT_EQ(lines.size(), c.mBad.size()) << out.str();
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            // rfind with position 0 can match only at the start, so a result of 0 means that the
            // line begins with this text.
            EXPECT_EQ(lines[i].rfind("QUORIX_PAD: ignoring \"" + c.mBad[i] + "\": ", 0), 0u) << lines[i];
            // The fixed text around the entry takes 25 characters, so the line must go on for at
            // least two more after the prefix. For "fire=256" the prefix has 33 characters and the
            // line needs 35 or more.
            EXPECT_GT(lines[i].size(), c.mBad[i].size() + 26) << "the line says what was expected: " << lines[i];
        }
    }
}

// Parse changes the mapping it is called on and does not reset it first, so texts can be applied
// in layers.
TEST(PadMapping, LaterTextAppliesOverEarlierChanges)
{
    CPadMapping mapping;
    std::ostringstream out;
    EXPECT_EQ(mapping.Parse("deadzone=100,fire=3", out), 0);
    // A bad value leaves what the entry held before, not the factory default.
    EXPECT_EQ(mapping.Parse("deadzone=x,fire=4+", out), 2);
    EXPECT_EQ(mapping.mDeadZone, 100);
    // A button list is taken whole or not at all: the valid 4 in "fire=4+" neither replaces the 3
    // nor joins it.
    EXPECT_EQ(ButtonList(mapping.mFire), "3");
}


// A sequence of events for a new input object and the key changes it must produce, written as pad,
// key and "+" for a press or "-" for a release.
struct STranslateCase
{
    const char* mName;
    const char* mMapping;
    std::vector<SDL_Event> mEvents;
    const char* mChanges;
};

// Covers the rules between raw events and keys: the two edges of the dead zone, several sources
// for one key, and events that belong to no key or no known pad. The order of the changes is
// checked too.
TEST(PadInput, EventsBecomeVirtualKeyChanges)
{
    // A key goes down with its first source and up with its last: with stick and hat both left,
    // centring the stick changes nothing and centring the hat gives the one release. Fire differs
    // in that each press is reported, so buttons 0 and 5 give two "fire+" but a single "fire-".
    // When a direction flips, the old key is released before the new one is pressed. A hat going
    // from up left to up right leaves thrust held and reports only the sideways change.
    const STranslateCase cases[] = {
        {"stick just outside right", "", {Axis(0, 0, 8001)}, "0:right+"},
        {"stick just inside right", "", {Axis(0, 0, 8000)}, ""},
        {"stick just outside left", "", {Axis(0, 0, -8001)}, "0:left+"},
        {"stick just inside left", "", {Axis(0, 0, -8000)}, ""},
        {"stick full left", "", {Axis(0, 0, -32768)}, "0:left+"},
        // A pushed stick lets go an eighth of the dead zone nearer the centre (at 7000, not 8000).
        {"stick back past the let-go edge releases", "", {Axis(0, 0, 20000), Axis(0, 0, 7000)}, "0:right+ 0:right-"},
        {"stick resting at the dead zone's edge holds", "",
         {Axis(0, 0, 20000), Axis(0, 0, 7999), Axis(0, 0, 7001), Axis(0, 0, 8001), Axis(0, 0, 7001)}, "0:right+"},
        {"stick resting left of the edge holds", "", {Axis(0, 0, -8001), Axis(0, 0, -7001), Axis(0, 0, -7000)},
         "0:left+ 0:left-"},
        {"a stick not yet pushed needs the whole dead zone", "", {Axis(0, 1, 7999), Axis(0, 1, 8000), Axis(0, 1, 8001)},
         "0:reverse+"},
        {"let go, it needs the whole dead zone again", "",
         {Axis(0, 1, -9000), Axis(0, 1, -6999), Axis(0, 1, -7500), Axis(0, 1, -8001)},
         "0:thrust+ 0:thrust- 0:thrust+"},
        {"own dead zone lets go an eighth inside", "deadzone=16000",
         {Axis(0, 0, 16001), Axis(0, 0, 14001), Axis(0, 0, 14000)}, "0:right+ 0:right-"},
        {"d-pad as buttons", "left=13,right=14,hat=none",
         {Button(0, 13, true), Button(0, 14, true), Button(0, 13, false), Button(0, 14, false)},
         "0:left+ 0:right+ 0:left- 0:right-"},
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
        CPadInput input;
        std::ostringstream out;
        // Both pads get the same text. The reference matters: a copy would leave the input's own
        // mappings at their defaults.
        for (CPadMapping& mapping : input.mMappings)
            ASSERT_EQ(mapping.Parse(c.mMapping, out), 0);
        std::vector<SPadChange> changes;
        // Translate adds to the list and does not empty it, so the changes of the whole sequence
        // end up in one string.
        for (const SDL_Event& event : c.mEvents)
            input.Translate(event, &changes);
        EXPECT_EQ(Changes(changes), c.mChanges);
    }
}

// The held state is kept per pad: events of pad 1 must not show on pad 0.
TEST(PadInput, HeldFollowsTheSources)
{
    CPadInput input;
    std::vector<SPadChange> changes;
    input.Translate(Hat(1, 0, SDL_HAT_RIGHTDOWN), &changes);
    input.Translate(Button(1, 7, true), &changes);
    // Indexed by the values of EPadKey, so it has to follow their order. The three true entries
    // are right and reverse from the hat's diagonal, and start from button 7.
    const bool expected[EPADKEY_COUNT] = {false, true, false, true, false, true, false};
    for (int key = 0; key < EPADKEY_COUNT; ++key)
    {
        EXPECT_EQ(input.Held(1, static_cast<EPadKey>(key)), expected[key]) << "key " << key;
        EXPECT_FALSE(input.Held(0, static_cast<EPadKey>(key))) << "key " << key;
    }
    // A pad number outside the two known ones, negative or too large, answers false for the key
    // that pad 1 holds at this moment.
    EXPECT_FALSE(input.Held(2, EPADKEY_RIGHT));
    EXPECT_FALSE(input.Held(-1, EPADKEY_RIGHT));
}


// ReleaseAll reports a release for each key held on either pad and also forgets which sources were
// down. Without the second part, a stick that is still pushed would not count as a new push
// afterwards.
TEST(PadInput, ReleaseAllLetsGoOfEveryHeldKeyOnce)
{
    CPadInput input;
    std::vector<SPadChange> changes;
    input.Translate(Axis(0, 0, -30000), &changes);
    input.Translate(Button(0, 0, true), &changes);
    input.Translate(Hat(1, 0, SDL_HAT_UP), &changes);
    input.Translate(Button(1, 7, true), &changes);
    // Drops the presses from the setup, so that only the releases are compared.
    changes.clear();
    input.ReleaseAll(&changes);
    // The releases come pad by pad and, within a pad, in key order, not in the order of the
    // presses.
    EXPECT_EQ(Changes(changes), "0:left- 0:fire- 1:thrust- 1:start-");
    for (int key = 0; key < EPADKEY_COUNT; ++key)
    {
        EXPECT_FALSE(input.Held(0, static_cast<EPadKey>(key)));
        EXPECT_FALSE(input.Held(1, static_cast<EPadKey>(key)));
    }
    changes.clear();
    input.ReleaseAll(&changes);
    EXPECT_EQ(Changes(changes), "") << "nothing is held any more";
    // The sources start afresh: the next push counts, a late release of a let-go button does nothing.
    input.Translate(Button(1, 7, false), &changes);
    // The same stick value as before the release. It gives a new press because the earlier
    // direction was forgotten, while the button release before it finds nothing held.
    input.Translate(Axis(0, 0, -30000), &changes);
    EXPECT_EQ(Changes(changes), "0:left+");
}

// Steering is a matter of the key and not of its source: thrust is let go both when button 1 holds
// it on pad 0 and when the hat holds it on pad 1. Fire and start stay down.
TEST(PadInput, ReleaseSteeringLetsGoOfTheSteeringAndKeepsTheOtherButtons)
{
    CPadInput input;
    std::vector<SPadChange> changes;
    input.Translate(Axis(0, 0, -30000), &changes);
    input.Translate(Button(0, 1, true), &changes);
    input.Translate(Button(0, 0, true), &changes);
    input.Translate(Hat(1, 0, SDL_HAT_UP), &changes);
    input.Translate(Button(1, 7, true), &changes);
    changes.clear();
    input.ReleaseSteering(&changes);
    EXPECT_EQ(Changes(changes), "0:left- 0:thrust- 1:thrust-");
    // Kept keys must still read as held, otherwise their later release would go unreported.
    EXPECT_TRUE(input.Held(0, EPADKEY_FIRE));
    EXPECT_TRUE(input.Held(1, EPADKEY_START));
    changes.clear();
    // The steering's late releases do nothing; the kept buttons' releases count.
    input.Translate(Button(0, 1, false), &changes);
    input.Translate(Hat(1, 0, SDL_HAT_CENTERED), &changes);
    input.Translate(Button(1, 7, false), &changes);
    input.Translate(Button(0, 0, false), &changes);
    // The changes follow the order of the events, so start of pad 1 comes before fire of pad 0,
    // and the releases of thrust leave no trace.
    EXPECT_EQ(Changes(changes), "1:start- 0:fire-");
}

// The same two buttons are pressed on both pads. Button 0 is fire by default but thrust on pad 1,
// and button 9 is start on pad 1 but has no key on pad 0, which is why three changes come from
// four presses.
TEST(PadInput, EachPadKeepsItsOwnMapping)
{
    CPadInput input;
    std::ostringstream out;
    ASSERT_EQ(input.mMappings[1].Parse("fire=1,thrust=0,reverse=3,start=9,back=8", out), 0);
    std::vector<SPadChange> changes;
    for (int pad = 0; pad < 2; ++pad)
    {
        input.Translate(Button(pad, 0, true), &changes);
        input.Translate(Button(pad, 9, true), &changes);
    }
    EXPECT_EQ(Changes(changes), "0:fire+ 1:thrust+ 1:start+");
}

// What a pad reports about itself on a given path, and the layout expected for it.
struct SLayoutCase
{
    EPadPath mPath;
    const char* mName;
    int mButtons;
    int mAxes;
    int mHats;
    const char* mLayout;
    // The numbers the layout gives: fire, thrust, reverse, left, right, start, back, hat.
    const char* mNumbers;
};

// Writes the button lists and the hat as one string, so a whole layout compares at once. The stick
// axes and the dead zone are not part of it; the layout test checks the axes separately.
std::string Numbers(const CPadMapping& mapping)
{
    return ButtonList(mapping.mFire) + " " + ButtonList(mapping.mThrust) + " " + ButtonList(mapping.mReverse) + " " +
           ButtonList(mapping.mLeft) + " " + ButtonList(mapping.mRight) + " " + ButtonList(mapping.mStart) + " " +
           ButtonList(mapping.mBack) + " " + IndexText(mapping.mHat);
}

// The numbers of each layout: south + right shoulder fire, east thrusts, west
// reverses, start / options / plus starts, back / share / minus goes back.
const char* const sXboxNumbers = "0+5 1 2 none none 7 6 0";
// Buttons after a "+" are further ways to give the same action: here 7 also thrusts and 6 also
// reverses.
const char* const sPlayStationNumbers = "0+5 1+7 3+6 none none 9 8 0";
const char* const sNintendoNumbers = "0+6 1+8 3+7 none none 10 9 0";
// Without a hat the d-pad arrives as buttons 11 to 14. Up joins the thrust list, down joins the
// reverse list, and left and right get entries of their own.
const char* const sControllerNumbers = "0+10 1+11 2+12 13 14 6 4 none";
// Buttons here are numbered by label, and on these pads the labels of south and east are swapped.
// Fire therefore takes 1 and thrust 0, which keeps fire on the south button; reverse moves from 2
// to 3 to stay on the west one.
const char* const sNintendoControllerNumbers = "1+10 0+11 3+12 13 14 6 4 none";
// The face buttons have another order on this path: south is 1, east 2 and west 0, where the
// kernel's numbers are 0, 1 and 3.
const char* const sPlayStationWindowsNumbers = "1+5 2+7 0+6 none none 9 8 0";
const char* const sNintendoWindowsNumbers = "0+5 1+7 2+6 none none 9 8 0";
// The d-pad is buttons 12 to 15 in the browser's standard mapping, so 12 joins thrust, 13 joins
// reverse, and 14 and 15 steer.
const char* const sBrowserNumbers = "0+5 1+7+12 2+6+13 14 15 9 8 none";

// Checks both the choice of a layout and the layout itself: its text must parse without complaint,
// give the listed numbers and hold no clash.
TEST(PadLayouts, PathNameAndCountsChooseTheLayout)
{
    // Name and counts work together. One name gets different layouts in the compatibility layer
    // with 20 buttons and no hat than with 14 buttons and one hat. An unknown name with 13
    // buttons, 6 axes and 1 hat is matched by its counts, while 12, 4 and 1 match nothing and give
    // the default layout. The default layout has the same numbers as the first one, so only its
    // name tells them apart.
    const SLayoutCase cases[] = {
        // Classic SDL 1.2 on Linux: the kernel drivers' names and counts.
        {EPADPATH_CLASSIC, "Microsoft X-Box 360 pad", 11, 6, 1, "Xbox layout", sXboxNumbers},
        {EPADPATH_CLASSIC, "Microsoft Xbox Series S|X Controller", 11, 6, 1, "Xbox layout", sXboxNumbers},
        {EPADPATH_CLASSIC, "Microsoft X-Box 360 pad 0", 11, 8, 1, "Xbox layout", sXboxNumbers},
        {EPADPATH_CLASSIC, "Sony Interactive Entertainment DualSense Wireless Controller", 13, 6, 1,
         "PlayStation layout", sPlayStationNumbers},
        {EPADPATH_CLASSIC, "DualSense Wireless Controller", 13, 6, 1, "PlayStation layout", sPlayStationNumbers},
        {EPADPATH_CLASSIC, "Sony Interactive Entertainment Wireless Controller", 13, 6, 1, "PlayStation layout",
         sPlayStationNumbers},
        {EPADPATH_CLASSIC, "Wireless Controller", 13, 6, 1, "PlayStation layout", sPlayStationNumbers},
        {EPADPATH_CLASSIC, "Nintendo Switch Pro Controller", 14, 4, 1, "Nintendo layout", sNintendoNumbers},
        // Unknown names by the drivers' counts, else today's layout.
        {EPADPATH_CLASSIC, "8BitDo Pro 2", 11, 6, 1, "Xbox layout", sXboxNumbers},
        {EPADPATH_COMPAT, "Steam Deck", 11, 6, 1, "Xbox layout", sXboxNumbers},
        {EPADPATH_CLASSIC, "Some Pad", 13, 6, 1, "PlayStation layout", sPlayStationNumbers},
        {EPADPATH_CLASSIC, "Some Pad", 14, 4, 1, "Nintendo layout", sNintendoNumbers},
        {EPADPATH_CLASSIC, "USB Joystick", 12, 4, 1, "default layout", sXboxNumbers},
        {EPADPATH_CLASSIC, "", 0, 0, 0, "default layout", sXboxNumbers},
        // The compatibility layer, joystick mode: SDL 2's kernel driver keeps the
        // kernel's numbers; its own drivers use SDL 2's order without a hat.
        {EPADPATH_COMPAT, "Xbox 360 Controller", 11, 6, 1, "Xbox layout", sXboxNumbers},
        {EPADPATH_COMPAT, "Xbox Series X Controller", 12, 6, 1, "Xbox layout", sXboxNumbers},
        {EPADPATH_COMPAT, "Sony Interactive Entertainment DualSense Wireless Controller", 13, 6, 1,
         "PlayStation layout", sPlayStationNumbers},
        {EPADPATH_COMPAT, "PS4 Controller", 16, 6, 0, "controller layout", sControllerNumbers},
        {EPADPATH_COMPAT, "DualSense Wireless Controller", 17, 6, 0, "controller layout", sControllerNumbers},
        {EPADPATH_COMPAT, "Nintendo Switch Pro Controller", 20, 6, 0, "Nintendo controller layout",
         sNintendoControllerNumbers},
        {EPADPATH_COMPAT, "Nintendo Switch Pro Controller", 14, 4, 1, "Nintendo layout", sNintendoNumbers},
        {EPADPATH_COMPAT, "Unknown HID pad", 15, 6, 0, "controller layout", sControllerNumbers},
        // Controller mode: one order for every pad, Nintendo's A and B by label.
        {EPADPATH_CONTROLLER, "Xbox 360 Controller", 22, 7, 0, "controller layout", sControllerNumbers},
        {EPADPATH_CONTROLLER, "PS5 Controller", 22, 7, 0, "controller layout", sControllerNumbers},
        {EPADPATH_CONTROLLER, "Nintendo Switch Pro Controller", 22, 7, 0, "Nintendo controller layout",
         sNintendoControllerNumbers},
        {EPADPATH_CONTROLLER, "Generic SDL2 Game Controller", 22, 7, 0, "controller layout", sControllerNumbers},
        // Classic SDL 1.2 on Windows: WinMM's OEM names and button bits.
        {EPADPATH_WINDOWS, "Controller (XBOX 360 For Windows)", 10, 5, 1, "Xbox layout", sXboxNumbers},
        {EPADPATH_WINDOWS, "Controller (Xbox One For Windows)", 10, 5, 1, "Xbox layout", sXboxNumbers},
        {EPADPATH_WINDOWS, "Wireless Controller", 14, 6, 1, "PlayStation layout", sPlayStationWindowsNumbers},
        {EPADPATH_WINDOWS, "DualSense Wireless Controller", 15, 6, 1, "PlayStation layout",
         sPlayStationWindowsNumbers},
        {EPADPATH_WINDOWS, "Wireless Gamepad", 14, 4, 1, "Nintendo layout", sNintendoWindowsNumbers},
        {EPADPATH_WINDOWS, "Microsoft PC-joystick driver", 10, 5, 1, "Xbox layout", sXboxNumbers},
        {EPADPATH_WINDOWS, "Microsoft PC-joystick driver", 4, 2, 0, "default layout", sXboxNumbers},
        // The browser's standard mapping: one order for every pad it knows, whatever its name.
        {EPADPATH_BROWSER, "Xbox 360 Controller (XInput STANDARD GAMEPAD)", 17, 4, 0, "standard layout",
         sBrowserNumbers},
        {EPADPATH_BROWSER, "054c-0ce6-DualSense Wireless Controller", 17, 4, 0, "standard layout", sBrowserNumbers},
        {EPADPATH_BROWSER, "Nintendo Switch Pro Controller", 16, 4, 0, "standard layout", sBrowserNumbers},
        // A name means nothing on a path whose rows do not list it.
        {EPADPATH_WINDOWS, "Nintendo Switch Pro Controller", 20, 6, 0, "Nintendo layout", sNintendoWindowsNumbers},
        {EPADPATH_CLASSIC, "Wireless Gamepad", 14, 6, 1, "default layout", sXboxNumbers},
    };
    for (const SLayoutCase& c : cases)
    {
        SCOPED_TRACE(std::string("path ") + std::to_string(c.mPath) + ", \"" + c.mName + "\", " +
                     std::to_string(c.mButtons) + " buttons, " + std::to_string(c.mAxes) + " axes, " +
                     std::to_string(c.mHats) + " hats");
        const SPadLayout& layout = CPadLayouts::Choose(c.mPath, c.mName, c.mButtons, c.mAxes, c.mHats);
        EXPECT_STREQ(layout.mName, c.mLayout);
        CPadMapping mapping;
        std::ostringstream out;
        // A layout is written in the same text form as the player's setting and goes through the
        // same parser. A refused entry would quietly keep its default, so the count has to be 0.
        EXPECT_EQ(mapping.Parse(layout.mMapping, out), 0) << out.str();
        EXPECT_EQ(Numbers(mapping), c.mNumbers);
        EXPECT_EQ(mapping.mStickX, 0);
        EXPECT_EQ(mapping.mStickY, 1);
        // A layout gives no button two actions; with counts the layout's own entries are never named.
        mapping.mGiven.clear();
        // Parse records the entries of the layout as given, and Check compares given entries with
        // the counts. With the record cleared, the pad that reports no buttons at all passes
        // although its layout uses button 7; clashes are still looked for.
        EXPECT_EQ(mapping.Check(1, c.mButtons, c.mAxes, c.mHats, out), 0) << out.str();
    }
}

TEST(PadLayouts, TheLinkedSdlAndTheControllerVariableTellThePathsApart)
{
    // The three inputs of the decision and its result. A null mVariable means that the variable is
    // not set.
    struct SPathCase
    {
        SDL_version mLinked;
        bool mWindows;
        const char* mVariable;
        EPadPath mPath;
    };
    // Patch level 50 is where the compatibility layer starts: 49 is still classic and 50 is not.
    // Only from there does the variable count, and only as a number other than zero, so "0", ""
    // and "yes" all leave joystick mode on. Windows changes the result for classic SDL, but not
    // for the layer in controller mode.
    const SPathCase cases[] = {
        {{1, 2, 15}, false, nullptr, EPADPATH_CLASSIC},
        {{1, 2, 15}, false, "1", EPADPATH_CLASSIC}, // classic SDL knows no controller mode
        {{1, 2, 15}, true, nullptr, EPADPATH_WINDOWS},
        {{1, 2, 68}, false, nullptr, EPADPATH_COMPAT},
        {{1, 2, 50}, false, nullptr, EPADPATH_COMPAT},
        {{1, 2, 49}, false, nullptr, EPADPATH_CLASSIC},
        {{1, 2, 68}, false, "1", EPADPATH_CONTROLLER},
        {{1, 2, 68}, false, "2", EPADPATH_CONTROLLER},
        {{1, 2, 68}, false, "0", EPADPATH_COMPAT},
        {{1, 2, 68}, false, "", EPADPATH_COMPAT},
        {{1, 2, 68}, false, "yes", EPADPATH_COMPAT}, // the layer reads a number
        {{1, 2, 68}, true, "1", EPADPATH_CONTROLLER},
    };
    for (const SPathCase& c : cases)
    {
        // The null check is needed because a null pointer must not be appended to a string.
        SCOPED_TRACE("1.2." + std::to_string(c.mLinked.patch) + (c.mWindows ? " on Windows" : "") + " variable " +
                     (c.mVariable != nullptr ? c.mVariable : "unset"));
        EXPECT_EQ(CPadLayouts::PathOf(c.mLinked, c.mWindows, c.mVariable), c.mPath);
    }
    // This machine's own SDL and platform.
    const SDL_version* linked = SDL_Linked_Version();
    ASSERT_NE(linked, nullptr);
    // A value set in the environment of the test run could turn the expected joystick mode into
    // controller mode. The variable stays unset for the rest of the process.
    unsetenv("SDL12COMPAT_USE_GAME_CONTROLLERS");
    // Only the patch level decides here, since the variable is gone and the platform is expected
    // not to be Windows.
    EXPECT_EQ(CPadLayouts::CurrentPath(), linked->patch >= 50 ? EPADPATH_COMPAT : EPADPATH_CLASSIC);
    EXPECT_FALSE(CPadLayouts::PlatformIsWindows());
}

// A player's text, the counts of the pad it is used with, and the exact lines Check must write, in
// order.
struct SCheckCase
{
    const char* mText;
    int mButtons;
    int mAxes;
    int mHats;
    std::vector<std::string> mLines;
};

// Two kinds of problem are reported. A clash counts even when only one side comes from the player,
// as with "fire=1" against the default thrust button. A number beyond the pad's counts is named
// only if the player gave it. Clashes come first, in button order.
TEST(PadMapping, CheckNamesEveryClashAndEveryNumberThePadLacks)
{
    // In "fire=0+1+2,start=2" button 1 meets the default thrust, and button 2 meets both the
    // default reverse and the new start, which gives two lines and not one per pair. Numbers start
    // at 0, so with 11 buttons 10 is the last valid one and 11 is named. Two entries set to "none"
    // do not clash.
    const SCheckCase cases[] = {
        {"", 11, 6, 1, {}},
        {"fire=1", 11, 6, 1, {"QUORIX_PAD: gamepad 2: button 1 is given to fire and thrust"}},
        {"fire=0+1+2,start=2", 11, 6, 1,
         {"QUORIX_PAD: gamepad 2: button 1 is given to fire and thrust",
          "QUORIX_PAD: gamepad 2: button 2 is given to fire, reverse and start"}},
        {"left=6,right=6", 11, 6, 1, {"QUORIX_PAD: gamepad 2: button 6 is given to left, right and back"}},
        {"sticky=0", 11, 6, 1, {"QUORIX_PAD: gamepad 2: axis 0 is given to stickx and sticky"}},
        {"stickx=none,sticky=none", 11, 6, 1, {}},
        {"fire=3+12,start=11", 11, 6, 1,
         {"QUORIX_PAD: gamepad 2: fire=12: the pad has only 11 buttons (0 to 10)",
          "QUORIX_PAD: gamepad 2: start=11: the pad has only 11 buttons (0 to 10)"}},
        {"stickx=6,sticky=2,hat=1", 11, 6, 1,
         {"QUORIX_PAD: gamepad 2: stickx=6: the pad has only 6 axes (0 to 5)",
          "QUORIX_PAD: gamepad 2: hat=1: the pad has only 1 hat (0 to 0)"}},
        {"hat=0", 14, 6, 0, {"QUORIX_PAD: gamepad 2: hat=0: the pad has only 0 hats"}},
        {"hat=none,fire=0", 1, 2, 0, {}},
        // A clash and a missing number in one entry: both named.
        {"fire=1+40", 11, 6, 1,
         {"QUORIX_PAD: gamepad 2: button 1 is given to fire and thrust",
          "QUORIX_PAD: gamepad 2: fire=40: the pad has only 11 buttons (0 to 10)"}},
        // Counts SDL could not tell (-1) name nothing missing; clashes still count.
        {"fire=40+2,stickx=9,hat=3", -1, -1, -1,
         {"QUORIX_PAD: gamepad 2: button 2 is given to fire and reverse"}},
        // The defaults' numbers beyond a small pad are the layout's, not the player's: not named.
        {"deadzone=100", 4, 2, 0, {}},
    };
    for (const SCheckCase& c : cases)
    {
        SCOPED_TRACE(std::string("QUORIX_PAD=\"") + c.mText + "\"");
        // The player's text is parsed into a mapping of its own and then laid over one that holds
        // the defaults. Overlay must also pass on which entries the player gave, because Check
        // relies on that to tell "fire=12" from a default the pad cannot serve.
        CPadMapping player;
        std::ostringstream out;
        ASSERT_EQ(player.Parse(c.mText, out), 0);
        CPadMapping mapping;
        mapping.Overlay(player);
        // The first argument is the gamepad number used in the messages. The result equals the
        // number of lines written, so a button shared by three actions counts once.
        EXPECT_EQ(mapping.Check(2, c.mButtons, c.mAxes, c.mHats, out), static_cast<int>(c.mLines.size()));
        EXPECT_EQ(Lines(out.str()), c.mLines);
    }
}

} // namespace
