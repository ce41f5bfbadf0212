#pragma once

#include <string>
#include <vector>

#include "tools/icongen/CIconCanvas.h"
#include "tools/icongen/CIconShapeReader.h"

// Draws one shape of the game as an application icon: a dark rounded square
// with the shape's lines on it, glowing faintly in the shape's colour. Ships point
// to -y in the shape file; the icon turns them half round so they point up.
class CIconPainter
{
public:
    explicit CIconPainter(const SIconShape& shape);

    // The shape's polylines in pixels of a square icon of side size: turned nose
    // up, centred, and scaled so the larger side of its box fills the content area.
    std::vector<std::vector<SCanvasPoint>> Layout(double size) const;
    // Paints background and shape onto the canvas (taken as square of its width).
    void Paint(CIconCanvas* canvas) const;
    // The same picture as an SVG document whose view box is size x size.
    std::string MakeSvg(int size) const;

    // Width of the shape's lines on an icon of side size.
    static double GetLineWidth(double size);
    // Free margin between the icon's edge and the shape's box, per side.
    static double GetPadding(double size);

private:
    SCanvasColor GetLineColor() const;

    SIconShape mShape;
};
