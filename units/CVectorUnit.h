#pragma once

#include <list>

#include "shapes/CVector2.h"
#include "shapes/CVectorShape.h"
#include "shapes/SShapeParams.h"

class CPlayerUnit;
class CVectorUnit;

// One status numbering shared by all unit kinds (mStatus holds it as an int).
enum EUnitStatus
{
    EUNITSTATUS_NONE = 0,
    EUNITSTATUS_REMOVE = 1,
    EUNITSTATUS_CHOOSE = 2,
    EUNITSTATUS_TO_BAIT = 3,
    EUNITSTATUS_TO_GRIP = 4,
    EUNITSTATUS_CARRY = 5,
    EUNITSTATUS_HUNT = 6,
    EUNITSTATUS_ROAM = 7,
    EUNITSTATUS_AVOID = 8,
    EUNITSTATUS_BAIT_FREE = 9,
    EUNITSTATUS_BAIT_TAKEN = 10,
    EUNITSTATUS_PLAYER_START = 11,
    EUNITSTATUS_PLAYER_ACTIVE = 12
};

// Game-wide facts handed to every unit's Run, and the three fields through which
// enemies talk back to the game. The defaults are the game's values at construction.
struct SGameContext
{
    float mMinX = 0.0f;
    float mMinY = 0.0f;
    float mMaxX = 0.0f;
    float mMaxY = 0.0f;
    float mEnemySpeed = 2.2f;
    // The game's player units in index order (player i is mPlayers[i]).
    CPlayerUnit* mPlayers = nullptr;
    int mPlayerCount = 0;
    std::list<CVectorUnit*>* mBaitList = nullptr;
    CVectorUnit* mShooter = nullptr;
    int mShotPause = 25;
    int mBaitLost = 0;
};

// Everything that moves or is drawn: a shared shape, its own transform and a status.
class CVectorUnit
{
public:
    CVectorUnit() = default;
    CVectorUnit(const CVectorUnit&) = default;
    CVectorUnit& operator=(const CVectorUnit&) = default;
    // Releases nothing: the shape is shared and not owned.
    virtual ~CVectorUnit();

    // The shape's point pass (which draws nothing for shapes).
    virtual void DrawPoints();
    // Draws the shape with mParams, leaving its bound transformed for this unit.
    virtual void Draw(int mode);
    // One frame of behaviour; the base does nothing.
    virtual void Run(SGameContext* ctx);
    // Marks the unit for removal.
    virtual void Destroy();
    // Remembers a unit to refer to; the base ignores it.
    virtual void SetTarget(const CVectorUnit* unit);

    // Places the unit at (x, y).
    void SetPosition(float x, float y);
    // Moves the unit along x.
    void AddPosX(float d);
    // Moves the unit along y.
    void AddPosY(float d);
    // Turns the unit, wrapping into [0, 360].
    void AddRotation(float degrees);
    // The point d ahead along the heading (behind for negative d).
    void DirOffset(float d, CVector2<float>* out) const;
    // Euclidean distance between the two positions.
    float Distance(const CVectorUnit* other) const;
    // The shape's own colour, or the default grey without a shape.
    const float* GetColor() const;
    // Sets the shared shape's own colour; nothing without a shape.
    void SetColor(float r, float g, float b, float a);
    // Points the shared shape's line colour at color and sets its point alpha; needs a shape.
    void SetColorPtr(const float* color, float pointAlpha);
    // (x, y) lies inside the shape's bound as last drawn; needs a shape.
    bool Inside(float x, float y) const;
    // A point of other's last drawn bound lies inside this unit's; both need shapes.
    bool Inside(const CVectorUnit& other) const;

    static const float sColor[4];

    CVectorShape* mShape = nullptr;
    SShapeParams mParams;
    int mStatus = EUNITSTATUS_NONE;
    int mSavedStatus = 0;
    CVector2<float> mVelocity;
    float mSpeed = 0.0f;
};
