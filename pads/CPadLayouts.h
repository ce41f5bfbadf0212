#pragma once

#include <SDL.h>

#include <string>

// The ways SDL 1.2 can hand a pad to the game: they number the same physical
// buttons differently.
enum EPadPath
{
    EPADPATH_CLASSIC = 0,    // classic SDL 1.2 on Linux: the kernel driver's key order
    EPADPATH_COMPAT = 1,     // the compatibility layer over SDL 2, joystick mode
    EPADPATH_CONTROLLER = 2, // the compatibility layer in its game-controller mode
    EPADPATH_WINDOWS = 3,    // classic SDL 1.2 on Windows: WinMM's button bits
    EPADPATH_BROWSER = 4,    // the browser's Gamepad API in its standard mapping
    EPADPATH_COUNT
};

// One pad family's buttons on one path, in the player's mapping syntax.
struct SPadLayout
{
    const char* mName;    // as the start-up line names it
    const char* mMapping; // a complete mapping text for CPadMapping::Parse
};

// Picks the layout of each pad from what SDL tells about it: the path, the
// pad's name, and its button, axis and hat counts.
class CPadLayouts
{
public:
    // The layout when neither the name nor the counts say more.
    static const SPadLayout sDefault;

    // The layout for a pad: the first table row whose path, name pattern and
    // counts fit, else sDefault. Names compare case-blind as substrings.
    static const SPadLayout& Choose(EPadPath path, const std::string& name, int buttons, int axes, int hats);
    // The path of this process: the browser's, or else the linked SDL's version
    // (the compatibility layer reports 1.2.50 and later), its controller
    // variable, and the platform.
    static EPadPath CurrentPath();
    // The path from those facts; controllerVariable is the text of
    // SDL12COMPAT_USE_GAME_CONTROLLERS, or null when it is not set.
    static EPadPath PathOf(const SDL_version& linked, bool windows, const char* controllerVariable);
    // Whether the program was built for Windows (answered by the platform's own source).
    static bool PlatformIsWindows();
    // Whether the program runs in a browser (answered by the platform's own source).
    static bool PlatformIsBrowser();
};
