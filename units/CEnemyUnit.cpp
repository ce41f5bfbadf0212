/*
 * Steers attackers across the field frame by frame and decides what each one goes after. Run turns
 * the unit toward mTargetPos, moves it, derives the next velocity, then lets ChangeSpeed and Think
 * act. In Think, grabbers, shooters and runners try to reserve a bait, drive to it, grip it and
 * carry it out, with hunting a player as the fallback; hunters roam or hunt. A bait's status is
 * the lock between enemies, so a reservation has to end either in Destroy or in the bait leaving
 * the field.
 */
#include "units/CEnemyUnit.h"

#include <cmath>
#include <vector>

#include "app/COpenGL.h"
#include "support/CExactMath.h"
#include "support/CRandom.h"
#include "units/CPlayerUnit.h"

static const double sSpeedUpStep = 0.02;
static const float sSlowDownStep = 0.02f;
static const float sSlowSpeed = 0.8f;
static const float sSlowDownDistance = 10.0f;
static const float sReachedDistance = 5.0f;
static const float sGripDistance = 24.0f;
static const int sNormalTurnPeriod = 500;
static const int sSlowTurnPeriod = 50;
static const int sShotPause = 75;

// CHOOSE makes the first Think pick a goal, but the first Run steers before that, toward the
// initial mTargetPos.
CEnemyUnit::CEnemyUnit(EEnemyType type) : mType(type)
{
    mStatus = EUNITSTATUS_CHOOSE;
    mParams.SetRotation(0.0f);
}

CEnemyUnit::~CEnemyUnit() = default;

void CEnemyUnit::Run(SGameContext* ctx)
{
    const float dx = mParams.mX - mTargetPos.x;
    const float dy = mParams.mY - mTargetPos.y;
    // The heading that points from the target to the enemy, in -180..180.
    const float away = CExactMath::Atan2(dx, -dy) * gDegreesPerRadian;
    // The rotation minus the heading toward the target, the shorter way round.
    float d = (360.0f - away) - (180.0f - mParams.mRotation);
    // The raw difference spans 0..720, so one step of 360 is not always enough for the
    // shorter way: repeat it until the difference lies within half a turn.
    for (int i = 0; i < 2; ++i)
    {
        // With away = -90 and rotation 350, d starts at 620; the two passes bring it to 260 and
        // then to -100.
        if (d > 0.0f)
        {
            if (d > 360.0f - d)
                d = d - 360.0f;
        }
        else if (-d > 360.0f + d)
        {
            d = 360.0f + d;
        }
    }
    const float turn = 2.0f * mTurnFactor;
    // A positive d means the rotation is past the wanted heading and must shrink. AVOID flips the
    // sign, so the same code turns the unit away.
    const float sense = mStatus == EUNITSTATUS_AVOID ? -1.0f : 1.0f;
    if (std::fabs(d) > turn)
    {
        AddRotation(d < 0.0f ? sense * turn : -sense * turn);
    }
    else
    {
        const bool inField = mParams.mX >= ctx->mMinX && mParams.mX <= ctx->mMaxX && mParams.mY >= ctx->mMinY &&
                             mParams.mY <= ctx->mMaxY;
        // A shooter fires only when it faces its target to within one turn step. Setting the pause
        // at once keeps another shooter run later with this context from replacing mShooter.
        if (mType == EENEMYTYPE_SHOOTER && mStatus == EUNITSTATUS_HUNT && inField && ctx->mShotPause <= 0)
        {
            ctx->mShooter = this;
            ctx->mShotPause = sShotPause;
        }
        // The rest is no larger than one step, so a chasing unit lands exactly on the heading
        // instead of swinging around it.
        AddRotation(-sense * d);
    }
    const float g = gGlobalScale;
    // The move uses the velocity computed last frame, so a turn made above reaches the position
    // one frame later.
    mParams.mX += g * mVelocity.x;
    mParams.mY += g * mVelocity.y;
    mVelocity.x = mParams.mSin * mSpeed * mSpeedFactor;
    mVelocity.y = -mSpeed * mParams.mCos * mSpeedFactor;
    ChangeSpeed(ctx);
    Think(ctx, dx, dy);
}

