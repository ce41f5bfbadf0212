/*
 * Turns a shape's polylines into an icon, either painted on a canvas or written as SVG text. Both
 * outputs take their point positions from the same layout step and their sizes from the same
 * fractions of the icon's side, so a change to a fraction reaches both. The drawing order is also
 * shared and matters: background, wide faint glow, lines, then a dot on each point. The order is
 * coded separately in the two methods, so a change to one has to be repeated in the other.
 */
#include "tools/icongen/CIconPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

static const SCanvasColor sBackground{0.04f, 0.05f, 0.09f, 1.0f};
static const double sInsetFraction = 1.0 / 32.0;
static const double sCornerFraction = 0.2;
// Taken off on both sides, so the shape gets the middle 60 percent of the icon.
static const double sPaddingFraction = 0.2;
static const double sLineFraction = 1.0 / 24.0;
static const double sMinLineWidth = 1.5;
static const double sGlowWidthFactor = 3.0;
static const float sGlowAlpha = 0.28f;
// Vertex dots are a little wider than the lines, as the game draws them.
static const double sDotFactor = 0.625;

CIconPainter::CIconPainter(const SIconShape& shape) : mShape(shape)
{
}

double CIconPainter::GetLineWidth(double size)
{
    // The minimum takes over below 36 px: a 16 px icon would get 0.67 px lines and gets 1.5, while
    // a 48 px icon gets 2.
    return std::max(sMinLineWidth, size * sLineFraction);
}

double CIconPainter::GetPadding(double size)
{
    return size * sPaddingFraction;
}

std::vector<std::vector<SCanvasPoint>> CIconPainter::Layout(double size) const
{
    // Half a turn: (x, y) becomes (-x, -y) with y up, that is (-x, y) with y down.
    double minX = 0.0;
    double maxX = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
    // Until the first point is seen the limits are replaced rather than compared, so the starting
    // zeros do not stretch the box of a shape that lies away from the origin.
    bool any = false;
    for (const std::vector<SIconPoint>& poly : mShape.mPolys)
    {
        for (const SIconPoint& point : poly)
        {
            const double x = -static_cast<double>(point.mX);
            const double y = point.mY;
            minX = any ? std::min(minX, x) : x;
            maxX = any ? std::max(maxX, x) : x;
            minY = any ? std::min(minY, y) : y;
            maxY = any ? std::max(maxY, y) : y;
            any = true;
        }
    }
    const double extent = std::max(maxX - minX, maxY - minY);
    const double content = size - 2.0 * GetPadding(size);
    // A shape with no extent, such as a single point, gets scale 0 and lands in the icon's centre.
    // Otherwise a box 20 wide and 40 high on a 100 px icon has 60 px to fill, so the scale is 1.5
    // and it becomes 30 x 60.
    const double scale = extent > 1e-9 ? content / extent : 0.0;
    const double centreX = (minX + maxX) * 0.5;
    const double centreY = (minY + maxY) * 0.5;

    std::vector<std::vector<SCanvasPoint>> polys;
    for (const std::vector<SIconPoint>& poly : mShape.mPolys)
    {
        std::vector<SCanvasPoint> mapped;
        for (const SIconPoint& point : poly)
        {
            // Only x changes sign, since the half turn and the downward y axis cancel out for y.
            // In the example above, with y from -20 to 20, the point at -20 lands at 50 - 30 = 20,
            // exactly on the padding.
            mapped.push_back(SCanvasPoint{size * 0.5 + (-static_cast<double>(point.mX) - centreX) * scale,
                                          size * 0.5 + (static_cast<double>(point.mY) - centreY) * scale});
        }
        polys.push_back(mapped);
    }
    return polys;
}

SCanvasColor CIconPainter::GetLineColor() const
{
    return SCanvasColor{mShape.mColor[0], mShape.mColor[1], mShape.mColor[2], mShape.mColor[3]};
}

