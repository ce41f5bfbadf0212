#include "game/CSdlQuorix.h"

#include <SDL_opengl.h>

void CSdlQuorix::GameLoop()
{
    glClear(GL_COLOR_BUFFER_BIT);
    mOpenGL.StartProjectionView();
    SDL_GL_SwapBuffers();
}
