#pragma once

#include <cstdint>
#include <ostream>

#include "support/CReplayFile.h"

// What the game has taken in, a line each on an output stream, for the tests
// that drive the real program: they send the next key once the last one was
// seen, and wait for the loop instead of the clock. Silent unless the variable
// QUORIX_TRACE is set (to anything): a player sees none of it.
class CTestTrace
{
public:
    static const char* const sVariable;

    // Lines go to out when on; the variable decides at the program's start.
    explicit CTestTrace(std::ostream& out, bool on);
    // On when the variable is set.
    static bool Wanted();

    // "trace: running": the game loop is about to take its first pass.
    void Running();
    // "trace: frame N": a pass of the loop begins for frame N.
    void Frame(std::uint32_t frame);
    // "trace: frame N <input>": one input delivered to the game in frame N
    // (key K down|up, motion DX DY, button B down|up, pad P key K down|up, pads released).
    void Input(std::uint32_t frame, EReplayEvent kind, std::int32_t a, std::int32_t b);

    std::ostream& mOut;
    bool mOn;
};
