#pragma once

#include <bitset>
#include <ostream>
#include <set>
#include <string>

// Which buttons, axes and hat of a gamepad do what, and how far the stick must
// move before it counts. The defaults are the layout an Xbox pad reports on
// Linux; each pad's own layout and the player's entries are texts like
// "fire=0+5,thrust=1,reverse=2,start=7,back=6,stickx=0,sticky=1,hat=0,deadzone=8000".
class CPadMapping
{
public:
    CPadMapping();

    // The environment variable the frame reads the player's mapping from.
    static constexpr const char* sVariable = "QUORIX_PAD";
    // SDL 1.2 numbers buttons, axes and hats with one byte.
    static constexpr int sMaxIndex = 255;
    // A stick at rest may report up to this much; a larger dead zone would swallow a full push.
    static constexpr int sMaxDeadZone = 32766;
    // "none" for an axis or hat: not used.
    static constexpr int sUnused = -1;

    // Applies the comma-separated name=value entries of text over the current
    // mapping. Each malformed entry prints one line naming it on out and leaves
    // that entry as it was; the rest still apply. Returns the number of bad entries.
    int Parse(const std::string& text, std::ostream& out);
    // Copies the entries that Parse applied on player (and only those) over this mapping.
    void Overlay(const CPadMapping& player);
    // Names, one line each on out, every button given two actions, an axis given
    // both stick directions, and every number among the entries Parse applied that
    // lies beyond what the pad reports (a count below 0: not known, not checked).
    // Returns the number of lines.
    int Check(int padNumber, int buttons, int axes, int hats, std::ostream& out) const;

    // Button lists: several buttons joined by '+', or "none".
    std::bitset<sMaxIndex + 1> mFire;
    std::bitset<sMaxIndex + 1> mThrust;
    std::bitset<sMaxIndex + 1> mReverse;
    std::bitset<sMaxIndex + 1> mStart;
    std::bitset<sMaxIndex + 1> mBack;
    // Turns from buttons: pads whose d-pad is four buttons rather than a hat.
    std::bitset<sMaxIndex + 1> mLeft;
    std::bitset<sMaxIndex + 1> mRight;
    int mStickX = 0;
    int mStickY = 1;
    int mHat = 0;
    // The stick counts as pushed only beyond this distance from the centre.
    int mDeadZone = 8000;
    // The names of the entries Parse applied, for Overlay and Check.
    std::set<std::string> mGiven;

private:
    // One name=value entry; false when it is malformed (the mapping is then unchanged).
    bool ParseEntry(const std::string& entry, std::string* why);
};
