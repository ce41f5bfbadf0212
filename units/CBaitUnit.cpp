/*
 * Pulses a bait's scale: construction picks a random angle and step in degrees, and each Run
 * advances the angle, keeping scale within 1/13 of 1.
 */
#include "units/CBaitUnit.h"

#include <cmath>

#include "support/CExactMath.h"
#include "support/CRandom.h"

CBaitUnit::CBaitUnit()
{
    CRandom random;
    mPhase = random.Get(0.0f, 360.0f);
    mPhaseStep = random.Get(45.0f, 50.0f);
    mStatus = EUNITSTATUS_BAIT_FREE;
}

CBaitUnit::~CBaitUnit() = default;

void CBaitUnit::Run(SGameContext* /*ctx*/)
{
    mPhase += mPhaseStep;
    if (mPhase > 360.0f)
        mPhase -= 360.0f;
    mParams.mScale = CExactMath::Sin(mPhase / gDegreesPerRadian) / 13.0f + 1.0f;
}
