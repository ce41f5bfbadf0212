/*
 * Paints anti-aliased shapes into a floating-point picture and turns the result into 8-bit pixels
 * or a PNG. Each shape first leaves a coverage value per pixel in a scratch buffer, and one
 * compositing step then blends the colour through it and empties it for the next shape. Shapes
 * therefore stack in call order, later ones on top. Colours stay premultiplied while painting and
 * are divided by alpha only on export, which changes nothing in the canvas, so painting may go on
 * afterwards.
 */
#include "tools/icongen/CIconCanvas.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "picture/PnglibInterface.h"
#include "tools/common/SegmentDistance.h"

static const int sMaxSide = 4096;

// Coverage of a pixel whose centre lies distance inside (negative) or outside the edge.
static float sCoverage(double distanceOutside)
{
    // A linear ramp one pixel wide, centred on the edge: a distance of -0.5 gives 1, 0 gives 0.5,
    // and 0.5 or more gives 0.
    return static_cast<float>(std::clamp(0.5 - distanceOutside, 0.0, 1.0));
}

// The buffers are sized from the clamped members, not the arguments, which works because mWidth
// and mHeight are declared first. A size of 0 gives a 1 x 1 canvas.
CIconCanvas::CIconCanvas(int width, int height)
    : mWidth(std::clamp(width, 1, sMaxSide)),
      mHeight(std::clamp(height, 1, sMaxSide)),
      mPixels(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight) * 4, 0.0f),
      mCoverage(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight), 0.0f)
{
}

int CIconCanvas::GetWidth() const
{
    return mWidth;
}

int CIconCanvas::GetHeight() const
{
    return mHeight;
}

void CIconCanvas::FillRoundedSquare(double inset, double radius, const SCanvasColor& color)
{
    const double halfWidth = mWidth * 0.5 - inset;
    const double halfHeight = mHeight * 0.5 - inset;
    // An inset that leaves no area paints nothing. It also keeps the upper limit of the clamp
    // below positive.
    if (halfWidth <= 0.0 || halfHeight <= 0.0)
        return;
    const double r = std::clamp(radius, 0.0, std::min(halfWidth, halfHeight));
    for (int y = 0; y < mHeight; ++y)
    {
        for (int x = 0; x < mWidth; ++x)
        {
            // Signed distance to a rounded box centred on the canvas.
            const double qx = std::fabs(x + 0.5 - mWidth * 0.5) - (halfWidth - r);
            const double qy = std::fabs(y + 0.5 - mHeight * 0.5) - (halfHeight - r);
            const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
            const double inside = std::min(std::max(qx, qy), 0.0);
            // On a 32 px canvas with inset 1 and radius 6.4, a middle row has distance 0.5 at x =
            // 0 (coverage 0) and -0.5 at x = 1 (coverage 1).
            mCoverage[static_cast<std::size_t>(y) * mWidth + x] = sCoverage(outside + inside - r);
        }
    }
    CompositeCoverage(color, 0, 0, mWidth, mHeight);
}

void CIconCanvas::StrokePolyline(const std::vector<SCanvasPoint>& points, double width, const SCanvasColor& color)
{
    // Written as a negation so that a NaN width is turned away too.
    if (points.empty() || !(width > 0.0))
        return;
    const double half = width * 0.5;
    double minX = points[0].mX;
    double maxX = minX;
    double minY = points[0].mY;
    double maxY = minY;
    for (const SCanvasPoint& point : points)
    {
        minX = std::min(minX, point.mX);
        maxX = std::max(maxX, point.mX);
        minY = std::min(minY, point.mY);
        maxY = std::max(maxY, point.mY);
    }
    // The box grows by half the stroke plus one pixel, enough for the soft edge. Clamping happens
    // before the cast, so points far off the canvas cannot overflow the int; x1 and y1 are
    // exclusive.
    const int x0 = static_cast<int>(std::clamp(std::floor(minX - half - 1.0), 0.0, static_cast<double>(mWidth)));
    const int x1 = static_cast<int>(std::clamp(std::ceil(maxX + half + 1.0), 0.0, static_cast<double>(mWidth)));
    const int y0 = static_cast<int>(std::clamp(std::floor(minY - half - 1.0), 0.0, static_cast<double>(mHeight)));
    const int y1 = static_cast<int>(std::clamp(std::ceil(maxY + half + 1.0), 0.0, static_cast<double>(mHeight)));
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            // Starting from a segment of zero length makes a single point come out as a round dot.
            double nearest = SegmentDistance(x + 0.5, y + 0.5, points[0], points[0]);
            for (std::size_t i = 1; i < points.size(); ++i)
                nearest = std::min(nearest, SegmentDistance(x + 0.5, y + 0.5, points[i - 1], points[i]));
            // Only the nearest segment counts, so joins are not painted twice. With width 3, a
            // centre 1.2 px from the line gets 0.5 - (1.2 - 1.5) = 0.8.
            mCoverage[static_cast<std::size_t>(y) * mWidth + x] = sCoverage(nearest - half);
        }
    }
    CompositeCoverage(color, x0, y0, x1, y1);
}

void CIconCanvas::FillDisc(const SCanvasPoint& centre, double radius, const SCanvasColor& color)
{
    StrokePolyline({centre}, radius * 2.0, color);
}

void CIconCanvas::CompositeCoverage(const SCanvasColor& color, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
    {
        for (int x = x0; x < x1; ++x)
        {
            const std::size_t index = static_cast<std::size_t>(y) * mWidth + x;
            const float alpha = mCoverage[index] * std::clamp(color.mA, 0.0f, 1.0f);
            // Cleared before the early exit, so a fully transparent colour leaves no coverage
            // behind either.
            mCoverage[index] = 0.0f;
            if (alpha <= 0.0f)
                continue;
            float* pixel = &mPixels[index * 4];
            // Source-over blending on premultiplied values: white at alpha 0.5 over opaque black
            // gives 0.5 per channel and alpha 0.5 + 1 * 0.5 = 1.
            pixel[0] = color.mR * alpha + pixel[0] * (1.0f - alpha);
            pixel[1] = color.mG * alpha + pixel[1] * (1.0f - alpha);
            pixel[2] = color.mB * alpha + pixel[2] * (1.0f - alpha);
            pixel[3] = alpha + pixel[3] * (1.0f - alpha);
        }
    }
}

std::vector<std::uint8_t> CIconCanvas::GetRgba8() const
{
    std::vector<std::uint8_t> bytes(mPixels.size());
    for (std::size_t i = 0; i < mPixels.size(); i += 4)
    {
        const float alpha = std::clamp(mPixels[i + 3], 0.0f, 1.0f);
        for (std::size_t c = 0; c < 3; ++c)
        {
            // A stored 0.25 at alpha 0.5 becomes 0.5, written as 128. Pixels with zero alpha
            // become transparent black instead of dividing by zero.
            const float straight = alpha > 0.0f ? std::clamp(mPixels[i + c] / alpha, 0.0f, 1.0f) : 0.0f;
            bytes[i + c] = static_cast<std::uint8_t>(std::lround(straight * 255.0f));
        }
        bytes[i + 3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
    }
    return bytes;
}

bool CIconCanvas::WritePng(const std::string& path, std::string* error) const
{
    std::vector<std::uint8_t> bytes = GetRgba8();
    // Reset so that an error left by some earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    if (write_pngRgba(path.c_str(), mWidth, mHeight, bytes.data()) == 1)
        return true;
    *error = errno != 0 ? std::strerror(errno) : "the PNG writer failed";
    return false;
}
