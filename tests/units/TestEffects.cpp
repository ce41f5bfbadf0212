/*
 * Checks the pulsing bait, the flying shot, the explosion and the debris cloud by setting their
 * public fields, calling Run or Advance, and reading the fields back. Two pieces of global state
 * matter: gGlobalScale, which CScaleGuard changes for one scope, and the random generator shared
 * by the units and the tests. Where exact random values are wanted, a test seeds the generator,
 * makes the draws itself, seeds again with the same number and lets the unit draw. That works only
 * while both sides draw in the same order; the other tests check ranges or overwrite the drawn
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "tests/common/CaseName.h"
#include "app/COpenGL.h"
#include "support/CRandom.h"
#include "units/CBaitUnit.h"
#include "units/CDebrisUnit.h"
#include "units/CExplosion.h"
#include "units/CVectorShot.h"

namespace
{

// Sets the global display scale and puts the old value back when the scope ends, also when an
// ASSERT leaves the test early. Without it a changed scale would leak into later tests.
class CScaleGuard
{
public:
    explicit CScaleGuard(float scale) : mSaved(gGlobalScale) { gGlobalScale = scale; }
    ~CScaleGuard() { gGlobalScale = mSaved; }

private:
    float mSaved;
};

TEST(BaitUnit, DrawsPhaseAndStepInThatOrderAndLiesFree)
{
    CRandom::Seed(17);
    CRandom random;
    // The draws must stay in this order, phase before step, because the constructor is expected to
    // use up the same two numbers after the second seeding.
    const float phase = random.Get(0.0f, 360.0f);
    const float step = random.Get(45.0f, 50.0f);
    CRandom::Seed(17);
    const CBaitUnit bait;
    EXPECT_EQ(phase, bait.mPhase);
    EXPECT_EQ(step, bait.mPhaseStep);
    EXPECT_EQ(EUNITSTATUS_BAIT_FREE, bait.mStatus);
}

struct SPulseCase
{
    float mPhase;
    float mStep;
    float mExpectedPhase;
};

class CBaitPulse : public ::testing::TestWithParam<SPulseCase>
{
};

// Run adds the step to the phase first and then takes the scale from the new phase: 1 plus a
// thirteenth of its sine, so the size swings about 7.7 percent either way.
TEST_P(CBaitPulse, ScaleFollowsTheSineOfThePhase)
{
    const SPulseCase c = GetParam();
    CBaitUnit bait;
    bait.mPhase = c.mPhase;
    bait.mPhaseStep = c.mStep;
    bait.Run(nullptr);
    EXPECT_FLOAT_EQ(c.mExpectedPhase, bait.mPhase);
    EXPECT_NEAR(std::sin(c.mExpectedPhase * 3.14159265 / 180.0) / 13.0 + 1.0, bait.mParams.mScale, 1e-5);
}

// 355 + 47 = 402 wraps to 42, but 313 + 47 = 360 stays 360: the phase wraps only above 360.
INSTANTIATE_TEST_SUITE_P(Cases, CBaitPulse,
                         ::testing::Values(SPulseCase{355, 47, 42}, SPulseCase{90, 0, 90}, SPulseCase{313, 47, 360},
                                           SPulseCase{0, 45, 45}),
                         [](const auto& info) {
                             return CaseName(info.index, info.param.mPhase, info.param.mStep, info.param.mExpectedPhase);
                         });

struct SShotCase
{
    float mStartX;
    float mVelocityX;
    float mScale;
    float mExpectedX;
    bool mRemoved;
};

class CShotFlight : public ::testing::TestWithParam<SShotCase>
{
};

// One Run moves the shot by its velocity times the global scale and then tests the new position
// against the field.
TEST_P(CShotFlight, LeavesThePlayfieldOnlyPastItsEdges)
{
    const SShotCase c = GetParam();
    const CScaleGuard scale(c.mScale);
    SGameContext ctx;
    ctx.mMaxX = 800.0f;
    ctx.mMaxY = 600.0f;
    CVectorShot shot;
    shot.SetPosition(c.mStartX, 300.0f);
    shot.mVelocity = CVector2<float>(c.mVelocityX, 0.0f);
    shot.Run(&ctx);
    EXPECT_FLOAT_EQ(c.mExpectedX, shot.mParams.mX);
    EXPECT_EQ(c.mRemoved ? EUNITSTATUS_REMOVE : EUNITSTATUS_NONE, shot.mStatus);
}

// 795 + 20 * 0.625 = 807.5 is past 800 and removes the shot. Landing exactly on 800 or on 0 keeps
// it, so the edges belong to the field.
INSTANTIATE_TEST_SUITE_P(Cases, CShotFlight,
                         ::testing::Values(SShotCase{795.0f, 20.0f, 0.625f, 807.5f, true},
                                           SShotCase{790.0f, 10.0f, 1.0f, 800.0f, false},
                                           SShotCase{5.0f, -8.0f, 1.0f, -3.0f, true},
                                           SShotCase{8.0f, -8.0f, 1.0f, 0.0f, false}),
                         [](const auto& info) {
                             return CaseName(info.index, info.param.mStartX, info.param.mVelocityX, info.param.mScale, info.param.mExpectedX, info.param.mRemoved);
                         });

// Same rule on the y axis: 590 + 20 passes the upper limit of 600, and 10 - 20 falls below 0.
TEST(VectorShot, FliesUpAndDownOutOfTheField)
{
    SGameContext ctx;
    ctx.mMaxX = 800.0f;
    ctx.mMaxY = 600.0f;
    CVectorShot shot;
    shot.SetPosition(400.0f, 590.0f);
    shot.mVelocity = CVector2<float>(0.0f, 20.0f);
    shot.Run(&ctx);
    EXPECT_EQ(EUNITSTATUS_REMOVE, shot.mStatus);
    CVectorShot down;
    down.SetPosition(400.0f, 10.0f);
    down.mVelocity = CVector2<float>(0.0f, -20.0f);
    down.Run(&ctx);
    EXPECT_EQ(EUNITSTATUS_REMOVE, down.mStatus);
}

TEST(Explosion, InitDrawsRaysOfScaledLength)
{
    const CScaleGuard scale(0.5f);
    CExplosion explosion;
    explosion.Init(100.0f, 200.0f);
    EXPECT_EQ(100.0f, explosion.mParams.mCenterX);
    EXPECT_EQ(200.0f, explosion.mParams.mCenterY);
    EXPECT_GE(explosion.mRayCount, 40);
    EXPECT_LE(explosion.mRayCount, 50);
    for (int i = 0; i < explosion.mRayCount; ++i)
    {
        const float len = std::hypot(explosion.mRays[i].x, explosion.mRays[i].y);
        EXPECT_GE(len, 49.99f);
        EXPECT_LE(len, 100.01f);
    }
}

TEST(Explosion, GrowsShrinksAndEndsOnTheEighteenthStep)
{
    CExplosion explosion;
    explosion.Init(0.0f, 0.0f);
    // With the centre at (0, 0) the length of a point is the grown length of its ray, so ray 0 can
    // be followed as a fraction of its full length.
    const float fullLength = std::hypot(explosion.mRays[0].x, explosion.mRays[0].y);
    float longest = 0.0f;
    std::vector<CVector2<float>> seventeenth;
    for (int i = 1; i <= 17; ++i)
    {
        explosion.Advance();
        ASSERT_EQ(EUNITSTATUS_NONE, explosion.mStatus) << i;
        ASSERT_EQ(static_cast<std::size_t>(explosion.mRayCount), explosion.mPoints.size());
        const float len = std::hypot(explosion.mPoints[0].x, explosion.mPoints[0].y);
        if (i == 1)
        {
            // The fractions fit a half sine wave in steps of about 10.3 degrees: sin(10.3) is
            // 0.1788, the 17th step at 175.1 degrees gives 0.085, and the 18th would pass 180.
            EXPECT_NEAR(0.1788f * fullLength, len, 0.01f * fullLength);
        }
        longest = std::max(longest, len);
        seventeenth = explosion.mPoints;
    }
    EXPECT_NEAR(fullLength, longest, 0.01f * fullLength);
    EXPECT_NEAR(0.085f * fullLength, std::hypot(seventeenth[0].x, seventeenth[0].y), 0.01f * fullLength);
    // The 18th step only changes the status; the points stay as the 17th left them.
    explosion.Advance();
    EXPECT_EQ(EUNITSTATUS_REMOVE, explosion.mStatus);
    ASSERT_EQ(seventeenth.size(), explosion.mPoints.size());
    EXPECT_EQ(seventeenth[0].x, explosion.mPoints[0].x);
}

TEST(Debris, CountsScaleWithTheFactorAndGreyWithoutColour)
{
    for (int i = 0; i < 10; ++i)
    {
        CDebrisUnit cloud;
        cloud.Init(10.7f, 20, 5, nullptr, CVector2<float>(0.0f, 0.0f));
        // The particle count is a draw from 100 to 255 times the factor, here 5: 500 to 1275 and a
        // multiple of 5. The scrap count comes to 10 to 20 per unit of the factor.
        EXPECT_GE(cloud.mDebrisCount, 500);
        EXPECT_LE(cloud.mDebrisCount, 1275);
        EXPECT_EQ(0, cloud.mDebrisCount % 5);
        EXPECT_GE(cloud.mScrapCount, 50);
        EXPECT_LE(cloud.mScrapCount, 100);
        // With a null colour the cloud falls back to grey 0.7, and the scraps take the same
        // colour.
        EXPECT_FLOAT_EQ(0.7f, cloud.mColor[0]);
        EXPECT_FLOAT_EQ(0.7f, cloud.mColor[2]);
        EXPECT_EQ(cloud.mColor, cloud.mScrap[0].mColor);
        // The start keeps its fraction: 10.7 must not be cut to 10.
        EXPECT_FLOAT_EQ(10.7f, cloud.mDebris[0].mPos.x);
        EXPECT_FLOAT_EQ(20.0f, cloud.mDebris[0].mPos.y);
    }
}

TEST(Debris, DrawsRandomNumbersInTheGivenOrder)
{
    const CScaleGuard scale(0.5f);
    const CVector2<float> velocity(2.0f, -4.0f);
    CRandom::Seed(99);
    CRandom r;
    // Replays the start of Init: the count, then angle, speed and life of the first particle.
    // Another draw in between or a changed order would shift the later values.
    const int count = r.GetInt(100, 255) * 1;
    const float a = r.Get(0.0f, 360.0f);
    const float sp = r.Get(0.0f, 10.0f) * 0.5f;
    const int life = r.GetInt(100, 200);
    // 57.29577951 is degrees per radian. The cloud's own velocity is scaled as well and adds 0.5 *
    // 2 = 1 here and 0.5 * -4 = -2 below.
    const float vx = std::cos(a / 57.29577951f) * sp + 0.5f * velocity.x;
    const float vy = std::sin(a / 57.29577951f) * sp + 0.5f * velocity.y;
    static const float sRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    CRandom::Seed(99);
    CDebrisUnit cloud;
    cloud.Init(0.0f, 0, 1, sRed, velocity);
    ASSERT_EQ(count, cloud.mDebrisCount);
    EXPECT_EQ(life, cloud.mDebris[0].mLife);
    EXPECT_FLOAT_EQ(vx, cloud.mDebris[0].mVel.x);
    EXPECT_FLOAT_EQ(vy, cloud.mDebris[0].mVel.y);
    EXPECT_EQ(1.0f, cloud.mColor[0]);
    EXPECT_EQ(0.0f, cloud.mColor[1]);
    // Scrap corners lie 4 to 8 scaled units from the centre on each axis.
    for (int i = 0; i < cloud.mScrapCount; ++i)
    {
        for (const CVector2<float>& c : cloud.mScrap[i].mCorner)
        {
            // 4 to 8 units at scale 0.5 give 2 to 4; fabs is needed because corners may lie on
            // either side of the centre.
            EXPECT_GE(std::fabs(c.x), 2.0f);
            EXPECT_LE(std::fabs(c.x), 4.0f);
            EXPECT_GE(std::fabs(c.y), 2.0f);
            EXPECT_LE(std::fabs(c.y), 4.0f);
        }
        EXPECT_GE(cloud.mScrap[i].mSpin, -10.0f);
        EXPECT_LT(cloud.mScrap[i].mSpin, 10.0f);
    }
}

// The factor multiplies the counts, so 0 gives no particles and the first Advance already reports
// the end.
TEST(Debris, FactorZeroIsEmptyAndEndsAtOnce)
{
    CDebrisUnit cloud;
    cloud.Init(1.0f, 1, 0, nullptr, CVector2<float>());
    EXPECT_EQ(0, cloud.mDebrisCount);
    EXPECT_EQ(0, cloud.mScrapCount);
    EXPECT_FALSE(cloud.Advance());
}

TEST(Debris, ParticlesLiveTheirFramesAndFadeToZero)
{
    CDebrisUnit cloud;
    cloud.Init(0.0f, 0, 1, nullptr, CVector2<float>());
    // The drawn lives are cleared so that one particle with 1 frame and one scrap with 3 alone
    // decide when the cloud ends.
    for (int i = 0; i < cloud.mDebrisCount; ++i)
        cloud.mDebris[i].mLife = 0;
    cloud.mDebris[0].mLife = 1;
    for (int i = 0; i < cloud.mScrapCount; ++i)
        cloud.mScrap[i].mLife = 0;
    cloud.mScrap[0].mLife = 3;
    const CVector2<float> v0 = cloud.mScrap[0].mVel;
    const float spin0 = cloud.mScrap[0].mSpin;

    EXPECT_TRUE(cloud.Advance());
    EXPECT_EQ(0, cloud.mDebris[0].mLife);
    // The scrap has 3 - 1 = 2 frames left and the alpha is that number over 256. Its speed and
    // spin also lose 2 and 1.5 percent in the frame.
    EXPECT_FLOAT_EQ(2.0f / 256.0f, cloud.mColor[3]);
    EXPECT_FLOAT_EQ(v0.x * 0.98f, cloud.mScrap[0].mVel.x);
    EXPECT_FLOAT_EQ(spin0 * 0.985f, cloud.mScrap[0].mSpin);
    EXPECT_TRUE(cloud.Advance());
    EXPECT_TRUE(cloud.Advance());
    EXPECT_FLOAT_EQ(0.0f, cloud.mColor[3]);
    // Advance still returns true in the frame that uses up the last life, so 3 frames give three
    // true results and the fourth call gives false.
    EXPECT_FALSE(cloud.Advance());
}

// The number of true results equals the longest life in the cloud. Lives are drawn from 100 to
// 200, which bounds the loop.
TEST(Debris, WholeCloudBurnsOutWithinItsLongestLife)
{
    CDebrisUnit cloud;
    cloud.Init(0.0f, 0, 2, nullptr, CVector2<float>(1.0f, 1.0f));
    int calls = 0;
    while (cloud.Advance())
        ++calls;
    EXPECT_GE(calls, 100);
    EXPECT_LE(calls, 200);
}

} // namespace
