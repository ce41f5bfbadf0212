#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A point in canvas pixels: x to the right, y downwards, (0, 0) the top left corner.
struct SCanvasPoint
{
    double mX = 0.0;
    double mY = 0.0;
};

// A straight (not premultiplied) colour, each channel in 0..1.
struct SCanvasColor
{
    float mR = 0.0f;
    float mG = 0.0f;
    float mB = 0.0f;
    float mA = 1.0f;
};

// A small RGBA picture painted with anti-aliased shapes: each pixel's coverage is
// taken from its centre's distance to the shape's edge, which gives one pixel of
// smooth edge at any size. Starts fully transparent.
class CIconCanvas
{
public:
    // A canvas of width x height transparent pixels (both clamped to 1..4096).
    CIconCanvas(int width, int height);

    int GetWidth() const;
    int GetHeight() const;
    // Fills the square inset pixels from each edge, corners rounded with radius.
    void FillRoundedSquare(double inset, double radius, const SCanvasColor& color);
    // Strokes the open polyline with round ends and joins; overlaps inside one
    // polyline are painted once, so translucent strokes stay even.
    void StrokePolyline(const std::vector<SCanvasPoint>& points, double width, const SCanvasColor& color);
    // Fills a disc.
    void FillDisc(const SCanvasPoint& centre, double radius, const SCanvasColor& color);
    // The pixel as straight 8-bit RGBA, row-major from the top left; four bytes per pixel.
    std::vector<std::uint8_t> GetRgba8() const;
    // Writes the picture as an 8-bit RGBA PNG; false (with *error set) on failure.
    bool WritePng(const std::string& path, std::string* error) const;

private:
    // Lays colour over every pixel with the coverage from mCoverage, then clears it.
    void CompositeCoverage(const SCanvasColor& color, int x0, int y0, int x1, int y1);

    int mWidth;
    int mHeight;
    // Premultiplied RGBA, four floats per pixel.
    std::vector<float> mPixels;
    // Scratch coverage of the shape being painted, one float per pixel.
    std::vector<float> mCoverage;
};
