#include "support/CGnuRandom.h"
#include "support/CRandom.h"

// The generator Linux's C library would be, started as an unseeded one.
static CGnuRandom sGenerator;

int CRandom::Next()
{
    return sGenerator.Next();
}

void CRandom::Seed(unsigned seed)
{
    sGenerator.Seed(seed);
}