void CIconPainter::Paint(CIconCanvas* canvas) const
{
    const double size = canvas->GetWidth();
    canvas->FillRoundedSquare(size * sInsetFraction, size * sCornerFraction, sBackground);
    const double width = GetLineWidth(size);
    const SCanvasColor line = GetLineColor();
    SCanvasColor glow = line;
    glow.mA = line.mA * sGlowAlpha;
    const std::vector<std::vector<SCanvasPoint>> polys = Layout(size);
    // All glows go down before the first line, otherwise the glow of a later polyline would tint
    // the lines of an earlier one.
    for (const std::vector<SCanvasPoint>& poly : polys)
        canvas->StrokePolyline(poly, width * sGlowWidthFactor, glow);
    for (const std::vector<SCanvasPoint>& poly : polys)
        canvas->StrokePolyline(poly, width, line);
    for (const std::vector<SCanvasPoint>& poly : polys)
    {
        // The factor is applied to the radius, so a dot is 1.25 line widths across.
        for (const SCanvasPoint& point : poly)
            canvas->FillDisc(point, width * sDotFactor, line);
    }
}

// Reads three channels and leaves alpha to the caller. The background 0.04, 0.05, 0.09 rounds to
// 10, 13, 23 and gives #0a0d17.
static std::string sHex(const float* color)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(std::lround(std::clamp(color[0], 0.0f, 1.0f) * 255.0f)),
                  static_cast<unsigned>(std::lround(std::clamp(color[1], 0.0f, 1.0f) * 255.0f)),
                  static_cast<unsigned>(std::lround(std::clamp(color[2], 0.0f, 1.0f) * 255.0f)));
    return text;
}

std::string CIconPainter::MakeSvg(int size) const
{
    // A size of zero or less is drawn as 1, which keeps the view box from being empty.
    size = std::max(size, 1);
    const double side = size;
    const double width = GetLineWidth(side);
    const double inset = side * sInsetFraction;
    const float background[4] = {sBackground.mR, sBackground.mG, sBackground.mB, 1.0f};
    const std::string colour = sHex(mShape.mColor);
    const double alpha = std::clamp(mShape.mColor[3], 0.0f, 1.0f);

    std::ostringstream svg;
    // SVG needs a point as decimal sign and no digit grouping, whatever global locale the program
    // has set.
    svg.imbue(std::locale::classic());
    svg.setf(std::ios::fixed);
    svg.precision(2);
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size << "\" viewBox=\"0 0 "
        << size << ' ' << size << "\">\n"
        << "  <rect x=\"" << inset << "\" y=\"" << inset << "\" width=\"" << side - 2.0 * inset << "\" height=\""
        << side - 2.0 * inset << "\" rx=\"" << side * sCornerFraction << "\" fill=\"" << sHex(background) << "\"/>\n";

    const std::vector<std::vector<SCanvasPoint>> polys = Layout(side);
    // Glow first, then line, because later SVG elements cover earlier ones. At size 256 the stroke
    // widths are 32.00 and 10.67.
    const struct
    {
        double mWidth;
        double mOpacity;
    } passes[] = {{width * sGlowWidthFactor, alpha * sGlowAlpha}, {width, alpha}};
    for (const auto& pass : passes)
    {
        svg << "  <g fill=\"none\" stroke=\"" << colour << "\" stroke-opacity=\"" << pass.mOpacity
            << "\" stroke-width=\"" << pass.mWidth << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
        for (const std::vector<SCanvasPoint>& poly : polys)
        {
            // A polyline of one point has no line to stroke; its circle in the last group still
            // shows it.
            if (poly.size() < 2)
                continue;
            svg << "    <polyline points=\"";
            for (std::size_t i = 0; i < poly.size(); ++i)
                svg << (i == 0 ? "" : " ") << poly[i].mX << ',' << poly[i].mY;
            svg << "\"/>\n";
        }
        svg << "  </g>\n";
    }
    svg << "  <g fill=\"" << colour << "\" fill-opacity=\"" << alpha << "\">\n";
    for (const std::vector<SCanvasPoint>& poly : polys)
    {
        for (const SCanvasPoint& point : poly)
            svg << "    <circle cx=\"" << point.mX << "\" cy=\"" << point.mY << "\" r=\"" << width * sDotFactor << "\"/>\n";
    }
    svg << "  </g>\n</svg>\n";
    return svg.str();
}
