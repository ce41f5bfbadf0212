#pragma once

#include "game/CSdlQuorix.h"

// The heaviest scene the benchmarks draw: the largest wave of the level table
// (row 24 with the factor 1.5) and both ships bursting into debris clouds of
// factor 5. The caller has set up the players and the game around it.
inline void BurstBothShipsInTheLargestWave(CSdlQuorix& game)
{
    game.mLevel = 24;
    game.ClearList(game.mEnemies);
    game.NewAttackWave(false);
    for (int player = 0; player < 2; ++player)
    {
        game.mPlayers[player].mStatus = EUNITSTATUS_PLAYER_ACTIVE;
        game.mPlayers[player].mRespawnCount = 0;
        game.PlayerExplodes(player);
    }
}
