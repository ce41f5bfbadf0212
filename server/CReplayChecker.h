#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/ReplayVerdict.h"
#include "support/CReplayFile.h"

class CSdlQuorix;

// Proves a replay by the game's own logic, without a screen: the one place the
// server's side reads replays. The game's data (files/) must be in the working
// directory when it is made; Check then needs no file at all.
class CReplayChecker
{
public:
    // No game runs longer than this many frames (an hour of 20 ms frames).
    static constexpr std::uint32_t sMaxFrames = SReplay::sMaxFrames;

    CReplayChecker();
    ~CReplayChecker();
    CReplayChecker(const CReplayChecker&) = delete;
    CReplayChecker& operator=(const CReplayChecker&) = delete;

    // Reads and plays the file's bytes again; call once per checker.
    SReplayVerdict Check(const std::string& bytes);

private:
    std::unique_ptr<CSdlQuorix> mGame;
};
