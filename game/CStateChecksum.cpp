/*
 * Reduces the game state to one 32-bit sum by running chosen fields through a single
 * CStateChecksum. Each value is mixed into the hash left by those before it, so the order of the
 * calls is part of the result.
 */
#include "game/CStateChecksum.h"

#include "game/CSdlQuorix.h"

void CStateChecksum::AddUnit(const CVectorUnit& unit)
{
    AddInt(unit.mStatus);
    AddFloat(unit.mParams.mX);
    AddFloat(unit.mParams.mY);
    AddFloat(unit.mParams.mRotation);
}

std::uint32_t CSdlQuorix::StateChecksum() const
{
    CStateChecksum sum;
    sum.AddInt(mScore[0]);
    sum.AddInt(mScore[1]);
    sum.AddInt(mGameState);
    sum.AddInt(mLevel);
    sum.AddInt(mContext.mPlayerCount);
    for (const CPlayerUnit& player : mPlayers)
    {
        sum.AddUnit(player);
        sum.AddInt(player.mRespawnCount);
    }
    for (const TUnitList* list : {&mEnemies, &mBaits})
    {
        // The length goes in first, so moving a unit from the end of mEnemies to the start of
        // mBaits changes the sum.
        sum.Add32(static_cast<std::uint32_t>(list->size()));
        for (const CVectorUnit* unit : *list)
            sum.AddUnit(*unit);
    }
    sum.Add32(static_cast<std::uint32_t>(mShots.size()));
    sum.Add32(static_cast<std::uint32_t>(mEnemyShots.size()));
    return sum.mHash;
}
