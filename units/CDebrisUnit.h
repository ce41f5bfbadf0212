#pragma once

#include "shapes/CVector2.h"

// One fading debris point.
class CDebris
{
public:
    // One point (inside a GL_POINTS block the caller opened), then Move.
    void Draw();
    // One motion step: move by the velocity, which then slows by 2 percent.
    void Move();

    CVector2<float> mPos;
    CVector2<float> mVel;
    int mLife = 0;
};

// One tumbling line triangle of debris.
class CScrap
{
public:
    // One triangle in the cloud's colour with this scrap's alpha, then Move.
    void Draw();
    // One motion step: spin, move, slow down.
    void Move();

    CVector2<float> mCorner[3];
    CVector2<float> mPos;
    CVector2<float> mVel;
    int mLife = 0;
    float mAngle = 0.0f;
    float mSpin = 0.0f;
    float* mColor = nullptr;
};

// A cloud of fading points and triangles that drift apart and slow down.
class CDebrisUnit
{
public:
    CDebrisUnit();
    CDebrisUnit(const CDebrisUnit&) = delete;
    CDebrisUnit& operator=(const CDebrisUnit&) = delete;
    ~CDebrisUnit();

    // Fills the cloud at (x, y): counts times factor, triangles in color (grey when null).
    void Init(float x, int y, int factor, const float* color, const CVector2<float>& velocity);
    // Draws and advances every living particle; false when none was alive.
    bool Draw();
    // Advances every living particle like Draw, without drawing; false when none was alive.
    bool Advance();

    CDebris* mDebris;
    CScrap* mScrap;
    float mColor[4];
    int mDebrisCount;
    int mScrapCount;

private:
    bool Pass(bool draw);
};
