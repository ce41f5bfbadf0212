#include "app/ProgramStart.h"
#include "game/CSdlQuorix.h"
#include "support/GlobalDebug.h"

// Start-up failures end with a non-zero status; a normal quit leaves through
// the frame's exit(0).
int main(int argc, char** argv)
{
    if (!PrepareProgram())
        return 1;
    CSdlQuorix game;
    GlobalDebugInit();
    if (!game.Init())
        return 1;
    GlobalSetInitStage(EINITSTAGE_SDL);
    game.ParseArgs(argc, argv);
    if (!game.InitScreen())
        return 1;
    GlobalSetInitStage(EINITSTAGE_RUNNING);
    game.MainLoop();
}
