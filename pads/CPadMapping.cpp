/*
 * Turns mapping texts such as "fire=0+5,stickx=none" into button sets and index numbers, and
 * reports entries that cannot work. Parse cuts the text at commas and hands each trimmed entry to
 * ParseEntry, which writes straight into the matching member; the name of an accepted entry then
 * goes into mGiven. Overlay and Check both depend on that set: the first copies just the fields
 * named in it, the second measures just those against the pad's counts. A player's mapping
 * therefore has to be parsed before it is overlaid, and overlaid before Check runs on the merged
 * mapping.
 */
#include "pads/CPadMapping.h"

#include <cctype>
#include <vector>

namespace
{

std::string sTrimmed(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    // The cast is needed because std::isspace is defined only for unsigned char values and EOF,
    // while a plain char can be negative.
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    // Stopping at first makes a text of blanks alone come out empty instead of letting last run
    // below zero.
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// A plain decimal number from 0 to max: digits only, no sign, no blanks.
bool sParseNumber(const std::string& text, int max, int* value)
{
    // Five digits keep result at 99999 or less, so the arithmetic below cannot overflow; "00007"
    // still passes as 7.
    if (text.empty() || text.size() > 5)
        return false;
    int result = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    // The output is written only past this check, so a refused number leaves the caller's old
    // setting alone. ParseEntry relies on this when it passes &mDeadZone directly.
    if (result > max)
        return false;
    *value = result;
    return true;
}

bool sParseButtons(const std::string& text, std::bitset<CPadMapping::sMaxIndex + 1>* buttons)
{
    // Filled apart from *buttons, so that "1+x" fails without losing the old list. "0+5" sets bits
    // 0 and 5, a repeated number changes nothing, and "none" leaves the set empty.
    std::bitset<CPadMapping::sMaxIndex + 1> result;
    if (text != "none")
    {
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t plus = text.find('+', start);
            int button = 0;
            // An empty piece, as in "0+" or an empty value, is refused by sParseNumber and with it
            // the whole list. So are blanks around the plus, since only the ends of the value were
            // trimmed.
            if (!sParseNumber(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start),
                              CPadMapping::sMaxIndex, &button))
                return false;
            result.set(static_cast<std::size_t>(button));
            if (plus == std::string::npos)
                break;
            start = plus + 1;
        }
    }
    *buttons = result;
    return true;
}

bool sParseIndex(const std::string& text, int* index)
{
    // The word is the one way to reach sUnused: sParseNumber takes no sign, so "-1" is refused.
    if (text == "none")
    {
        *index = CPadMapping::sUnused;
        return true;
    }
    return sParseNumber(text, CPadMapping::sMaxIndex, index);
}

} // namespace

CPadMapping::CPadMapping()
{
    // mGiven stays empty here, so these defaults are neither copied by Overlay nor measured
    // against a pad's counts by Check.
    mFire.set(0);
    mFire.set(5);
    mThrust.set(1);
    mReverse.set(2);
    mStart.set(7);
    mBack.set(6);
}

// Entries apply from left to right and each replaces its whole field: "fire=0,fire=3" ends with
// button 3 alone, while "fire=0,fire=x" keeps button 0 and counts one bad entry.
int CPadMapping::Parse(const std::string& text, std::ostream& out)
{
    int bad = 0;
    std::size_t start = 0;
    // Equality is allowed because start equals the size after a trailing comma; that pass sees a
    // blank entry. After the last piece start is size + 1, which ends the loop.
    while (start <= text.size())
    {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string entry = sTrimmed(text.substr(start, comma - start));
        std::string why;
        // Blank entries (a trailing comma, doubled commas) carry nothing to apply.
        if (!entry.empty() && !ParseEntry(entry, &why))
        {
            out << sVariable << ": ignoring \"" << entry << "\": " << why << std::endl;
            ++bad;
        }
        else if (!entry.empty())
            mGiven.insert(sTrimmed(entry.substr(0, entry.find('='))));
        start = comma + 1;
    }
    return bad;
}

bool CPadMapping::ParseEntry(const std::string& entry, std::string* why)
{
    // Only the first equals sign splits, so "fire=1=2" has the value "1=2" and fails as a number.
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos)
    {
        *why = "expected name=value";
        return false;
    }
    const std::string name = sTrimmed(entry.substr(0, equals));
    const std::string value = sTrimmed(entry.substr(equals + 1));

    struct SButtonEntry
    {
        const char* mName;
        std::bitset<sMaxIndex + 1>* mButtons;
    };
    // The rows point at this object's own members, so a match writes there directly. A new button
    // name also needs a branch in Overlay, a row in sButtonActions and a place in the unknown-name
    // text.
    const SButtonEntry buttonEntries[] = {
        {"fire", &mFire},   {"thrust", &mThrust}, {"reverse", &mReverse}, {"left", &mLeft},
        {"right", &mRight}, {"start", &mStart},   {"back", &mBack}};
    for (const SButtonEntry& button : buttonEntries)
    {
        if (name == button.mName)
        {
            // Once the name matches, a bad value returns with its own message instead of reaching
            // the unknown-name one.
            if (sParseButtons(value, button.mButtons))
                return true;
            *why = "expected button numbers 0 to 255 joined by +, or none";
            return false;
        }
    }

    struct SIndexEntry
    {
        const char* mName;
        int* mIndex;
    };
    const SIndexEntry indexEntries[] = {{"stickx", &mStickX}, {"sticky", &mStickY}, {"hat", &mHat}};
    for (const SIndexEntry& index : indexEntries)
    {
        if (name == index.mName)
        {
            if (sParseIndex(value, index.mIndex))
                return true;
            *why = std::string("expected ") + (name == "hat" ? "a hat" : "an axis") + " number 0 to 255, or none";
            return false;
        }
    }

    if (name == "deadzone")
    {
        if (sParseNumber(value, sMaxDeadZone, &mDeadZone))
            return true;
        *why = "expected a dead zone from 0 to 32766";
        return false;
    }
    *why = "unknown name (known: fire thrust reverse left right start back stickx sticky hat deadzone)";
    return false;
}

