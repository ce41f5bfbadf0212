#include "app/KeyNumbers.h"

// This SDL numbers its keys as a replay does.
std::int32_t RecordedKey(SDLKey key)
{
    return static_cast<std::int32_t>(key);
}

bool PlayedKey(std::int32_t recorded, SDLKey* key)
{
    if (recorded < 0 || recorded >= static_cast<std::int32_t>(SDLK_LAST))
        return false;
    *key = static_cast<SDLKey>(recorded);
    return true;
}
