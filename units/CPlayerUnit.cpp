/*
 * Flies a player's ship from its input flags. Run counts down a respawn, places the ship when its
 * status is START, moves it, and then lets Move turn the flags into rotation and speed, so input
 * affects the path from the next frame on. A ship waiting to respawn is neither moved nor drawn.
 */
#include "units/CPlayerUnit.h"

#include "app/COpenGL.h"

CPlayerUnit::CPlayerUnit()
{
    mStatus = EUNITSTATUS_PLAYER_START;
}

CPlayerUnit::~CPlayerUnit() = default;

void CPlayerUnit::Draw(int /*mode*/)
{
    if (mRespawnCount != 0)
        return;
    CVectorUnit::Draw(0);
}

void CPlayerUnit::Run(SGameContext* ctx)
{
    bool respawned = false;
    if (mRespawnCount != 0)
    {
        --mRespawnCount;
        // A count of 3 skips two frames and respawns in the third, which then goes on as a normal
        // frame.
        if (mRespawnCount != 0)
            return;
        Reset();
        mStatus = EUNITSTATUS_PLAYER_START;
        respawned = true;
    }
    if (mStatus == EUNITSTATUS_PLAYER_START)
    {
        const float w = ctx->mMaxX - ctx->mMinX;
        const float h = ctx->mMaxY - ctx->mMinY;
        SetPosition(w * (mPlayerIndex == 0 ? 0.75f : 0.25f), h * 0.5f);
        mStatus = EUNITSTATUS_PLAYER_ACTIVE;
    }
    mVelocity.x = mParams.mSin * mSpeed;
    mVelocity.y = -mSpeed * mParams.mCos;
    const float oldX = mParams.mX;
    const float oldY = mParams.mY;
    mParams.mX += mVelocity.x;
    mParams.mY += mVelocity.y;
    if (mParams.mX < ctx->mMinX || mParams.mX > ctx->mMaxX || mParams.mY < ctx->mMinY || mParams.mY > ctx->mMaxY)
    {
        mParams.mX = oldX;
        mParams.mY = oldY;
        // The ship stays at its last position inside the field and bounces back at half speed: 4
        // becomes -2.
        mSpeed = -0.5f * mSpeed;
    }
    Move();
    // The ship shows (and gets its hit outline) in the very frame it reappears.
    if (respawned)
        Draw(0);
}

void CPlayerUnit::Reset()
{
    mTurnLeft = false;
    mTurnRight = false;
    mThrust = false;
    mReverse = false;
    mRespawnCount = 0;
    mVelocity = CVector2<float>(0.0f, 0.0f);
    mSpeed = 0.0f;
}

void CPlayerUnit::Move()
{
    if (mTurnLeft)
    {
        // The limit is tested before the growth, so the turn speed can end slightly above 6 (5.9
        // becomes 6.195) and then holds.
        if (mTurnSpeed < 6.0f)
            mTurnSpeed *= 1.05f;
        AddRotation(mTurnSpeed);
    }
    else if (mTurnRight)
    {
        if (mTurnSpeed < 6.0f)
            mTurnSpeed *= 1.05f;
        AddRotation(-mTurnSpeed);
    }
    MoveForward();
}

void CPlayerUnit::MoveForward()
{
    const float g = gGlobalScale;
    const float top = 4.0f * (g + g);
    // Worked out in double and rounded once: a float product differs by one float step at
    // some scales (0.8), and that step would add up along a flight and break replays.
    const float accel = static_cast<float>(0.1 * static_cast<double>(g) * 4.0);
    const float coast = 0.05f * g;
    if (mThrust)
    {
        mSpeed += accel;
        if (mSpeed > top)
            mSpeed = top;
    }
    else if (mReverse)
    {
        mSpeed -= accel;
        if (mSpeed < -top)
            mSpeed = -top;
    }
    else if (mSpeed > 0.0f)
    {
        mSpeed -= coast;
        // Without the stop at zero a coasting ship would flip its speed's sign again and again and
        // never come to rest.
        if (mSpeed < 0.0f)
            mSpeed = 0.0f;
    }
    else if (mSpeed < 0.0f)
    {
        mSpeed += coast;
        if (mSpeed > 0.0f)
            mSpeed = 0.0f;
    }
}
