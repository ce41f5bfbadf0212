/*
 * Turns pad mappings and key changes into short text and builds SDL events by hand, so that tests
 * can compare strings and need no joystick for input. Describe joins the output of ButtonList and
 * IndexText in the field order of sDefaults, which lets one string comparison check a whole
 * mapping. Each event builder starts from a zeroed SDL_Event and fills in just the fields it
 * names.
 */
#pragma once

// Pad test helpers: mappings written in the variable's own syntax, joystick
// events as SDL delivers them, and virtual-key changes as short text.
#include <SDL.h>

#include <bitset>
#include <sstream>
#include <string>
#include <vector>

#include "pads/CPadInput.h"
#include "pads/CPadMapping.h"

// Indexes come out in ascending order: bits 0 and 5 give "0+5", and an empty set gives "none".
inline std::string ButtonList(const std::bitset<CPadMapping::sMaxIndex + 1>& buttons)
{
    std::string text;
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        if (buttons.test(i))
            text += (text.empty() ? "" : "+") + std::to_string(i);
    }
    return text.empty() ? "none" : text;
}

inline std::string IndexText(int index)
{
    return index == CPadMapping::sUnused ? "none" : std::to_string(index);
}

// The whole mapping in the variable's own syntax.
inline std::string Describe(const CPadMapping& mapping)
{
    return "fire=" + ButtonList(mapping.mFire) + ",thrust=" + ButtonList(mapping.mThrust) +
           ",reverse=" + ButtonList(mapping.mReverse) + ",start=" + ButtonList(mapping.mStart) +
           ",back=" + ButtonList(mapping.mBack) + ",stickx=" + IndexText(mapping.mStickX) +
           ",sticky=" + IndexText(mapping.mStickY) + ",hat=" + IndexText(mapping.mHat) +
           ",deadzone=" + std::to_string(mapping.mDeadZone);
}

inline const char* const sDefaults = "fire=0+5,thrust=1,reverse=2,start=7,back=6,stickx=0,sticky=1,hat=0,deadzone=8000";

// A closing newline adds no entry, but blank lines inside are kept: "a\n\nb\n" gives "a", "" and
// "b", while empty text gives no entries.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The value must lie in -32768 to 32767 to survive the cast to Sint16, and pad and axis in 0 to
// 255.
inline SDL_Event Axis(int pad, int axis, int value)
{
    SDL_Event event{};
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = static_cast<Uint8>(pad);
    event.jaxis.axis = static_cast<Uint8>(axis);
    event.jaxis.value = static_cast<Sint16>(value);
    return event;
}

// The value is a mask of SDL_HAT bits: up and right together are 1 | 2 = 3, and 0 is centred.
inline SDL_Event Hat(int pad, int hat, int value)
{
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.which = static_cast<Uint8>(pad);
    event.jhat.hat = static_cast<Uint8>(hat);
    event.jhat.value = static_cast<Uint8>(value);
    return event;
}

inline SDL_Event Button(int pad, int button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.which = static_cast<Uint8>(pad);
    event.jbutton.button = static_cast<Uint8>(button);
    event.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

inline SDL_Event Key(SDLKey key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

// "pad:key+" for a press, "pad:key-" for a release, blank-separated.
inline std::string Changes(const std::vector<SPadChange>& changes)
{
    // Indexed by mKey, so the names must stand in the enumeration's order; a key added there
    // without a name here would leave a null pointer.
    static const char* const sKeyNames[EPADKEY_COUNT] = {"left", "right", "thrust", "reverse", "fire", "start", "back"};
    std::string text;
    for (const SPadChange& change : changes)
    {
        text += (text.empty() ? "" : " ") + std::to_string(change.mPad) + ":" + sKeyNames[change.mKey] +
                (change.mDown ? "+" : "-");
    }
    return text;
}
