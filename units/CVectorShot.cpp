/*
 * Moves a shot in a straight line and paints it as a glow with immediate-mode OpenGL. Run only
 * flags a shot that has left the field, and the object itself stays. Draw also advances the spin,
 * so the spin rate follows draw calls.
 */
#include "units/CVectorShot.h"

#include <GL/gl.h>

#include "app/COpenGL.h"
#include "support/CRandom.h"

CVectorShot::CVectorShot() : mShotColor{1.0f, 1.0f, 1.0f, 1.0f}
{
}

CVectorShot::~CVectorShot() = default;

void CVectorShot::SetShotColor(float r, float g, float b, float a)
{
    mShotColor[0] = r;
    mShotColor[1] = g;
    mShotColor[2] = b;
    mShotColor[3] = a;
}

void CVectorShot::Run(SGameContext* ctx)
{
    const float g = gGlobalScale;
    mParams.mX += g * mVelocity.x;
    mParams.mY += g * mVelocity.y;
    // The comparisons are strict, so a shot exactly on an edge stays.
    if (mParams.mX < ctx->mMinX || mParams.mX > ctx->mMaxX || mParams.mY < ctx->mMinY || mParams.mY > ctx->mMaxY)
        mStatus = EUNITSTATUS_REMOVE;
}

void CVectorShot::Draw(int /*mode*/)
{
    const float g = gGlobalScale;
    glPushMatrix();
    glTranslatef(mParams.mX, mParams.mY, 0.0f);
    glScalef(g, g, 1.0f);
    glRotatef(mParams.mRotation, 0.0f, 0.0f, 1.0f);
    // The glow spins; its sine and cosine are not needed, so only the angle moves.
    mParams.mRotation += 5.0f;
    if (mParams.mRotation > 360.0f)
        mParams.mRotation -= 360.0f;
    CRandom random;
    const float s = random.Get(4.0f, 8.0f);
    // The square spans -1 to 1, so s is half its side: 4 gives 8 units before gGlobalScale.
    glScalef(s, s, 1.0f);
    glBegin(GL_TRIANGLE_FAN);
    mShotColor[3] = 0.5f;
    glColor4fv(mShotColor);
    glVertex2f(0.0f, 0.0f);
    mShotColor[3] = 0.0f;
    glColor4fv(mShotColor);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glEnd();
    mShotColor[3] = 1.0f;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Point size ignores the matrix, so the scale is applied here by hand.
    glPointSize(2.0f * gGlobalScale);
    glBegin(GL_POINTS);
    glVertex2f(0.0f, 0.0f);
    glEnd();
    glPopMatrix();
}
