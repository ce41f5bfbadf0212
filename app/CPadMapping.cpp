/*
 * Reads a pad mapping from text such as "fire=3+4, hat=none" over the defaults set by the
 * constructor. Parse cuts the text at commas; ParseEntry finds the field by name and hands the
 * value to the matching parser. A value is stored only after it has been read in full, so a bad
 * entry leaves its field as it was and the entries after it still apply.
 */
#include "app/CPadMapping.h"

#include <cctype>

namespace
{

std::string sTrimmed(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    // isspace is undefined for most negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// A plain decimal number from 0 to max: digits only, no sign, no blanks.
bool sParseNumber(const std::string& text, int max, int* value)
{
    // Five digits reach 99999 at most, so the sum below cannot overflow a 32-bit int; a longer
    // text is refused even if it only has leading zeros.
    if (text.empty() || text.size() > 5)
        return false;
    int result = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    if (result > max)
        return false;
    *value = result;
    return true;
}

bool sParseButtons(const std::string& text, std::bitset<CPadMapping::sMaxIndex + 1>* buttons)
{
    std::bitset<CPadMapping::sMaxIndex + 1> result;
    if (text != "none")
    {
        std::size_t start = 0;
        for (;;)
        {
            // Nothing is trimmed around the plus, and an empty piece is no number, so "3 + 4",
            // "3+" and "3++4" are all refused.
            const std::size_t plus = text.find('+', start);
            int button = 0;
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
    mFire.set(0);
    mFire.set(5);
    mThrust.set(1);
    mReverse.set(2);
    mStart.set(7);
    mBack.set(6);
}

int CPadMapping::Parse(const std::string& text, std::ostream& out)
{
    int bad = 0;
    std::size_t start = 0;
    // With <= an empty last entry gets its turn too: for "hat=1," of size 6, start goes 0, 6, then
    // 7, which ends the loop.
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
        start = comma + 1;
    }
    return bad;
}

bool CPadMapping::ParseEntry(const std::string& entry, std::string* why)
{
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
    // Names match exactly, in lower case, and a new list replaces the old one: "fire=3" drops the
    // default buttons 0 and 5.
    const SButtonEntry buttonEntries[] = {
        {"fire", &mFire}, {"thrust", &mThrust}, {"reverse", &mReverse}, {"start", &mStart}, {"back", &mBack}};
    for (const SButtonEntry& button : buttonEntries)
    {
        if (name == button.mName)
        {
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
        // The limit stays one below the axis maximum of 32767, so a fully pushed stick still
        // exceeds the dead zone.
        if (sParseNumber(value, sMaxDeadZone, &mDeadZone))
            return true;
        *why = "expected a dead zone from 0 to 32766";
        return false;
    }
    *why = "unknown name (known: fire thrust reverse start back stickx sticky hat deadzone)";
    return false;
}
