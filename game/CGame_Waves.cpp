#include <cstdlib>
#include <iostream>

#include "game/CSdlQuorix.h"
#include "support/CException.h"
#include "units/CBaitUnit.h"
#include "units/CEnemyUnit.h"

// Enemies per wave after a restart, in the column order grabbers (enemy1),
// runners (enemy4), hunters (enemy2), shooters (enemy3). After the last row
// the last five repeat for ever.
static const int sLevels[25][4] = {
    {2, 0, 0, 0},  {3, 0, 0, 0},  {4, 0, 0, 1},  {3, 1, 0, 0},  {4, 1, 0, 0},  {0, 0, 5, 5},   {2, 4, 1, 0},
    {4, 1, 1, 0},  {3, 2, 0, 1},  {4, 2, 2, 1},  {0, 2, 6, 8},  {5, 2, 2, 1},  {5, 2, 2, 0},   {6, 2, 2, 1},
    {6, 2, 3, 0},  {0, 0, 8, 8},  {7, 2, 3, 2},  {7, 3, 3, 2},  {8, 3, 3, 2},  {10, 3, 3, 2},  {0, 0, 10, 10},
    {13, 2, 4, 2}, {13, 3, 4, 3}, {14, 3, 4, 4}, {16, 4, 4, 5}};

// The kind and shape of each column of sLevels.
struct SWaveColumn
{
    EEnemyType mType;
    const char* mShape;
    bool mTwoPlayerFactor;
};
static const SWaveColumn sWaveColumns[4] = {{EENEMYTYPE_GRABBER, "enemy1", true},
                                            {EENEMYTYPE_RUNNER, "enemy4", true},
                                            {EENEMYTYPE_HUNTER, "enemy2", false},
                                            {EENEMYTYPE_SHOOTER, "enemy3", false}};

// Ten bait around the centre in rows of 2, 3, 3 and 2 (unscaled half offsets).
static const float sBaitPattern[10][2] = {{-20.0f, -30.0f}, {20.0f, -30.0f}, {-30.0f, -10.0f}, {0.0f, -10.0f},
                                          {30.0f, -10.0f},  {-30.0f, 10.0f}, {0.0f, 10.0f},    {30.0f, 10.0f},
                                          {-20.0f, 30.0f},  {20.0f, 30.0f}};

static const int sLastRow = 24;
static const float sTopEnemySpeed = 6.0f;

void CSdlQuorix::InitEnemies()
{
    LoadShapes();
    NewAttackWave(false);
    InitBait();
    mShapesLoaded = true;
}

void CSdlQuorix::LoadShapes()
{
    try
    {
        // Read once: a restored state may say the first frame is still to come.
        if (mShapes.empty())
            ReadShapes("files/shapes.vsh");
        mPlayers[0].mShape = FindShape("player1");
        mPlayers[1].mShape = FindShape("player2");
        mPlayers[0].mPlayerIndex = 0;
        mPlayers[1].mPlayerIndex = 1;
        for (int d = 0; d < 10; ++d)
        {
            const char name[3] = {'z', static_cast<char>('0' + d), '\0'};
            mDigits[d].mShape = FindShape(name);
        }
        // Bait and enemy shapes are looked up whenever units are made; a file
        // lacking one must fail here, at start, not in some later wave.
        for (const char* name : {"bait", "enemy1", "enemy2", "enemy3", "enemy4"})
            FindShape(name);
        mContext.mPlayers = mPlayers;
        mContext.mBaitList = &mBaits;
    }
    catch (const CException& e)
    {
        // Without its shapes the game cannot run: a start-up failure.
        std::cout << "***** " << (e.mText != nullptr ? e.mText : "") << std::endl;
        std::exit(1);
    }
}

void CSdlQuorix::InitBait()
{
    const float w = mContext.mMaxX - mContext.mMinX;
    const float h = mContext.mMaxY - mContext.mMinY;
    for (const float* point : sBaitPattern)
    {
        CBaitUnit* bait = new CBaitUnit();
        bait->mShape = FindShape("bait");
        bait->SetPosition(w / 2.0f + 2.0f * point[0] * gGlobalScale, h / 2.0f + 2.0f * point[1] * gGlobalScale);
        mBaits.push_back(bait);
    }
}

void CSdlQuorix::NewAttackWave(bool restart)
{
    if (restart)
    {
        mContext.mEnemySpeed = 2.2f;
        ClearList(mEnemies);
        mLevel = 0;
    }
    const float factor = mContext.mPlayerCount == 2 ? 1.5f : 1.0f;
    const int row = mLevel <= sLastRow ? mLevel : 20 + mLevel % 5;
    for (int column = 0; column < 4; ++column)
    {
        const SWaveColumn& kind = sWaveColumns[column];
        int count = sLevels[row][column];
        if (kind.mTwoPlayerFactor)
            count = static_cast<int>(static_cast<float>(count) * factor);
        for (int i = 0; i < count; ++i)
        {
            CEnemyUnit* enemy = new CEnemyUnit(kind.mType);
            enemy->mShape = FindShape(kind.mShape);
            float x = 0.0f;
            float y = 0.0f;
            enemy->InitRandomPosition(&mContext, &x, &y);
            enemy->SetPosition(x, y);
            mEnemies.push_back(enemy);
        }
    }
    if (mContext.mEnemySpeed < sTopEnemySpeed)
        mContext.mEnemySpeed += 0.3f;
    ++mLevel;
    if (mContext.mPlayerCount > 0)
    {
        mLevelZoom = 20.0f;
        mLevelDelay = mLevel == 1 ? 50 : 100;
    }
}
