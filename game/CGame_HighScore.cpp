#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

#include "game/CSdlQuorix.h"

static const char* const sHighScoreFile = "hiscore.txt";

void CSdlQuorix::ReadHighScore()
{
    std::ifstream file(sHighScoreFile);
    if (!file.is_open())
        return;
    file.imbue(std::locale::classic());
    int value = 0;
    // A file that does not begin with a number (or overflows an int) leaves the score alone.
    if (file >> value)
        mHighScore = value;
}

// Writes the whole new file beside the old one and renames it over it, so a
// write that fails half-way (full disk, lost power) keeps the old best score.
void CSdlQuorix::WriteHighScore()
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << mHighScore << '\n';
    const std::string content = text.str();

    const std::string temp = std::string(sHighScoreFile) + ".tmp" + std::to_string(static_cast<long>(getpid()));
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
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
    ok = ok && std::rename(temp.c_str(), sHighScoreFile) == 0;
    if (!ok)
        unlink(temp.c_str());
}
