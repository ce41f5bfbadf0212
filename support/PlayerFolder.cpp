/*
 * Keeps the chosen folder in one static string; names built before a change keep the old folder.
 */
#include "support/PlayerFolder.h"

static std::string sPlayerFolder;

void SetPlayerFolder(const std::string& folder)
{
    sPlayerFolder = folder;
}

const std::string& GetPlayerFolder()
{
    return sPlayerFolder;
}

std::string PlayerFile(const std::string& name)
{
    if (sPlayerFolder.empty())
        return name;
    const char last = sPlayerFolder.back();
    // "/player" and "a.txt" give "/player/a.txt".
    return last == '/' || last == '\\' ? sPlayerFolder + name : sPlayerFolder + "/" + name;
}
