// The demonstration left to run on its own for a long time, unthrottled, in a
// real window: nothing the game holds may grow, and it must keep starting over.
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "tests/game/GameFixture.h"
#include "tests/game/HeldByGame.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live heap bytes (gcc ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
static std::size_t sHeapInUse()
{
    return __sanitizer_get_current_allocated_bytes();
}
#else
static std::size_t sHeapInUse()
{
    return mallinfo2().uordblks;
}
#endif

namespace
{

TEST_F(CGameScreenTest, DemonstrationRuns20000FramesWithFlatMemory)
{
    const int frames = 20000;
    const int warmUp = 2000;
    CFlatnessCheck held(frames - warmUp);
    std::size_t firstHalfPeak = 0;
    std::size_t secondHalfPeak = 0;
    int restarts = 0;
    int beatChanges = 0;
    std::size_t mostUnits = 0;
    for (int i = 0; i < frames; ++i)
    {
        const int level = mGame->mLevel;
        const std::size_t baits = mGame->mBaits.size();
        mGame->GameLoop();
        SDL_PumpEvents();
        restarts += mGame->mLevel < level ? 1 : 0;
        beatChanges += mGame->mBaits.size() < baits ? 1 : 0;
        ASSERT_EQ(mGame->mGameState, EGAME_WAIT);
        ASSERT_EQ(mGame->mContext.mPlayerCount, 0);
        ASSERT_LE(mGame->mBaits.size(), 10u);
        mostUnits = std::max(mostUnits, mGame->mEnemies.size() + mGame->mBaits.size() + mGame->mEnemyShots.size() +
                                            mGame->mShots.size() + mGame->mExplosions.size());
        if (i >= warmUp)
        {
            held.Sample(i - warmUp, *mGame);
            // The whole process heap, the GL driver's buffers included, only for the record.
            std::size_t& peak = i < (warmUp + frames) / 2 ? firstHalfPeak : secondHalfPeak;
            peak = std::max(peak, sHeapInUse());
        }
    }
    EXPECT_GE(restarts, 2) << "the demonstration loses all its bait and starts over";
    EXPECT_GE(beatChanges, 20);
    EXPECT_LE(mostUnits, 100u);
    // The demonstration repeats itself: the later frames hold no more than the earlier ones.
    EXPECT_TRUE(held.IsFlat()) << held.Report();
    std::printf("%d frames: %d restarts, %d bait lost, at most %zu units; %s; process heap peak %zu then %zu bytes\n",
                frames, restarts, beatChanges, mostUnits, held.Report().c_str(), firstHalfPeak, secondHalfPeak);
    RecordProperty("restarts", restarts);
    RecordProperty("game_bytes_floor", static_cast<int>(held.mLastFloor));
    RecordProperty("heap_peak_bytes", static_cast<int>(secondHalfPeak));
}

} // namespace
