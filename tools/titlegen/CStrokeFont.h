#pragma once

#include <string>
#include <vector>

// A point of a stroke, in glyph units or pixels depending on the caller.
struct SStrokePoint
{
    double mX;
    double mY;
};

// One polyline of a glyph.
using TStroke = std::vector<SStrokePoint>;

// An angular stroke font in the manner of vector displays: every glyph is a few
// polylines in a cell 4 units wide and 6 units high, y running downward.
class CStrokeFont
{
public:
    // Cell width plus the gap to the next glyph, in units.
    static constexpr double sAdvance = 6.0;
    static constexpr double sCellWidth = 4.0;
    static constexpr double sCellHeight = 6.0;

    // The strokes of one character (upper case letters, digits, space); empty for unknown ones.
    const std::vector<TStroke>& Glyph(char c) const;
    // Width of a text in units: advances minus the trailing gap.
    double TextWidth(const std::string& text) const;
    // The strokes of a text in pixels: cell unit = scale pixels, top-left corner at (left, top).
    std::vector<TStroke> Layout(const std::string& text, double left, double top, double scale) const;
};
