// Recording: each game from its first frame, written to the replay folder when it ends.
#include <algorithm>
#include <iostream>

#include "game/CReplayFolder.h"
#include "game/CSdlQuorix.h"
#include "support/CRandom.h"

static const char* const sProgramVersion = "1.0";

void CSdlQuorix::RunFrame()
{
    // A played-back game that has ended shows the game-over picture over its final score.
    if (mReplayEnded && !mEndShown && !mVerifying)
    {
        mEndShown = true;
        mGameState = EGAME_OVER;
        mGameOverCount = 250;
        mContext.mPlayerCount = 0;
        mScore[0] = mEndScore[0];
        mScore[1] = mEndScore[1];
    }
    Draw2DObjects();
    ++mFrame;
    mInput.NextFrame();
    if (mRecording != nullptr && (mFrame - mRecordBase) % SReplay::sChecksumPeriod == 0)
        mRecording->mChecksums.push_back(StateChecksum());
    else if (mPlayback != nullptr)
        CheckPlayback();
    if (mEndShown && mGameState == EGAME_WAIT)
    {
        std::cout << "Replay ended: player 1 " << mEndScore[0];
        if (mReplay.mPlayers == 2)
            std::cout << ", player 2 " << mEndScore[1];
        std::cout << std::endl;
        Quit();
    }
}

void CSdlQuorix::StartRecording()
{
    mRecordGames = true;
}

void CSdlQuorix::BeginGameRecording()
{
    if (!mRecordGames || mPlayback != nullptr || mRecording != nullptr)
        return;
    mRecord = SReplay();
    mRecord.mVersion = sProgramVersion;
    mRecord.mRandom = CRandom::GetState();
    mRecord.mWidth = mWidth;
    mRecord.mHeight = mHeight;
    mRecord.mScale = gGlobalScale;
    mRecord.mLineWidth = gGlobalLineWidth;
    mRecord.mMouseSpeed = mMouseSpeed;
    mRecord.mPadCount = std::min(mPadCount, 2);
    mInput.mPadCount = mRecord.mPadCount;
    // NOTE: a key or button held when the window last lost the focus counts as
    // up from here (a replay holds no such doubt): its next press reaches the
    // game, a release with none before it does not.
    mInput.mKeys &= ~mInput.mStaleKeys;
    mInput.mButtons &= ~mInput.mStaleButtons;
    mInput.mStaleKeys.reset();
    mInput.mStaleButtons.reset();
    if (mInput.mKeys.any())
    {
        for (std::size_t key = 0; key < mInput.mKeys.size(); ++key)
        {
            if (mInput.mKeys[key])
                mRecord.mHeldKeys.push_back(static_cast<std::uint32_t>(key));
        }
    }
    for (std::size_t button = 0; button < mInput.mButtons.size(); ++button)
    {
        if (mInput.mButtons[button])
            mRecord.mHeldButtons.push_back(static_cast<std::uint32_t>(button));
    }
    mRecord.mHeldPads = mInput.mPads;
    // NOTE: the state is only copied here; it is packed with the inputs when the game ends.
    mRecord.mStart = SaveState();
    mRecordBase = mFrame;
    mRecording = &mRecord;
}

void CSdlQuorix::GameEnded(int reason)
{
    if (mRecording != nullptr)
    {
        mRecording = nullptr;
        mRecord.mPlayers = mGamePlayers == 2 ? 2 : 1;
        mRecord.mGame = std::max<std::uint32_t>(mGamesStarted, 1);
        mRecord.mEndFrame = mFrame - mRecordBase;
        mRecord.mEnd = reason;
        mRecord.mScore[0] = mScore[0];
        mRecord.mScore[1] = mScore[1];
        mRecord.mFinalChecksum = StateChecksum();
        // A token belongs to the one game it was set for (or the next when none ran).
        mRecord.mLiveToken = mLiveToken;
        mLiveToken.clear();
        std::string why;
        if (mRecord.Keepable(&why))
            CReplayFolder::Keep(mRecord);
        else
            std::cout << "quorix: the game is not kept as a replay: " << why << std::endl;
    }
    if (mPlayback != nullptr && !mReplayEnded)
        PlaybackEnded(reason);
}
