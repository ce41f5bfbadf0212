// Another program holding a file, as an antivirus or an indexer does: opens it
// for reading without FILE_SHARE_DELETE (so it cannot be replaced or removed),
// says "held" on standard output, keeps it open for the given time, lets go.
//   hold_file.exe <file> <milliseconds>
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
    Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
    CloseHandle(file);
    return 0;
}
