/*
 * Turns text into polylines that a painter can draw. Layout looks up each character's strokes
 * through Glyph, scales them from glyph units to pixels and shifts them one advance further per
 * character. TextWidth measures the same row in units, so a caller that wants pixels multiplies by
 * the scale. The glyph data is a constant table shared by all font objects.
 */
#include "tools/titlegen/CStrokeFont.h"

#include <map>

// The glyph table: corners are chamfered by one unit, which keeps the letters angular
// but not boxy, like the shapes the game itself draws.
static const std::map<char, std::vector<TStroke>>& sGlyphTable()
{
    static const std::map<char, std::vector<TStroke>> sTable = {
        {'A', {{{0, 6}, {0, 2}, {2, 0}, {4, 2}, {4, 6}}, {{0, 3.5}, {4, 3.5}}}},
        {'D', {{{0, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}}},
        {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
        {'G', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.2}, {2.2, 3.2}}}},
        {'I', {{{1, 0}, {3, 0}}, {{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
        {'M', {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}}},
        {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
        {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
        {'P', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}}},
        {'Q', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}, {{2.4, 4.4}, {4.4, 6.4}}}},
        {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{1.6, 3}, {4, 6}}}},
        {'S', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
        {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
        {'U', {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
        {'V', {{{0, 0}, {2, 6}, {4, 0}}}},
        {'X', {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}},
        {'1', {{{1, 1}, {2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
        {'2', {{{0, 1}, {1, 0}, {3, 0}, {4, 1}, {4, 2}, {0, 6}, {4, 6}}}},
        {' ', {}},
    };
    return sTable;
}

const std::vector<TStroke>& CStrokeFont::Glyph(char c) const
{
    // Static, so the returned reference outlives the call. Lookup is by exact char: a lower-case
    // letter finds nothing and gets this empty list.
    static const std::vector<TStroke> sNone;
    const auto& glyphs = sGlyphTable();
    const auto it = glyphs.find(c);
    return it != glyphs.end() ? it->second : sNone;
}

double CStrokeFont::TextWidth(const std::string& text) const
{
    // size() is unsigned, so subtracting 1 from an empty text would wrap to a huge width.
    if (text.empty())
        return 0.0;
    // QUORIX has 6 characters: 5 * 6 + 4 = 34 units, which is 578 pixels at scale 17.
    return static_cast<double>(text.size() - 1) * sAdvance + sCellWidth;
}

std::vector<TStroke> CStrokeFont::Layout(const std::string& text, double left, double top, double scale) const
{
    std::vector<TStroke> strokes;
    double cellLeft = left;
    for (char c : text)
    {
        for (const TStroke& stroke : Glyph(c))
        {
            TStroke placed;
            for (const SStrokePoint& p : stroke)
                placed.push_back({cellLeft + p.mX * scale, top + p.mY * scale});
            strokes.push_back(placed);
        }
        // A space or an unknown character adds no stroke but still advances, which keeps the row
        // as wide as TextWidth says.
        cellLeft += sAdvance * scale;
    }
    return strokes;
}
