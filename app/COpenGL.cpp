/*
 * Sets up the window's GL state and a 2D projection that stretches the playfield, whatever its
 * size, over the whole viewport.
 */
#include "app/COpenGL.h"

#include <GL/gl.h>

float gGlobalScale = 1.0f;
float gGlobalLineWidth = 1.0f;
int gGlobalWindowHeight = 0;

void COpenGL::SetViewport(int w, int h)
{
    mWidth = w;
    mHeight = h;
    // Resets the playfield to the viewport size, so a different SetField size must follow this
    // call.
    SetField(w, h);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
}

void COpenGL::SetField(int w, int h)
{
    mFieldWidth = w;
    mFieldHeight = h;
}

void COpenGL::StartProjectionView()
{
    glViewport(0, 0, mWidth, mHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, mFieldWidth, 0.0, mFieldHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Without the depth test, later drawing covers earlier.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
}
