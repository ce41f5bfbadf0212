#include "app/ReplayKeys.h"

#include <cstddef>

namespace
{

struct SKeyNumber
{
    SDLKey mKey;         // the browser's SDL (its scan code | 1024)
    std::int32_t mClassic; // SDL 1.2's number
};

// Every key without a character the browser's SDL can report that SDL 1.2 names.
const SKeyNumber sKeyNumbers[] = {
    {SDLK_KP_0, 256}, {SDLK_KP_1, 257}, {SDLK_KP_2, 258}, {SDLK_KP_3, 259}, {SDLK_KP_4, 260},
    {SDLK_KP_5, 261}, {SDLK_KP_6, 262}, {SDLK_KP_7, 263}, {SDLK_KP_8, 264}, {SDLK_KP_9, 265},
    {SDLK_KP_PERIOD, 266}, {SDLK_KP_DIVIDE, 267}, {SDLK_KP_MULTIPLY, 268}, {SDLK_KP_MINUS, 269},
    {SDLK_KP_PLUS, 270}, {SDLK_KP_ENTER, 271}, {SDLK_KP_EQUALS, 272},
    {SDLK_UP, 273}, {SDLK_DOWN, 274}, {SDLK_RIGHT, 275}, {SDLK_LEFT, 276},
    {SDLK_INSERT, 277}, {SDLK_HOME, 278}, {SDLK_END, 279}, {SDLK_PAGEUP, 280}, {SDLK_PAGEDOWN, 281},
    {SDLK_F1, 282}, {SDLK_F2, 283}, {SDLK_F3, 284}, {SDLK_F4, 285}, {SDLK_F5, 286}, {SDLK_F6, 287},
    {SDLK_F7, 288}, {SDLK_F8, 289}, {SDLK_F9, 290}, {SDLK_F10, 291}, {SDLK_F11, 292}, {SDLK_F12, 293},
    {SDLK_F13, 294}, {SDLK_F14, 295}, {SDLK_F15, 296},
    {SDLK_NUMLOCKCLEAR, 300}, {SDLK_CAPSLOCK, 301}, {SDLK_SCROLLLOCK, 302},
    {SDLK_RSHIFT, 303}, {SDLK_LSHIFT, 304}, {SDLK_RCTRL, 305}, {SDLK_LCTRL, 306},
    {SDLK_RALT, 307}, {SDLK_LALT, 308}, {SDLK_RGUI, 309}, {SDLK_LGUI, 310},
    {SDLK_MODE, 313}, {SDLK_HELP, 315}, {SDLK_PRINTSCREEN, 316}, {SDLK_SYSREQ, 317},
    {SDLK_PAUSE, 19}, {SDLK_MENU, 319}, {SDLK_POWER, 320}, {SDLK_UNDO, 322},
};

} // namespace

// NOTE: a browser key SDL 1.2 has no name for keeps the browser's number
// (1024 and up, no SDL 1.2 key has one): the game reads none of them.
std::int32_t ReplayKeyCode(SDLKey key)
{
    for (const SKeyNumber& number : sKeyNumbers)
    {
        if (number.mKey == key)
            return number.mClassic;
    }
    return static_cast<std::int32_t>(key);
}

SDLKey KeyOfReplayCode(std::int32_t code)
{
    for (const SKeyNumber& number : sKeyNumbers)
    {
        if (number.mClassic == code)
            return number.mKey;
    }
    return static_cast<SDLKey>(code);
}
