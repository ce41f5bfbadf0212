// The least a paced SDL 1.2 + GL loop does in the page, for the web benchmark
// (bench/web-bench.sh): each pass drains the events, clears, draws a few lines
// and swaps, 50 passes a second, driven by the browser's animation frames with
// a 20 ms accumulator that runs at most one pass a frame and never catches up.
#include <SDL.h>
#include <SDL_opengl.h>
#include <emscripten.h>

namespace
{

constexpr double sPassMs = 20.0;

struct SLoop
{
    double mLast = 0.0;
    double mDue = 0.0; // ms of passes owed, below one pass after each frame
    int mPass = 0;
};

void Pass(SLoop& loop)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 800.0, 600.0, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_LINES);
    for (int i = 0; i < 8; ++i)
    {
        const float y = 100.0f + 50.0f * i;
        glColor3f(0.2f, 1.0f, 0.4f);
        glVertex2f(100.0f + (loop.mPass + 40 * i) % 600, y);
        glVertex2f(200.0f + (loop.mPass + 40 * i) % 600, y + 30.0f);
    }
    glEnd();
    SDL_GL_SwapBuffers();
    ++loop.mPass;
}

void Frame(void* arg)
{
    SLoop& loop = *static_cast<SLoop*>(arg);
    const double now = emscripten_get_now();
    if (loop.mLast == 0.0)
        loop.mLast = now - sPassMs;
    loop.mDue += now - loop.mLast;
    loop.mLast = now;
    if (loop.mDue < sPassMs)
        return;
    // One pass at most: after a stall the loop goes on where it was.
    loop.mDue = loop.mDue - sPassMs < sPassMs ? loop.mDue - sPassMs : 0.0;
    Pass(loop);
}

} // namespace

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(800, 600, 0, SDL_OPENGL) == nullptr)
        return 1;
    static SLoop loop;
    emscripten_set_main_loop_arg(Frame, &loop, 0, 1);
    return 0;
}
