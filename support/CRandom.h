#pragma once

#include "support/CGnuRandom.h"

// Random numbers from the C library's generator. Nothing seeds it, so every
// run of the game draws the same sequence and the demonstration replays exactly.
// NOTE: the generator is the GNU C library's, in our own copy on every platform
// (Windows' own rand() gives only 15 bits), so that where it stands can be
// saved with a replay and set again when the replay plays.
class CRandom
{
public:
    // The generator's next number, 0 to 2^31 - 1 (what rand() gives on Linux).
    static int Next();
    // Starts the sequence again (as srand() does on Linux).
    static void Seed(unsigned seed);
    // Where the process's generator stands.
    static CGnuRandom::SState GetState();
    // Puts the generator there; false for a state no generator can be in.
    static bool SetState(const CGnuRandom::SState& state);

    // A number in [0, 1): Next() / 2^31, computed in double precision.
    double Get01();
    // An integer from low to high, both included (meant for low >= 0).
    int GetInt(int low, int high);
    // A float in [low, high).
    float Get(float low, float high);
};
