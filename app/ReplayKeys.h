#pragma once

#include <SDL.h>

#include <cstdint>

// The number a replay keeps for a key is SDL 1.2's own (SDLK_LEFT is 276), on
// every platform: the browser's SDL numbers the keys without a character its own
// way (SDLK_LEFT is 1104 there), and a replay must play the same keys wherever
// it is played. The keys with a character (letters, digits, Delete, Tab,
// Escape) are their characters everywhere.
std::int32_t ReplayKeyCode(SDLKey key);

// The platform's key for a number a replay keeps (ReplayKeyCode's inverse).
SDLKey KeyOfReplayCode(std::int32_t code);
