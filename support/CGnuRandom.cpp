#include "support/CGnuRandom.h"

CGnuRandom::CGnuRandom(unsigned seed)
{
    Seed(seed);
}

void CGnuRandom::Seed(unsigned seed)
{
    if (seed == 0)
        seed = 1;
    // x(n) = 16807 * x(n-1) mod (2^31 - 1), by Schrage's method without overflow.
    std::int32_t word = static_cast<std::int32_t>(seed);
    mWords[0] = seed;
    for (int i = 1; i < sWords; ++i)
    {
        const std::int32_t high = word / 127773;
        const std::int32_t low = word % 127773;
        word = 16807 * low - 2836 * high;
        if (word < 0)
            word += 2147483647;
        mWords[i] = static_cast<std::uint32_t>(word);
    }
    mFront = sSeparation;
    mRear = 0;
    // The first 310 outputs are thrown away, as the C library does.
    for (int i = 0; i < 10 * sWords; ++i)
        Next();
}

int CGnuRandom::Next()
{
    mWords[mFront] += mWords[mRear];
    const int result = static_cast<int>(mWords[mFront] >> 1);
    mFront = mFront + 1 == sWords ? 0 : mFront + 1;
    mRear = mRear + 1 == sWords ? 0 : mRear + 1;
    return result;
}
