#include <cstring>
#include <iostream>

#include "app/ProgramStart.h"
#include "game/CSdlQuorix.h"
#include "support/GlobalDebug.h"

// The file named after option, or null when the option is not given. An option
// standing last names no file: that is reported and *missing set.
static const char* sOptionFile(int argc, char** argv, const char* option, bool* missing)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], option) != 0)
            continue;
        if (i + 1 < argc)
            return argv[i + 1];
        std::cout << "quorix: " << option << " needs a replay file" << std::endl;
        *missing = true;
    }
    return nullptr;
}

// Start-up failures end with a non-zero status; a normal quit leaves through
// the frame's exit(0). -verify runs without a screen and ends with its verdict.
int main(int argc, char** argv)
{
    if (!PrepareProgram())
        return 1;
    bool missing = false;
    const char* verify = sOptionFile(argc, argv, "-verify", &missing);
    const char* replay = sOptionFile(argc, argv, "-replay", &missing);
    if (missing)
        return 2;
    CSdlQuorix game;
    GlobalDebugInit();
    if (verify != nullptr)
    {
        if (game.LoadReplay(verify))
            return game.Verify();
        std::cout << "verdict refused " << game.mRefusal << std::endl;
        return 2;
    }
    if (replay != nullptr && !game.LoadReplay(replay))
        return 2;
    // The pictures are read and the graphics driver is loaded while SDL starts and the window opens.
    game.ReadPicturesAhead();
    LoadGraphicsDriverAhead();
    if (!game.Init())
    {
        FinishGraphicsDriverAhead();
        return 1;
    }
    GlobalSetInitStage(EINITSTAGE_SDL);
    game.ParseArgs(argc, argv);
    if (replay != nullptr)
        game.ChoosePlaybackWindow();
    if (!game.InitScreen())
    {
        FinishGraphicsDriverAhead();
        return 1;
    }
    GlobalSetInitStage(EINITSTAGE_RUNNING);
    if (replay != nullptr)
    {
        if (!game.StartPlayback(replay))
            return 2;
    }
    else
        game.StartRecording();
    game.MainLoop();
}
