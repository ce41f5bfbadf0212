#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include "game/CSdlQuorix.h"
#include "support/PlatformFiles.h"
#include "support/PlayerFolder.h"

static const char* const sHighScoreFile = "hiscore.txt";

void CSdlQuorix::ReadHighScore()
{
    std::ifstream file(Utf8Path(PlayerFile(sHighScoreFile)));
    if (!file.is_open())
        return;
    file.imbue(std::locale::classic());
    int value = 0;
    // A file that does not begin with a number (or overflows an int) leaves the score alone.
    if (file >> value)
        mHighScore = value;
}

// The file is replaced as a whole, so a write that fails half-way (full disk,
// lost power) keeps the old best score.
void CSdlQuorix::WriteHighScore()
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << mHighScore << '\n';
    const std::string name = PlayerFile(sHighScoreFile);
    std::string why;
    if (!ReplaceFileContent(name.c_str(), text.str(), &why))
        std::cout << "The high score " << mHighScore << " could not be saved in " << name << ": " << why << std::endl;
}
