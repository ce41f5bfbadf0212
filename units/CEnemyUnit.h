#pragma once

#include "units/CVectorUnit.h"

// The four kinds of attackers.
enum EEnemyType : int
{
    EENEMYTYPE_GRABBER = 0,
    EENEMYTYPE_HUNTER = 1,
    EENEMYTYPE_SHOOTER = 2,
    EENEMYTYPE_RUNNER = 3
};

// An attacker: steers toward mTargetPos at a limited turn rate while a small state
// machine picks the target (bait, pick-up point, exit, a player, a roam point).
class CEnemyUnit : public CVectorUnit
{
public:
    explicit CEnemyUnit(EEnemyType type);
    ~CEnemyUnit() override;

    // One frame: steer, move, change speed, Think.
    void Run(SGameContext* ctx) override;
    // Frees a reserved or carried bait, then marks the enemy for removal.
    void Destroy() override;
    // Remembers unit (the game names the enemy to avoid).
    void SetTarget(const CVectorUnit* unit) override;

    // One step of the state machine; (dx, dy) is position minus target before the move.
    void Think(SGameContext* ctx, float dx, float dy);
    // Speeds up to the context's enemy speed (mode 1) or slows to 0.8 (mode 2).
    void ChangeSpeed(const SGameContext* ctx);
    // Reserves a free bait (searching from a random start) or falls back to hunting.
    void SearchBait(SGameContext* ctx);
    // Turns the carried bait one step toward the enemy's rotation.
    void CalcBaitAngle();
    // A random point on the ellipse around the field (1.5 times its half extents).
    void InitRandomPosition(SGameContext* ctx, float* x, float* y);
    // A random point on the ellipse inside the field (half its half extents).
    void InitRandomPositionPlayfield(SGameContext* ctx, float* x, float* y);

    EEnemyType mType;
    const CVectorUnit* mTarget = nullptr;
    CVector2<float> mTargetPos;
    int mSpeedMode = 1;
    CVectorUnit* mBait = nullptr;
    int mStateCount = 0;
    int mFrameCount = 0;
    int mFramePeriod = 500;
    float mTurnFactor = 1.0f;
    float mSpeedFactor = 1.0f;
    float mSavedTurnFactor = 1.0f;
    int mPlayerTarget = -1;
};
