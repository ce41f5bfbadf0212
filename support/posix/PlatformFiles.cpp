/*
 * Carries out the file operations with POSIX calls, handing names on as plain bytes. Only folder
 * listing checks that its name is UTF-8. Replacing a file runs in a fixed order: write a helper
 * file, flush it, close it, rename it over the target, then call KeepWrittenFiles.
 */
#include "support/PlatformFiles.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/posix/KeepFiles.h"

// File names are bytes here: UTF-8 passes through unchanged.

std::FILE* OpenFileUtf8(const char* name, const char* mode)
{
    return std::fopen(name, mode);
}

EPathKind GetPathKind(const char* name)
{
    struct stat status;
    // stat follows symbolic links, so a link to a folder counts as a folder and a dangling one as
    // missing.
    if (stat(name, &status) != 0)
        return EPATHKIND_MISSING;
    if (S_ISREG(status.st_mode))
        return EPATHKIND_FILE;
    if (S_ISDIR(status.st_mode))
        return EPATHKIND_FOLDER;
    return EPATHKIND_OTHER;
}

bool MakeFolder(const char* name)
{
    // The result is ignored because mkdir also fails when the folder already exists; the check
    // below decides.
    mkdir(name, 0775);
    return GetPathKind(name) == EPATHKIND_FOLDER;
}

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
static bool sIsUtf8(const char* text)
{
    const unsigned char* c = reinterpret_cast<const unsigned char*>(text);
    while (*c != 0)
    {
        int follow = 0;
        unsigned long value = *c;
        // The lead byte sets how many bytes follow. C0 and C1 could only begin overlong forms, and
        // F5 upwards would pass U+10FFFF.
        if (*c < 0x80)
            follow = 0;
        else if (*c >= 0xC2 && *c <= 0xDF)
            follow = 1, value &= 0x1F;
        else if (*c >= 0xE0 && *c <= 0xEF)
            follow = 2, value &= 0x0F;
        else if (*c >= 0xF0 && *c <= 0xF4)
            follow = 3, value &= 0x07;
        else
            return false;
        ++c;
        for (int i = 0; i < follow; ++i, ++c)
        {
            // The terminating zero fails this test too, so a sequence cut short never reads past
            // the end.
            if ((*c & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (*c & 0x3F);
        }
        // E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
        if ((follow == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (follow == 3 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
    }
    return true;
}

bool ListFolder(const char* folder, std::vector<std::string>* names)
{
    // An empty name or one that is not UTF-8 names no folder, as on every platform.
    if (folder[0] == '\0' || !sIsUtf8(folder))
        return false;
    DIR* dir = opendir(folder);
    if (dir == nullptr)
        return false;
    while (const dirent* entry = readdir(dir))
        names->push_back(entry->d_name);
    closedir(dir);
    return true;
}

bool ReplaceFileContent(const char* name, const std::string& content, std::string* why)
{
    // The helper file carries the process id, so two games never write the same one.
    const std::string temp = std::string(name) + ".tmp" + std::to_string(static_cast<long>(getpid()));
    // A leftover helper with the same process id would make O_EXCL fail.
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        if (why != nullptr)
            *why = std::strerror(errno);
        return false;
    }
    bool ok = true;
    int error = 0;
    std::size_t done = 0;
    // write may take only part of the content, so the loop goes on from done.
    while (ok && done < content.size())
    {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else
            ok = false;
    }
    // Flushed before the rename, so the name never refers to content still missing from the disk.
    ok = ok && fsync(fd) == 0;
    error = ok ? 0 : errno;
    // close stands first so that it runs after a failure too.
    ok = close(fd) == 0 && ok;
    // The earliest error is kept; close's errno counts only if nothing failed before.
    error = ok || error != 0 ? error : errno;
    if (ok && std::rename(temp.c_str(), name) != 0)
    {
        ok = false;
        error = errno;
    }
    if (!ok)
    {
        unlink(temp.c_str());
        if (why != nullptr)
            *why = std::strerror(error != 0 ? error : EIO);
    }
    else
        KeepWrittenFiles();
    return ok;
}
