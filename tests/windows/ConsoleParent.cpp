// Starts a program from a console of its own, as a player starts quorix.exe
// from a command prompt, and reports what the program did to that console: the
// console's output code page before, while and after the program runs, the
// program's exit code and the text it left on the console's screen.
//   console_parent.exe <report> exit|ctrl-c|ctrl-c-running <program> [arguments...]
// exit:     waits for the program to end by itself
// ctrl-c:   waits until the program has switched the console to UTF-8 (as it
//           starts), then presses Ctrl+C in the console (again every 5 s while
//           no handler has taken it) and waits for the program to end
// ctrl-c-running: the same once the game is in its loop: it runs with
//           QUORIX_TRACE, and its trace's frame lines show on the console
#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
constexpr UINT sParentCodePage = 850;
constexpr DWORD sWaitMs = 60000;
constexpr DWORD sPressAgainMs = 5000;

std::string utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Not SetConsoleCtrlHandler(nullptr, TRUE): the program would inherit that and ignore Ctrl+C too.
BOOL WINAPI keepRunning(DWORD /*event*/)
{
    return TRUE;
}

std::wstring quoted(const std::wstring& argument)
{
    return L"\"" + argument + L"\"";
}

// The console's screen as UTF-8 lines, without their trailing blanks.
std::string screenText()
{
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info))
        return "(no console screen)\n";
    std::string text;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y < info.dwSize.Y; ++y)
    {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(console, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read))
            break;
        std::wstring line = row.substr(0, read);
        line.erase(line.find_last_not_of(L' ') + 1);
        if (!line.empty())
            text += utf8(line) + "\n";
    }
    CloseHandle(console);
    return text;
}
} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4)
        return 2;
    const std::wstring mode = argv[2];
    std::wstring commandLine = quoted(argv[3]);
    for (int i = 4; i < argc; ++i)
        commandLine += L" " + quoted(argv[i]);

    FreeConsole();
    if (!AllocConsole())
        return 3;
    SetConsoleCtrlHandler(keepRunning, TRUE); // Ctrl+C is for the program, not for us
    SetConsoleOutputCP(sParentCodePage);

    const bool untilRunning = mode == L"ctrl-c-running";
    if (untilRunning)
        SetEnvironmentVariableW(L"QUORIX_TRACE", L"1"); // inherited by the program
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 4;

    UINT during = GetConsoleOutputCP();
    bool running = false;
    if (mode != L"exit")
    {
        for (DWORD waited = 0; during != CP_UTF8 && waited < sWaitMs; waited += 50)
        {
            if (WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0)
                break;
            during = GetConsoleOutputCP();
        }
        // The frame lines scroll past; the last ones are always on the screen.
        for (DWORD waited = 0; untilRunning && !running && waited < sWaitMs; waited += 50)
        {
            running = screenText().find("trace: frame ") != std::string::npos;
            if (!running && WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0)
                break;
        }
    }
    // Ctrl+C is pressed again, as a player would, while no handler has taken it
    // (the console still in UTF-8): under load Wine has lost one on its way.
    int presses = 0;
    const DWORD waitStart = GetTickCount();
    DWORD waitResult = WAIT_TIMEOUT;
    while (waitResult == WAIT_TIMEOUT && GetTickCount() - waitStart < sWaitMs)
    {
        if (mode != L"exit" && (presses == 0 || GetConsoleOutputCP() == CP_UTF8))
        {
            GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
            ++presses;
        }
        waitResult = WaitForSingleObject(process.hProcess, sPressAgainMs);
    }
    const DWORD waitMs = GetTickCount() - waitStart;
    const bool ended = waitResult == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(process.hProcess, 99);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    const UINT after = GetConsoleOutputCP();

    std::FILE* report = _wfopen(argv[1], L"wb");
    if (report == nullptr)
        return 5;
    std::fprintf(report, "ended %s\nrunning %s\nwait %lu after %lu ms (error %lu)\npresses %d\nexit %lu\nbefore %u\nduring %u\nafter %u\nscreen:\n%s", ended ? "yes" : "no", running ? "yes" : "no",
                 static_cast<unsigned long>(waitResult), static_cast<unsigned long>(waitMs), static_cast<unsigned long>(GetLastError()),
                 presses, static_cast<unsigned long>(exitCode), sParentCodePage, during, after, screenText().c_str());
    std::fclose(report);
    return 0;
}