void CEnemyUnit::Think(SGameContext* ctx, float dx, float dy)
{
    const float dist = std::sqrt(dx * dx + dy * dy);
    const float g = gGlobalScale;
    switch (mStatus)
    {
    case EUNITSTATUS_CHOOSE:
        switch (mType)
        {
        case EENEMYTYPE_GRABBER:
            mTurnFactor = 1.0f;
            SearchBait(ctx);
            break;
        case EENEMYTYPE_HUNTER:
        {
            CRandom random;
            const float r = random.Get(0.0f, 10.0f);
            // With an even spread over 0 to 10, about nine draws in ten lead to roaming. A hunter
            // that gets HUNT stays in it, as the countdown there skips its type.
            if (r >= 1.0f)
            {
                mStatus = EUNITSTATUS_ROAM;
                mStateCount = random.GetInt(100, 150);
                InitRandomPositionPlayfield(ctx, &mTargetPos.x, &mTargetPos.y);
            }
            else
            {
                mStatus = EUNITSTATUS_HUNT;
            }
            mSpeed = 6.0f;
            mSpeedMode = 0;
            mTurnFactor = 0.6f;
            break;
        }
        case EENEMYTYPE_SHOOTER:
            // SearchBait sets the status itself, so a shooter takes a free bait first and hunts
            // only when there is none.
            mStatus = EUNITSTATUS_HUNT;
            mSpeed = 2.0f;
            mSpeedMode = 0;
            mTurnFactor = 0.3f;
            SearchBait(ctx);
            break;
        case EENEMYTYPE_RUNNER:
            mTurnFactor = 0.8f;
            // ChangeSpeed limits mSpeed alone and Run applies the factor afterwards: at an enemy
            // speed of 2.2 a runner covers 2.75, before the global scale.
            mSpeedFactor = 1.25f;
            SearchBait(ctx);
            break;
        }
        break;
    case EUNITSTATUS_TO_BAIT:
    {
        if (dist < sSlowDownDistance)
        {
            mSpeedMode = 2;
            if (dist < sReachedDistance)
            {
                // The new target lies straight ahead, so the enemy drives on over the bait. On
                // arrival the bait is already about where CARRY holds it, and it does not jump.
                DirOffset(sGripDistance * g, &mTargetPos);
                mStatus = EUNITSTATUS_TO_GRIP;
                mTurnFactor = mSavedTurnFactor;
            }
        }
        // Normal turning for a long period, then sluggish turning for a short one.
        const int before = mFrameCount;
        mFrameCount += 1;
        // The old count is tested, so a period of 500 ends on the 501st visit. Any factor below 1
        // counts as sluggish, so a runner arriving with 0.8 goes up to 1 first.
        if (before >= mFramePeriod)
        {
            if (mTurnFactor < 1.0f)
            {
                mTurnFactor = 1.0f;
                mFramePeriod = sNormalTurnPeriod;
            }
            else
            {
                CRandom random;
                mSavedTurnFactor = mTurnFactor;
                mTurnFactor = random.Get(0.1f, 0.3f);
                mFramePeriod = sSlowTurnPeriod;
            }
            mFrameCount = 0;
        }
        break;
    }
    case EUNITSTATUS_TO_GRIP:
        if (dist < sReachedDistance)
        {
            mSpeedMode = 1;
            mStatus = EUNITSTATUS_CARRY;
            InitRandomPosition(ctx, &mTargetPos.x, &mTargetPos.y);
        }
        break;
    case EUNITSTATUS_CARRY:
        if (mBait != nullptr)
        {
            CVector2<float> p;
            // The negative offset hangs the bait behind the enemy. The edge test uses the bait's
            // position, so the enemy itself may already be outside while the carry goes on.
            DirOffset(-sGripDistance * g, &p);
            mBait->SetPosition(p.x, p.y);
            CalcBaitAngle();
            if (p.x < ctx->mMinX || p.x > ctx->mMaxX || p.y < ctx->mMinY || p.y > ctx->mMaxY)
            {
                mBait->Destroy();
                // The bait is gone with the enemy: a later Destroy in this frame must not free it again.
                mBait = nullptr;
                mStatus = EUNITSTATUS_REMOVE;
                ctx->mBaitLost = 1;
            }
        }
        break;
    case EUNITSTATUS_HUNT:
    {
        // The player is picked once, while the value is -1, so an enemy does not switch players
        // between frames.
        if (mPlayerTarget == -1)
        {
            CRandom random;
            mPlayerTarget = ctx->mPlayerCount == 2 ? random.GetInt(0, 1) : 0;
        }
        if (ctx->mPlayers == nullptr || ctx->mPlayers[0].mStatus != EUNITSTATUS_PLAYER_ACTIVE)
            break;
        const CPlayerUnit& player = ctx->mPlayers[mPlayerTarget];
        mTargetPos = CVector2<float>(player.mParams.mX, player.mParams.mY);
        if (mType == EENEMYTYPE_HUNTER || mType == EENEMYTYPE_SHOOTER)
            break;
        // Grabbers and runners hunt for a limited time, then return to CHOOSE and look for a bait
        // again.
        mStateCount -= 1;
        if (mStateCount <= 0)
            mStatus = EUNITSTATUS_CHOOSE;
        break;
    }
    case EUNITSTATUS_ROAM:
        mStateCount -= 1;
        // At speed 6 and 1.2 degrees a frame a hunter turns in a wide circle and can keep missing
        // the point; the countdown ends such a walk.
        if (dist < sReachedDistance || mStateCount < 0)
            mStatus = EUNITSTATUS_CHOOSE;
        break;
    default:
        break;
    }
}

