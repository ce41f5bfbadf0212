/*
 * Draws from the C library's one rand() sequence, shared by every CRandom.
 */
#include <cstdlib>

#include "support/CRandom.h"

int CRandom::Next()
{
    return std::rand();
}

void CRandom::Seed(unsigned seed)
{
    std::srand(seed);
}
