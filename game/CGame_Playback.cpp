// Playback and verification: a replay's game started from its recorded state,
// its inputs fed frame by frame and its state checked against the recording.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "game/CSdlQuorix.h"
#include "support/CRandom.h"
#include "support/PlatformFiles.h"

// More than a replay within the reader's caps can take.
static const std::streamoff sMaxReplayBytes = 4 << 20;

static const char* const sEndNames[EREPLAYEND_COUNT] = {"over", "left", "restart", "closed"};

bool CSdlQuorix::LoadReplay(const char* file)
{
    std::ifstream in(Utf8Path(file), std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::string why;
    if (size < 0)
        why = "the replay cannot be read";
    else if (size > sMaxReplayBytes)
        why = "too big for a replay";
    else
    {
        in.seekg(0, std::ios::beg);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        in.read(&bytes[0], size);
        if (!in)
            why = "the replay cannot be read";
        else if (SReplay::Decode(bytes, &mReplay, &why))
            return true;
    }
    std::cout << "quorix: " << file << ": " << why << std::endl;
    mRefusal = why;
    return false;
}

void CSdlQuorix::ChoosePlaybackWindow()
{
    mFullScreen = false;
    mWidth = mReplay.mWidth;
    mHeight = mReplay.mHeight;
    // Before a mode is set SDL reports the desktop's size.
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info == nullptr || info->current_w <= 0 || info->current_h <= 0)
        return;
    if (mWidth > info->current_w || mHeight > info->current_h)
    {
        const double fit = std::min(static_cast<double>(info->current_w) / mWidth,
                                    static_cast<double>(info->current_h) / mHeight);
        mWidth = std::max(1, static_cast<int>(mWidth * fit));
        mHeight = std::max(1, static_cast<int>(mHeight * fit));
    }
}

bool CSdlQuorix::AdoptRecordedStart()
{
    SetResolution(mReplay.mWidth, mReplay.mHeight);
    // The scale the recording read its shapes with, whatever the window made of it.
    gGlobalScale = mReplay.mScale;
    gGlobalLineWidth = mReplay.mLineWidth;
    mMouseSpeed = mReplay.mMouseSpeed;
    mPadCount = mReplay.mPadCount;
    std::string why;
    if (!RestoreState(mReplay.mStart, &why))
    {
        std::cout << "quorix: " << why << std::endl;
        mRefusal = why;
        return false;
    }
    // After the units: making bait draws from the generator.
    CRandom::SetState(mReplay.mRandom);
    mInput = mReplay.HeldAtStart();
    mGamePlayers = std::max(mGamePlayers, 0);
    mFrame = 0;
    mRecordBase = 0;
    mPlayback = &mReplay;
    mPlaybackNext = 0;
    if (mGameState == EGAME_PLAY)
        ResumeMusic();
    return true;
}

bool CSdlQuorix::StartPlayback(const char* file)
{
    mWatching = true;
    if (!AdoptRecordedStart())
        return false;
    // The recorded playfield, whatever size of window shows it.
    mOpenGL.SetField(mReplay.mWidth, mReplay.mHeight);
    const std::string title = std::string("QUORIX replay ") + std::filesystem::path(file).filename().string();
    SDL_WM_SetCaption(title.c_str(), title.c_str());
    return true;
}

void CSdlQuorix::FeedPlayback()
{
    if (mPlayback == nullptr)
        return;
    const std::vector<SReplayEvent>& events = mPlayback->mEvents;
    while (mPlaybackNext < events.size() && events[mPlaybackNext].mFrame <= mFrame)
        Deliver(events[mPlaybackNext++]);
    // A window closed (or Ctrl+C) ends the game before the frame it came in.
    if (!mReplayEnded && mPlayback->mEnd == EREPLAYEND_CLOSED && mFrame == mPlayback->mEndFrame &&
        mGameState == EGAME_PLAY)
        GameEnded(EREPLAYEND_CLOSED);
}

void CSdlQuorix::CheckPlayback()
{
    if (mReplayEnded || mParted || mFrame % SReplay::sChecksumPeriod != 0)
        return;
    const std::size_t index = mFrame / SReplay::sChecksumPeriod - 1;
    if (index < mReplay.mChecksums.size() && mReplay.mChecksums[index] != StateChecksum())
    {
        mParted = true;
        mPartedFrame = mFrame;
        if (!mVerifying)
            std::cout << "The playback parted from the recording at frame " << mFrame << std::endl;
    }
}

void CSdlQuorix::PlaybackEnded(int reason)
{
    mReplayEnded = true;
    mEndScore[0] = mScore[0];
    mEndScore[1] = mScore[1];
    mEndMatches = mFrame == mReplay.mEndFrame && reason == mReplay.mEnd && mScore[0] == mReplay.mScore[0] &&
                  mScore[1] == mReplay.mScore[1] && StateChecksum() == mReplay.mFinalChecksum;
}

int CSdlQuorix::Verify()
{
    // No window: every GL call goes to no context and does nothing, and the hit
    // tests use outlines the shapes compute themselves when they are drawn.
    mWidth = mReplay.mWidth;
    mHeight = mReplay.mHeight;
    mVerifying = true;
    if (!AdoptRecordedStart())
    {
        std::cout << "verdict refused " << mRefusal << std::endl;
        return 2;
    }
    while (!mReplayEnded && !mParted && mFrame <= mReplay.mEndFrame)
    {
        FeedPlayback();
        if (!mReplayEnded)
            RunFrame();
    }
    if (!mParted && !(mReplayEnded && mEndMatches))
    {
        mParted = true;
        mPartedFrame = mReplayEnded ? mFrame : mReplay.mEndFrame;
    }
    if (mParted)
    {
        std::cout << "parted from the recording at frame " << mPartedFrame << std::endl;
        std::cout << "verdict parted " << mPartedFrame << std::endl;
        return 1;
    }
    std::cout << "player 1: " << mEndScore[0];
    if (mReplay.mPlayers == 2)
        std::cout << ", player 2: " << mEndScore[1];
    std::cout << ", frames: " << mReplay.mEndFrame << ", ok" << std::endl;
    std::cout << "verdict ok " << mReplay.mPlayers << " " << mEndScore[0] << " " << mEndScore[1] << " "
              << mReplay.mEndFrame << " " << sEndNames[mReplay.mEnd] << std::endl;
    return 0;
}
