/*
 * Turns raw joystick events into presses and releases of virtual keys. Translate compares what a
 * pad's stick, hat and buttons hold before and after an event and appends the differences to the
 * caller's list. Held derives a key from the stored sources each time, so several controls can
 * hold one key, and it is released only when the last of them lets go.
 */
#include "app/CPadInput.h"

// The edge of the dead zone still counts as centred: with 8000, a value of 8000 gives 0, 8001
// gives 1 and -8001 gives -1.
int CPadInput::Direction(int value) const
{
    if (value > mMapping.mDeadZone)
        return 1;
    if (value < -mMapping.mDeadZone)
        return -1;
    return 0;
}

bool CPadInput::Held(int pad, EPadKey key) const
{
    return pad >= 0 && pad < sPadCount && Held(mPads[pad], key);
}

bool CPadInput::Held(const SPadSources& sources, EPadKey key) const
{
    switch (key)
    {
    case EPADKEY_LEFT:
        return sources.mStickX < 0 || (sources.mHat & SDL_HAT_LEFT) != 0;
    case EPADKEY_RIGHT:
        return sources.mStickX > 0 || (sources.mHat & SDL_HAT_RIGHT) != 0;
    case EPADKEY_THRUST:
        // SDL's vertical axis grows downwards, so a negative value is the stick pushed up.
        return sources.mStickY < 0 || (sources.mHat & SDL_HAT_UP) != 0 || (sources.mButtons & mMapping.mThrust).any();
    case EPADKEY_REVERSE:
        return sources.mStickY > 0 || (sources.mHat & SDL_HAT_DOWN) != 0 ||
               (sources.mButtons & mMapping.mReverse).any();
    case EPADKEY_FIRE:
        return (sources.mButtons & mMapping.mFire).any();
    case EPADKEY_START:
        return (sources.mButtons & mMapping.mStart).any();
    case EPADKEY_BACK:
        return (sources.mButtons & mMapping.mBack).any();
    default:
        return false;
    }
}

void CPadInput::Translate(const SDL_Event& event, std::vector<SPadChange>* changes)
{
    int pad = -1;
    switch (event.type)
    {
    case SDL_JOYAXISMOTION:
        pad = event.jaxis.which;
        break;
    case SDL_JOYHATMOTION:
        pad = event.jhat.which;
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        pad = event.jbutton.which;
        break;
    default:
        return;
    }
    if (pad < 0 || pad >= sPadCount)
        return;

    SPadSources& sources = mPads[pad];
    bool before[EPADKEY_COUNT];
    // A stick jumping from left to right changes two keys with one event, so every key is
    // compared.
    for (int key = 0; key < EPADKEY_COUNT; ++key)
        before[key] = Held(sources, static_cast<EPadKey>(key));

    bool firePressed = false;
    switch (event.type)
    {
    case SDL_JOYAXISMOTION:
        if (event.jaxis.axis == mMapping.mStickX)
            sources.mStickX = Direction(event.jaxis.value);
        else if (event.jaxis.axis == mMapping.mStickY)
            sources.mStickY = Direction(event.jaxis.value);
        break;
    case SDL_JOYHATMOTION:
        if (event.jhat.hat == mMapping.mHat)
            sources.mHat = event.jhat.value;
        break;
    default:
    {
        const bool down = event.type == SDL_JOYBUTTONDOWN;
        firePressed = down && mMapping.mFire.test(event.jbutton.button);
        sources.mButtons.set(event.jbutton.button, down);
        break;
    }
    }

    for (int key = 0; key < EPADKEY_COUNT; ++key)
    {
        const EPadKey padKey = static_cast<EPadKey>(key);
        const bool after = Held(sources, padKey);
        // A second fire button pressed while the first is down leaves the key held, yet counts as
        // another press; letting one of the two go reports nothing.
        if (after != before[key] || (padKey == EPADKEY_FIRE && firePressed))
            changes->push_back({pad, padKey, after});
    }
}
