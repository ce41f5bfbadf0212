#pragma once

// Random numbers from the C library's generator. Nothing seeds it, so every
// run of the game draws the same sequence and the demonstration replays exactly.
// NOTE: the generator is the GNU C library's on every platform (Windows' own
// rand() gives only 15 bits), so Next and Seed live in the platform folders.
class CRandom
{
public:
    // The generator's next number, 0 to 2^31 - 1 (rand() on Linux).
    static int Next();
    // Starts the sequence again (srand() on Linux).
    static void Seed(unsigned seed);

    // A number in [0, 1): Next() / 2^31, computed in double precision.
    double Get01();
    // An integer from low to high, both included (meant for low >= 0).
    int GetInt(int low, int high);
    // A float in [low, high).
    float Get(float low, float high);
};
