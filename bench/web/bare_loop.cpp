// The least a game on the frame class does, for the web benchmark
// (bench/web-bench.sh): the program starts as the game does and runs on the same
// main loop (50 passes a second, driven by the browser's display frames), but
// each pass only drains the events, clears, draws a few lines and swaps.
#include <GL/gl.h>
#include <SDL.h>

#include "app/CSdlApp.h"
#include "app/ProgramStart.h"

namespace
{

class CBareLoop : public CSdlApp
{
public:
    void GameLoop() override
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, mWidth, mHeight, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_LINES);
        for (int i = 0; i < 8; ++i)
        {
            const float x = static_cast<float>((mPass + 40 * i) % 600);
            const float y = 100.0f + 50.0f * i;
            glColor3f(0.2f, 1.0f, 0.4f);
            glVertex2f(100.0f + x, y);
            glVertex2f(200.0f + x, y + 30.0f);
        }
        glEnd();
        SDL_GL_SwapBuffers();
        ++mPass;
    }

private:
    int mPass = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (!PrepareProgram())
        return 1;
    static CBareLoop loop;
    if (!loop.Init())
        return 1;
    loop.ParseArgs(argc, argv);
    if (!loop.InitScreen())
        return 1;
    loop.MainLoop();
}
