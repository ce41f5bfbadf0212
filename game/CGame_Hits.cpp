/*
 * Decides who hits whom: players' shots and enemies, enemies and ships, ship and ship, enemy shots
 * and ships. The tests use outlines set by drawing, so the units must have been drawn first. A hit
 * unit is told to Destroy itself but stays in its list for RemoveInactive; a hit ship goes through
 * PlayerExplodes, whose mRespawnCount keeps it out of further hits until it is zero again.
 */
#include <algorithm>

#include "game/CSdlQuorix.h"
#include "units/CEnemyUnit.h"
#include "units/CVectorShot.h"

// These are indices in the order LoadSounds loads its files, so inserting a file there shifts
// them.
static const int sSoundEnemyHit = 0;
static const int sSoundShipHit = 1;
static const int sSoundShot = 2;

static const int sRespawnFrames = 200;
static const int sShotPauseAfterExplosion = 300;
// Enemies closer than this (pixels, not scaled) make the earlier one dodge.
static const float sAvoidDistance = 32.0f;
// The bonus per bait grows with the wave, up to this wave.
static const int sBonusWaveCap = 20;

// Points for a shot enemy, indexed by its EEnemyType.
static int sPointsFor(int type)
{
    static const int sPoints[4] = {5, 8, 12, 9};
    return type >= 0 && type < 4 ? sPoints[type] : 0;
}

bool CSdlQuorix::ShotHit(CVectorUnit* enemy, std::vector<CVector2<float>>* hits)
{
    for (CVectorUnit* unit : mShots)
    {
        const float x = unit->mParams.mX;
        const float y = unit->mParams.mY;
        if (!enemy->Inside(x, y))
            continue;
        CVectorShot* shot = static_cast<CVectorShot*>(unit);
        const int owner = shot->mOwner;
        // The cast to CEnemyUnit holds because DrawEnemies passes bit 1 for mEnemies alone.
        if (owner == 0 || owner == 1)
            mScore[owner] += sPointsFor(static_cast<CEnemyUnit*>(enemy)->mType);
        shot->Destroy();
        enemy->Destroy();
        hits->push_back(CVector2<float>{x, y});
        mSound.PlayWav(sSoundEnemyHit);
        NewDebris(x, y, 1, shot->GetColor(), enemy->mVelocity);
        // Leaving at the first hit gives the points once, even with two shots inside the enemy.
        return true;
    }
    return false;
}

bool CSdlQuorix::TestCrash(CVectorUnit* unit)
{
    bool crashed = false;
    // The loop goes on after a hit, so a unit touching both ships blows up both.
    for (int i = 0; i < mContext.mPlayerCount; ++i)
    {
        CPlayerUnit& player = mPlayers[i];
        if (player.mRespawnCount == 0 && player.Inside(*unit))
        {
            crashed = true;
            PlayerExplodes(i);
            NewDebris(unit->mParams.mX, unit->mParams.mY, 1, unit->GetColor(), unit->mVelocity);
        }
    }
    return crashed;
}

bool CSdlQuorix::TestPlayerCrash()
{
    if (mContext.mPlayerCount != 2 || mPlayers[0].mRespawnCount != 0 || mPlayers[1].mRespawnCount != 0)
        return false;
    if (!mPlayers[0].Inside(mPlayers[1]))
        return false;
    PlayerExplodes(0);
    PlayerExplodes(1);
    return true;
}

void CSdlQuorix::EnemyShotHit()
{
    for (CVectorUnit* shot : mEnemyShots)
    {
        const float x = shot->mParams.mX;
        const float y = shot->mParams.mY;
        for (int i = 0; i < mContext.mPlayerCount; ++i)
        {
            if (mPlayers[i].mRespawnCount == 0 && mPlayers[i].Inside(x, y))
            {
                PlayerExplodes(i);
                shot->Destroy();
            }
        }
    }
}

void CSdlQuorix::TestEnemyShoot()
{
    // Old shots are tested before a new one joins the list, so a fresh shot moves in the next
    // frame's RunUnits before it can hit.
    EnemyShotHit();
    if (mContext.mShooter != nullptr)
    {
        ShotEnemy(mContext.mShooter);
        mContext.mShooter = nullptr;
    }
}

void CSdlQuorix::ShotEnemy(CVectorUnit* enemy)
{
    CVectorShot* shot = new CVectorShot();
    mEnemyShots.push_back(shot);
    shot->SetPosition(enemy->mParams.mX, enemy->mParams.mY);
    shot->mVelocity.x = 8.0f * enemy->mParams.mSin;
    shot->mVelocity.y = -8.0f * enemy->mParams.mCos;
    shot->SetShotColor(1.0f, 0.0f, 0.0f, 1.0f);
    mSound.PlayWav(sSoundShot);
}

void CSdlQuorix::TestAvoid()
{
    for (auto it = mEnemies.begin(); it != mEnemies.end(); ++it)
    {
        CVectorUnit* enemy = *it;
        if (enemy->mStatus == EUNITSTATUS_CARRY)
            continue;
        float closest = sAvoidDistance;
        bool avoided = false;
        // Looking only at later enemies makes just one of a close pair dodge the other. The limit
        // shrinks with each find: distances 20, 25 and 10 leave the enemy at 10 as the target.
        for (auto other = std::next(it); other != mEnemies.end(); ++other)
        {
            const float d = enemy->Distance(*other);
            if (d < closest)
            {
                // Saving again while already avoiding would store EUNITSTATUS_AVOID itself and
                // lose the status to return to.
                if (enemy->mStatus != EUNITSTATUS_AVOID)
                {
                    enemy->mSavedStatus = enemy->mStatus;
                    enemy->mStatus = EUNITSTATUS_AVOID;
                }
                enemy->SetTarget(*other);
                avoided = true;
                closest = d;
            }
        }
        if (!avoided && enemy->mSavedStatus != 0)
        {
            enemy->mStatus = enemy->mSavedStatus;
            enemy->mSavedStatus = 0;
        }
    }
}

void CSdlQuorix::PlayerExplodes(int player)
{
    CPlayerUnit& ship = mPlayers[player];
    ship.mRespawnCount = sRespawnFrames;
    NewDebris(ship.mParams.mX, ship.mParams.mY, 5, ship.GetColor(), ship.mVelocity);
    // This frame has already been cleared, so Draw2DObjects shows the white in the next one.
    mFlash = true;
    mSound.PlayWav(sSoundShipHit);
    mContext.mShotPause = sShotPauseAfterExplosion;
}

void CSdlQuorix::NewDebris(float x, float y, int amount, const float* colour, const CVector2<float>& velocity)
{
    CDebrisUnit* debris = new CDebrisUnit();
    debris->Init(x, static_cast<int>(y), amount, colour, velocity);
    mDebris.push_back(debris);
}

void CSdlQuorix::BonusScore()
{
    // NewAttackWave has not yet raised mLevel, so it still numbers the finished wave: wave 7 with
    // 10 baits gives 70 points, wave 30 counts as 20 and gives 200.
    const int wave = std::min(mLevel, sBonusWaveCap);
    const int baits = static_cast<int>(mBaits.size());
    for (int i = 0; i < mContext.mPlayerCount; ++i)
        mScore[i] += wave * baits;
}
