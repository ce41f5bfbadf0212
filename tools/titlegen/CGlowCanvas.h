#pragma once

#include <vector>

#include "tools/titlegen/CStrokeFont.h"

// How one layer of strokes looks: a bright anti-aliased core line and a soft glow around it.
struct SGlowStyle
{
    double mCoreHalfWidth; // pixels from the stroke's centre line to the core's edge
    double mCoreColour[3]; // red, green, blue of the core, 0..1
    double mGlowRadius;    // pixels at which the glow has fallen to exp(-1/2) of its peak
    double mGlowStrength;  // the glow's opacity at the centre line, 0..1
    double mGlowColour[3]; // red, green, blue of the glow, 0..1
};

// An RGBA picture with straight (not premultiplied) alpha on a transparent background,
// painted in layers of glowing strokes. Software rasterised; the result depends only on
// the strokes and styles, so the same input always gives the same bytes.
class CGlowCanvas
{
public:
    CGlowCanvas(int width, int height);

    // Paints one layer over what is there: every pixel takes its distance to the nearest stroke.
    void PaintLayer(const std::vector<TStroke>& strokes, const SGlowStyle& style);
    // The picture as bytes red, green, blue, alpha, top row first.
    std::vector<unsigned char> ToRgba() const;

    int mWidth;
    int mHeight;

private:
    // Straight colour and opacity per pixel, 0..1.
    std::vector<double> mColour;
    std::vector<double> mAlpha;
};
