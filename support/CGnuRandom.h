#pragma once

#include <cstdint>

// The GNU C library's rand(): an additive feedback generator over 31 words,
// started from a seed by a Lehmer generator, giving numbers from 0 to 2^31 - 1.
// Platforms whose own rand() is another (Windows' draws 15 bits) use this one,
// so every platform draws the same sequence.
class CGnuRandom
{
public:
    explicit CGnuRandom(unsigned seed = 1);

    // Starts the sequence again as srand(seed) does (a seed of 0 counts as 1).
    void Seed(unsigned seed);
    // The next number, 0 to 2^31 - 1.
    int Next();

private:
    static constexpr int sWords = 31;
    static constexpr int sSeparation = 3;

    std::uint32_t mWords[sWords] = {};
    int mFront = sSeparation;
    int mRear = 0;
};
