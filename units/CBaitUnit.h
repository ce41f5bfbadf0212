#pragma once

#include "units/CVectorUnit.h"

// A piece of bait: lies still, pulses in size, and is reserved and dragged by enemies.
class CBaitUnit : public CVectorUnit
{
public:
    CBaitUnit();
    ~CBaitUnit() override;

    // Advances the pulse; ctx is not used.
    void Run(SGameContext* ctx) override;

    float mPhase;
    float mPhaseStep;
};
