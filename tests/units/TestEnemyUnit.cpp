/*
 * Checks how an enemy steers, changes speed, chooses a goal, steals bait, hunts and asks to fire.
 * Run handles a whole frame, while Think, SearchBait, ChangeSpeed and CalcBaitAngle are also
 * called alone so that one decision can be tested without movement. Enemies, players and baits
 * meet through SGameContext: it carries the field size, the bait list, the shot pause and the
 * results mShooter and mBaitLost. A theft runs from choosing to the bait, to the grip, to
 * carrying, to removal, and a bait's status shows whether it is free, reserved or gone. Tests set
 * mStatus by hand to enter this chain midway.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <list>
#include <vector>

#include "tests/common/CaseName.h"
#include "app/COpenGL.h"
#include "support/CRandom.h"
#include "units/CBaitUnit.h"
#include "units/CEnemyUnit.h"
#include "units/CPlayerUnit.h"

namespace
{

// An 800 x 600 field with two players and a bait list the test fills.
class CEnemyUnitTest : public ::testing::Test
{
protected:
    // Only one of the two players is announced; a test that wants the second raises mPlayerCount
    // itself. The scale is global, so the old value is kept for TearDown.
    void SetUp() override
    {
        mSavedScale = gGlobalScale;
        gGlobalScale = 1.0f;
        mContext.mMaxX = 800.0f;
        mContext.mMaxY = 600.0f;
        mContext.mPlayers = mPlayers;
        mContext.mPlayerCount = 1;
        mContext.mBaitList = &mBaitList;
        mContext.mShotPause = 0;
    }

    // The fixture owns the baits in the list; enemies only point to them. They are deleted through
    // the base class pointer, so CVectorUnit needs a virtual destructor.
    void TearDown() override
    {
        gGlobalScale = mSavedScale;
        for (CVectorUnit* bait : mBaitList)
            delete bait;
    }

    // The list keeps ownership, so callers must not delete the returned bait. Insertion order is
    // the order in which SearchBait meets the baits.
    CBaitUnit* AddBait(float x, float y, int status)
    {
        CBaitUnit* bait = new CBaitUnit();
        bait->SetPosition(x, y);
        bait->mStatus = status;
        mBaitList.push_back(bait);
        return bait;
    }

    SGameContext mContext;
    CPlayerUnit mPlayers[2];
    std::list<CVectorUnit*> mBaitList;
    float mSavedScale = 1.0f;
};

// A new enemy stands still but is already in speed mode 1, speeding up, and -1 means that no
// player has been picked yet.
TEST_F(CEnemyUnitTest, ConstructionWaitsToChooseAtRest)
{
    const CEnemyUnit enemy(EENEMYTYPE_RUNNER);
    EXPECT_EQ(EENEMYTYPE_RUNNER, enemy.mType);
    EXPECT_EQ(EUNITSTATUS_CHOOSE, enemy.mStatus);
    EXPECT_EQ(1, enemy.mSpeedMode);
    EXPECT_EQ(0.0f, enemy.mSpeed);
    EXPECT_EQ(nullptr, enemy.mBait);
    EXPECT_EQ(nullptr, enemy.mShape);
    EXPECT_EQ(-1, enemy.mPlayerTarget);
    EXPECT_EQ(1.0f, enemy.mTurnFactor);
}

// Runs a standing enemy at (0, 10), rotation 10, toward (0, 0) and records its rotation.
std::vector<float> SteerFrames(int status)
{
    // The wanted heading is 0, straight to -y, so the enemy starts 10 degrees off. Speed 0 with
    // speed mode 0 keeps it in place, and only the rotation changes between frames.
    SGameContext ctx;
    ctx.mMaxX = 800.0f;
    ctx.mMaxY = 600.0f;
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    enemy.mStatus = status;
    enemy.mSpeedMode = 0;
    enemy.SetPosition(0.0f, 10.0f);
    enemy.mParams.SetRotation(10.0f);
    std::vector<float> rotations;
    for (int i = 0; i < 6; ++i)
    {
        enemy.Run(&ctx);
        rotations.push_back(enemy.mParams.mRotation);
    }
    return rotations;
}

TEST_F(CEnemyUnitTest, SteersAtTheTurnRateThenSnapsOntoTheTarget)
{
    const std::vector<float> r = SteerFrames(EUNITSTATUS_NONE);
    // At turn factor 1 the enemy turns 2 degrees a frame: 10, 8, 6, 4, 2, 0. The sixth frame must
    // stay on 0 and not swing past it.
    const float expected[] = {8, 6, 4, 2, 0, 0};
    for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_NEAR(expected[i], r[i], 1e-3) << "frame " << i + 1;
}

TEST_F(CEnemyUnitTest, AvoidingTurnsAwayFromTheTarget)
{
    // The same 2 degrees a frame, with the sign reversed.
    const std::vector<float> r = SteerFrames(EUNITSTATUS_AVOID);
    EXPECT_NEAR(12.0f, r[0], 1e-3);
    EXPECT_NEAR(14.0f, r[1], 1e-3);
    EXPECT_NEAR(16.0f, r[2], 1e-3);
}

TEST_F(CEnemyUnitTest, SteersTheShorterWayRound)
{
    // Target to the left (-x) means heading 270; from 10 the short way is down through 0.
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    enemy.mStatus = EUNITSTATUS_NONE;
    enemy.mSpeedMode = 0;
    enemy.SetPosition(100.0f, 100.0f);
    enemy.mTargetPos = CVector2<float>(0.0f, 100.0f);
    enemy.mParams.SetRotation(10.0f);
    enemy.Run(&mContext);
    EXPECT_NEAR(8.0f, enemy.mParams.mRotation, 1e-3);
    enemy.Run(&mContext);
    enemy.Run(&mContext);
    enemy.Run(&mContext);
    enemy.Run(&mContext);
    enemy.Run(&mContext);
    // Six frames of 2 degrees take 10 down through 0 to -2, which is stored as 358.
    EXPECT_NEAR(358.0f, enemy.mParams.mRotation, 1e-3);
    // The remaining 88 degrees need 44 frames; the others show that the enemy then rests on 270.
    for (int i = 0; i < 60; ++i)
        enemy.Run(&mContext);
    EXPECT_NEAR(270.0f, enemy.mParams.mRotation, 1e-3);

    // Target to the right (heading 90) from 350: up through 360, not 260 degrees the long way.
    CEnemyUnit right(EENEMYTYPE_GRABBER);
    right.mStatus = EUNITSTATUS_NONE;
    right.mSpeedMode = 0;
    right.SetPosition(100.0f, 100.0f);
    right.mTargetPos = CVector2<float>(200.0f, 100.0f);
    right.mParams.SetRotation(350.0f);
    right.Run(&mContext);
    EXPECT_NEAR(352.0f, right.mParams.mRotation, 1e-3);
    // From 352 up to 90 is 98 degrees or 49 frames, so 60 are enough to arrive and hold.
    for (int i = 0; i < 60; ++i)
        right.Run(&mContext);
    EXPECT_NEAR(90.0f, right.mParams.mRotation, 1e-3);
}

// One ChangeSpeed call from a given state. Mode 1 speeds up to the context's enemy speed, mode 2
// slows down to 0.8, mode 0 holds.
struct SSpeedCase
{
    int mMode;
    float mSpeed;
    float mExpectedSpeed;
    int mExpectedMode;
};

class CEnemySpeed : public ::testing::TestWithParam<SSpeedCase>
{
};

TEST_P(CEnemySpeed, ChangeSpeedApproachesItsGoalAndStops)
{
    const SSpeedCase c = GetParam();
    SGameContext ctx;
    ctx.mEnemySpeed = 2.2f;
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    enemy.mSpeedMode = c.mMode;
    enemy.mSpeed = c.mSpeed;
    enemy.ChangeSpeed(&ctx);
    EXPECT_FLOAT_EQ(c.mExpectedSpeed, enemy.mSpeed);
    EXPECT_EQ(c.mExpectedMode, enemy.mSpeedMode);
}

INSTANTIATE_TEST_SUITE_P(Cases, CEnemySpeed,
                         ::testing::Values(SSpeedCase{1, 2.19f, 2.2f, 0}, SSpeedCase{1, 1.0f, 1.02f, 1},
                                           SSpeedCase{2, 0.81f, 0.8f, 0}, SSpeedCase{2, 1.5f, 1.48f, 2},
                                           SSpeedCase{0, 1.5f, 1.5f, 0}, SSpeedCase{1, 3.0f, 2.2f, 0}),
                         [](const auto& info) {
                             return CaseName(info.index, info.param.mMode, info.param.mSpeed, info.param.mExpectedSpeed, info.param.mExpectedMode);
                         });

// Speeding up adds 0.02 to the float speed in double and rounds the sum to float,
// every frame; a float-only sum drifts off it from the fifth frame after a standstill.
struct SSpeedUpCase
{
    float mStartSpeed;
    int mFrames;
};

class CEnemySpeedUp : public ::testing::TestWithParam<SSpeedUpCase>
{
};

TEST_P(CEnemySpeedUp, EachFrameRoundsTheDoubleSumOnce)
{
    const SSpeedUpCase c = GetParam();
    SGameContext ctx;
    // High enough that no case reaches it: the longest climb ends near 2.2 + 150 * 0.02 = 5.2.
    // Otherwise the mode would change to 0 and the check in the loop would fail.
    ctx.mEnemySpeed = 6.1f;
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    enemy.mSpeedMode = 1;
    enemy.mSpeed = c.mStartSpeed;
    float expected = c.mStartSpeed;
    for (int frame = 1; frame <= c.mFrames; ++frame)
    {
        expected = static_cast<float>(static_cast<double>(expected) + 0.02);
        enemy.ChangeSpeed(&ctx);
        // Compared exactly on purpose: a tolerance would hide the small drift this test is for.
        ASSERT_EQ(expected, enemy.mSpeed) << std::setprecision(9) << "from " << c.mStartSpeed << ", frame " << frame << ": "
                                               << expected << " expected, " << enemy.mSpeed << " got";
        ASSERT_EQ(1, enemy.mSpeedMode);
    }
}

// From a standstill (a new enemy), after slowing at a bait (0.8), and from the cruise
// speed of the first wave (2.2).
INSTANTIATE_TEST_SUITE_P(Cases, CEnemySpeedUp,
                         ::testing::Values(SSpeedUpCase{0.0f, 200}, SSpeedUpCase{0.08f, 1}, SSpeedUpCase{0.8f, 200},
                                           SSpeedUpCase{2.2f, 150}),
                         [](const auto& info) {
                             return CaseName(info.index, info.param.mStartSpeed, info.param.mFrames);
                         });

// The move per frame is speed times speed factor times display scale: 4 * 1.25 * 0.5 = 2.5,
// towards -y.
TEST_F(CEnemyUnitTest, RunnerCruisesAQuarterFasterScaledByTheDisplay)
{
    gGlobalScale = 0.5f;
    CEnemyUnit enemy(EENEMYTYPE_RUNNER);
    enemy.mStatus = EUNITSTATUS_NONE;
    enemy.mSpeedMode = 0;
    enemy.mSpeed = 4.0f;
    enemy.mSpeedFactor = 1.25f;
    enemy.SetPosition(400.0f, 300.0f);
    enemy.mTargetPos = CVector2<float>(400.0f, 0.0f);
    enemy.Run(&mContext); // sets the velocity; the move uses the previous frame's
    const float y = enemy.mParams.mY;
    enemy.Run(&mContext);
    EXPECT_NEAR(-2.5f, enemy.mParams.mY - y, 1e-4);
}

TEST_F(CEnemyUnitTest, SearchBaitTakesTheOnlyFreeOneWhateverTheStart)
{
    AddBait(10, 10, EUNITSTATUS_BAIT_TAKEN);
    CBaitUnit* free = AddBait(20, 30, EUNITSTATUS_BAIT_FREE);
    AddBait(30, 30, EUNITSTATUS_BAIT_TAKEN);
    // The search starts at a random place in the list, so it is repeated to cover different
    // starts, including those that have to pass the end and wrap.
    for (int i = 0; i < 25; ++i)
    {
        // The search before has marked the bait as taken, so it has to be freed again for the next
        // enemy.
        free->mStatus = EUNITSTATUS_BAIT_FREE;
        CEnemyUnit enemy(EENEMYTYPE_GRABBER);
        enemy.SearchBait(&mContext);
        EXPECT_EQ(free, enemy.mBait);
        EXPECT_EQ(free, enemy.mTarget);
        EXPECT_EQ(EUNITSTATUS_TO_BAIT, enemy.mStatus);
        // Taking the bait reserves it at once, long before the enemy arrives, so that no second
        // enemy picks the same one.
        EXPECT_EQ(EUNITSTATUS_BAIT_TAKEN, free->mStatus);
        EXPECT_EQ(20.0f, enemy.mTargetPos.x);
        EXPECT_EQ(30.0f, enemy.mTargetPos.y);
        // The search also restarts the turning rhythm: counter 0 with a period of 500 frames.
        EXPECT_EQ(0, enemy.mFrameCount);
        EXPECT_EQ(500, enemy.mFramePeriod);
    }
}

TEST_F(CEnemyUnitTest, SearchBaitStartsAtARandomPlaceAndWraps)
{
    for (int i = 0; i < 4; ++i)
        AddBait(static_cast<float>(i), 0, EUNITSTATUS_BAIT_FREE);
    // Replay the start draw to know which bait must be taken.
    for (unsigned seed = 1; seed < 30; ++seed)
    {
        for (CVectorUnit* bait : mBaitList)
            bait->mStatus = EUNITSTATUS_BAIT_FREE;
        CRandom::Seed(seed);
        CRandom random;
        // GetInt includes its upper limit, so with four baits the start can be 4, one past the
        // last. That wraps to bait 0, hence start % 4 below; each bait's x is its index.
        const int start = random.GetInt(0, 4);
        CRandom::Seed(seed);
        // Built after seeding, so the replay holds only while the constructor draws no random
        // number before SearchBait does.
        CEnemyUnit enemy(EENEMYTYPE_GRABBER);
        enemy.SearchBait(&mContext);
        ASSERT_NE(nullptr, enemy.mBait);
        EXPECT_EQ(static_cast<float>(start % 4), enemy.mBait->mParams.mX) << "seed " << seed;
    }
}

// Taken and removed baits are both passed over. The enemy then hunts for a drawn time of 100 to
// 500 frames, and a context without a bait list leads to the same state.
TEST_F(CEnemyUnitTest, SearchBaitWithoutFreeBaitHunts)
{
    AddBait(10, 10, EUNITSTATUS_BAIT_TAKEN);
    AddBait(20, 10, EUNITSTATUS_REMOVE);
    for (int i = 0; i < 20; ++i)
    {
        CEnemyUnit enemy(EENEMYTYPE_RUNNER);
        enemy.SearchBait(&mContext);
        EXPECT_EQ(EUNITSTATUS_HUNT, enemy.mStatus);
        EXPECT_GE(enemy.mStateCount, 100);
        EXPECT_LE(enemy.mStateCount, 500);
        EXPECT_EQ(nullptr, enemy.mBait);
    }
    SGameContext noList;
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    enemy.SearchBait(&noList);
    EXPECT_EQ(EUNITSTATUS_HUNT, enemy.mStatus);
}

struct SAngleCase
{
    float mBait;
    float mEnemy;
    float mExpected;
};

class CBaitAngle : public ::testing::TestWithParam<SAngleCase>
{
};

// The bait is a local object that the enemy only points to. CalcBaitAngle reads both rotations and
// changes only the bait's.
TEST_P(CBaitAngle, CarriedBaitSwingsAfterTheCarrier)
{
    const SAngleCase c = GetParam();
    CBaitUnit bait;
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    enemy.mBait = &bait;
    bait.mParams.SetRotation(c.mBait);
    enemy.mParams.SetRotation(c.mEnemy);
    enemy.CalcBaitAngle();
    EXPECT_FLOAT_EQ(c.mExpected, bait.mParams.mRotation);
}

// A bait far off is first brought to 10 degrees from the carrier and then moves 1 degree closer:
// 100 against 0 gives 10, then 9. Across zero, 350 against 10 just steps up to 351. Equal headings
// still step down, 50 to 49.
INSTANTIATE_TEST_SUITE_P(Cases, CBaitAngle,
                         ::testing::Values(SAngleCase{350, 10, 351}, SAngleCase{100, 0, 9}, SAngleCase{0, 100, 91},
                                           SAngleCase{10, 350, 9}, SAngleCase{50, 50, 49}, SAngleCase{40, 50, 41}),
                         [](const auto& info) {
                             return CaseName(info.index, info.param.mBait, info.param.mEnemy, info.param.mExpected);
                         });

TEST_F(CEnemyUnitTest, ToBaitSlowsThenHeadsForThePickUpPoint)
{
    CBaitUnit* bait = AddBait(100, 100, EUNITSTATUS_BAIT_TAKEN);
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    enemy.mStatus = EUNITSTATUS_TO_BAIT;
    enemy.mBait = bait;
    enemy.mSavedTurnFactor = 0.7f;
    enemy.mFrameCount = 0;
    enemy.mFramePeriod = 500;
    // The bait lies 8 units ahead. Think gets the distance to the target as its last two
    // arguments, so the test can bring the enemy nearer without moving it.
    enemy.SetPosition(100.0f, 108.0f);
    enemy.Think(&mContext, 0.0f, 8.0f);
    // At 8 units the enemy only begins to brake; at 4 it counts as arrived, takes its saved turn
    // factor back and aims for the grip point.
    EXPECT_EQ(2, enemy.mSpeedMode);
    EXPECT_EQ(EUNITSTATUS_TO_BAIT, enemy.mStatus);
    enemy.Think(&mContext, 0.0f, 4.0f);
    EXPECT_EQ(EUNITSTATUS_TO_GRIP, enemy.mStatus);
    EXPECT_FLOAT_EQ(0.7f, enemy.mTurnFactor);
    // 24 ahead along the heading (rotation 0 heads to -y).
    EXPECT_FLOAT_EQ(100.0f, enemy.mTargetPos.x);
    // The new target is measured from the enemy's own position, not from the bait's: 108 - 24 =
    // 84.
    EXPECT_FLOAT_EQ(84.0f, enemy.mTargetPos.y);
    EXPECT_EQ(2, enemy.mFrameCount);
}

TEST_F(CEnemyUnitTest, TurnRatePeriodAlternatesSlowAndNormalTurning)
{
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    enemy.mStatus = EUNITSTATUS_TO_BAIT;
    enemy.mTurnFactor = 1.0f;
    // One frame before the period is full. Reaching 500 changes nothing yet; the switch comes with
    // the call that would pass it.
    enemy.mFrameCount = 499;
    enemy.mFramePeriod = 500;
    enemy.Think(&mContext, 300.0f, 0.0f);
    EXPECT_EQ(500, enemy.mFrameCount);
    EXPECT_EQ(1.0f, enemy.mTurnFactor);
    enemy.Think(&mContext, 300.0f, 0.0f);
    EXPECT_EQ(0, enemy.mFrameCount);
    EXPECT_EQ(50, enemy.mFramePeriod);
    // The normal factor is stored here and replaced by a drawn one from 0.1 to 0.3 for the short
    // slow phase of 50 frames.
    EXPECT_EQ(1.0f, enemy.mSavedTurnFactor);
    EXPECT_GE(enemy.mTurnFactor, 0.1f);
    EXPECT_LT(enemy.mTurnFactor, 0.3f);
    // 50 calls bring the counter to 50 and the 51st passes it, which restores the stored factor
    // and the long period.
    for (int i = 0; i < 51; ++i)
        enemy.Think(&mContext, 300.0f, 0.0f);
    EXPECT_EQ(1.0f, enemy.mTurnFactor);
    EXPECT_EQ(500, enemy.mFramePeriod);
    EXPECT_EQ(0, enemy.mFrameCount);
}

TEST_F(CEnemyUnitTest, GripTurnsIntoCarryingTowardAPointOutsideTheField)
{
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    enemy.mStatus = EUNITSTATUS_TO_GRIP;
    enemy.mSpeedMode = 0;
    // 6 units away is still too far to grip; 3 on both axes is close enough.
    enemy.Think(&mContext, 6.0f, 0.0f);
    EXPECT_EQ(EUNITSTATUS_TO_GRIP, enemy.mStatus);
    enemy.Think(&mContext, 3.0f, 3.0f);
    EXPECT_EQ(EUNITSTATUS_CARRY, enemy.mStatus);
    EXPECT_EQ(1, enemy.mSpeedMode);
    // Carrying needs a target beyond an edge, because the theft is complete only when the bait has
    // crossed it.
    const CVector2<float> t = enemy.mTargetPos;
    EXPECT_TRUE(t.x < 0.0f || t.x > 800.0f || t.y < 0.0f || t.y > 600.0f) << t.x << ", " << t.y;
}

TEST_F(CEnemyUnitTest, CarriedBaitFollowsBehindAndLeavesWithTheCarrier)
{
    CBaitUnit* bait = AddBait(100, 100, EUNITSTATUS_BAIT_TAKEN);
    CEnemyUnit enemy(EENEMYTYPE_RUNNER);
    enemy.mStatus = EUNITSTATUS_CARRY;
    enemy.mBait = bait;
    enemy.SetPosition(300.0f, 40.0f);
    enemy.mParams.SetRotation(180.0f); // heading up: the bait hangs below
    enemy.Think(&mContext, 0.0f, 100.0f);
    // The bait hangs 24 units behind the carrier, so with the enemy at y = 40 it is placed at 16,
    // wherever it lay before.
    EXPECT_NEAR(300.0f, bait->mParams.mX, 1e-3);
    EXPECT_NEAR(16.0f, bait->mParams.mY, 1e-3);
    EXPECT_EQ(EUNITSTATUS_CARRY, enemy.mStatus);

    // The drag point crosses the lower edge while the enemy is still inside.
    enemy.SetPosition(300.0f, 20.0f);
    // 20 - 24 puts the bait at -4, outside the field. The bait decides: the carrier at y = 20 is
    // removed together with it and the loss is counted once.
    enemy.Think(&mContext, 0.0f, 100.0f);
    EXPECT_EQ(EUNITSTATUS_REMOVE, bait->mStatus);
    EXPECT_EQ(EUNITSTATUS_REMOVE, enemy.mStatus);
    EXPECT_EQ(1, mContext.mBaitLost);
    // A shot hitting the leaving enemy in the same frame must not bring the lost bait back.
    enemy.Destroy();
    EXPECT_EQ(EUNITSTATUS_REMOVE, bait->mStatus);
}

// A shot enemy gives its reservation back, so that another one can take the bait, and forgets its
// pointer to it.
TEST_F(CEnemyUnitTest, DestroyFreesTheReservedBait)
{
    CBaitUnit* bait = AddBait(100, 100, EUNITSTATUS_BAIT_TAKEN);
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    enemy.mBait = bait;
    enemy.mStatus = EUNITSTATUS_TO_BAIT;
    enemy.Destroy();
    EXPECT_EQ(EUNITSTATUS_BAIT_FREE, bait->mStatus);
    EXPECT_EQ(nullptr, enemy.mBait);
    EXPECT_EQ(EUNITSTATUS_REMOVE, enemy.mStatus);
}

TEST_F(CEnemyUnitTest, HuntFollowsTheChosenPlayerOnlyWhileTheFirstIsActive)
{
    mContext.mPlayerCount = 2;
    mPlayers[0].SetPosition(10, 20);
    mPlayers[1].SetPosition(30, 40);
    // The enemy follows player 1, but the test for activity looks at player 0: while that one is
    // still starting, the target stays at (1, 2).
    mPlayers[0].mStatus = EUNITSTATUS_PLAYER_START;
    CEnemyUnit enemy(EENEMYTYPE_HUNTER);
    enemy.mStatus = EUNITSTATUS_HUNT;
    enemy.mPlayerTarget = 1;
    enemy.mTargetPos = CVector2<float>(1, 2);
    enemy.Think(&mContext, 0, 0);
    EXPECT_EQ(1.0f, enemy.mTargetPos.x);
    mPlayers[0].mStatus = EUNITSTATUS_PLAYER_ACTIVE;
    enemy.Think(&mContext, 0, 0);
    EXPECT_EQ(30.0f, enemy.mTargetPos.x);
    EXPECT_EQ(40.0f, enemy.mTargetPos.y);
    EXPECT_EQ(EUNITSTATUS_HUNT, enemy.mStatus);
}

struct SHuntCase
{
    EEnemyType mType;
    bool mTimesOut;
};

// Takes the parameter through WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in a second copy of that base.
class CEnemyHuntTime : public CEnemyUnitTest, public ::testing::WithParamInterface<SHuntCase>
{
};

TEST_P(CEnemyHuntTime, StealersHuntForAWhileHuntersForGood)
{
    mPlayers[0].mStatus = EUNITSTATUS_PLAYER_ACTIVE;
    CEnemyUnit enemy(GetParam().mType);
    enemy.mStatus = EUNITSTATUS_HUNT;
    // Three calls use up the 3 frames. Grabbers and runners then choose again, while hunters and
    // shooters ignore the counter.
    enemy.mStateCount = 3;
    for (int i = 0; i < 3; ++i)
        enemy.Think(&mContext, 0, 0);
    // The constructor left this at -1; the hunt itself picks a player, and with one player that
    // can only be index 0.
    EXPECT_EQ(0, enemy.mPlayerTarget);
    EXPECT_EQ(GetParam().mTimesOut ? EUNITSTATUS_CHOOSE : EUNITSTATUS_HUNT, enemy.mStatus);
}

INSTANTIATE_TEST_SUITE_P(Cases, CEnemyHuntTime,
                         ::testing::Values(SHuntCase{EENEMYTYPE_GRABBER, true}, SHuntCase{EENEMYTYPE_RUNNER, true},
                                           SHuntCase{EENEMYTYPE_HUNTER, false},
                                           SHuntCase{EENEMYTYPE_SHOOTER, false}),
                         [](const auto& info) { return CaseName(info.index, info.param.mType, info.param.mTimesOut); });

TEST_F(CEnemyUnitTest, RoamEndsAtThePointOrWhenTimeRunsOut)
{
    CEnemyUnit enemy(EENEMYTYPE_HUNTER);
    enemy.mStatus = EUNITSTATUS_ROAM;
    // The first call uses up the last frame and the second one ends the roaming. Further down,
    // arriving within 3 units ends it with 100 frames still left.
    enemy.mStateCount = 1;
    enemy.Think(&mContext, 100, 0);
    EXPECT_EQ(EUNITSTATUS_ROAM, enemy.mStatus);
    enemy.Think(&mContext, 100, 0);
    EXPECT_EQ(EUNITSTATUS_CHOOSE, enemy.mStatus);
    enemy.mStatus = EUNITSTATUS_ROAM;
    enemy.mStateCount = 100;
    enemy.Think(&mContext, 3, 3);
    EXPECT_EQ(EUNITSTATUS_CHOOSE, enemy.mStatus);
}

TEST_F(CEnemyUnitTest, HunterChoosesRoamingOrHuntingAtSpeedSix)
{
    int roams = 0;
    int hunts = 0;
    // The choice is random and not seeded here, so many enemies are tried and the limits below are
    // loose. They ask only that both outcomes occur and that roaming is clearly the more frequent.
    for (int i = 0; i < 200; ++i)
    {
        CEnemyUnit enemy(EENEMYTYPE_HUNTER);
        enemy.Think(&mContext, 0, 0);
        // A hunter gets its full speed at the moment of choosing, with speed mode 0, and skips the
        // gradual climb.
        EXPECT_EQ(6.0f, enemy.mSpeed);
        EXPECT_EQ(0, enemy.mSpeedMode);
        EXPECT_FLOAT_EQ(0.6f, enemy.mTurnFactor);
        if (enemy.mStatus == EUNITSTATUS_ROAM)
        {
            ++roams;
            EXPECT_GE(enemy.mStateCount, 100);
            EXPECT_LE(enemy.mStateCount, 150);
            // Roam points lie on the inner ellipse, inside the field.
            const float ex = (enemy.mTargetPos.x - 400.0f) / 200.0f;
            // The half axes 200 and 150 are a quarter of the field's width and height, so a point
            // on the ellipse gives a sum of 1.
            const float ey = (enemy.mTargetPos.y - 300.0f) / 150.0f;
            EXPECT_NEAR(1.0f, ex * ex + ey * ey, 1e-3);
        }
        else
        {
            EXPECT_EQ(EUNITSTATUS_HUNT, enemy.mStatus);
            ++hunts;
        }
    }
    EXPECT_GT(roams, 150);
    EXPECT_GT(hunts, 5);
}

struct SChooseCase
{
    EEnemyType mType;
    float mTurnFactor;
    float mSpeedFactor;
};

class CEnemyChoose : public CEnemyUnitTest, public ::testing::WithParamInterface<SChooseCase>
{
};

// One Think in the choosing state sets the factors of the enemy's type and reserves the only free
// bait. The shooter goes for bait here as well, with the slowest turning.
TEST_P(CEnemyChoose, StealersGoForFreeBait)
{
    CBaitUnit* bait = AddBait(50, 60, EUNITSTATUS_BAIT_FREE);
    CEnemyUnit enemy(GetParam().mType);
    enemy.Think(&mContext, 0, 0);
    EXPECT_EQ(EUNITSTATUS_TO_BAIT, enemy.mStatus);
    EXPECT_EQ(bait, enemy.mBait);
    EXPECT_FLOAT_EQ(GetParam().mTurnFactor, enemy.mTurnFactor);
    EXPECT_FLOAT_EQ(GetParam().mSpeedFactor, enemy.mSpeedFactor);
}

INSTANTIATE_TEST_SUITE_P(Cases, CEnemyChoose,
                         ::testing::Values(SChooseCase{EENEMYTYPE_GRABBER, 1.0f, 1.0f},
                                           SChooseCase{EENEMYTYPE_SHOOTER, 0.3f, 1.0f},
                                           SChooseCase{EENEMYTYPE_RUNNER, 0.8f, 1.25f}),
                         [](const auto& info) {
                             return CaseName(info.index, info.param.mType, info.param.mTurnFactor, info.param.mSpeedFactor);
                         });

TEST_F(CEnemyUnitTest, ShooterAsksToFireOnlyAlignedInsideAndAfterThePause)
{
    mPlayers[0].mStatus = EUNITSTATUS_PLAYER_ACTIVE;
    mPlayers[0].SetPosition(400.0f, 100.0f);
    struct SCase
    {
        float mY;
        int mPause;
        bool mFires;
    };
    // The player is straight ahead in the three cases. The first enemy is inside the field with no
    // pause left; the second is held back by a pause of 1, the third by standing at y = 700, below
    // 600 no longer.
    const SCase cases[] = {{300.0f, 0, true}, {300.0f, 1, false}, {700.0f, 0, false}};
    for (const SCase& c : cases)
    {
        // Both fields are shared by the shooters and changed by a request, so they are set anew
        // for each case.
        mContext.mShooter = nullptr;
        mContext.mShotPause = c.mPause;
        CEnemyUnit enemy(EENEMYTYPE_SHOOTER);
        enemy.mStatus = EUNITSTATUS_HUNT;
        enemy.mSpeedMode = 0;
        enemy.SetPosition(400.0f, c.mY);
        enemy.mTargetPos = CVector2<float>(400.0f, 100.0f);
        enemy.Run(&mContext);
        EXPECT_EQ(c.mFires ? &enemy : nullptr, mContext.mShooter) << c.mY << " " << c.mPause;
        // A request starts a new pause of 75. Without one the pause keeps its value, which shows
        // that Run does not count it down.
        EXPECT_EQ(c.mFires ? 75 : c.mPause, mContext.mShotPause);
    }
    // Other kinds never ask.
    mContext.mShooter = nullptr;
    mContext.mShotPause = 0;
    CEnemyUnit hunter(EENEMYTYPE_HUNTER);
    hunter.mStatus = EUNITSTATUS_HUNT;
    hunter.SetPosition(400.0f, 300.0f);
    hunter.mTargetPos = CVector2<float>(400.0f, 100.0f);
    hunter.Run(&mContext);
    EXPECT_EQ(nullptr, mContext.mShooter);
}

TEST_F(CEnemyUnitTest, EntryPointsLieOutsideTheFieldOnTheOuterEllipse)
{
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    for (int i = 0; i < 200; ++i)
    {
        float x = 0.0f;
        float y = 0.0f;
        enemy.InitRandomPosition(&mContext, &x, &y);
        EXPECT_TRUE(x < 0.0f || x > 800.0f || y < 0.0f || y > 600.0f) << x << ", " << y;
        // The half axes 600 and 450 are three quarters of the field. A corner gives (400/600)^2 +
        // (300/450)^2 = 0.89, less than 1, so even the corners lie inside the ellipse and its
        // points lie outside the field.
        const float ex = (x - 400.0f) / 600.0f;
        const float ey = (y - 300.0f) / 450.0f;
        EXPECT_NEAR(1.0f, ex * ex + ey * ey, 1e-3);
    }
}

// The whole life of a grabber: it finds the bait, picks it up and carries it off the field.
TEST_F(CEnemyUnitTest, GrabberStealsABaitAndLeavesTheField)
{
    // The enemy starts above the field at y = -100 and gets only a speed and a free bait; the
    // changes of state have to follow from Run alone.
    CBaitUnit* bait = AddBait(400.0f, 300.0f, EUNITSTATUS_BAIT_FREE);
    CEnemyUnit enemy(EENEMYTYPE_GRABBER);
    mContext.mEnemySpeed = 2.5f;
    enemy.SetPosition(400.0f, -100.0f);
    bool carried = false;
    int frames = 0;
    // The frame limit makes a stuck enemy fail the checks below instead of hanging the test.
    while (enemy.mStatus != EUNITSTATUS_REMOVE && frames < 5000)
    {
        enemy.Run(&mContext);
        bait->Run(&mContext);
        // Remembered along the way, because by the end the status has already changed to removed.
        carried = carried || enemy.mStatus == EUNITSTATUS_CARRY;
        ++frames;
    }
    EXPECT_TRUE(carried);
    EXPECT_EQ(EUNITSTATUS_REMOVE, enemy.mStatus);
    EXPECT_EQ(EUNITSTATUS_REMOVE, bait->mStatus);
    EXPECT_EQ(1, mContext.mBaitLost);
    const float bx = bait->mParams.mX;
    const float by = bait->mParams.mY;
    EXPECT_TRUE(bx < 0.0f || bx > 800.0f || by < 0.0f || by > 600.0f) << bx << ", " << by;
}

} // namespace
