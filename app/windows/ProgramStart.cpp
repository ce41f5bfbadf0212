#include "app/ProgramStart.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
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

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return isUsable(handle) && GetConsoleMode(handle, &mode) != 0;
}

void restoreCodePage()
{
    if (sPreviousCodePage != 0)
        SetConsoleOutputCP(sPreviousCodePage);
}

// The game's texts are UTF-8; a console shows them as such only in that code page.
void useUtf8Console()
{
    if (!isConsole(GetStdHandle(STD_OUTPUT_HANDLE)) || sPreviousCodePage != 0)
        return;
    sPreviousCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    std::atexit(restoreCodePage);
}

// A start that ends before the game runs shows what it printed, when nothing else could.
void showStartText()
{
    if (GlobalGetInitStage() == EINITSTAGE_RUNNING || sStartText.mText.empty())
        return;
    const std::wstring text = WideFromUtf8(sStartText.mText.c_str());
    MessageBoxW(nullptr, text.c_str(), L"QUORIX", MB_OK | MB_ICONERROR);
}

// A windowed program gets no console: it writes to the standard output it
// inherited (a pipe, a file, Wine's terminal), else to the console it was
// started from, else into a buffer for showStartText.
void connectOutput()
{
    if (isUsable(GetStdHandle(STD_OUTPUT_HANDLE)))
    {
        useUtf8Console();
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS) != 0)
    {
        std::freopen("CONOUT$", "w", stdout);
        if (!isUsable(GetStdHandle(STD_ERROR_HANDLE)))
            std::freopen("CONOUT$", "w", stderr);
        if (isUsable(GetStdHandle(STD_OUTPUT_HANDLE)))
        {
            useUtf8Console();
            return;
        }
    }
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

void RunMainLoop(CSdlApp& app)
{
    for (;;)
        app.PacedPass();
}

bool ProgramCanQuit()
{
    return true;
}
