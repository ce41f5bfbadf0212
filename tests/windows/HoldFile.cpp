// Another program holding a file, as an antivirus or an indexer does: opens it
// for reading without FILE_SHARE_DELETE (so it cannot be replaced or removed),
// says "held" on standard output, keeps it open for the given time (or, with
// "input", until its standard input ends), lets go.
//   hold_file.exe <file> <milliseconds>|input
// Exit status 0 after letting go, 1 when the file cannot be opened, 2 on a bad command line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
    {
        std::fputs("usage: hold_file <file> <milliseconds>\n", stderr);
        return 2;
    }
    const HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        std::printf("cannot open (error %lu)\n", GetLastError());
        return 1;
    }
    std::puts("held");
    std::fflush(stdout);
    if (std::wcscmp(argv[2], L"input") == 0)
    {
        char byte = 0;
        DWORD got = 0;
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        while (ReadFile(input, &byte, 1, &got, nullptr) != 0 && got > 0)
        {
        }
    }
    else
        Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
    CloseHandle(file);
    return 0;
}
