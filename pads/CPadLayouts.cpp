#include "pads/CPadLayouts.h"

#include <cctype>
#include <cstdlib>

namespace
{

// Actions by position, the same on every family: fire = south face button and
// right shoulder; thrust = east face button (and the right trigger where it is
// a button); reverse = west face button (and the left trigger where it is a
// button); start = start / options / plus; back = back / select / share / minus.
// Stick and d-pad turn, thrust and reverse in every layout.

// Kernel key order (classic SDL 1.2 and SDL 2's evdev driver both number the
// keys from BTN_JOYSTICK upwards, then BTN_MISC upwards; axes in ABS order
// without the hat axes; ABS_HAT0X/Y is hat 0):
// xpad (drivers/input/joystick/xpad.c): A B X Y TL TR SELECT START MODE THUMBL
// THUMBR = 0..10; triggers are the axes ABS_Z and ABS_RZ. Also today's default.
const SPadLayout sXbox = {"Xbox layout", "fire=0+5,thrust=1,reverse=2,left=none,right=none,start=7,back=6,"
                                         "stickx=0,sticky=1,hat=0"};
// hid-playstation (DualSense; drivers/hid/hid-playstation.c) and hid-sony
// (DualShock 4; drivers/hid/hid-sony.c): SOUTH cross 0, EAST circle 1, NORTH
// triangle 2 (the code xpad uses for X), WEST square 3 (xpad's Y), L1 4, R1 5,
// L2 6, R2 7 (digital), share/create 8, options 9, PS 10, L3 11, R3 12.
const SPadLayout sPlayStation = {"PlayStation layout", "fire=0+5,thrust=1+7,reverse=3+6,left=none,right=none,"
                                                       "start=9,back=8,stickx=0,sticky=1,hat=0"};
// hid-nintendo, Pro Controller (drivers/hid/hid-nintendo.c, Linux 6.1): SOUTH
// B 0, EAST A 1, NORTH X 2, WEST Y 3, capture (BTN_Z) 4, L 5, R 6, ZL 7, ZR 8,
// minus 9, plus 10, home 11, stick clicks 12 and 13; axes X Y RX RY; d-pad hat 0.
const SPadLayout sNintendo = {"Nintendo layout", "fire=0+6,thrust=1+8,reverse=3+7,left=none,right=none,"
                                                 "start=10,back=9,stickx=0,sticky=1,hat=0"};

// SDL 2's standard button order (SDL_GameControllerButton): A 0, B 1, X 2,
// Y 3, back 4, guide 5, start 6, stick clicks 7 and 8, shoulders 9 and 10,
// d-pad up 11, down 12, left 13, right 14; axes left X 0, left Y 1, right X 2,
// right Y 3, triggers 4 and 5; no hat. The compatibility layer's controller
// mode reports this order for every pad (sdl12-compat src/SDL12_compat.c:
// SDL_JoystickNumButtons/NumHats); in joystick mode SDL 2's HIDAPI drivers
// report it too (src/joystick/hidapi/SDL_hidapi_ps4.c, _ps5.c, _switch.c,
// _xbox360.c, _xboxone.c: buttons 15 to 21, six axes, no hat).
const SPadLayout sController = {"controller layout", "fire=0+10,thrust=1+11,reverse=2+12,left=13,right=14,"
                                                     "start=6,back=4,stickx=0,sticky=1,hat=none"};
// The same order for Nintendo pads, whose A and B SDL 2 numbers by label by
// default (SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, RemapButton in
// SDL_hidapi_switch.c): A (east) 0, B (south) 1, X (north) 2, Y (west) 3.
const SPadLayout sNintendoController = {"Nintendo controller layout",
                                        "fire=1+10,thrust=0+11,reverse=3+12,left=13,right=14,start=6,back=4,"
                                        "stickx=0,sticky=1,hat=none"};

// Classic SDL 1.2 on Windows (src/joystick/win32/SDL_mmjoystick.c): button i
// is WinMM's button bit i, axes X Y Z R U V as far as the pad reports them, its
// point-of-view control is hat 0. WinMM sees a pad through its HID/DirectInput
// face, in the order of the device's report:
// XInput pads (Xbox 360 / One / Series, pads in XInput mode; Microsoft's
// "XInput and DirectInput features" notes the triggers share one axis):
// A 0, B 1, X 2, Y 3, LB 4, RB 5, back 6, start 7, stick clicks 8 and 9.
// The Xbox layout above fits it number for number.
// DualShock 4 / DualSense: square 0, cross 1, circle 2, triangle 3, L1 4,
// R1 5, L2 6, R2 7, share/create 8, options 9, stick clicks 10 and 11, PS 12,
// touchpad 13.
const SPadLayout sPlayStationWindows = {"PlayStation layout", "fire=1+5,thrust=2+7,reverse=0+6,left=none,right=none,"
                                                              "start=9,back=8,stickx=0,sticky=1,hat=0"};
// Switch Pro over Bluetooth (its simple HID report): B 0, A 1, Y 2, X 3, L 4,
// R 5, ZL 6, ZR 7, minus 8, plus 9, stick clicks 10 and 11, home 12, capture 13.
const SPadLayout sNintendoWindows = {"Nintendo layout", "fire=0+5,thrust=1+7,reverse=2+6,left=none,right=none,"
                                                        "start=9,back=8,stickx=0,sticky=1,hat=0"};

// The browser's standard mapping (the Gamepad API's "standard" layout, which
// browsers give every pad they know): south 0, east 1, west 2, north 3, left
// and right shoulders 4 and 5, triggers 6 and 7, back/select 8, start 9, stick
// clicks 10 and 11, d-pad up 12, down 13, left 14, right 15, home 16; axes left
// X 0, left Y 1, right X 2, right Y 3; no hat.
const SPadLayout sBrowserStandard = {"standard layout", "fire=0+5,thrust=1+7+12,reverse=2+6+13,left=14,right=15,"
                                                         "start=9,back=8,stickx=0,sticky=1,hat=none"};

enum EPathMask
{
    EPATHMASK_CLASSIC = 1 << EPADPATH_CLASSIC,
    EPATHMASK_COMPAT = 1 << EPADPATH_COMPAT,
    EPATHMASK_CONTROLLER = 1 << EPADPATH_CONTROLLER,
    EPATHMASK_WINDOWS = 1 << EPADPATH_WINDOWS,
    EPATHMASK_BROWSER = 1 << EPADPATH_BROWSER,
    EPATHMASK_KERNEL = EPATHMASK_CLASSIC | EPATHMASK_COMPAT
};

// One row: on these paths, a pad whose name holds the pattern (lower case;
// empty for any) and whose counts lie in these bounds (-1: any) gets the layout.
struct SLayoutRow
{
    int mPaths;
    const char* mPattern;
    int mMinButtons;
    int mMaxButtons;
    int mAxes;
    int mHats;
    const SPadLayout* mLayout;
};

// First fitting row wins: names first, then counts alone.
const SLayoutRow sRows[] = {
    // Game-controller mode: one order, Nintendo by label.
    {EPATHMASK_CONTROLLER, "nintendo", -1, -1, -1, -1, &sNintendoController},
    {EPATHMASK_CONTROLLER, "pro controller", -1, -1, -1, -1, &sNintendoController},
    {EPATHMASK_CONTROLLER, "", -1, -1, -1, -1, &sController},

    // Joystick mode over SDL 2: a pad its HIDAPI drivers run has no hat, six
    // axes and 15 to 21 buttons; SDL names it "PS4 Controller", "DualSense
    // Wireless Controller", "Nintendo Switch Pro Controller", "Xbox ... Controller".
    {EPATHMASK_COMPAT, "nintendo", 15, 21, 6, 0, &sNintendoController},
    {EPATHMASK_COMPAT, "pro controller", 15, 21, 6, 0, &sNintendoController},
    {EPATHMASK_COMPAT, "", 15, 21, 6, 0, &sController},

    // The kernel's drivers, by name. xpad names its pads "Microsoft X-Box 360
    // pad", "Microsoft X-Box One pad", "Microsoft Xbox Series S|X Controller",
    // "Xbox 360 Wireless Receiver", and Steam's virtual pads the same; SDL 2
    // renames known ones "Xbox 360 Controller", "Xbox One Controller" and so on
    // (src/joystick/controller_list.h).
    {EPATHMASK_KERNEL, "xbox", -1, -1, -1, -1, &sXbox},
    {EPATHMASK_KERNEL, "x-box", -1, -1, -1, -1, &sXbox},
    // hid-playstation and hid-sony keep the HID name: "Sony Interactive
    // Entertainment DualSense Wireless Controller" (USB), "DualSense Wireless
    // Controller" (Bluetooth), "Sony Interactive Entertainment Wireless
    // Controller" / "Wireless Controller" for the DualShock 4.
    {EPATHMASK_KERNEL, "dualsense", -1, -1, -1, -1, &sPlayStation},
    {EPATHMASK_KERNEL, "dualshock", -1, -1, -1, -1, &sPlayStation},
    {EPATHMASK_KERNEL, "wireless controller", -1, -1, -1, -1, &sPlayStation},
    {EPATHMASK_KERNEL, "playstation", -1, -1, -1, -1, &sPlayStation},
    {EPATHMASK_KERNEL, "ps4 controller", -1, -1, -1, -1, &sPlayStation},
    {EPATHMASK_KERNEL, "ps5 controller", -1, -1, -1, -1, &sPlayStation},
    // hid-nintendo: "Nintendo Switch Pro Controller".
    {EPATHMASK_KERNEL, "pro controller", -1, -1, -1, -1, &sNintendo},
    {EPATHMASK_KERNEL, "nintendo switch", -1, -1, -1, -1, &sNintendo},
    // Unknown names by the drivers' counts: xpad 11 buttons and a hat,
    // PlayStation 13 buttons, 6 axes and a hat, Pro Controller 14, 4 and a hat.
    {EPATHMASK_KERNEL, "", 11, 11, -1, 1, &sXbox},
    {EPATHMASK_KERNEL, "", 13, 13, 6, 1, &sPlayStation},
    {EPATHMASK_KERNEL, "", 14, 14, 4, 1, &sNintendo},

    // WinMM names a pad by its OEM name in the registry: "Controller (XBOX 360
    // For Windows)", "Controller (Xbox One For Windows)", "Xbox Wireless
    // Controller"; "Wireless Controller" / "DualSense Wireless Controller";
    // "Wireless Gamepad" (Switch Pro over Bluetooth).
    {EPATHMASK_WINDOWS, "xbox", -1, -1, -1, -1, &sXbox},
    {EPATHMASK_WINDOWS, "x-box", -1, -1, -1, -1, &sXbox},
    {EPATHMASK_WINDOWS, "xinput", -1, -1, -1, -1, &sXbox},
    {EPATHMASK_WINDOWS, "dualsense", -1, -1, -1, -1, &sPlayStationWindows},
    {EPATHMASK_WINDOWS, "wireless controller", -1, -1, -1, -1, &sPlayStationWindows},
    {EPATHMASK_WINDOWS, "pro controller", -1, -1, -1, -1, &sNintendoWindows},
    {EPATHMASK_WINDOWS, "wireless gamepad", -1, -1, -1, -1, &sNintendoWindows},
    // An XInput pad under another name: ten buttons and a point of view.
    {EPATHMASK_WINDOWS, "", 10, 10, -1, 1, &sXbox},

    // The browser numbers every pad it knows the one standard way.
    {EPATHMASK_BROWSER, "", -1, -1, -1, -1, &sBrowserStandard},
};

std::string sLowerCase(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool sFits(int bound, int value)
{
    return bound < 0 || bound == value;
}

} // namespace

const SPadLayout CPadLayouts::sDefault = {"default layout", "fire=0+5,thrust=1,reverse=2,left=none,right=none,"
                                                            "start=7,back=6,stickx=0,sticky=1,hat=0"};

const SPadLayout& CPadLayouts::Choose(EPadPath path, const std::string& name, int buttons, int axes, int hats)
{
    const std::string lower = sLowerCase(name);
    for (const SLayoutRow& row : sRows)
    {
        if ((row.mPaths & (1 << path)) == 0)
            continue;
        if (lower.find(row.mPattern) == std::string::npos)
            continue;
        if ((row.mMinButtons >= 0 && buttons < row.mMinButtons) || (row.mMaxButtons >= 0 && buttons > row.mMaxButtons))
            continue;
        if (sFits(row.mAxes, axes) && sFits(row.mHats, hats))
            return *row.mLayout;
    }
    return sDefault;
}

EPadPath CPadLayouts::PathOf(const SDL_version& linked, bool windows, const char* controllerVariable)
{
    // The compatibility layer numbers itself 1.2.50 and up; classic SDL 1.2 ended at 1.2.15.
    const bool compat = linked.major > 1 || (linked.major == 1 && linked.minor > 2) ||
                        (linked.major == 1 && linked.minor == 2 && linked.patch >= 50);
    if (!compat)
        return windows ? EPADPATH_WINDOWS : EPADPATH_CLASSIC;
    // The layer reads its variable as a number: any non-zero value turns the mode on.
    const bool controllers = controllerVariable != nullptr && std::strtol(controllerVariable, nullptr, 10) != 0;
    return controllers ? EPADPATH_CONTROLLER : EPADPATH_COMPAT;
}

EPadPath CPadLayouts::CurrentPath()
{
    if (PlatformIsBrowser())
        return EPADPATH_BROWSER;
    const SDL_version* linked = SDL_Linked_Version();
    SDL_version version = {1, 2, 0};
    if (linked != nullptr)
        version = *linked;
    return PathOf(version, PlatformIsWindows(), std::getenv("SDL12COMPAT_USE_GAME_CONTROLLERS"));
}
