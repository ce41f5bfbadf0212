/*
 * Keeps, for each pad, where stick, hat and buttons stand, and derives the virtual keys from that
 * state on demand instead of storing them. Translate finds the pad behind an event, notes which
 * keys are held, updates one source and appends the differences. The two release methods report
 * held keys as up and then clear sources, so later events are compared with the cleared state.
 * Callers own the change list, which is only appended to.
 */
#include "pads/CPadInput.h"

int CPadInput::LetGoDistance(int deadZone)
{
    return deadZone / 8;
}

int CPadInput::Direction(int value, int held, int deadZone)
{
    if (value > deadZone)
        return 1;
    // Both full-dead-zone tests come before the held ones, so a stick thrown straight across
    // changes direction at once.
    if (value < -deadZone)
        return -1;
    // Inside the dead zone a held direction stays until the stick comes the
    // let-go distance nearer the centre.
    const int letGo = deadZone - LetGoDistance(deadZone);
    // With a dead zone of 8000, letGo is 7000: right starts at 8001, still holds at 7001 and ends
    // at 7000.
    if (held > 0 && value > letGo)
        return 1;
    if (held < 0 && value < -letGo)
        return -1;
    return 0;
}

bool CPadInput::Held(int pad, EPadKey key) const
{
    // The range test must come first, as it keeps a bad pad number from indexing the arrays; such
    // a pad holds nothing.
    return pad >= 0 && pad < sPadCount && Held(mPads[pad], mMappings[pad], key);
}

bool CPadInput::Held(const SPadSources& sources, const CPadMapping& mapping, EPadKey key)
{
    switch (key)
    {
    case EPADKEY_LEFT:
        // The hat is a bit mask, so a diagonal can hold a turn key and thrust or reverse together.
        return sources.mStickX < 0 || (sources.mHat & SDL_HAT_LEFT) != 0 || (sources.mButtons & mapping.mLeft).any();
    case EPADKEY_RIGHT:
        return sources.mStickX > 0 || (sources.mHat & SDL_HAT_RIGHT) != 0 || (sources.mButtons & mapping.mRight).any();
    case EPADKEY_THRUST:
        return sources.mStickY < 0 || (sources.mHat & SDL_HAT_UP) != 0 || (sources.mButtons & mapping.mThrust).any();
    case EPADKEY_REVERSE:
        return sources.mStickY > 0 || (sources.mHat & SDL_HAT_DOWN) != 0 ||
               (sources.mButtons & mapping.mReverse).any();
    case EPADKEY_FIRE:
        return (sources.mButtons & mapping.mFire).any();
    case EPADKEY_START:
        return (sources.mButtons & mapping.mStart).any();
    case EPADKEY_BACK:
        return (sources.mButtons & mapping.mBack).any();
    default:
        return false;
    }
}

void CPadInput::ReleaseAll(std::vector<SPadChange>* changes)
{
    for (int pad = 0; pad < sPadCount; ++pad)
    {
        for (int key = 0; key < EPADKEY_COUNT; ++key)
        {
            if (Held(pad, static_cast<EPadKey>(key)))
                changes->push_back({pad, static_cast<EPadKey>(key), false});
        }
        // Clear only after the loop, since Held reads these sources. A button let go later then
        // finds its key already up and adds no second release.
        mPads[pad] = SPadSources();
    }
}

void CPadInput::ReleaseSteering(std::vector<SPadChange>* changes)
{
    for (int pad = 0; pad < sPadCount; ++pad)
    {
        // Relies on the steering keys standing before EPADKEY_FIRE in the enum.
        for (int key = 0; key < EPADKEY_FIRE; ++key)
        {
            if (Held(pad, static_cast<EPadKey>(key)))
                changes->push_back({pad, static_cast<EPadKey>(key), false});
        }
        const CPadMapping& mapping = mMappings[pad];
        SPadSources& sources = mPads[pad];
        // With the direction back at 0, a stick still pushed must pass the full dead zone again to
        // count.
        sources.mStickX = 0;
        sources.mStickY = 0;
        sources.mHat = SDL_HAT_CENTERED;
        sources.mButtons &= ~(mapping.mLeft | mapping.mRight | mapping.mThrust | mapping.mReverse);
    }
}

void CPadInput::Translate(const SDL_Event& event, std::vector<SPadChange>* changes)
{
    int device = sNoDevice;
    switch (event.type)
    {
    case SDL_JOYAXISMOTION:
        device = event.jaxis.which;
        break;
    case SDL_JOYHATMOTION:
        device = event.jhat.which;
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        device = event.jbutton.which;
        break;
    default:
        return;
    }
    int pad = 0;
    while (pad < sPadCount && mDevices[pad] != device)
        ++pad;
    if (pad == sPadCount)
        return;

    SPadSources& sources = mPads[pad];
    const CPadMapping& mapping = mMappings[pad];
    // Taken before any source changes; one event can alter two keys, as when a stick jumps from
    // left to right.
    bool before[EPADKEY_COUNT];
    for (int key = 0; key < EPADKEY_COUNT; ++key)
        before[key] = Held(sources, mapping, static_cast<EPadKey>(key));

    bool firePressed = false;
    switch (event.type)
    {
    case SDL_JOYAXISMOTION:
        if (event.jaxis.axis == mapping.mStickX)
            sources.mStickX = Direction(event.jaxis.value, sources.mStickX, mapping.mDeadZone);
        else if (event.jaxis.axis == mapping.mStickY)
            sources.mStickY = Direction(event.jaxis.value, sources.mStickY, mapping.mDeadZone);
        break;
    case SDL_JOYHATMOTION:
        if (event.jhat.hat == mapping.mHat)
            sources.mHat = event.jhat.value;
        break;
    default:
    {
        const bool down = event.type == SDL_JOYBUTTONDOWN;
        firePressed = down && mapping.mFire.test(event.jbutton.button);
        sources.mButtons.set(event.jbutton.button, down);
        break;
    }
    }

    for (int key = 0; key < EPADKEY_COUNT; ++key)
    {
        const EPadKey padKey = static_cast<EPadKey>(key);
        const bool after = Held(sources, mapping, padKey);
        // With fire on buttons 0 and 5, pressing 5 while 0 is down leaves the key held, yet
        // firePressed adds another press. Releasing one adds nothing; releasing the last adds the
        // release.
        if (after != before[key] || (padKey == EPADKEY_FIRE && firePressed))
            changes->push_back({pad, padKey, after});
    }
}
