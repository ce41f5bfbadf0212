/*
 * Rasterises glowing strokes in two passes per layer: first the distance from each pixel to the
 * nearest segment, then colour and opacity from that distance, blended over the canvas. Layers
 * pile up in mColour and mAlpha, so the order of PaintLayer calls decides what lies on top. ToRgba
 * only reads them, so painting may go on afterwards.
 */
#include "tools/titlegen/CGlowCanvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/common/SegmentDistance.h"

CGlowCanvas::CGlowCanvas(int width, int height)
    : mWidth(width), mHeight(height), mColour(static_cast<std::size_t>(width) * height * 3, 0.0),
      mAlpha(static_cast<std::size_t>(width) * height, 0.0)
{
}

void CGlowCanvas::PaintLayer(const std::vector<TStroke>& strokes, const SGlowStyle& style)
{
    // Beyond three glow radii the glow is below 1.2 % and rounds away to nothing visible.
    const double reach = std::max(style.mCoreHalfWidth + 1.0, 3.0 * style.mGlowRadius);
    // Keeping the smallest distance per pixel, instead of blending segment by segment, stops
    // joints and crossings from glowing twice.
    std::vector<double> distance(mAlpha.size(), std::numeric_limits<double>::infinity());
    for (const TStroke& stroke : strokes)
    {
        // Written as i + 1 < size so that an empty stroke does not wrap; a single point paints
        // nothing.
        for (std::size_t i = 0; i + 1 < stroke.size(); ++i)
        {
            const SStrokePoint& a = stroke[i];
            const SStrokePoint& b = stroke[i + 1];
            // The box is clipped to the canvas; for a segment far outside, a start exceeds its end
            // and the loops do not run.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.mX, b.mX) - reach)));
            const int x1 = std::min(mWidth - 1, static_cast<int>(std::ceil(std::max(a.mX, b.mX) + reach)));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.mY, b.mY) - reach)));
            const int y1 = std::min(mHeight - 1, static_cast<int>(std::ceil(std::max(a.mY, b.mY) + reach)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                {
                    double& d = distance[static_cast<std::size_t>(y) * mWidth + x];
                    d = std::min(d, SegmentDistance(x + 0.5, y + 0.5, a, b));
                }
        }
    }

    for (std::size_t p = 0; p < distance.size(); ++p)
    {
        const double d = distance[p];
        // Pixels no segment box touched still hold infinity and are skipped.
        if (!(d <= reach))
            continue;
        // Core: one pixel wide anti-aliased edge; glow: a Gaussian of the distance.
        const double core = std::clamp(style.mCoreHalfWidth + 0.5 - d, 0.0, 1.0);
        const double glow = style.mGlowStrength * std::exp(-(d * d) / (2.0 * style.mGlowRadius * style.mGlowRadius));
        // The core lies over its own glow: this layer's colour and opacity.
        const double layerAlpha = core + glow * (1.0 - core);
        if (layerAlpha <= 0.0)
            continue;
        double layerColour[3];
        for (int c = 0; c < 3; ++c)
            layerColour[c] = (style.mCoreColour[c] * core + style.mGlowColour[c] * glow * (1.0 - core)) / layerAlpha;
        // The layer over what the canvas already holds.
        const double below = mAlpha[p];
        const double outAlpha = layerAlpha + below * (1.0 - layerAlpha);
        for (int c = 0; c < 3; ++c)
        {
            double& colour = mColour[3 * p + c];
            // Stored colour is not premultiplied, so both parts are weighted by opacity and
            // divided by the total. Opacity 0.5 over 0.5 gives 0.75, of which the new layer
            // supplies two thirds.
            colour = (layerColour[c] * layerAlpha + colour * below * (1.0 - layerAlpha)) / outAlpha;
        }
        mAlpha[p] = outAlpha;
    }
}

std::vector<unsigned char> CGlowCanvas::ToRgba() const
{
    std::vector<unsigned char> bytes(mAlpha.size() * 4);
    const auto toByte = [](double v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    };
    for (std::size_t p = 0; p < mAlpha.size(); ++p)
    {
        // The rounded byte decides about black, so an opacity of 0.001 counts as transparent.
        const unsigned char alpha = toByte(mAlpha[p]);
        // Fully transparent pixels carry black, so equal pictures give equal bytes.
        for (int c = 0; c < 3; ++c)
            bytes[4 * p + c] = alpha == 0 ? 0 : toByte(mColour[3 * p + c]);
        bytes[4 * p + 3] = alpha;
    }
    return bytes;
}
