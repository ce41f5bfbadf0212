#pragma once

#include <string>

#include "support/CReplayFile.h"

// The player's replay folder: every game written there as
// YYYYMMDD-HHMMSS-SCORE[-N].qrp, the folder bounded to the ten best and the ten
// latest of the files it named. Files it did not name are left alone.
class CReplayFolder
{
public:
    static constexpr std::size_t sKeepBest = 10;
    static constexpr std::size_t sKeepLatest = 10;

    // Writes the replay into the folder (made when missing) under its date, time
    // and best score, then bounds the folder. The file's path, or empty when
    // nothing could be written.
    static std::string Keep(const SReplay& replay);
    // Removes the replays that are neither among the best nor among the latest;
    // among equal scores the older game stays.
    static void Bound(const std::string& folder);
};
