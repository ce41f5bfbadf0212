#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <string>

// A scratch file for one fuzz target: created unlinked on the memory-backed file
// system (/dev/shm, else /tmp) and reached by name through /proc/self/fd, so the
// readers open it by name as the game opens its files, no disk is written on
// every input, and nothing is left behind however the fuzzer ends.
class CFuzzFile
{
public:
    explicit CFuzzFile(const char* tag)
    {
        for (const char* folder : {"/dev/shm/", "/tmp/"})
        {
            std::string pattern = std::string(folder) + "quorix-fuzz-" + tag + "-XXXXXX";
            mFd = mkstemp(&pattern[0]);
            if (mFd >= 0)
            {
                unlink(pattern.c_str());
                break;
            }
        }
        if (mFd < 0)
            std::abort();
        mName = "/proc/self/fd/" + std::to_string(mFd);
    }
    CFuzzFile(const CFuzzFile&) = delete;
    CFuzzFile& operator=(const CFuzzFile&) = delete;
    ~CFuzzFile() { close(mFd); }

    // Replaces the content by size bytes; aborts if that fails, as no input could be tried.
    void Write(const void* data, std::size_t size)
    {
        if (ftruncate(mFd, 0) != 0 || (size > 0 && pwrite(mFd, data, size, 0) != static_cast<ssize_t>(size)))
            std::abort();
    }

    // The name to open the file by.
    const char* Name() const { return mName.c_str(); }

private:
    int mFd = -1;
    std::string mName;
};
