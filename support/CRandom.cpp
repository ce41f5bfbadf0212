/*
 * Draws from one generator shared by the whole process, so the order of calls decides who gets
 * which number. The ranged draws scale Get01 and use up one number each.
 */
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

CGnuRandom::SState CRandom::GetState()
{
    return sGenerator.GetState();
}

bool CRandom::SetState(const CGnuRandom::SState& state)
{
    return sGenerator.SetState(state);
}

double CRandom::Get01()
{
    return static_cast<double>(Next()) * 4.656612873077393e-10;
}

int CRandom::GetInt(int low, int high)
{
    // For 1 to 6 the range is 6, so a Get01 of 0.5 gives 4.
    const double range = static_cast<double>(high) - static_cast<double>(low) + 1.0;
    return static_cast<int>(Get01() * range + static_cast<double>(low));
}

float CRandom::Get(float low, float high)
{
    const double l = low;
    return static_cast<float>(l + Get01() * (static_cast<double>(high) - l));
}
