#include "support/posix/KeepFiles.h"

#include <emscripten.h>

// The page copies the player's folder into the browser's storage in one
// transaction (quorix-pre.js), so a tab closed meanwhile leaves the old files or the new.
void KeepWrittenFiles()
{
    EM_ASM({
        if (Module.quorixKeepFiles)
            Module.quorixKeepFiles();
    });
}
