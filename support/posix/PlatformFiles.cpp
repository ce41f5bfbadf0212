#include "support/PlatformFiles.h"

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
    mkdir(name, 0775);
    return GetPathKind(name) == EPATHKIND_FOLDER;
}

bool ListFolder(const char* folder, std::vector<std::string>* names)
{
    DIR* dir = opendir(folder);
    if (dir == nullptr)
        return false;
    while (const dirent* entry = readdir(dir))
        names->push_back(entry->d_name);
    closedir(dir);
    return true;
}

bool ReplaceFileContent(const char* name, const std::string& content)
{
    // The helper file carries the process id, so two games never write the same one.
    const std::string temp = std::string(name) + ".tmp" + std::to_string(static_cast<long>(getpid()));
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < content.size())
    {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else
            ok = false;
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), name) == 0;
    if (!ok)
        unlink(temp.c_str());
    else
        KeepWrittenFiles();
    return ok;
}
