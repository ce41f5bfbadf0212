// The least an SDL 1.2 + OpenGL game's start does, for the start benchmark
// (bench/bench_start.cpp): SDL's video and audio, the same window and audio
// device as the game's, and one frame of a few smoothed lines, drawn and
// finished on the screen. The marks go to MARKS.
//   start_bare MARKS WIDTH HEIGHT
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdlib>
#include <iostream>

#include "bench/start/StartMarks.h"

namespace
{

void sSilence(void* /*userdata*/, Uint8* stream, int len)
{
    SDL_memset(stream, 0, static_cast<std::size_t>(len));
}

} // namespace

int main(int argc, char** argv)
{
    CStartClock::Mark("main");
    if (argc != 4)
    {
        std::cout << "usage: start_bare MARKS WIDTH HEIGHT" << std::endl;
        return 2;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        return 1;
    CStartClock::Mark("SDL video");
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    CStartClock::Mark("SDL audio");
    SDL_ShowCursor(SDL_DISABLE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_WM_SetCaption("bare", "bare");
    if (SDL_SetVideoMode(width, height, 0, SDL_OPENGL) == nullptr)
        return 1;
    CStartClock::Mark("window");
    SDL_AudioSpec request{};
    request.freq = 44100;
    request.format = AUDIO_S16LSB;
    request.channels = 2;
    request.samples = 1024;
    request.callback = sSilence;
    if (SDL_OpenAudio(&request, nullptr) < 0)
        return 1;
    SDL_PauseAudio(0);
    CStartClock::Mark("audio device");
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(1.6f);
    glBegin(GL_LINES);
    for (int i = 0; i < 8; ++i)
    {
        glColor4f(0.2f, 1.0f, 0.4f, 1.0f);
        glVertex2f(100.0f + 40.0f * i, 100.0f + 50.0f * i);
        glVertex2f(200.0f + 40.0f * i, 130.0f + 50.0f * i);
    }
    glEnd();
    SDL_GL_SwapBuffers();
    glFinish();
    CStartClock::Mark("first frame");
    const bool written = WriteStartMarks(argv[1]);
    SDL_PauseAudio(1);
    SDL_Quit();
    return written ? 0 : 1;
}
