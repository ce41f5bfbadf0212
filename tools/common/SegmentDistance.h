#pragma once

#include <algorithm>
#include <cmath>

// Distance from (px, py) to the segment a-b; any point type with double mX and mY.
// The picture generators rasterise their strokes by it.
template <class TPoint>
inline double SegmentDistance(double px, double py, const TPoint& a, const TPoint& b)
{
    const double dx = b.mX - a.mX;
    const double dy = b.mY - a.mY;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    if (lengthSquared > 0.0)
        t = std::clamp(((px - a.mX) * dx + (py - a.mY) * dy) / lengthSquared, 0.0, 1.0);
    const double ex = px - (a.mX + t * dx);
    const double ey = py - (a.mY + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}
