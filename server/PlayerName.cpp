/*
 * Checks a player's name by decoding it to code points, leaving out the spaces at both ends, then
 * testing the length and each character. A name is accepted or refused, never repaired: *name is
 * written only on success and *why only on failure. EscapeHtml is independent of the check and
 * works on any text byte by byte.
 */
#include "server/PlayerName.h"

#include <cstdint>
#include <vector>

namespace
{
constexpr std::size_t sMaxCharacters = 16;

// Decodes strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool sDecodeUtf8(const std::string& text, std::vector<std::uint32_t>* points)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t point = 0;
        std::uint32_t least = 0;
        if (lead < 0x80)
            point = lead;
        else if ((lead & 0xe0) == 0xc0)
            extra = 1, point = lead & 0x1f, least = 0x80;
        else if ((lead & 0xf0) == 0xe0)
            extra = 2, point = lead & 0x0f, least = 0x800;
        else if ((lead & 0xf8) == 0xf0)
            extra = 3, point = lead & 0x07, least = 0x10000;
        else
            return false;
        // The last continuation byte would lie beyond the text. "é" (c3 a9) passes: 0 + 1 is below
        // its size of 2.
        if (i + static_cast<std::size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            // Each continuation byte adds six bits: for c3 a9, 3 shifted by six with 0x29 added
            // gives 0xe9.
            point = (point << 6) | (next & 0x3f);
        }
        // least is the smallest value that needs this many bytes, so c0 af, an overlong '/', fails
        // as 0x2f < 0x80.
        if (point < least || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return false;
        points->push_back(point);
        i += 1 + static_cast<std::size_t>(extra);
    }
    return true;
}

bool sAllowed(std::uint32_t c)
{
    if (c >= 0x20 && c <= 0x7e)
    {
        for (char markup : {'<', '>', '&', '"', '\'', '`', '\\'})
        {
            if (c == static_cast<std::uint32_t>(markup))
                return false;
        }
        return true;
    }
    // Latin-1 from U+00A1 (not the no-break space), without the soft hyphen; Latin Extended-A.
    if (c >= 0xa1 && c <= 0x17f)
        return c != 0xad;
    // Cyrillic's basic letters, U+0400 to U+045F.
    return c >= 0x400 && c <= 0x45f;
}
} // namespace

bool CheckPlayerName(const std::string& given, std::string* name, std::string* why)
{
    std::vector<std::uint32_t> points;
    // Bounds the work before decoding: 64 characters of at most 4 bytes. The spaces to be dropped
    // count here too.
    if (given.size() > 4 * 64 || !sDecodeUtf8(given, &points))
    {
        *why = "the name is not UTF-8 text";
        return false;
    }
    std::size_t first = 0;
    std::size_t last = points.size();
    while (first < last && points[first] == ' ')
        ++first;
    while (last > first && points[last - 1] == ' ')
        --last;
    if (first == last)
    {
        *why = "the name is empty";
        return false;
    }
    // Counts code points and not bytes, so sixteen Cyrillic letters pass with their 32 bytes.
    if (last - first > sMaxCharacters)
    {
        *why = "the name is longer than 16 characters";
        return false;
    }
    for (std::size_t i = first; i < last; ++i)
    {
        if (!sAllowed(points[i]))
        {
            *why = "the name holds a character a name may not";
            return false;
        }
    }
    // Only whole characters were dropped, so the bytes between are the name's.
    std::size_t begin = 0;
    std::size_t end = given.size();
    // first and last count characters, not bytes, so the trim is done again on the bytes. No byte
    // of a multi-byte character equals a space.
    while (begin < end && given[begin] == ' ')
        ++begin;
    while (end > begin && given[end - 1] == ' ')
        --end;
    *name = given.substr(begin, end - begin);
    return true;
}

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        // The output is not scanned again, so '<' becomes "&lt;" and its '&' stays as it is. Text
        // that is already escaped is escaped once more.
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}
