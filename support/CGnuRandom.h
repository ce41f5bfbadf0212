#pragma once

#include <cstdint>

// The GNU C library's rand(): an additive feedback generator over 31 words,
// started from a seed by a Lehmer generator, giving numbers from 0 to 2^31 - 1.
// Platforms whose own rand() is another (Windows' draws 15 bits) use this one,
// so every platform draws the same sequence.
class CGnuRandom
{
public:
    static constexpr int sWords = 31;
    static constexpr int sSeparation = 3;

    // Where the generator stands: its words and the two positions in them.
    struct SState
    {
        std::uint32_t mWords[sWords];
        int mFront;
        int mRear;
    };

    explicit CGnuRandom(unsigned seed = 1);

    // Starts the sequence again as srand(seed) does (a seed of 0 counts as 1).
    void Seed(unsigned seed);
    // The next number, 0 to 2^31 - 1.
    int Next();
    // Where the generator stands now.
    SState GetState() const;
    // Puts the generator where state says; false (and unchanged) when the two
    // positions are not 0 to 30 and sSeparation apart, as no real state is.
    bool SetState(const SState& state);

private:
    std::uint32_t mWords[sWords] = {};
    int mFront = sSeparation;
    int mRear = 0;
};
