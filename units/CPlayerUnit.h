#pragma once

#include "units/CVectorUnit.h"

// The ship of one player: moves by its velocity, bounces off the field edges at
// half speed, turns and changes speed from the key flags the input sets.
class CPlayerUnit : public CVectorUnit
{
public:
    CPlayerUnit();
    ~CPlayerUnit() override;

    // Hidden while the respawn countdown runs; otherwise the shape as usual.
    void Draw(int mode) override;
    // One frame: respawn countdown, placing, moving, bouncing, then Move.
    void Run(SGameContext* ctx) override;

    // Clears key flags, countdown, velocity and speed; the status is kept.
    void Reset();
    // Turning from the turn keys, then MoveForward.
    void Move();
    // Changes mSpeed from the thrust and reverse keys (coasting toward 0 without them).
    void MoveForward();

    int mRespawnCount = 0;
    bool mTurnLeft = false;
    bool mTurnRight = false;
    bool mThrust = false;
    bool mReverse = false;
    float mTurnSpeed = 0.9f;
    int mPlayerIndex = 0;
};
