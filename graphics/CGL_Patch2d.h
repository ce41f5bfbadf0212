#pragma once

#include "graphics/CGL_Texture.h"

// A texture with a place on the screen, drawn as one screen-aligned quadrilateral in
// window pixels. Its position counts from the window's top edge (gGlobalWindowHeight).
// No drawing operation sets a colour or touches blending.
class CGL_Patch2d : public CGL_Texture // NOLINT(readability-identifier-naming): the patch class's established name
{
public:
    // No texture, position (0, 0), the whole texture shown upright.
    CGL_Patch2d();

    // Selects the texel rectangle x0..x1, y0..y1; row y0 goes to the lower edge.
    void SetTexRect(int x0, int y0, int x1, int y1);
    // The OpenGL y of the lower edge of a box of this height whose top lies y pixels below the window's top.
    float TransformY(float y, int height);
    // Draws at (mPosX, mPosY) at the texture's own size; leaves the texture bound, texturing off.
    void Draw();
    // Draws the texture rectangle into the OpenGL rectangle (x0, y0)-(x1, y1), corners in any order.
    void DrawScaled(int x0, int y0, int x1, int y1);
    // Fills width x height at the patch's position with the current colour, no texture.
    void DrawNoTex(int width, int height);
    // Draws turned by angle degrees about the lower-left corner that Draw would use.
    void DrawRot(float angle);

    float mPosX = 0.0f;   // left edge, pixels from the window's left
    float mPosY = 0.0f;   // top edge, pixels from the window's top
    float mWidth = 0.0f;  // drawn width
    float mHeight = 0.0f; // drawn height
    float mTexX0 = 0.0f;  // s at the left edge
    float mTexY0 = 1.0f;  // t at the lower edge
    float mTexX1 = 1.0f;  // s at the right edge
    float mTexY1 = 0.0f;  // t at the upper edge
};
