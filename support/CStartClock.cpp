#include "support/CStartClock.h"

#include <chrono>

namespace
{

// The start makes a few dozen marks; a step that repeats (a later game's) adds none past this.
const std::size_t sMostMarks = 256;

std::vector<CStartClock::SMark>& sAllMarks()
{
    static std::vector<CStartClock::SMark> sMarks;
    return sMarks;
}

} // namespace

void CStartClock::Mark(const char* step, const char* detail)
{
    if (sAllMarks().size() < sMostMarks)
        sAllMarks().push_back({step, detail, Now()});
}

const std::vector<CStartClock::SMark>& CStartClock::Marks()
{
    return sAllMarks();
}

double CStartClock::Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
