#pragma once

// Process-wide display settings.
extern float gGlobalScale;      // display scale: sizes and speeds of game graphics
extern float gGlobalLineWidth;  // factor of line widths and point sizes
extern int gGlobalWindowHeight; // window height in pixels, for screen patches

// The viewport and the pixel-exact orthographic projection of the window.
class COpenGL
{
public:
    // One-time GL state after the video mode is open; the playfield is the viewport.
    void SetViewport(int w, int h);
    // A playfield of another size, scaled into the viewport.
    void SetField(int w, int h);
    // Per frame: one unit is one pixel, (0, 0) at the lower left corner.
    void StartProjectionView();

    int mWidth = 0;
    int mHeight = 0;
    // The playfield in pixels that the projection shows.
    int mFieldWidth = 0;
    int mFieldHeight = 0;
};
