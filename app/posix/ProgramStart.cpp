#include "app/ProgramStart.h"

#include <iostream>
#include <string>

#include "app/CSdlApp.h"
#include "support/PlayerFolder.h"

bool PrepareProgram()
{
    std::string why;
    if (MakeDefaultPlayerFolder(&why))
        return true;
    std::cout << "quorix: " << why << std::endl;
    return false;
}

void RunMainLoop(CSdlApp& app)
{
    for (;;)
        app.PacedPass();
}

bool ProgramCanQuit()
{
    return true;
}

bool ProgramCanRunThreads()
{
    return true;
}
