/*
 * Draws units, debris, scores and the level number, and settles hits on the way. DrawUnitList
 * draws a unit and at once asks ShotHit and TestCrash about it; DrawEnemies deletes the units
 * marked for removal after the lists have been walked. The numbers share the ten digit shapes in
 * mDigits, so code that changes a digit's scale has to put it back.
 */
#include <SDL_opengl.h>
#include <sstream>

#include "game/CSdlQuorix.h"
#include "units/CExplosion.h"

// Colours of the two players' scores.
static const float GruenColor[4] = {0.0f, 0.5f, 0.0f, 0.5f}; // NOLINT(readability-identifier-naming): the game's own name
static const float BlauColor[4] = {0.3f, 0.3f, 0.6f, 0.5f};  // NOLINT(readability-identifier-naming): the game's own name

// The level number's colour: its alpha follows the zoom. The digit shapes keep
// a pointer to it until their next drawing, so it lives at file scope.
static float sLevelColour[4] = {1.0f, 1.0f, 0.2f, 1.0f};

static const float sUnitColour[4] = {0.5f, 0.5f, 0.52f, 1.0f};
static const float sEnemyShotColour[4] = {1.0f, 0.5f, 0.5f, 1.0f};
static const float sDigitPointAlpha = 0.6f;

// The decimal digit of value's last place; a negative value gives the digit of
// its magnitude, so the digit table is never indexed below zero.
static int sLastDigit(int value)
{
    // The sign is dropped after the remainder is taken, so even the lowest int works: -2147483648
    // % 10 is -8, which gives 8.
    const int d = value % 10;
    return d < 0 ? -d : d;
}

void CSdlQuorix::DrawEnemies()
{
    const float g = gGlobalScale;
    glPointSize(1.5f * g);
    glLineWidth(g);

    glColor4fv(sUnitColour);
    DrawUnitList(mBaits, 0);
    DrawUnitList(mEnemies, 3);
    DrawUnitList(mExplosions, 0);

    // Comes after the enemies: a ship that has just exploded on one has a non-zero mRespawnCount
    // and is left out here.
    TestPlayerCrash();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawUnitList(mShots, 0);
    glColor4fv(sEnemyShotColour);
    DrawUnitList(mEnemyShots, 0);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawUnitPoints(mExplosions);

    RemoveInactive(mEnemies);
    RemoveInactive(mShots);
    RemoveInactive(mExplosions);
    RemoveInactive(mBaits);
    RemoveInactive(mEnemyShots);

    DrawScore(static_cast<int>(mContext.mMaxX - 240.0f), mScore[0], GruenColor);
    if (mContext.mPlayerCount == 2)
        DrawScore(32, mScore[1], BlauColor);
    DrawLevel();
}

// Bit 1 of flags tests each unit against the players' shots, bit 2 against the ships; 0 just
// draws.
void CSdlQuorix::DrawUnitList(TUnitList& list, int flags)
{
    std::vector<CVector2<float>> hits;
    for (CVectorUnit* unit : list)
    {
        // Each unit is tested right after its own drawing has set its outline.
        unit->Draw(0);
        if ((flags & 1) != 0)
            ShotHit(unit, &hits);
        if ((flags & 2) != 0 && TestCrash(unit))
            unit->Destroy();
    }
    if ((flags & 3) != 0)
    {
        for (const CVector2<float>& hit : hits)
        {
            CExplosion* explosion = new CExplosion();
            explosion->Init(hit.x, hit.y);
            mExplosions.push_back(explosion);
        }
    }
}

void CSdlQuorix::DrawUnitPoints(TUnitList& list)
{
    for (CVectorUnit* unit : list)
        unit->DrawPoints();
}

void CSdlQuorix::DrawDebris()
{
    std::vector<CDebrisUnit*> finished;
    for (CDebrisUnit* debris : mDebris)
    {
        if (!debris->Draw())
            finished.push_back(debris);
    }
    // Taking an element out inside the loop above would invalidate its iterator, so removal waits
    // until here.
    for (CDebrisUnit* debris : finished)
    {
        mDebris.remove(debris);
        delete debris;
    }
}

