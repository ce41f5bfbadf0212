#pragma once

#include <bitset>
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
    EREPLAYEVENT_PADRELEASE = 4,   // every pad let go (the window lost the focus); keys may have gone up unseen
    EREPLAYEVENT_PADCOUNT = 5,     // mA the pads now open, counted to 2 (the page opened or lost one)
    EREPLAYEVENT_COUNT
};

// One input, delivered before the frame numbered mFrame (counted from 0, the
// game's first frame).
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
    EREPLAYEND_CLOSED = 3,  // the window was closed (or Ctrl+C in the console)
    EREPLAYEND_COUNT
};

// What the input holds down, and what went down in the current frame: a key,
// button or pad key goes down only while up and up only while down (key repeat
// is off), at most once a frame, and a frame takes at most sMaxPerFrame inputs.
// A key or button held when the window lost the focus may have gone up in
// another window: it may go down again once. The frame keeps live input to
// these rules; the reader refuses what breaks them.
struct SInputState
{
    static constexpr int sMaxPerFrame = 64;
    static constexpr int sPadKeys = 7;

    // Whether the input may reach the game now.
    bool Allows(int kind, std::int32_t a, std::int32_t b) const;
    // The input reached the game.
    void Take(int kind, std::int32_t a, std::int32_t b);
    // A new frame begins: every input may go down again.
    void NextFrame();
    // Every pad key is up (the pads were let go); steering only when steeringOnly.
    void ReleasePads(bool steeringOnly);
    // Whether any key, button or pad key is held.
    bool AnyHeld() const { return mPads != 0 || mKeys.any() || mButtons.any(); }

    std::bitset<65536> mKeys;
    std::bitset<256> mButtons;
    // Held when the window last lost the focus, and not pressed or let go since.
    std::bitset<65536> mStaleKeys;
    std::bitset<256> mStaleButtons;
    // Bit pad * 7 + virtual key.
    std::uint32_t mPads = 0;
    int mPadCount = 0;
    // This frame's inputs and what went down in it.
    int mThisFrame = 0;
    std::vector<std::uint32_t> mDownThisFrame;
};

// One recorded game: how the program was set, the whole state the game started
// from, its inputs from its first frame, how it ended, and checksums of the
// game's state along the way.
struct SReplay
{
    static constexpr int sChecksumPeriod = 50;
    static constexpr std::uint32_t sFormatVersion = 2;
    // One hour of frames: a longer game is not kept (the reader refuses it).
    static constexpr std::uint32_t sMaxFrames = 180000;
    static constexpr std::size_t sMaxLiveToken = 64;
    // The most bytes the start state and the inputs may take unpacked.
    static constexpr std::uint32_t sMaxStartBytes = 1u << 20;
    static constexpr std::uint32_t sMaxInputBytes = 2u << 20;

    std::string mVersion;           // of the program that recorded it
    std::string mLiveToken;         // the score server's, for a game played live on its page; 0 to 64 printable ASCII
    CGnuRandom::SState mRandom = {}; // the generator at the game's start
    std::int32_t mWidth = 0;        // playfield in pixels
    std::int32_t mHeight = 0;
    float mScale = 1.0f;            // display scale when the shapes were read
    float mLineWidth = 1.0f;
    float mMouseSpeed = 10.0f;      // the mouse divisor
    std::int32_t mPadCount = 0;     // pads open at the game's start, counted to 2
    std::int32_t mPlayers = 1;      // in the recorded game
    std::uint32_t mGame = 1;        // which game of the program's run it was, from 1
    std::uint32_t mEndFrame = 0;    // frames of the game when it ended
    std::int32_t mEnd = EREPLAYEND_OVER;
    std::int32_t mScore[2] = {0, 0};
    std::uint32_t mFinalChecksum = 0; // the state when it ended
    // What the input held down when the game started.
    std::vector<std::uint32_t> mHeldKeys;
    std::vector<std::uint32_t> mHeldButtons;
    std::uint32_t mHeldPads = 0;
    // The game's whole state at its start, as the game writes it (game/CGameState).
    std::string mStart;
    std::vector<SReplayEvent> mEvents;
    // The state after frame 50, 100, ... up to the end.
    std::vector<std::uint32_t> mChecksums;

    // The file's bytes.
    std::string Encode() const;
    // Whether Encode gives a file Decode takes: within the caps above.
    bool Keepable(std::string* why) const;
    // Reads a file's bytes into *replay; false with one line in *why when they
    // are cut short, damaged, not a replay, of a newer format or of format 1.
    static bool Decode(const std::string& bytes, SReplay* replay, std::string* why);
    // The input state at the game's start.
    SInputState HeldAtStart() const;
};
