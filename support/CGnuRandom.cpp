/*
 * Makes each number by adding two words of a 31-word ring and dropping the lowest bit. Seed fills
 * the ring, sets the positions and runs Next to mix the words. The state calls copy ring and
 * positions together, as the sequence depends on both.
 */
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
        // 2147483647 is 16807 * 127773 + 2836, so both products below fit in 32 bits. Seed 1 gives
        // 16807 next.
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

CGnuRandom::SState CGnuRandom::GetState() const
{
    SState state;
    for (int i = 0; i < sWords; ++i)
        state.mWords[i] = mWords[i];
    state.mFront = mFront;
    state.mRear = mRear;
    return state;
}

bool CGnuRandom::SetState(const SState& state)
{
    const bool inRange = state.mFront >= 0 && state.mFront < sWords && state.mRear >= 0 && state.mRear < sWords;
    // With mRear at 29, mFront must be (29 + 3) % 31 = 1.
    if (!inRange || (state.mRear + sSeparation) % sWords != state.mFront)
        return false;
    for (int i = 0; i < sWords; ++i)
        mWords[i] = state.mWords[i];
    mFront = state.mFront;
    mRear = state.mRear;
    return true;
}
