/*
 * Turns the loop's start, its passes and the recorded inputs into flushed text lines, or into
 * nothing when the switch passed to the constructor is off.
 */
#include "app/CTestTrace.h"

#include <cstdlib>

const char* const CTestTrace::sVariable = "QUORIX_TRACE";

// Only a reference to out is kept, so the stream must outlive this object.
CTestTrace::CTestTrace(std::ostream& out, bool on) : mOut(out), mOn(on)
{
}

bool CTestTrace::Wanted()
{
    return std::getenv(sVariable) != nullptr;
}

void CTestTrace::Running()
{
    if (mOn)
        mOut << "trace: running" << std::endl;
}

void CTestTrace::Frame(std::uint32_t frame)
{
    if (mOn)
        mOut << "trace: frame " << frame << std::endl;
}

void CTestTrace::Input(std::uint32_t frame, EReplayEvent kind, std::int32_t a, std::int32_t b)
{
    if (!mOn)
        return;
    // Each line whole, then flushed: the test reads it while the game runs on.
    mOut << "trace: frame " << frame << ' ';
    // Not for pad keys, whose b also carries the key number.
    const char* upDown = b != 0 ? "down" : "up";
    switch (kind)
    {
    case EREPLAYEVENT_KEY:
        mOut << "key " << a << ' ' << upDown;
        break;
    case EREPLAYEVENT_MOUSEREL:
        mOut << "motion " << a << ' ' << b;
        break;
    case EREPLAYEVENT_MOUSEBUTTON:
        mOut << "button " << a << ' ' << upDown;
        break;
    case EREPLAYEVENT_PADKEY:
        // b is key * 2 + down: 5 prints "key 2 down", 4 "key 2 up".
        mOut << "pad " << a << " key " << (b >> 1) << ((b & 1) != 0 ? " down" : " up");
        break;
    default:
        mOut << "pads released";
        break;
    }
    mOut << std::endl;
}
