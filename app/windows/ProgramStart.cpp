#include "app/ProgramStart.h"

#include <fcntl.h>
#include <io.h>
#include <SDL.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>

#include "app/CSdlApp.h"
#include "support/GlobalDebug.h"
#include "support/PlayerFolder.h"
#include "support/windows/WideText.h"

namespace
{
// Keeps what the game prints while it starts when there is no standard output
// to print it to, so a failed start can still show its reason.
class CStartTextBuffer : public std::streambuf
{
public:
    std::string mText;

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()) && Keeping())
            mText.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize n) override
    {
        if (Keeping())
            mText.append(text, static_cast<std::size_t>(n));
        return n;
    }

private:
    // NOTE: once the game runs nobody will read the text: it is dropped, so the buffer stays small.
    static bool Keeping() { return GlobalGetInitStage() != EINITSTAGE_RUNNING; }
};

CStartTextBuffer sStartText;
UINT sPreviousCodePage = 0;

bool isUsable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The C runtime's stream writes somewhere: it has a descriptor, and that a usable handle.
// NOTE: a windowed program may have a valid standard handle and still a stream
// the runtime left unconnected (_fileno -2), or the other way round.
bool isUsable(std::FILE* stream)
{
    const int descriptor = _fileno(stream);
    return descriptor >= 0 && isUsable(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
}

bool isConsole(std::FILE* stream)
{
    DWORD mode = 0;
    return isUsable(stream) &&
           GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
}

void restoreCodePage()
{
    if (sPreviousCodePage != 0)
        SetConsoleOutputCP(sPreviousCodePage);
}

// Ctrl+C and a closed console: the console gets its code page back at once.
// A running game is asked to quit as when its window is closed, so it ends on
// its own thread with its exit handlers, as on Linux. Before it runs there is
// nothing to keep and the process ends here. (The system's own handling runs
// the exit handlers on this thread while the game's other threads stand
// wherever they were, and hangs on a lock one of them held.)
BOOL WINAPI handleConsoleSignal(DWORD signal)
{
    restoreCodePage();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (GlobalGetInitStage() != EINITSTAGE_RUNNING || SDL_PushEvent(&quit) != 0)
        TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    // NOTE: after a closed console, a log-off or a shutdown the system ends the
    // process once this returns: the game gets a few seconds to end itself.
    if (signal == CTRL_CLOSE_EVENT || signal == CTRL_LOGOFF_EVENT || signal == CTRL_SHUTDOWN_EVENT)
        Sleep(4000);
    return TRUE;
}

// The game's texts are UTF-8; a console shows them as such only in that code
// page, which is given back however the process ends.
void useUtf8Console()
{
    if ((!isConsole(stdout) && !isConsole(stderr)) || sPreviousCodePage != 0)
        return;
    sPreviousCodePage = GetConsoleOutputCP();
    std::atexit(restoreCodePage);
    SetConsoleCtrlHandler(handleConsoleSignal, TRUE); // before the change, so no Ctrl+C misses it
    SetConsoleOutputCP(CP_UTF8);
}

// -help and -version end the start with their text (the frame reads the
// command line whole before it opens the screen); any other start that ends
// before the game runs has failed.
bool endsWithItsText()
{
    if (GlobalGetInitStage() != EINITSTAGE_SDL)
        return false;
    for (int i = 1; i < __argc; ++i)
        if (std::strcmp(__argv[i], "-help") == 0 || std::strcmp(__argv[i], "-version") == 0)
            return true;
    return false;
}

// A start that ends before the game runs shows what it printed, when nothing else could.
void showStartText()
{
    if (GlobalGetInitStage() == EINITSTAGE_RUNNING || sStartText.mText.empty())
        return;
    const std::wstring text = WideFromUtf8(sStartText.mText.c_str());
    MessageBoxW(nullptr, text.c_str(), L"QUORIX", MB_OK | (endsWithItsText() ? MB_ICONINFORMATION : MB_ICONERROR));
}

// Connects a stream the runtime left unconnected to the standard handle the
// program inherited (a pipe, a file, Wine's terminal), else to the console it
// was started from; true when the stream then writes somewhere.
bool connectStream(std::FILE* stream, DWORD which, bool* attached)
{
    if (isUsable(stream))
        return true;
    const HANDLE inherited = GetStdHandle(which);
    if (isUsable(inherited))
    {
        const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(inherited), _O_TEXT);
        if (descriptor >= 0 && std::freopen("NUL", "w", stream) != nullptr && _dup2(descriptor, _fileno(stream)) == 0)
            return isUsable(stream);
        return false;
    }
    if (!*attached)
        *attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    return *attached && std::freopen("CONOUT$", "w", stream) != nullptr && isUsable(stream);
}

// A windowed program gets no console: standard output and error each go where
// connectStream finds; output that goes nowhere is kept for showStartText.
void connectOutput()
{
    bool attached = false;
    const bool output = connectStream(stdout, STD_OUTPUT_HANDLE, &attached);
    connectStream(stderr, STD_ERROR_HANDLE, &attached);
    useUtf8Console();
    if (output)
        return;
    std::cout.rdbuf(&sStartText);
    std::atexit(showStartText);
}

// The data is read through relative names (files/...) from beside quorix.exe,
// wherever the player unpacked it and however it was started.
void enterProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return;
        if (length < path.size())
        {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::wstring::size_type cut = path.find_last_of(L"\\/");
    if (cut != std::wstring::npos)
        SetCurrentDirectoryW(path.substr(0, cut + 1).c_str());
}
} // namespace

bool PrepareProgram()
{
    connectOutput();
    // Full screen then uses the screen's real pixels, not a scaled-up smaller mode.
    SetProcessDPIAware();
    enterProgramFolder();
    std::string why;
    if (MakeDefaultPlayerFolder(&why))
        return true;
    std::cout << "quorix: " << why << std::endl;
    return false;
}

// The window loads its GL driver itself.
void LoadGraphicsDriverAhead()
{
}

void FinishGraphicsDriverAhead()
{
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
