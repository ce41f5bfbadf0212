/*
 * Draws a texture as one four-corner strip in immediate-mode OpenGL. Positions counted from the
 * window's top go through TransformY, because OpenGL's y grows upward; DrawScaled takes OpenGL
 * coordinates as they are. The part of the texture shown comes from the coordinates SetTexRect
 * left, while Draw resets the drawn size to the full texture.
 */
#include "graphics/CGL_Patch2d.h"

#include "app/COpenGL.h"
#include "support/GlobalDebug.h"

CGL_Patch2d::CGL_Patch2d() = default;

// Needs a texture whose size is already set, since it divides by mSizeX and mSizeY. On a 256 x 128
// texture, x 64..128 gives s 0.25 to 0.5 and a width of 64.
void CGL_Patch2d::SetTexRect(int x0, int y0, int x1, int y1)
{
    mWidth = static_cast<float>(x1 - x0);
    mHeight = static_cast<float>(y1 - y0);
    mTexX0 = static_cast<float>(x0) / static_cast<float>(mSizeX);
    mTexX1 = static_cast<float>(x1) / static_cast<float>(mSizeX);
    mTexY0 = static_cast<float>(y0) / static_cast<float>(mSizeY);
    mTexY1 = static_cast<float>(y1) / static_cast<float>(mSizeY);
}

float CGL_Patch2d::TransformY(float y, int height)
{
    // With a window 600 high, a height of 100 and y 20 give 480: the box reaches up to 580, 20
    // below the top.
    return static_cast<float>(gGlobalWindowHeight - height) - y;
}

// One counter-clockwise strip: lower left, lower right, upper left, upper right.
static void sTexturedStrip(const CGL_Patch2d& patch, float x0, float y0, float x1, float y1)
{
    const GLfloat corners[4][3] = {{x0, y0, 0.0f}, {x1, y0, 0.0f}, {x0, y1, 0.0f}, {x1, y1, 0.0f}};
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(patch.mTexX0, patch.mTexY0);
    glVertex3fv(corners[0]);
    glTexCoord2f(patch.mTexX1, patch.mTexY0);
    glVertex3fv(corners[1]);
    glTexCoord2f(patch.mTexX0, patch.mTexY1);
    glVertex3fv(corners[2]);
    glTexCoord2f(patch.mTexX1, patch.mTexY1);
    glVertex3fv(corners[3]);
    glEnd();
}

void CGL_Patch2d::Draw()
{
    mHeight = static_cast<float>(mSizeY);
    mWidth = static_cast<float>(mSizeX);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mHandle);
    const float yb = TransformY(mPosY, static_cast<int>(mHeight));
    sTexturedStrip(*this, mPosX, yb, mPosX + mWidth, yb + mHeight);
    glDisable(GL_TEXTURE_2D);
}

void CGL_Patch2d::DrawScaled(int x0, int y0, int x1, int y1)
{
    // Sorted corners keep mTexX0 on the left and mTexY0 at the bottom, so swapped arguments do not
    // mirror the picture.
    if (x0 > x1)
    {
        const int t = x0;
        x0 = x1;
        x1 = t;
    }
    if (y0 > y1)
    {
        const int t = y0;
        y0 = y1;
        y1 = t;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mHandle);
    sTexturedStrip(*this, static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                   static_cast<float>(y1));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void CGL_Patch2d::DrawNoTex(int width, int height)
{
    const float yb = TransformY(mPosY, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const GLfloat corners[4][2] = {{mPosX, yb}, {mPosX + w, yb}, {mPosX, yb + h}, {mPosX + w, yb + h}};
    glBegin(GL_TRIANGLE_STRIP);
    for (const GLfloat* corner : corners)
        glVertex2fv(corner);
    glEnd();
    GlobalDebug("CGL_Patch2d::DrawNoTex END", 10);
}

void CGL_Patch2d::DrawRot(float angle)
{
    glPushMatrix();
    glEnable(GL_TEXTURE_2D);
    // OpenGL applies the last transform first: the corners, centred on the origin, turn there and
    // are then moved to the pivot. Until Draw or SetTexRect has set mWidth and mHeight, the box
    // has no area.
    glTranslatef(mPosX, TransformY(mPosY, static_cast<int>(mHeight)), 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glBindTexture(GL_TEXTURE_2D, mHandle);
    const float hw = 0.5f * mWidth;
    const float hh = 0.5f * mHeight;
    const GLfloat corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(mTexX0, mTexY0);
    glVertex2fv(corners[0]);
    glTexCoord2f(mTexX1, mTexY0);
    glVertex2fv(corners[1]);
    glTexCoord2f(mTexX0, mTexY1);
    glVertex2fv(corners[2]);
    glTexCoord2f(mTexX1, mTexY1);
    glVertex2fv(corners[3]);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}
