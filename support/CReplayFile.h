#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/CGnuRandom.h"

// What reached the game's input handlers, one call each.
enum EReplayEvent
{
    EREPLAYEVENT_KEY = 0,          // mA key code, mB 1 down / 0 up
    EREPLAYEVENT_MOUSEREL = 1,     // mA dx, mB dy
    EREPLAYEVENT_MOUSEBUTTON = 2,  // mA SDL button number, mB 1 down / 0 up
    EREPLAYEVENT_PADKEY = 3,       // mA pad, mB virtual key * 2 + 1 down / 0 up
    EREPLAYEVENT_PADRELEASE = 4,   // every pad let go (the window lost the focus)
    EREPLAYEVENT_COUNT
};

// One input, delivered before the frame numbered mFrame (counted from 0, the
// program's first frame).
struct SReplayEvent
{
    std::uint32_t mFrame = 0;
    int mKind = EREPLAYEVENT_KEY;
    std::int32_t mA = 0;
    std::int32_t mB = 0;
};

// How the recorded game ended.
enum EReplayEnd
{
    EREPLAYEND_OVER = 0,    // the last bait was carried off
    EREPLAYEND_LEFT = 1,    // Escape or a pad's back
    EREPLAYEND_RESTART = 2, // 1 or 2 started the next game
    EREPLAYEND_CLOSED = 3,  // the window was closed
    EREPLAYEND_COUNT
};

// A recorded game: how the program started, every input since, where the game
// began and ended, and checksums of the game's state along the way.
// NOTE: the recording begins with the program, not with the game, because a
// game starts amid what the demonstration or the last game left running.
struct SReplay
{
    static constexpr int sChecksumPeriod = 50;
    static constexpr std::uint32_t sFormatVersion = 1;

    std::string mVersion;           // of the program that recorded it
    CGnuRandom::SState mRandom = {}; // the generator before the first frame
    std::int32_t mWidth = 0;        // playfield in pixels
    std::int32_t mHeight = 0;
    float mScale = 1.0f;            // display scale when the shapes were read
    float mLineWidth = 1.0f;
    float mMouseSpeed = 10.0f;      // the mouse divisor
    std::int32_t mPadCount = 0;     // pads opened at start
    std::int32_t mPlayers = 1;      // in the recorded game
    std::uint32_t mGame = 1;        // which game of the run it was, from 1
    std::uint32_t mStartFrame = 0;  // frames run before the game began
    std::uint32_t mEndFrame = 0;    // frames run when it ended
    std::int32_t mEnd = EREPLAYEND_OVER;
    std::int32_t mScore[2] = {0, 0};
    std::uint32_t mFinalChecksum = 0; // the state when it ended
    std::vector<SReplayEvent> mEvents;
    // The state after frame 50, 100, ... up to the end.
    std::vector<std::uint32_t> mChecksums;

    // The file's bytes.
    std::string Encode() const;
    // Reads a file's bytes into *replay; false with one line in *why when they
    // are cut short, damaged, not a replay, or of a newer format.
    static bool Decode(const std::string& bytes, SReplay* replay, std::string* why);
};
