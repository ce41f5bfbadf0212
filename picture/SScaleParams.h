#pragma once

#include <cstdint>

// Pixel and accumulator types of the fixed-point box filter in CGraflib.

// Pixels of one, three or four samples in block order.
template <class T>
struct SPixel1i
{
    using TSample = T;
    T mSample[1];
};

template <class T>
struct SPixel3i
{
    using TSample = T;
    T mSample[3];
};

template <class T>
struct SPixel4i
{
    using TSample = T;
    T mSample[4];
};

// Per-channel sums of weight x sample, weights with N fractional bits.
// NOTE: the sums are 64-bit: a 32-bit sum overflows for 16-bit samples and for
// very large reduction factors.
template <int N>
class CPixel1fixT
{
public:
    std::int64_t mSum[1];
};

template <int N>
class CPixel3fixT
{
public:
    std::int64_t mSum[3];
};

template <int N>
class CPixel4fixT
{
public:
    std::int64_t mSum[4];
};

// Shared steps of one reduction, filled once per picture; positions and the
// area in source pixels with N fractional bits.
template <int N, class TPixel>
struct SScaleParams
{
    std::int32_t mSrcWidth;
    std::int32_t mSrcHeight;
    std::int32_t mStepX;
    std::int32_t mStepY;
    std::int32_t mArea;
    TPixel* mDest;
};
