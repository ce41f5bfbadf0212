#include "support/CGnuRandom.h"
#include "support/CRandom.h"

// The browser's C library has a rand() of its own: the game's sequence is
// Linux's, so the demonstration and every game play out as they do there.
static CGnuRandom sLinuxSequence;

int CRandom::Next()
{
    return sLinuxSequence.Next();
}

void CRandom::Seed(unsigned seed)
{
    sLinuxSequence.Seed(seed);
}
