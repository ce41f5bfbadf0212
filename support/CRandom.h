#pragma once

// Random numbers from the C library's generator. Nothing seeds it, so every
// run of the game draws the same sequence and the demonstration replays exactly.
class CRandom
{
public:
    // A number in [0, 1): rand() / 2^31, computed in double precision.
    double Get01();
    // An integer from low to high, both included (meant for low >= 0).
    int GetInt(int low, int high);
    // A float in [low, high).
    float Get(float low, float high);
};
