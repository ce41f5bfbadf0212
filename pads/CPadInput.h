#pragma once

#include <SDL.h>

#include <bitset>
#include <vector>

#include "pads/CPadMapping.h"

// What a pad can ask for, as the virtual keys the game maps to its own keys.
enum EPadKey
{
    EPADKEY_LEFT = 0,
    EPADKEY_RIGHT,
    EPADKEY_THRUST,
    EPADKEY_REVERSE,
    EPADKEY_FIRE,
    EPADKEY_START,
    EPADKEY_BACK,
    EPADKEY_COUNT
};

// One virtual key of one pad going down or up.
struct SPadChange
{
    int mPad;
    EPadKey mKey;
    bool mDown;
};

// What SDL tells of a listed pad when the frame opens it.
struct SPadFacts
{
    bool mOpened;
    // Why it did not open (SDL's error), when it did not.
    const char* mError;
    int mButtons;
    int mAxes;
    int mHats;
};

// Turns SDL's joystick events of the first two pads into presses and releases
// of virtual keys, each pad by its own mapping. A virtual key is held while any
// of its sources holds it (stick past the dead zone, hat, mapped button), so it
// goes down and up once however the player combines them; only fire reports
// every button press, so that each press shoots. A pushed stick lets go only
// an eighth of the dead zone nearer the centre than where it counted, so a
// stick resting at the edge does not flicker.
class CPadInput
{
public:
    // Pads past this many are ignored.
    static constexpr int sPadCount = 2;

    // Appends the virtual-key changes that event causes to changes, in EPadKey
    // order; other events and pads, axes, hats and buttons that map to nothing add none.
    void Translate(const SDL_Event& event, std::vector<SPadChange>* changes);
    // Whether the virtual key of the pad is held now.
    bool Held(int pad, EPadKey key) const;
    // Appends a release for every virtual key a pad holds and forgets where its
    // sources stand, as if every pad had been let go.
    void ReleaseAll(std::vector<SPadChange>* changes);
    // Appends a release for every steering key (EPADKEY_LEFT to EPADKEY_REVERSE) a
    // pad holds and forgets the sources that steer; buttons of fire, start and
    // back stay as they stand, so that their own release still counts.
    void ReleaseSteering(std::vector<SPadChange>* changes);
    // How far inside the dead zone a pushed stick lets go: an eighth of it.
    static int LetGoDistance(int deadZone);

    // Each pad's mapping, by pad.
    CPadMapping mMappings[sPadCount];
    // SDL's device number (the events' which) behind each pad; sNoDevice for none.
    static constexpr int sNoDevice = -1;
    int mDevices[sPadCount] = {0, 1};

private:
    // Where one pad's sources stand.
    struct SPadSources
    {
        int mStickX = 0; // -1 left, 0 inside the dead zone, 1 right
        int mStickY = 0; // -1 up, 0 inside, 1 down
        Uint8 mHat = SDL_HAT_CENTERED;
        std::bitset<CPadMapping::sMaxIndex + 1> mButtons;
    };
    // The stick direction of an axis value, given where it stood: -1, 0 or 1.
    static int Direction(int value, int held, int deadZone);
    static bool Held(const SPadSources& sources, const CPadMapping& mapping, EPadKey key);

    SPadSources mPads[sPadCount];
};
