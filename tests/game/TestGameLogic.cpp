// Game logic that needs no screen: waves, bait, bonus, dodging, input, high-score file.
#include <cmath>
#include <fstream>
#include <string>

#include "tests/game/GameFixture.h"
#include "units/CBaitUnit.h"
#include "units/CVectorShot.h"

namespace
{

// One row of the wave table test. The rows are filled by position, so the order grabbers, runners,
// hunters, shooters must match the columns of the cases.
struct SWaveCase
{
    int mLevelBefore; // waves started since the restart
    int mPlayers;
    int mGrabbers, mRunners, mHunters, mShooters;
};

TEST_F(CGameLogicTest, WaveCompositionFollowsTheLevelTableAndThePlayerFactor)
{
    // With two players, grabbers and runners are multiplied by 1.5 and cut to a whole number,
    // while hunters and shooters keep their table value. For level 6 before the call, that turns 2
    // grabbers and 4 runners into 3 and 6 and leaves the single hunter alone.
    const SWaveCase cases[] = {
        {0, 0, 2, 0, 0, 0},   // demonstration: factor 1
        {0, 1, 2, 0, 0, 0},   // first wave, one player
        {0, 2, 3, 0, 0, 0},   // 2 x 1.5
        {1, 2, 4, 0, 0, 0},   // 3 x 1.5 = 4.5 truncated
        {2, 1, 4, 0, 0, 1},   //
        {5, 2, 0, 0, 5, 5},   // hunters and shooters are never scaled
        {6, 2, 3, 6, 1, 0},   // 2 x 1.5, 4 x 1.5, 1
        {10, 1, 0, 2, 6, 8},  //
        {24, 2, 24, 6, 4, 5}, // last row: 16 x 1.5, 4 x 1.5
    };
    for (const SWaveCase& c : cases)
    {
        // The expected counts are for one wave alone, so enemies of the previous case must be gone
        // before the next wave is added.
        mGame->ClearList(mGame->mEnemies);
        mGame->mContext.mPlayerCount = c.mPlayers;
        mGame->mLevel = c.mLevelBefore;
        // Passing false goes on from the stored level, so writing mLevel just before the call
        // picks the wave: 10 there starts wave 11.
        mGame->NewAttackWave(false);
        SCOPED_TRACE("wave " + std::to_string(c.mLevelBefore + 1) + ", players " + std::to_string(c.mPlayers));
        EXPECT_EQ(CountKind(*mGame, EENEMYTYPE_GRABBER), c.mGrabbers);
        EXPECT_EQ(CountKind(*mGame, EENEMYTYPE_RUNNER), c.mRunners);
        EXPECT_EQ(CountKind(*mGame, EENEMYTYPE_HUNTER), c.mHunters);
        EXPECT_EQ(CountKind(*mGame, EENEMYTYPE_SHOOTER), c.mShooters);
        EXPECT_EQ(mGame->mLevel, c.mLevelBefore + 1);
    }
}

TEST_F(CGameLogicTest, EnemiesGetTheShapeOfTheirKindAndStartOutsideTheField)
{
    // The next wave is number 25, whose row holds all four kinds, so each shape name below is
    // checked at least once.
    mGame->mLevel = 24;
    mGame->NewAttackWave(false);
    // Indexed by the enemy's type value, so the order has to follow the enumeration.
    const char* shapes[4] = {"enemy1", "enemy2", "enemy3", "enemy4"};
    for (const CVectorUnit* unit : mGame->mEnemies)
    {
        const CEnemyUnit* enemy = static_cast<const CEnemyUnit*>(unit);
        EXPECT_EQ(enemy->mShape, mGame->FindShape(shapes[enemy->mType]));
        const float x = enemy->mParams.mX;
        const float y = enemy->mParams.mY;
        // One coordinate beyond an edge is enough: an enemy at x = -50, y = 400 passes. A position
        // exactly on an edge counts as inside and fails.
        EXPECT_TRUE(x < 0.0f || x > 1280.0f || y < 0.0f || y > 1024.0f) << x << ", " << y;
    }
}

TEST_F(CGameLogicTest, LastFiveRowsRepeatAfterTheTable)
{
    mGame->mContext.mPlayerCount = 1;
    mGame->NewAttackWave(true);
    // Brings the level to 24 without inspecting the waves; the restart above was wave 1, hence the
    // start at 2.
    for (int wave = 2; wave <= 24; ++wave)
        mGame->NewAttackWave(false);
    // Waves 25 to 31 use rows 24, 20, 21, 22, 23, 24, 20: told apart by their grabbers.
    const int grabbers[] = {16, 0, 13, 13, 14, 16, 0};
    // Rows 21 and 22 both have 13 grabbers, so the shooter counts, 2 and 3, are what separates
    // waves 27 and 28.
    const int shooters[] = {5, 10, 2, 3, 4, 5, 10};
    for (int i = 0; i < 7; ++i)
    {
        // Also removes whatever the run up to wave 24 left in the list, which would otherwise be
        // counted with wave 25.
        mGame->ClearList(mGame->mEnemies);
        mGame->NewAttackWave(false);
        EXPECT_EQ(mGame->mLevel, 25 + i);
        EXPECT_EQ(CountKind(*mGame, EENEMYTYPE_GRABBER), grabbers[i]) << "wave " << 25 + i;
        EXPECT_EQ(CountKind(*mGame, EENEMYTYPE_SHOOTER), shooters[i]) << "wave " << 25 + i;
    }
}

TEST_F(CGameLogicTest, RestartDropsOldEnemiesAndSpeedRisesPerWaveUpToItsCap)
{
    // The call that follows starts wave 10. Only the restart after it passes true, which must
    // empty the list, leave the 2 enemies of the first wave and set the level back to 1.
    mGame->mLevel = 9;
    mGame->NewAttackWave(false); // a big wave to be dropped
    mGame->NewAttackWave(true);
    EXPECT_EQ(mGame->mEnemies.size(), 2u);
    EXPECT_EQ(mGame->mLevel, 1);
    // The speed starts at 2.5 and gains 0.3 with each wave until it stays at 6.1: wave 13 gives
    // 2.5 + 12 x 0.3 = 6.1, and waves 14 and 15 add nothing.
    const float expected[] = {2.5f, 2.8f, 3.1f, 3.4f, 3.7f, 4.0f, 4.3f, 4.6f, 4.9f, 5.2f, 5.5f, 5.8f, 6.1f, 6.1f, 6.1f};
    for (int wave = 1; wave <= 15; ++wave)
    {
        // Wave 1 was already started by the restart above, so the first pass just checks its
        // speed.
        if (wave > 1)
            mGame->NewAttackWave(false);
        EXPECT_NEAR(mGame->mContext.mEnemySpeed, expected[wave - 1], 1e-5f) << "wave " << wave;
    }
}

TEST_F(CGameLogicTest, LevelNumberZoomsOnlyInGames)
{
    // A value that no wave start sets. If it is still there after a wave with no players, the
    // demonstration left the zoom alone.
    mGame->mLevelZoom = 0.5f;
    mGame->mContext.mPlayerCount = 0;
    mGame->NewAttackWave(true);
    EXPECT_FLOAT_EQ(mGame->mLevelZoom, 0.5f);

    mGame->mContext.mPlayerCount = 1;
    mGame->NewAttackWave(true);
    EXPECT_FLOAT_EQ(mGame->mLevelZoom, 20.0f);
    // The delay is the number of DrawLevel calls that pass before the number appears: 50 after a
    // restart and 100 when a wave follows another.
    EXPECT_EQ(mGame->mLevelDelay, 50);
    mGame->NewAttackWave(false);
    EXPECT_EQ(mGame->mLevelDelay, 100);
}

TEST_F(CGameLogicTest, BaitPatternAtScaleZeroPointEight)
{
    // Scale and resolution have to be in place before InitBait, which works out the positions from
    // them. Bait placed earlier for another size is cleared first.
    gGlobalScale = 0.8f;
    mGame->SetResolution(1024, 768);
    mGame->ClearList(mGame->mBaits);
    mGame->InitBait();
    // The pattern is symmetric about the middle of the field, 512, 384. Rows of 2, 3, 3 and 2 bait
    // lie at y offsets -48, -16, 16 and 48; the pairs stand 32 to either side of the middle, the
    // outer ones of a three 48.
    const float expected[10][2] = {{480, 336}, {544, 336}, {464, 368}, {512, 368}, {560, 368},
                                   {464, 400}, {512, 400}, {560, 400}, {480, 432}, {544, 432}};
    ASSERT_EQ(mGame->mBaits.size(), 10u);
    int i = 0;
    // Walks the list in step with the table, so the order in which InitBait adds the bait is
    // checked along with the places.
    for (const CVectorUnit* bait : mGame->mBaits)
    {
        EXPECT_NEAR(bait->mParams.mX, expected[i][0], 1e-3f) << "bait " << i;
        EXPECT_NEAR(bait->mParams.mY, expected[i][1], 1e-3f) << "bait " << i;
        EXPECT_EQ(bait->mStatus, EUNITSTATUS_BAIT_FREE);
        EXPECT_EQ(bait->mShape, mGame->FindShape("bait"));
        ++i;
    }
}

struct SBonusCase
{
    int mLevel;
    int mBaits;
    int mPlayers;
    int mFirst, mSecond; // points gained
};

TEST_F(CGameLogicTest, BonusIsWaveTimesBaitForEachPlayerInTheGame)
{
    // The wave number counts for at most 20 in the bonus: wave 25 with 10 bait gives 20 x 10 =
    // 200, and wave 21 with 4 bait gives 80. With one player the second score stays as it was, and
    // with none both do.
    const SBonusCase cases[] = {
        {3, 7, 2, 21, 21}, {25, 10, 1, 200, 0}, {20, 10, 2, 200, 200}, {21, 4, 1, 80, 0}, {5, 0, 2, 0, 0}, {4, 10, 0, 0, 0},
    };
    for (const SBonusCase& c : cases)
    {
        mGame->ClearList(mGame->mBaits);
        mGame->InitBait();
        // InitBait lays out ten, so the surplus is taken off the back. The list holds plain
        // pointers, so each unit is deleted before its entry is dropped.
        while (static_cast<int>(mGame->mBaits.size()) > c.mBaits)
        {
            delete mGame->mBaits.back();
            mGame->mBaits.pop_back();
        }
        mGame->mLevel = c.mLevel;
        mGame->mContext.mPlayerCount = c.mPlayers;
        // Two different non-zero scores show that the bonus is added to each player's own score
        // and does not replace it.
        mGame->mScore[0] = 100;
        mGame->mScore[1] = 7;
        mGame->BonusScore();
        EXPECT_EQ(mGame->mScore[0], 100 + c.mFirst) << "level " << c.mLevel << ", bait " << c.mBaits;
        EXPECT_EQ(mGame->mScore[1], 7 + c.mSecond) << "level " << c.mLevel << ", bait " << c.mBaits;
    }
}

// Statuses of a pair of enemies before and after one TestAvoid call. The saved status is the task
// a dodging enemy goes back to, and 0 means none is saved.
struct SAvoidCase
{
    float mDistance;
    int mFirstStatus, mSecondStatus;
    int mFirstAfter, mFirstSaved, mSecondAfter;
};

TEST_F(CGameLogicTest, EarlierEnemyDodgesALaterOneCloserThan32Pixels)
{
    // The limit is strict: 31 pixels triggers a dodge and exactly 32 does not. An enemy carrying
    // bait does not dodge even at 5 pixels, but others do dodge a carrying one.
    const SAvoidCase cases[] = {
        {31.0f, EUNITSTATUS_ROAM, EUNITSTATUS_HUNT, EUNITSTATUS_AVOID, EUNITSTATUS_ROAM, EUNITSTATUS_HUNT},
        {32.0f, EUNITSTATUS_ROAM, EUNITSTATUS_HUNT, EUNITSTATUS_ROAM, 0, EUNITSTATUS_HUNT},
        {5.0f, EUNITSTATUS_CARRY, EUNITSTATUS_ROAM, EUNITSTATUS_CARRY, 0, EUNITSTATUS_ROAM},
        {5.0f, EUNITSTATUS_TO_BAIT, EUNITSTATUS_CARRY, EUNITSTATUS_AVOID, EUNITSTATUS_TO_BAIT, EUNITSTATUS_CARRY},
    };
    for (const SAvoidCase& c : cases)
    {
        mGame->ClearList(mGame->mEnemies);
        CEnemyUnit* first = new CEnemyUnit(EENEMYTYPE_GRABBER);
        CEnemyUnit* second = new CEnemyUnit(EENEMYTYPE_HUNTER);
        first->SetPosition(400.0f, 300.0f);
        second->SetPosition(400.0f, 300.0f + c.mDistance);
        first->mStatus = c.mFirstStatus;
        second->mStatus = c.mSecondStatus;
        mGame->mEnemies.push_back(first);
        mGame->mEnemies.push_back(second);
        mGame->TestAvoid();
        SCOPED_TRACE("distance " + std::to_string(c.mDistance) + ", first status " + std::to_string(c.mFirstStatus));
        EXPECT_EQ(first->mStatus, c.mFirstAfter);
        EXPECT_EQ(first->mSavedStatus, c.mFirstSaved);
        // The target is the very unit being dodged, and it must stay null when no dodge began.
        EXPECT_EQ(first->mTarget, c.mFirstAfter == EUNITSTATUS_AVOID ? second : nullptr);
        EXPECT_EQ(second->mStatus, c.mSecondAfter);
        EXPECT_EQ(second->mSavedStatus, 0);
    }
}

TEST_F(CGameLogicTest, DodgingEnemyTurnsToTheNearestAndReturnsWhenClear)
{
    mGame->ClearList(mGame->mEnemies);
    CEnemyUnit* units[3];
    // The units stand at x = 100, 120 and 110. The first meets the second at distance 20 and then
    // the third at 10, so a search that stopped at the first hit would pick the wrong one.
    const float offsets[3] = {0.0f, 20.0f, 10.0f};
    for (int i = 0; i < 3; ++i)
    {
        units[i] = new CEnemyUnit(EENEMYTYPE_GRABBER);
        units[i]->SetPosition(100.0f + offsets[i], 100.0f);
        units[i]->mStatus = EUNITSTATUS_TO_BAIT;
        mGame->mEnemies.push_back(units[i]);
    }
    mGame->TestAvoid();
    EXPECT_EQ(units[0]->mTarget, units[2]); // the nearest later one, not the first found
    EXPECT_EQ(units[1]->mStatus, EUNITSTATUS_AVOID);
    EXPECT_EQ(units[2]->mStatus, EUNITSTATUS_TO_BAIT); // the last never dodges

    // Moves the first unit far from both others, so the next call has to give back its saved task
    // and clear the saved status.
    units[0]->SetPosition(500.0f, 500.0f);
    mGame->TestAvoid();
    EXPECT_EQ(units[0]->mStatus, EUNITSTATUS_TO_BAIT);
    EXPECT_EQ(units[0]->mSavedStatus, 0);
    // Still close to the third: stays dodging, its saved task kept.
    EXPECT_EQ(units[1]->mStatus, EUNITSTATUS_AVOID);
    // The second call finds this unit already dodging. Saving its status again would store the
    // dodge itself over the bait task, and the unit could never return to it.
    EXPECT_EQ(units[1]->mSavedStatus, EUNITSTATUS_TO_BAIT);
}

struct SKeyCase
{
    int mState;
    SDLKey mKey;
    bool mDown;
    bool mResult;
    int mStateAfter;
    int mPlayersAfter;
};

TEST_F(CGameLogicTest, EscapeAndTheStartKeysInEachState)
{
    // ParseKeys returns false just for Escape pressed outside a running game. The start keys act
    // on release, so their presses must leave the state and the player count untouched.
    const SKeyCase cases[] = {
        {EGAME_WAIT, SDLK_ESCAPE, true, false, EGAME_WAIT, 0},  // the frame quits
        {EGAME_OVER, SDLK_ESCAPE, true, false, EGAME_OVER, 0},  // the frame quits
        {EGAME_PLAY, SDLK_ESCAPE, true, true, EGAME_WAIT, 0},   // back to the title
        {EGAME_PLAY, SDLK_ESCAPE, false, true, EGAME_PLAY, 1},  // release does nothing
        {EGAME_WAIT, SDLK_1, true, true, EGAME_WAIT, 0},        // press does nothing
        {EGAME_WAIT, SDLK_1, false, true, EGAME_PLAY, 1},       //
        {EGAME_WAIT, SDLK_2, false, true, EGAME_PLAY, 2},       //
        {EGAME_OVER, SDLK_2, true, true, EGAME_OVER, 0},        //
        {EGAME_OVER, SDLK_1, false, true, EGAME_PLAY, 1},       //
        {EGAME_PLAY, SDLK_2, false, true, EGAME_PLAY, 2},       // restart with two
        {EGAME_PLAY, SDLK_KP1, false, true, EGAME_PLAY, 1},     // keypad digits do nothing
    };
    for (const SKeyCase& c : cases)
    {
        mGame->mGameState = c.mState;
        // Setting the state directly skips StartGame, so the player count is made to agree with it
        // by hand.
        mGame->mContext.mPlayerCount = c.mState == EGAME_PLAY ? 1 : 0;
        mGame->mScore[0] = 55;
        // Level 7 is a marker: a restart puts it back to 1, so finding 7 afterwards proves that
        // none took place, as with the keypad digit during play.
        mGame->mLevel = 7;
        SCOPED_TRACE("state " + std::to_string(c.mState) + ", key " + std::to_string(c.mKey) +
                     (c.mDown ? " down" : " up"));
        EXPECT_EQ(mGame->ParseKeys(c.mKey, c.mDown), c.mResult);
        EXPECT_EQ(mGame->mGameState, c.mStateAfter);
        EXPECT_EQ(mGame->mContext.mPlayerCount, c.mPlayersAfter);
        // A changed state alone would miss the restart during play, where releasing 2 goes from
        // play to play; the second condition catches that case.
        const bool restarted = c.mStateAfter != c.mState || (c.mKey == SDLK_2 && !c.mDown);
        if (restarted)
        {
            // A start or a return to the title begins from wave 1 with ten fresh bait.
            EXPECT_EQ(mGame->mLevel, 1);
            EXPECT_EQ(mGame->mBaits.size(), 10u);
            if (c.mStateAfter == EGAME_PLAY)
            {
                EXPECT_EQ(mGame->mScore[0], 0);
            }
        }
        else
        {
            EXPECT_EQ(mGame->mLevel, 7);
        }
    }
}

TEST_F(CGameLogicTest, SteeringKeysSetTheFlagsOfTheirShip)
{
    struct SSteer
    {
        SDLKey mKey;
        int mPlayer;
        // A pointer to member lets one loop test the four flags on either ship.
        bool CPlayerUnit::*mFlag;
    };
    const SSteer keys[] = {
        {SDLK_LEFT, 0, &CPlayerUnit::mTurnLeft}, {SDLK_RIGHT, 0, &CPlayerUnit::mTurnRight},
        {SDLK_UP, 0, &CPlayerUnit::mThrust},     {SDLK_DOWN, 0, &CPlayerUnit::mReverse},
        {SDLK_a, 1, &CPlayerUnit::mTurnLeft},    {SDLK_d, 1, &CPlayerUnit::mTurnRight},
        {SDLK_w, 1, &CPlayerUnit::mThrust},      {SDLK_s, 1, &CPlayerUnit::mReverse},
    };
    for (const SSteer& k : keys)
    {
        CPlayerUnit& ship = mGame->mPlayers[k.mPlayer];
        CPlayerUnit& other = mGame->mPlayers[1 - k.mPlayer];
        // A marker value: pressing a turn key must reset the turn speed to 0.9, while thrust and
        // reverse must leave the 4.0 in place.
        ship.mTurnSpeed = 4.0f;
        EXPECT_TRUE(mGame->ParseKeys(k.mKey, true));
        EXPECT_TRUE(ship.*k.mFlag) << k.mKey;
        // Looks at the same flag on the other ship, so a key wired to both ships or to the wrong
        // one fails here.
        EXPECT_FALSE(other.*k.mFlag) << k.mKey;
        const bool turnKey = k.mFlag == &CPlayerUnit::mTurnLeft || k.mFlag == &CPlayerUnit::mTurnRight;
        EXPECT_FLOAT_EQ(ship.mTurnSpeed, turnKey ? 0.9f : 4.0f) << k.mKey;
        EXPECT_TRUE(mGame->ParseKeys(k.mKey, false));
        EXPECT_FALSE(ship.*k.mFlag) << k.mKey;
    }
}

TEST_F(CGameLogicTest, ShotsLeaveTheShipAlongItsHeadingUnlessItIsDestroyed)
{
    CPlayerUnit& ship = mGame->mPlayers[0];
    ship.SetPosition(300.0f, 200.0f);
    // Rotation 90 points along positive x, so a shot of speed 20 must get the velocity 20, 0.
    ship.mParams.SetRotation(90.0f);
    // Other sounds may be playing already, so the shot is checked as one more than this count.
    const std::size_t playing = mGame->mSound.PlayingCount();
    EXPECT_TRUE(mGame->ParseKeys(SDLK_DELETE, true));
    EXPECT_TRUE(mGame->ParseKeys(SDLK_DELETE, false)); // release fires nothing
    ASSERT_EQ(mGame->mShots.size(), 1u);
    const CVectorShot* shot = static_cast<const CVectorShot*>(mGame->mShots.front());
    EXPECT_FLOAT_EQ(shot->mParams.mX, 300.0f);
    EXPECT_FLOAT_EQ(shot->mParams.mY, 200.0f);
    EXPECT_NEAR(shot->mVelocity.x, 20.0f, 1e-4f);
    EXPECT_NEAR(shot->mVelocity.y, 0.0f, 1e-4f);
    EXPECT_EQ(shot->mOwner, 0);
    EXPECT_FLOAT_EQ(shot->mShotColor[3], 1.0f);
    EXPECT_EQ(mGame->mSound.PlayingCount(), playing + 1);

    mGame->mPlayers[1].SetPosition(10.0f, 20.0f);
    mGame->ParseKeys(SDLK_TAB, true);
    ASSERT_EQ(mGame->mShots.size(), 2u);
    EXPECT_EQ(static_cast<const CVectorShot*>(mGame->mShots.back())->mOwner, 1);
    EXPECT_FLOAT_EQ(mGame->mShots.back()->mParams.mX, 10.0f);

    // A respawn count above zero marks a destroyed ship still waiting to come back. Its fire key
    // must add nothing, so the list stays at two shots.
    ship.mRespawnCount = 3;
    mGame->ParseKeys(SDLK_DELETE, true);
    EXPECT_EQ(mGame->mShots.size(), 2u);
}

TEST_F(CGameLogicTest, HorizontalMouseMotionTurnsTheFirstShip)
{
    // The turn fits the horizontal motion to the power 1.1, divided by the mouse speed and with
    // the opposite sign: 10 to the power 1.1 is 12.58925, which gives -1.258925 at speed 10 and
    // -2.51785 at speed 5. Vertical motion has no effect.
    const struct
    {
        int mDx, mDy;
        float mSpeed;
        float mTurn;
    } cases[] = {{10, 0, 10.0f, -1.258925f}, {1, 50, 10.0f, -0.1f}, {-1, 0, 10.0f, 0.1f}, {10, 0, 5.0f, -2.51785f},
                 {0, 9, 10.0f, 0.0f}};
    for (const auto& c : cases)
    {
        mGame->mMouseSpeed = c.mSpeed;
        // Starting at 180 keeps these small turns far from 0 and 360, so a wrap of the angle
        // cannot blur the result.
        mGame->mPlayers[0].mParams.SetRotation(180.0f);
        mGame->mPlayers[1].mParams.SetRotation(180.0f);
        mGame->ParseMouseRel(c.mDx, c.mDy);
        EXPECT_NEAR(mGame->mPlayers[0].mParams.mRotation, 180.0f + c.mTurn, 1e-4f) << c.mDx;
        EXPECT_FLOAT_EQ(mGame->mPlayers[1].mParams.mRotation, 180.0f);
    }
}

struct SReadCase
{
    const char* mContent;
    int mExpected;
};

TEST_F(CGameLogicTest, HighScoreReadsTheLeadingNumber)
{
    // Leading blanks are skipped and text after the digits is ignored. Without a number the result
    // is 0, and so it is for 99999999999, which does not fit an int and is not cut to the largest
    // one.
    const SReadCase cases[] = {{"  987\n", 987}, {"-5\n", -5}, {"250", 250}, {"12abc\n", 12},
                               {"abc\n", 0},     {"", 0},      {"99999999999\n", 0}};
    for (const SReadCase& c : cases)
    {
        mDir.Write("hiscore.txt", c.mContent);
        // Starting from 0 keeps the previous case's value from passing for the one just read.
        mGame->mHighScore = 0;
        mGame->ReadHighScore();
        EXPECT_EQ(mGame->mHighScore, c.mExpected) << '"' << c.mContent << '"';
    }
    // With no file at all, reading must not fail and the score stays 0.
    std::filesystem::remove(mDir.File("hiscore.txt"));
    mGame->mHighScore = 0;
    mGame->ReadHighScore();
    EXPECT_EQ(mGame->mHighScore, 0);
}


TEST_F(CGameLogicTest, HighScoreIsWrittenAsOneNumberAndANewline)
{
    const struct
    {
        int mScore;
        const char* mText;
    } cases[] = {{250, "250\n"}, {0, "0\n"}, {-5, "-5\n"}, {1234567, "1234567\n"}};
    for (const auto& c : cases)
    {
        mGame->mHighScore = c.mScore;
        mGame->WriteHighScore();
        EXPECT_EQ(CTempDir::Read(mDir.File("hiscore.txt")), c.mText);
        EXPECT_EQ(sEntries(mDir), std::vector<std::string>{"hiscore.txt"}) << "no temporary file is left behind";
        // Overwrites the score in memory, so the value checked next can only have come from the
        // file; this also covers reading back zero and a negative score.
        mGame->mHighScore = 42;
        mGame->ReadHighScore();
        EXPECT_EQ(mGame->mHighScore, c.mScore);
    }
}

// A start asked for before the first frame has read the shapes (a key released in the
// program's first moments) waits for them: the first frame reads them and starts that game.
TEST(CGameEarlyStartTest, StartBeforeTheShapesAreReadWaitsForTheFirstFrame)
{
    struct SCase
    {
        const char* mName;
        bool mPad;
        SDLKey mKey;
        int mPlayers;
    };
    const SCase cases[] = {
        {"key 1", false, SDLK_1, 1},
        {"key 2", false, SDLK_2, 2},
        {"pad start", true, SDLK_UNKNOWN, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Without a fixture, each case builds its own directory, SDL session and game, so no
        // loaded shapes carry over from the case before.
        CGameDir dir;
        // SDL picks its audio driver while it initialises, so the variable has to be set before
        // SDL_Init.
        SetTestVariable("SDL_AUDIODRIVER", "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO | SDL_INIT_NOPARACHUTE), 0) << SDL_GetError();
        // This is a global that outlives any one game, and the bait pattern test sets it to 0.8,
        // so it is given its value here.
        gGlobalScale = 1.0f;
        {
            // The inner block makes sure that the game is destroyed before SDL_Quit shuts down the
            // audio it uses.
            CSdlQuorix game;
            game.SetResolution(800, 600);
            game.mPadCount = 1;
            // The case means something only while the shapes are unread, so it stops here if the
            // constructor or SetResolution already loaded them.
            ASSERT_FALSE(game.mShapesLoaded);
            if (c.mPad)
            {
                // Like the digit keys, the pad's start button acts on release, so the press is
                // sent first and the release is the call that must not throw.
                game.ParsePadKey(0, EPADKEY_START, true);
                EXPECT_NO_THROW(game.ParsePadKey(0, EPADKEY_START, false));
            }
            else
            {
                game.ParseKeys(c.mKey, true);
                EXPECT_NO_THROW(game.ParseKeys(c.mKey, false));
            }
            EXPECT_EQ(game.mGameState, EGAME_WAIT) << "no game before the shapes";
            // The first frame, as -verify runs it: without a window, GL calls do nothing.
            game.RunFrame();
            EXPECT_TRUE(game.mShapesLoaded);
            EXPECT_EQ(game.mGameState, EGAME_PLAY);
            // The number of players asked for has to survive the wait: key 2 must still give two
            // players once the first frame starts the game.
            EXPECT_EQ(game.mContext.mPlayerCount, c.mPlayers);
            EXPECT_EQ(game.mBaits.size(), 10u);
            EXPECT_FALSE(game.mEnemies.empty());
            game.FinishGame();
        }
        SDL_Quit();
    }
}

} // namespace
