#include "support/PlatformFiles.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <string>

#include "support/windows/WideText.h"

std::FILE* OpenFileUtf8(const char* name, const char* mode)
{
    const std::wstring wideName = WideFromUtf8(name);
    const std::wstring wideMode = WideFromUtf8(mode);
    if (wideName.empty() && name[0] != '\0')
    {
        errno = EINVAL;
        return nullptr;
    }
    return _wfopen(wideName.c_str(), wideMode.c_str());
}

EPathKind GetPathKind(const char* name)
{
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return EPATHKIND_MISSING;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EPATHKIND_FOLDER;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0)
        return EPATHKIND_OTHER;
    return EPATHKIND_FILE;
}

bool MakeFolder(const char* name)
{
    CreateDirectoryW(WideFromUtf8(name).c_str(), nullptr);
    return GetPathKind(name) == EPATHKIND_FOLDER;
}

bool ListFolder(const char* folder, std::vector<std::string>* names)
{
    std::wstring pattern = WideFromUtf8(folder);
    // An empty name or one that is not UTF-8 names no folder (as on Linux), not the working one.
    if (pattern.empty())
        return false;
    if (pattern.back() != L'\\' && pattern.back() != L'/')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do
        names->push_back(Utf8FromWide(entry.cFileName));
    while (FindNextFileW(search, &entry));
    FindClose(search);
    return true;
}

// The system's text for an error code, on one line.
static std::string sErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = length > 0 ? Utf8FromWide(std::wstring(text, length).c_str()) : std::string();
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    return reason + " (error " + std::to_string(error) + ")";
}

// How long a replace waits for another program to let go of the file.
static const int sMoveTries = 100;
static const DWORD sMovePauseMs = 20;

bool ReplaceFileContent(const char* name, const std::string& content, std::string* why)
{
    // NOTE: Windows' rename refuses to replace an existing file; MoveFileExW does,
    // and WRITE_THROUGH returns only once the move is on the disk.
    const std::wstring target = WideFromUtf8(name);
    const std::wstring temp = target + L".tmp" + std::to_wstring(GetCurrentProcessId());
    DeleteFileW(temp.c_str());
    const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        if (why != nullptr)
            *why = sErrorText(GetLastError());
        return false;
    }
    bool ok = true;
    DWORD error = 0;
    std::size_t done = 0;
    while (ok && done < content.size())
    {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 20));
        DWORD written = 0;
        ok = WriteFile(file, content.data() + done, chunk, &written, nullptr) != 0 && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(file) != 0;
    error = ok ? 0 : GetLastError();
    ok = CloseHandle(file) != 0 && ok;
    // Another program holding the file (an antivirus, an indexer, a second game)
    // refuses the move for a moment: it is tried again for up to two seconds.
    bool moved = false;
    for (int i = 0; ok && !moved && i < sMoveTries; ++i)
    {
        moved = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        if (moved)
            break;
        error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)
            break;
        Sleep(sMovePauseMs);
    }
    if (!moved)
    {
        DeleteFileW(temp.c_str());
        if (why != nullptr)
            *why = sErrorText(error);
    }
    return moved;
}
