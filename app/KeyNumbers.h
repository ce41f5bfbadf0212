#pragma once

#include <SDL.h>
#include <cstdint>

// A replay numbers keys as the classic SDL 1.2 does on Linux and Windows, so
// that a game recorded in the browser (whose SDL numbers the keys without a
// character as 1024 + their scancode) plays the same everywhere.

// The replay's number for a key of this build's SDL.
std::int32_t RecordedKey(SDLKey key);
// This build's key for a replay's number; false for a number it has no key for
// (such a key reaches nothing).
bool PlayedKey(std::int32_t recorded, SDLKey* key);
