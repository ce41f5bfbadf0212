#pragma once

#include <cstdint>
#include <string>

// What the verifier found in one submitted replay.
enum EVerdict
{
    EVERDICT_PROVEN = 0,  // played again to the recorded end with the recorded score
    EVERDICT_PARTED = 1,  // the game played again parted from the recording (mFrame)
    EVERDICT_REFUSED = 2, // the reader refused the file or a bound was passed (mReason)
    EVERDICT_FAILED = 3,  // the verifier died or ran out of time on this file (mReason)
    EVERDICT_BROKEN = 4,  // the server could not run a verifier at all (mReason): not the file's fault
    EVERDICT_COUNT
};

struct SReplayVerdict
{
    int mKind = EVERDICT_FAILED;
    std::string mReason;          // one line, for refused and failed
    std::uint32_t mFrame = 0;     // where it parted
    std::int32_t mPlayers = 1;    // 1 or 2
    std::int32_t mScore[2] = {0, 0};
    std::uint32_t mFrames = 0;    // the game's own length in frames
    std::int32_t mEnd = 0;        // how the game ended (EREPLAYEND_...)
    std::string mInputHash;       // SHA-256 of the game's start and inputs, 64 hex digits
    std::string mLiveToken;       // the live token the replay holds, empty when none
};

// The verifier's answer as one line of JSON, and back. ParseVerdict trusts no
// byte of the line: false for anything but a well-formed verdict within range.
std::string FormatVerdict(const SReplayVerdict& verdict);
bool ParseVerdict(const std::string& line, SReplayVerdict* verdict);

// A frame lasts 20 ms: the game's length in milliseconds.
constexpr std::int64_t FramesToMilliseconds(std::uint32_t frames)
{
    return static_cast<std::int64_t>(frames) * 20;
}
