#pragma once

#include <cstdint>
#include <cstring>

#include "support/CExactMath.h"

// Digests (FNV-1a over each result's bits, NaN as one pattern) of CExactMath on
// the samples exactcheck digest hashes the correctly rounded results of: every
// 65521st float for sin and cos, atan2 of every whole (dx, dy) in [-200, 200]^2,
// pow(n, 1.1f) for n up to 32768.
struct SExactMathDigests
{
    std::uint64_t mSin = 1469598103934665603ull;
    std::uint64_t mCos = 1469598103934665603ull;
    std::uint64_t mAtan2 = 1469598103934665603ull;
    std::uint64_t mPow = 1469598103934665603ull;
};

inline void ExactMathDigestAdd(std::uint64_t* hash, float f)
{
    std::uint32_t b = 0x7fc00000u;
    if (f == f)
        std::memcpy(&b, &f, sizeof b);
    for (int i = 0; i < 4; ++i)
        *hash = (*hash ^ ((b >> (8 * i)) & 0xffu)) * 1099511628211ull;
}

inline SExactMathDigests ExactMathDigests()
{
    SExactMathDigests d;
    for (std::uint64_t i = 0; i < (1ull << 32); i += 65521)
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(i);
        float x;
        std::memcpy(&x, &bits, sizeof x);
        ExactMathDigestAdd(&d.mSin, CExactMath::Sin(x));
        ExactMathDigestAdd(&d.mCos, CExactMath::Cos(x));
    }
    for (int dy = -200; dy <= 200; ++dy)
        for (int dx = -200; dx <= 200; ++dx)
            ExactMathDigestAdd(&d.mAtan2, CExactMath::Atan2(static_cast<float>(dx), static_cast<float>(dy)));
    for (int n = 0; n <= 32768; ++n)
        ExactMathDigestAdd(&d.mPow, CExactMath::Pow(static_cast<float>(n), 1.1f));
    return d;
}