namespace
{

// The button lists of a mapping by entry name, in the order lines name them.
struct SButtonAction
{
    const char* mName;
    const std::bitset<CPadMapping::sMaxIndex + 1>* mButtons;
};

// The rows point into mapping, so the list must not outlive it.
std::vector<SButtonAction> sButtonActions(const CPadMapping& mapping)
{
    return {{"fire", &mapping.mFire},   {"thrust", &mapping.mThrust}, {"reverse", &mapping.mReverse},
            {"left", &mapping.mLeft},   {"right", &mapping.mRight},   {"start", &mapping.mStart},
            {"back", &mapping.mBack}};
}

// "a and b", "a, b and c".
std::string sJoined(const std::vector<std::string>& names)
{
    std::string text;
    // Three names get the separators "", ", " and " and "; testing for the first name before the
    // last keeps a single name bare.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

} // namespace

void CPadMapping::Overlay(const CPadMapping& player)
{
    // Fields are replaced, not merged: a player's fire=3 over fire=0+5 leaves button 3 alone.
    for (const std::string& name : player.mGiven)
    {
        if (name == "fire")
            mFire = player.mFire;
        else if (name == "thrust")
            mThrust = player.mThrust;
        else if (name == "reverse")
            mReverse = player.mReverse;
        else if (name == "left")
            mLeft = player.mLeft;
        else if (name == "right")
            mRight = player.mRight;
        else if (name == "start")
            mStart = player.mStart;
        else if (name == "back")
            mBack = player.mBack;
        else if (name == "stickx")
            mStickX = player.mStickX;
        else if (name == "sticky")
            mStickY = player.mStickY;
        else if (name == "hat")
            mHat = player.mHat;
        else if (name == "deadzone")
            mDeadZone = player.mDeadZone;
        // Recorded here too, so that Check on the merged mapping covers the player's numbers.
        mGiven.insert(name);
    }
}

int CPadMapping::Check(int padNumber, int buttons, int axes, int hats, std::ostream& out) const
{
    const std::string prefix = std::string(sVariable) + ": gamepad " + std::to_string(padNumber) + ": ";
    int lines = 0;
    const std::vector<SButtonAction> actions = sButtonActions(*this);
    // Going button by button gives one line for a button shared by three actions. Clashes are
    // sought in the whole mapping, not only among the entries in mGiven.
    for (int button = 0; button <= sMaxIndex; ++button)
    {
        std::vector<std::string> names;
        for (const SButtonAction& action : actions)
        {
            if (action.mButtons->test(static_cast<std::size_t>(button)))
                names.push_back(action.mName);
        }
        if (names.size() > 1)
        {
            out << prefix << "button " << button << " is given to " << sJoined(names) << std::endl;
            ++lines;
        }
    }
    // Two sticks set to none are equal as well, but that is no clash.
    if (mStickX != sUnused && mStickX == mStickY)
    {
        out << prefix << "axis " << mStickX << " is given to stickx and sticky" << std::endl;
        ++lines;
    }

    // Numbers beyond the pad's counts, only among the player's own entries: a
    // layout may name a button that a smaller pad of its family lacks.
    // A count below 0 is SDL saying it does not know: nothing is named against it.
    for (const SButtonAction& action : actions)
    {
        if (mGiven.count(action.mName) == 0 || buttons < 0)
            continue;
        // Starts at the first number the pad lacks: with 10 buttons, 10 is reported and 9 is not.
        for (int button = buttons; button <= sMaxIndex; ++button)
        {
            if (action.mButtons->test(static_cast<std::size_t>(button)))
            {
                out << prefix << action.mName << "=" << button << ": the pad has only " << buttons
                    << (buttons == 1 ? " button" : " buttons");
                // With no buttons at all there is no range to print.
                if (buttons > 0)
                    out << " (0 to " << buttons - 1 << ")";
                out << std::endl;
                ++lines;
            }
        }
    }
    struct SIndexAction
    {
        const char* mName;
        int mIndex;
        int mCount;
        const char* mWhat;
    };
    const SIndexAction indexActions[] = {
        {"stickx", mStickX, axes, "axis"}, {"sticky", mStickY, axes, "axis"}, {"hat", mHat, hats, "hat"}};
    for (const SIndexAction& action : indexActions)
    {
        // Indexes count from zero, so with 2 axes stickx=2 is reported and stickx=1 passes.
        if (mGiven.count(action.mName) == 0 || action.mIndex == sUnused || action.mCount < 0 ||
            action.mIndex < action.mCount)
            continue;
        out << prefix << action.mName << "=" << action.mIndex << ": the pad has only " << action.mCount << " "
            << (action.mCount == 1 ? action.mWhat : std::string(action.mWhat) == "axis" ? "axes" : "hats");
        if (action.mCount > 0)
            out << " (0 to " << action.mCount - 1 << ")";
        out << std::endl;
        ++lines;
    }
    return lines;
}