void CEnemyUnit::ChangeSpeed(const SGameContext* ctx)
{
    if (mSpeedMode == 1)
    {
        // The sum is formed in double and rounded once (slowing down stays in float): replays
        // depend on every bit of the speed.
        mSpeed = static_cast<float>(static_cast<double>(mSpeed) + sSpeedUpStep);
        // This also cuts a speed that was already above the limit. Mode 0 then holds the speed
        // until Think asks for another change.
        if (!(mSpeed < ctx->mEnemySpeed))
        {
            mSpeed = ctx->mEnemySpeed;
            mSpeedMode = 0;
        }
    }
    else if (mSpeedMode == 2)
    {
        mSpeed -= sSlowDownStep;
        if (mSpeed <= sSlowSpeed)
        {
            mSpeed = sSlowSpeed;
            mSpeedMode = 0;
        }
    }
}

void CEnemyUnit::SearchBait(SGameContext* ctx)
{
    std::vector<CVectorUnit*> baits;
    if (ctx->mBaitList != nullptr)
        baits.assign(ctx->mBaitList->begin(), ctx->mBaitList->end());
    const int n = static_cast<int>(baits.size());
    CRandom random;
    // The search starts anywhere (n itself included) and wraps, so no bait is favoured.
    const int start = random.GetInt(0, n);
    for (int k = 0; k < n; ++k)
    {
        int i = start + k;
        // One subtraction is enough, since i is at most 2n - 1. With n = 3, start 2 visits 2, 0, 1
        // and start 3 visits 0, 1, 2.
        if (i >= n)
            i -= n;
        CVectorUnit* bait = baits[static_cast<std::size_t>(i)];
        if (bait->mStatus == EUNITSTATUS_BAIT_FREE)
        {
            mTargetPos = CVector2<float>(bait->mParams.mX, bait->mParams.mY);
            mStatus = EUNITSTATUS_TO_BAIT;
            mTarget = bait;
            mBait = bait;
            mFrameCount = 0;
            mFramePeriod = sNormalTurnPeriod;
            // Marking the bait here makes the searches of other enemies pass over it.
            bait->mStatus = EUNITSTATUS_BAIT_TAKEN;
            return;
        }
    }
    // Reached when the list is missing, empty or holds no free bait.
    mStatus = EUNITSTATUS_HUNT;
    mStateCount = random.GetInt(100, 500);
}

void CEnemyUnit::CalcBaitAngle()
{
    if (mBait == nullptr)
        return;
    const float a = mBait->mParams.mRotation;
    const float b = mParams.mRotation;
    float diff = 0.0f;
    // diff is the bait's rotation minus the enemy's, the shorter way round: 350 against 10 gives
    // -20, so the bait turns by +1 through 360.
    if (a > b)
    {
        const float d1 = a - b;
        const float d2 = b + 360.0f - a;
        diff = d1 > d2 ? -d2 : d1;
    }
    else
    {
        const float e1 = b - a;
        const float e2 = a + 360.0f - b;
        diff = e1 > e2 ? e2 : -e1;
    }
    if (diff >= 0.0f)
    {
        // A bait more than a quarter turn off first jumps by 90: a diff of 120 drops to 29 in one
        // call.
        if (diff > 90.0f)
            mBait->AddRotation(-90.0f);
        mBait->AddRotation(-1.0f);
    }
    else
    {
        if (diff < -90.0f)
            mBait->AddRotation(90.0f);
        mBait->AddRotation(1.0f);
    }
}

// A random point on the ellipse about the middle of a field whose minimum corner is (0, 0).
static void sEllipsePoint(const SGameContext* ctx, float k, float* x, float* y)
{
    const float hw = (ctx->mMaxX - ctx->mMinX) * 0.5f;
    const float hh = (ctx->mMaxY - ctx->mMinY) * 0.5f;
    CRandom random;
    const float a = random.Get(0.0f, 360.0f);
    const float s = CExactMath::Sin(a / gDegreesPerRadian);
    const float c = CExactMath::Cos(a / gDegreesPerRadian);
    *x = hw + k * hw * s;
    *y = hh + k * hh * c;
}

// Factor 1.5 puts every point outside the field, even on the diagonal, where 1.5 * 0.707 is still
// 1.06 half extents. A carrier heading there therefore has to cross an edge.
void CEnemyUnit::InitRandomPosition(SGameContext* ctx, float* x, float* y)
{
    sEllipsePoint(ctx, 1.5f, x, y);
}

// Factor 0.5 keeps roam points away from the edges: a field 800 wide gives x from 200 to 600.
void CEnemyUnit::InitRandomPositionPlayfield(SGameContext* ctx, float* x, float* y)
{
    sEllipsePoint(ctx, 0.5f, x, y);
}

void CEnemyUnit::Destroy()
{
    if (mBait != nullptr)
    {
        // Without this the bait would stay TAKEN and no later search could pick it.
        mBait->mStatus = EUNITSTATUS_BAIT_FREE;
        mBait = nullptr;
    }
    CVectorUnit::Destroy();
}

void CEnemyUnit::SetTarget(const CVectorUnit* unit)
{
    mTarget = unit;
}
