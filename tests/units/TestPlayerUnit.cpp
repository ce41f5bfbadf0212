/*
 * Drives a player ship frame by frame and compares its speed, heading, position and status with
 * values worked out by hand. Speed tests call MoveForward and turning tests call Move, while Run
 * is used where edges, respawn or start placement matter, since it takes the field size from an
 * SGameContext. Steps and top speed depend on the global gGlobalScale, so tests that change it put
 * the old value back for those that follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

#include "tests/common/CaseName.h"
#include "app/COpenGL.h"
#include "units/CPlayerUnit.h"

namespace
{

class CPlayerUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old scale must be saved before it is overwritten, or TearDown would restore 1.0
        // instead of the value found.
        mSavedScale = gGlobalScale;
        gGlobalScale = 1.0f;
        mContext.mMaxX = 800.0f;
        mContext.mMaxY = 600.0f;
    }
    void TearDown() override { gGlobalScale = mSavedScale; }

    SGameContext mContext;
    CPlayerUnit mPlayer;
    float mSavedScale = 1.0f;
};

TEST_F(CPlayerUnitTest, ThrustReachesTopSpeedAfterTwentyFramesAndStays)
{
    mPlayer.mThrust = true;
    // At scale 1 a frame adds 0.1 * 1 * 4 = 0.4, so 20 frames give 8. Frames 1 to 19 must stay
    // below that, and the five frames after the 20th show that the speed is held there.
    for (int i = 1; i <= 25; ++i)
    {
        mPlayer.MoveForward();
        if (i < 20)
        {
            EXPECT_LT(mPlayer.mSpeed, 8.0f) << i;
        }
    }
    EXPECT_FLOAT_EQ(8.0f, mPlayer.mSpeed);
}

TEST_F(CPlayerUnitTest, TopSpeedAndStepsFollowTheDisplayScale)
{
    // Halving the scale halves both numbers: the step becomes 0.2 and the top speed 4. The 31
    // reverse frames are more than the 20 needed to reach -4.
    gGlobalScale = 0.5f;
    mPlayer.mReverse = true;
    mPlayer.MoveForward();
    EXPECT_FLOAT_EQ(-0.2f, mPlayer.mSpeed);
    for (int i = 0; i < 30; ++i)
        mPlayer.MoveForward();
    EXPECT_FLOAT_EQ(-4.0f, mPlayer.mSpeed);
    // Thrust wins over reverse.
    mPlayer.mThrust = true;
    // mReverse is still set here, so the change from -4 to -3.8 shows that one thrust step was
    // applied and no reverse step.
    mPlayer.MoveForward();
    EXPECT_FLOAT_EQ(-3.8f, mPlayer.mSpeed);
}

// One frame of thrust or reverse at the display scale of each window size: the step
// is 0.1 * g * 4 worked out in double and rounded to float once, then added in float.
// At 0.8 (a 1024 x 768 window) a float-only product lands one float step too high.
struct SThrustCase
{
    float mScale;
    bool mThrust;
};

// Saves and restores the scale only; each test sets it from its own case.
class CPlayerThrustStep : public ::testing::TestWithParam<SThrustCase>
{
protected:
    void SetUp() override { mSavedScale = gGlobalScale; }
    void TearDown() override { gGlobalScale = mSavedScale; }
    float mSavedScale = 1.0f;
};

TEST_P(CPlayerThrustStep, OneFrameChangesTheSpeedByTheOnceRoundedStep)
{
    const SThrustCase c = GetParam();
    gGlobalScale = c.mScale;
    const float step = static_cast<float>(0.1 * static_cast<double>(c.mScale) * 4);
    CPlayerUnit player;
    player.mThrust = c.mThrust;
    // Exactly one of the two keys is held, so a reverse case must mirror the thrust case with the
    // sign changed.
    player.mReverse = !c.mThrust;
    player.MoveForward();
    const float expected = c.mThrust ? step : -step;
    // The comparison is exact because EXPECT_FLOAT_EQ accepts a difference of a few float steps
    // and would miss the one-step error this test looks for. Nine digits are enough to tell any
    // two floats apart in the message.
    EXPECT_EQ(expected, player.mSpeed) << std::setprecision(9) << "scale " << c.mScale
                                       << (c.mThrust ? " thrust: " : " reverse: ") << expected << " expected, "
                                       << player.mSpeed << " got";
}

TEST_P(CPlayerThrustStep, TwentyFramesReachTheTopSpeedExactly)
{
    const SThrustCase c = GetParam();
    gGlobalScale = c.mScale;
    const float top = 4.0f * (c.mScale + c.mScale);
    CPlayerUnit player;
    player.mThrust = c.mThrust;
    player.mReverse = !c.mThrust;
    // At scale 0.8 the step is 0.32 and the top 6.4, so 19 frames give about 6.08. The 20th must
    // land on the top exactly, with no rounding left over from the repeated float additions.
    for (int i = 0; i < 19; ++i)
        player.MoveForward();
    EXPECT_LT(std::fabs(player.mSpeed), top) << "scale " << c.mScale;
    player.MoveForward();
    EXPECT_EQ(c.mThrust ? top : -top, player.mSpeed) << "scale " << c.mScale;
}

// 800 x 600, 1024 x 768, 1280 wide and up, and -scale2.
INSTANTIATE_TEST_SUITE_P(WindowScales, CPlayerThrustStep,
                         ::testing::Values(SThrustCase{0.625f, true}, SThrustCase{0.625f, false},
                                           SThrustCase{0.8f, true}, SThrustCase{0.8f, false},
                                           SThrustCase{1.0f, true}, SThrustCase{1.0f, false},
                                           SThrustCase{0.5f, true}, SThrustCase{0.5f, false}),
                         [](const auto& info) { return CaseName(info.index, info.param.mScale, info.param.mThrust); });

// One frame without keys at scale 1 takes 0.05 off the size of the speed, so 1.0 becomes 0.95. A
// speed of 0.03 is smaller than that step and must end at 0, not at -0.02.
struct SCoastCase
{
    float mStart;
    float mEnd;
};

class CPlayerCoast : public ::testing::TestWithParam<SCoastCase>
{
};

TEST_P(CPlayerCoast, CoastsTowardZeroWithoutOvershoot)
{
    const float saved = gGlobalScale;
    gGlobalScale = 1.0f;
    CPlayerUnit player;
    player.mSpeed = GetParam().mStart;
    player.MoveForward();
    EXPECT_FLOAT_EQ(GetParam().mEnd, player.mSpeed);
    // There is no TearDown here, so the scale is restored by hand. EXPECT_FLOAT_EQ lets the test
    // go on after a mismatch, so this line is still reached.
    gGlobalScale = saved;
}

INSTANTIATE_TEST_SUITE_P(Cases, CPlayerCoast,
                         ::testing::Values(SCoastCase{0.03f, 0.0f}, SCoastCase{-0.03f, 0.0f}, SCoastCase{1.0f, 0.95f},
                                           SCoastCase{-1.0f, -0.95f}, SCoastCase{0.0f, 0.0f}),
                         [](const auto& info) { return CaseName(info.index, info.param.mStart, info.param.mEnd); });

TEST_F(CPlayerUnitTest, CoastsToAStopFromTopSpeedIn160Frames)
{
    mPlayer.mSpeed = 8.0f;
    int frames = 0;
    // 8 / 0.05 gives 160 frames, with one frame of slack for float rounding. The limit of 1000
    // ends the loop if the ship never stops.
    while (mPlayer.mSpeed > 0.0f && frames < 1000)
    {
        mPlayer.MoveForward();
        ++frames;
    }
    EXPECT_NEAR(160, frames, 1);
}

TEST_F(CPlayerUnitTest, BouncesOffTheEdgeAtHalfSpeedAndStillObeysTheKeys)
{
    mPlayer.mStatus = EUNITSTATUS_PLAYER_ACTIVE;
    mPlayer.SetPosition(799.0f, 300.0f);
    // Heading 90 points toward larger x, so the move would go from 799 to 807, past the edge at
    // 800. The ship keeps its old position and its speed turns from 8 to -4.
    mPlayer.mParams.SetRotation(90.0f);
    mPlayer.mSpeed = 8.0f;
    mPlayer.mThrust = true;
    mPlayer.Run(&mContext);
    EXPECT_FLOAT_EQ(799.0f, mPlayer.mParams.mX);
    EXPECT_FLOAT_EQ(300.0f, mPlayer.mParams.mY);
    // -4 from the bounce, then one frame of thrust.
    EXPECT_FLOAT_EQ(-3.6f, mPlayer.mSpeed);
    // The velocity still holds the 8 of the attempted move; the bounce shows in mSpeed first, and
    // the next Run carries the ship back inside.
    EXPECT_NEAR(8.0f, mPlayer.mVelocity.x, 1e-5);
    mPlayer.Run(&mContext);
    EXPECT_LT(mPlayer.mParams.mX, 799.0f);
}

TEST_F(CPlayerUnitTest, RespawnCountdownFreezesThenResetsAndPlacesInOneFrame)
{
    mPlayer.mStatus = EUNITSTATUS_PLAYER_ACTIVE;
    mPlayer.SetPosition(10.0f, 20.0f);
    mPlayer.mSpeed = 5.0f;
    mPlayer.mThrust = true;
    mPlayer.mRespawnCount = 5;
    // Four frames take the count from 5 to 1. Position and speed stay as they were although thrust
    // is held.
    for (int i = 0; i < 4; ++i)
        mPlayer.Run(&mContext);
    EXPECT_EQ(1, mPlayer.mRespawnCount);
    EXPECT_FLOAT_EQ(10.0f, mPlayer.mParams.mX);
    EXPECT_FLOAT_EQ(5.0f, mPlayer.mSpeed);
    // The fifth frame brings the count to 0, clears speed and keys, and places the ship at the
    // start point of index 0, all within the same call.
    mPlayer.Run(&mContext);
    EXPECT_EQ(0, mPlayer.mRespawnCount);
    EXPECT_EQ(EUNITSTATUS_PLAYER_ACTIVE, mPlayer.mStatus);
    EXPECT_FLOAT_EQ(600.0f, mPlayer.mParams.mX);
    EXPECT_FLOAT_EQ(300.0f, mPlayer.mParams.mY);
    EXPECT_FLOAT_EQ(0.0f, mPlayer.mSpeed);
    EXPECT_FALSE(mPlayer.mThrust);
}

struct SStartCase
{
    int mIndex;
    float mX;
    float mY;
};

class CPlayerStart : public ::testing::TestWithParam<SStartCase>
{
};

TEST_P(CPlayerStart, WaitingShipIsPlacedAtItsStartPoint)
{
    SGameContext ctx;
    ctx.mMaxX = 800.0f;
    ctx.mMaxY = 600.0f;
    CPlayerUnit player;
    player.mPlayerIndex = GetParam().mIndex;
    player.mParams.SetRotation(45.0f);
    // Run places only a waiting ship, so the test stops here if a new unit has another status.
    ASSERT_EQ(EUNITSTATUS_PLAYER_START, player.mStatus);
    player.Run(&ctx);
    EXPECT_EQ(EUNITSTATUS_PLAYER_ACTIVE, player.mStatus);
    EXPECT_FLOAT_EQ(GetParam().mX, player.mParams.mX);
    EXPECT_FLOAT_EQ(GetParam().mY, player.mParams.mY);
    // Placing the ship leaves its heading alone.
    EXPECT_FLOAT_EQ(45.0f, player.mParams.mRotation);
}

// On the 800 x 600 field, index 0 starts at three quarters of the width and index 1 at one
// quarter, both at half the height.
INSTANTIATE_TEST_SUITE_P(Cases, CPlayerStart,
                         ::testing::Values(SStartCase{0, 600, 300}, SStartCase{1, 200, 300}),
                         [](const auto& info) {
                             return CaseName(info.index, info.param.mIndex, info.param.mX, info.param.mY);
                         });

TEST_F(CPlayerUnitTest, TurnSpeedGrowsWhileBelowSixAndThenHolds)
{
    mPlayer.mTurnLeft = true;
    mPlayer.mTurnSpeed = 0.9f;
    mPlayer.Move();
    // The turn speed grows by 5 percent before it is applied: 0.9 * 1.05 = 0.945 in the first
    // frame, then 0.945 * 1.05 = 0.99225 in the second.
    EXPECT_FLOAT_EQ(0.945f, mPlayer.mParams.mRotation);
    mPlayer.Move();
    EXPECT_FLOAT_EQ(0.945f + 0.99225f, mPlayer.mParams.mRotation);
    for (int i = 0; i < 60; ++i)
        mPlayer.Move();
    // Growth stops once the speed is no longer below 6, so the last step can overshoot, but by
    // less than 6 * 1.05 = 6.3.
    EXPECT_GE(mPlayer.mTurnSpeed, 6.0f);
    EXPECT_LT(mPlayer.mTurnSpeed, 6.3f);
    const float held = mPlayer.mTurnSpeed;
    mPlayer.Move();
    EXPECT_EQ(held, mPlayer.mTurnSpeed);

    // Turning right subtracts and wraps below zero.
    CPlayerUnit right;
    right.mTurnRight = true;
    right.mTurnSpeed = 0.9f;
    right.Move();
    EXPECT_FLOAT_EQ(360.0f - 0.945f, right.mParams.mRotation);
}

TEST_F(CPlayerUnitTest, ResetKeepsTheStatus)
{
    // A new unit waits in EUNITSTATUS_PLAYER_START, so a different status is set to reveal a Reset
    // that touches it.
    mPlayer.mStatus = EUNITSTATUS_PLAYER_ACTIVE;
    mPlayer.mTurnLeft = mPlayer.mTurnRight = mPlayer.mThrust = mPlayer.mReverse = true;
    mPlayer.mRespawnCount = 3;
    mPlayer.mVelocity = CVector2<float>(1, 2);
    mPlayer.mSpeed = 4;
    mPlayer.Reset();
    EXPECT_EQ(EUNITSTATUS_PLAYER_ACTIVE, mPlayer.mStatus);
    EXPECT_FALSE(mPlayer.mTurnLeft || mPlayer.mTurnRight || mPlayer.mThrust || mPlayer.mReverse);
    EXPECT_EQ(0, mPlayer.mRespawnCount);
    EXPECT_EQ(0.0f, mPlayer.mVelocity.x);
    EXPECT_EQ(0.0f, mPlayer.mSpeed);
}

} // namespace
