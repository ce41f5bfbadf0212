#pragma once

#include "CSynth.h"

// The game's sound effects and its ten background beats, synthesised.
class CSoundGen
{
public:
    // Loops are whole device buffers long (1024 frames each), so the mixer
    // restarts a loop exactly at a buffer boundary and leaves no silent gap.
    static constexpr int sBufferFrames = 1024;
    static constexpr int sBeatCount = 10;

    // An enemy is destroyed: short and punchy.
    static CStereo Explosion1();
    // The player's ship blows up: heavier and longer.
    static CStereo Explosion2();
    // Any shot: very short and soft at the edges.
    static CStereo Shot();
    // Background loop level 0 (ten bait left, calm) to 9 (none left, frantic).
    static CStereo Beat(int level);
};
