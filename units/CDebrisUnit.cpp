/*
 * Simulates a burst of points and line triangles that fly out from one spot, slow down and fade.
 * Init allocates both arrays and gives each particle a random direction, speed and life. Draw and
 * Advance run the same Pass with or without OpenGL output, so a call to either is one time step.
 * Pass counts a particle's life down before drawing or moving it, and the remaining life sets the
 * alpha.
 */
#include "units/CDebrisUnit.h"

#include <GL/gl.h>
#include <cmath>

#include "app/COpenGL.h"
#include "shapes/SShapeParams.h"
#include "support/CExactMath.h"
#include "support/CRandom.h"

// Alpha per frame of life left: a particle fades out as its life runs down.
static const float sAlphaPerLife = 0.00390625f;
// Applied per step, not per second: speed halves in about 34 steps, and the whole path tends to 50
// times the starting velocity.
static const float sSlowDown = 0.98f;
static const float sSpinSlowDown = 0.985f;

void CDebris::Draw()
{
    glColor4f(0.8f, 0.9f, 0.3f, static_cast<float>(mLife) * sAlphaPerLife);
    glVertex2fv(&mPos.x);
    Move();
}

void CDebris::Move()
{
    mPos.x += mVel.x;
    mPos.y += mVel.y;
    mVel.x *= sSlowDown;
    mVel.y *= sSlowDown;
}

void CScrap::Draw()
{
    if (mColor != nullptr)
    {
        // The scraps of a cloud share one colour array, so alpha has to be set again right before
        // each triangle is drawn; life 128 gives 0.5.
        mColor[3] = static_cast<float>(mLife) * sAlphaPerLife;
        glColor4fv(mColor);
    }
    glPushMatrix();
    glTranslatef(mPos.x, mPos.y, 0.0f);
    glRotatef(mAngle, 0.0f, 0.0f, 1.0f);
    glBegin(GL_LINE_LOOP);
    for (const CVector2<float>& corner : mCorner)
        glVertex2f(corner.x, corner.y);
    glEnd();
    glPopMatrix();
    Move();
}

void CScrap::Move()
{
    mAngle += mSpin;
    mPos.x += mVel.x;
    mPos.y += mVel.y;
    mVel.x *= sSlowDown;
    mVel.y *= sSlowDown;
    mSpin *= sSpinSlowDown;
}

CDebrisUnit::CDebrisUnit()
    : mDebris(nullptr), mScrap(nullptr), mColor{0.7f, 0.7f, 0.7f, 1.0f}, mDebrisCount(0), mScrapCount(0)
{
}

CDebrisUnit::~CDebrisUnit()
{
    delete[] mDebris;
    delete[] mScrap;
    mDebris = nullptr;
    mScrap = nullptr;
    mDebrisCount = 0;
    mScrapCount = 0;
}

void CDebrisUnit::Init(float x, int y, int factor, const float* color, const CVector2<float>& velocity)
{
    const float g = gGlobalScale;
    const float fy = static_cast<float>(y);
    CRandom random;
    // A second Init replaces the cloud.
    delete[] mDebris;
    delete[] mScrap;
    // Cleared before the new allocations, so that if one throws, the destructor does not delete
    // the old arrays again.
    mDebris = nullptr;
    mScrap = nullptr;
    mScrapCount = 0;

    mDebrisCount = random.GetInt(100, 255) * factor;
    // A factor of zero or less ends in empty arrays, and Pass then returns false at once.
    if (mDebrisCount < 0)
        mDebrisCount = 0;
    mDebris = new CDebris[static_cast<std::size_t>(mDebrisCount)];
    for (int i = 0; i < mDebrisCount; ++i)
    {
        CDebris& p = mDebris[i];
        const float a = random.Get(0.0f, 360.0f);
        const float s = CExactMath::Sin(a / gDegreesPerRadian);
        const float c = CExactMath::Cos(a / gDegreesPerRadian);
        const float sp = random.Get(0.0f, 10.0f) * g;
        p.mPos = CVector2<float>(x, fy);
        p.mVel = CVector2<float>(c * sp, s * sp);
        p.mLife = random.GetInt(100, 200);
        p.mVel += CVector2<float>(g * velocity.x, g * velocity.y);
    }

    mScrapCount = random.GetInt(10, 20) * factor;
    if (mScrapCount < 0)
        mScrapCount = 0;
    mScrap = new CScrap[static_cast<std::size_t>(mScrapCount)];
    // Only three components are read, and they are copied, so the caller's array need not outlive
    // this call.
    for (int i = 0; i < 3; ++i)
        mColor[i] = color != nullptr ? color[i] : 0.7f;
    for (int i = 0; i < mScrapCount; ++i)
    {
        CScrap& t = mScrap[i];
        const float a = random.Get(0.0f, 360.0f);
        const float s = CExactMath::Sin(a / gDegreesPerRadian);
        const float c = CExactMath::Cos(a / gDegreesPerRadian);
        const float sp = random.Get(0.0f, 10.0f);
        t.mPos = CVector2<float>(x, fy);
        t.mVel = CVector2<float>(c * sp * g + g * velocity.x, s * sp * g + g * velocity.y);
        t.mAngle = random.Get(0.0f, 360.0f);
        t.mLife = random.GetInt(100, 200);
        t.mSpin = random.Get(0.0f, 20.0f) - 10.0f;
        t.mColor = mColor;
        for (CVector2<float>& corner : t.mCorner)
        {
            float v = random.Get(4.0f, 8.0f);
            corner.x = (random.GetInt(0, 1) == 0 ? v : -v) * g;
            v = random.Get(4.0f, 8.0f);
            corner.y = (random.GetInt(0, 1) == 0 ? v : -v) * g;
        }
    }
}

bool CDebrisUnit::Draw()
{
    return Pass(true);
}

bool CDebrisUnit::Advance()
{
    return Pass(false);
}

bool CDebrisUnit::Pass(bool draw)
{
    bool alive = false;
    if (draw)
        glBegin(GL_POINTS);
    for (int i = 0; i < mDebrisCount; ++i)
    {
        CDebris& p = mDebris[i];
        if (p.mLife <= 0)
            continue;
        // A particle at life 1 drops to 0 here, is still moved or drawn with zero alpha, and
        // counts as alive; the next pass skips it.
        p.mLife -= 1;
        alive = true;
        if (draw)
            p.Draw();
        else
            p.Move();
    }
    // The points must end first: each scrap changes the matrix and opens its own glBegin block,
    // which OpenGL forbids inside another.
    if (draw)
        glEnd();
    for (int i = 0; i < mScrapCount; ++i)
    {
        CScrap& t = mScrap[i];
        if (t.mLife <= 0)
            continue;
        t.mLife -= 1;
        alive = true;
        if (draw)
        {
            t.Draw();
        }
        else
        {
            // Without drawing, the triangle's alpha still follows its life.
            if (t.mColor != nullptr)
                t.mColor[3] = static_cast<float>(t.mLife) * sAlphaPerLife;
            t.Move();
        }
    }
    return alive;
}
