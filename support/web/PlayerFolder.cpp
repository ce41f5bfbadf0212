#include "support/PlayerFolder.h"

#include "support/PlatformFiles.h"

// Where the page mounts the browser's storage (quorix-pre.js) and loads it before the game starts.
static const char* const sBrowserFolder = "/player";

bool MakeDefaultPlayerFolder(std::string* why)
{
    if (GetPathKind(sBrowserFolder) != EPATHKIND_FOLDER)
    {
        *why = std::string("the browser's storage is not mounted at ") + sBrowserFolder;
        return false;
    }
    SetPlayerFolder(sBrowserFolder);
    return true;
}
