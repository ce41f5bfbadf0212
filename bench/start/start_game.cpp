// The game's start as app/main.cpp makes it (no replay), up to its first frame
// drawn and finished, for the start benchmark (bench/bench_start.cpp): the game's
// own steps mark themselves (support/CStartClock.h); the marks go to MARKS.
//   start_game MARKS [GAME OPTIONS...]
#include <SDL_opengl.h>

#include <iostream>

#include "app/ProgramStart.h"
#include "bench/start/StartMarks.h"
#include "game/CSdlQuorix.h"
#include "support/GlobalDebug.h"

int main(int argc, char** argv)
{
    CStartClock::Mark("main");
    if (argc < 2)
    {
        std::cout << "usage: start_game MARKS [GAME OPTIONS...]" << std::endl;
        return 2;
    }
    const char* marks = argv[1];
    if (!PrepareProgram())
        return 1;
    CSdlQuorix game;
    GlobalDebugInit();
    game.ReadPicturesAhead();
    LoadGraphicsDriverAhead();
    if (!game.Init())
    {
        FinishGraphicsDriverAhead();
        return 1;
    }
    GlobalSetInitStage(EINITSTAGE_SDL);
    argv[1] = argv[0];
    game.ParseArgs(argc - 1, argv + 1);
    if (!game.InitScreen())
    {
        FinishGraphicsDriverAhead();
        return 1;
    }
    GlobalSetInitStage(EINITSTAGE_RUNNING);
    game.StartRecording();
    // The main loop's first pass, finished on the screen.
    game.EventLoop();
    game.GameLoop();
    glFinish();
    CStartClock::Mark("first frame");
    const bool written = WriteStartMarks(marks);
    game.FinishGame();
    return written ? 0 : 1;
}
