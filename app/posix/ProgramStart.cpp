#include "app/ProgramStart.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>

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

namespace
{

// The thread that loads the driver; the process may end (exit) while it loads.
struct SDriverAhead
{
    std::thread mThread;
    ~SDriverAhead()
    {
        if (mThread.joinable())
            mThread.join();
    }
};

// Mesa's driver library: in the first folder LIBGL_DRIVERS_PATH names, else in
// dri/ beside the GL library (where Mesa looks for it). Its drivers are one
// library under several names (the software one among them), so loading that
// one loads the code of whichever the window takes. Empty when there is none.
std::string sDriverPath()
{
    std::string folder;
    if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH"))
        folder = std::string(paths).substr(0, std::string(paths).find(':'));
    else
    {
        Dl_info info{};
        void* const entry = dlsym(RTLD_DEFAULT, "glClear");
        if (entry == nullptr || dladdr(entry, &info) == 0 || info.dli_fname == nullptr)
            return "";
        const std::string library = info.dli_fname;
        const std::size_t slash = library.rfind('/');
        if (slash == std::string::npos)
            return "";
        folder = library.substr(0, slash) + "/dri";
    }
    const std::string path = folder + "/swrast_dri.so";
    return !folder.empty() && access(path.c_str(), R_OK) == 0 ? path : "";
}

} // namespace

void LoadGraphicsDriverAhead()
{
    static SDriverAhead sAhead;
    if (sAhead.mThread.joinable())
        return;
    const std::string path = sDriverPath();
    const char* vendorEnv = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
    const std::string vendor = std::string("libGLX_") + (vendorEnv ? vendorEnv : "mesa") + ".so.0";
    // Kept loaded for the process's life: Mesa opens it again (the same flags)
    // with the window's context and finds it loaded. Without a thread to give,
    // the window loads it as before.
    try
    {
        sAhead.mThread = std::thread([path, vendor] {
            if (!std::getenv("Q_OLD")) dlopen(vendor.c_str(), std::getenv("Q_AHEAD_NOW") ? RTLD_NOW : RTLD_LAZY);
            if (!path.empty() && !std::getenv("Q_NO_DRI")) dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL); });
    }
    catch (const std::system_error&)
    {
    }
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
