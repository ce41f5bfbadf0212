#include "app/ProgramStart.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

#include "app/CSdlApp.h"
#include "app/posix/GraphicsDriverFile.h"
#include "support/PlayerFolder.h"

bool PrepareProgram()
{
    std::string why;
    if (MakeDefaultPlayerFolder(&why))
        return true;
    std::cout << "quorix: " << why << std::endl;
    return false;
}

namespace
{

// The thread that loads the driver; waited for when the process ends (see
// FinishGraphicsDriverAhead for an end before the window).
struct SDriverAhead
{
    std::thread mThread;
    ~SDriverAhead()
    {
        if (mThread.joinable())
            mThread.join();
    }
};

// The driver library the window will take, where it is worth loading ahead
// (app/posix/GraphicsDriverFile.h), or empty.
std::string sDriverPath()
{
    Dl_info info{};
    void* const entry = dlsym(RTLD_DEFAULT, "glClear");
    const std::string library =
        entry != nullptr && dladdr(entry, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
    const std::string path = GraphicsDriverFile(library, std::getenv("LIBGL_DRIVERS_PATH"));
    return !path.empty() && access(path.c_str(), R_OK) == 0 ? path : "";
}

SDriverAhead& sTheDriverAhead()
{
    static SDriverAhead sAhead;
    return sAhead;
}

} // namespace

void LoadGraphicsDriverAhead()
{
    SDriverAhead& ahead = sTheDriverAhead();
    if (ahead.mThread.joinable())
        return;
    const std::string path = sDriverPath();
    if (path.empty())
        return;
    // Kept loaded for the process's life: Mesa opens it again (the same flags)
    // with the window's context and finds it loaded. Without a thread to give,
    // the window loads it as before.
    try
    {
        ahead.mThread = std::thread([path] { dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL); });
    }
    catch (const std::system_error&)
    {
    }
}

void FinishGraphicsDriverAhead()
{
    SDriverAhead& ahead = sTheDriverAhead();
    if (ahead.mThread.joinable())
        ahead.mThread.join();
}

void RunMainLoop(CSdlApp& app)
{
    // No break: quitting must end the process.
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
