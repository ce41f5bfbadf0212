#pragma once

// The game's single-precision maths, correctly rounded (to nearest, ties to
// even) and the same bits on every compiler, C library and processor: built
// from IEEE double +, -, *, / and sqrt only, each result first computed in
// double and, when that lies too near the middle between two floats to be
// sure, again in double-double (about 100 bits).
// NOTE: correct only when the build keeps double arithmetic plain IEEE: no
// contraction into fused multiply-add, no fast-math, no x87 (cmake/Maths.cmake).
class CExactMath
{
public:
    // The sine of x (radians), correctly rounded; NaN for NaN and infinities.
    static float Sin(float x);
    // The cosine of x (radians), correctly rounded; NaN for NaN and infinities.
    static float Cos(float x);
    // The angle of the point (x, y) from the positive x axis, in -pi..pi, correctly
    // rounded, with the C library's results for zeros, infinities and NaN.
    static float Atan2(float y, float x);
    // x raised to the power y, correctly rounded, with the C library's results for
    // zeros, infinities, NaN and negative x (NaN unless y is a whole number).
    static float Pow(float x, float y);
};