void CSdlQuorix::DrawScore(int x, int value, const float* colour)
{
    const float g = gGlobalScale;
    // Digits go from right to left, 32 scaled units apart: 120 puts 0 at 192, 2 at 160 and 1 at
    // 128. The loop ends after place 32, so 1234567 shows as 234567. Zero still gets its one
    // digit.
    int n = 192;
    for (;;)
    {
        CVectorUnit& digit = mDigits[sLastDigit(value)];
        digit.SetColorPtr(colour, sDigitPointAlpha);
        digit.SetPosition(static_cast<float>(n) * g + static_cast<float>(x), 48.0f * g);
        digit.Draw(0);
        value /= 10;
        if (value == 0)
            break;
        n -= 32;
        if (n == 0)
            break;
    }
}

void CSdlQuorix::DrawLevel()
{
    // NewAttackWave sets the zoom to 20. Once mLevelDelay has run out it shrinks by 2 percent a
    // frame, so the number is drawn for 149 frames until the zoom falls below 1.
    if (!(mLevelZoom > 1.0f))
        return;
    if (mLevelDelay > 0)
    {
        --mLevelDelay;
        return;
    }
    if (mLevel < 10000)
    {
        const float g = gGlobalScale;
        const int n = mLevel >= 1000 ? 4 : mLevel >= 100 ? 3 : mLevel >= 10 ? 2 : 1;
        sLevelColour[3] = mLevelZoom / 20.0f;
        const float pointAlpha = 0.6f * mLevelZoom / 20.0f;
        const float y = 0.5f * (mContext.mMaxY - mContext.mMinY);
        // Starts at the last digit, right of the centre by half the spread: three digits lie at
        // +24, 0 and -24 times g and the zoom.
        float x = 0.5f * (mContext.mMaxX - mContext.mMinX) + static_cast<float>(n - 1) * 12.0f * g * mLevelZoom;
        int value = mLevel;
        for (int i = 0; i < n; ++i)
        {
            CVectorUnit& digit = mDigits[sLastDigit(value)];
            digit.SetColorPtr(sLevelColour, pointAlpha);
            digit.mParams.mScale = mLevelZoom;
            digit.SetPosition(x, y);
            digit.Draw(0);
            // DrawScore and DrawCenterHighScore use these shapes without setting a scale.
            digit.mParams.mScale = 1.0f;
            x -= 24.0f * g * mLevelZoom;
            value /= 10;
        }
    }
    mLevelZoom *= 0.98f;
}

int CSdlQuorix::Digits(int value)
{
    std::ostringstream text;
    text << value;
    return static_cast<int>(text.str().size());
}

void CSdlQuorix::DrawCenterHighScore(const float* colour)
{
    const float g = gGlobalScale;
    const int c = Digits(mHighScore);
    const float y = 48.0f * g;
    // Each character, a minus sign included, moves the start 16 scaled units to the right: 3
    // characters at scale 1 give +48, +16 and -16.
    int x = static_cast<int>(0.5f * (mContext.mMaxX - mContext.mMinX) + 16.0f * static_cast<float>(c) * g);
    int value = mHighScore;
    for (int i = 0; i < c; ++i)
    {
        // The place of a minus sign stays empty: there is no shape for it.
        if (i == 0 || value != 0)
        {
            CVectorUnit& digit = mDigits[sLastDigit(value)];
            digit.SetColorPtr(colour, sDigitPointAlpha);
            digit.SetPosition(static_cast<float>(x), y);
            digit.Draw(0);
        }
        value /= 10;
        x = static_cast<int>(static_cast<float>(x) - 32.0f * g);
    }
}

void CSdlQuorix::DrawCenterPatch(CGL_Patch2d* patch)
{
    const float w = mContext.mMaxX - mContext.mMinX;
    const float h = mContext.mMaxY - mContext.mMinY;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    patch->mPosX = 0.5f * w - 0.5f * static_cast<float>(patch->mSizeX);
    patch->mPosY = 0.5f * h - 0.5f * static_cast<float>(patch->mSizeY);
    patch->Draw();
}
