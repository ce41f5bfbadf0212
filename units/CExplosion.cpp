/*
 * Animates a burst of rays and draws it as lines and end points. Init fixes the full length of
 * each ray, Advance scales them all by one sine into mPoints, and both draw methods read that
 * list. Time passes only through Draw with mode 0, so DrawPoints shows the ends left by the latest
 * such call, and nothing before the first.
 */
#include "units/CExplosion.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdlib>

#include "app/COpenGL.h"
#include "support/CExactMath.h"
#include "support/CRandom.h"

CExplosion::CExplosion() = default;

CExplosion::~CExplosion()
{
    delete[] mRays;
}

void CExplosion::Init(float x, float y)
{
    const float g = gGlobalScale;
    CRandom random;
    mAngle = 0.0f;
    mRayCount = static_cast<int>(random.Get(40.0f, 50.0f));
    // Lets Init run again on the same object; on first use the pointer is null and delete[] does
    // nothing.
    delete[] mRays;
    mRays = new CVector2<float>[static_cast<std::size_t>(mRayCount)];
    mPoints.clear();
    mParams.mCenterX = x;
    mParams.mCenterY = y;
    for (int i = 0; i < mRayCount; ++i)
    {
        const float a = static_cast<float>(CRandom::Next() % 3600) / 10.0f;
        const float s = CExactMath::Sin(a / gDegreesPerRadian);
        const float c = CExactMath::Cos(a / gDegreesPerRadian);
        const float len = random.Get(100.0f, 200.0f) * g;
        mRays[i] = CVector2<float>(c * len, s * len);
    }
}

void CExplosion::Advance()
{
    mAngle += 10.3f;
    // Past 180 degrees the rays would grow again: the flash is over, the last ends stay.
    if (mAngle > 180.0f)
    {
        // 17 steps reach 175.1 degrees and the 18th, at 185.4, ends the flash. The rays are
        // longest near step 9, at 92.7 degrees.
        mStatus = EUNITSTATUS_REMOVE;
        return;
    }
    const float f = CExactMath::Sin(mAngle / gDegreesPerRadian);
    mPoints.clear();
    for (int i = 0; i < mRayCount; ++i)
        mPoints.emplace_back(mParams.mCenterX + f * mRays[i].x, mParams.mCenterY + f * mRays[i].y);
}

void CExplosion::Draw(int mode)
{
    glColor4f(1.0f, 1.0f, 0.5f, 0.4f);
    if (mode == 0)
        Advance();
    glBegin(GL_LINES);
    for (const CVector2<float>& p : mPoints)
    {
        glVertex2f(mParams.mCenterX, mParams.mCenterY);
        glVertex2f(p.x, p.y);
    }
    glEnd();
}

void CExplosion::DrawPoints()
{
    static const float sPointColor[4] = {1.0f, 1.0f, 0.5f, 0.8f};
    glColor4fv(sPointColor);
    glBegin(GL_POINTS);
    for (const CVector2<float>& p : mPoints)
        glVertex2f(p.x, p.y);
    glEnd();
}
