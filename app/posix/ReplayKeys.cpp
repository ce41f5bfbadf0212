#include "app/ReplayKeys.h"

// SDL 1.2 (and the compatibility layer over SDL 2) numbers its keys as replays do.
std::int32_t ReplayKeyCode(SDLKey key)
{
    return static_cast<std::int32_t>(key);
}

SDLKey KeyOfReplayCode(std::int32_t code)
{
    return static_cast<SDLKey>(code);
}
