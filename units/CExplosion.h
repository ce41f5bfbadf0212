#pragma once

#include <vector>

#include "units/CVectorUnit.h"

// A flash of straight rays that grow from a point and shrink back within 18 frames.
// The centre lives in mCenterX, mCenterY of mParams.
class CExplosion : public CVectorUnit
{
public:
    CExplosion();
    CExplosion(const CExplosion&) = delete;
    CExplosion& operator=(const CExplosion&) = delete;
    ~CExplosion() override;

    // Sets the centre and draws 40 to 49 rays at random.
    void Init(float x, float y);
    // Mode 0 advances the animation first; then the rays as lines.
    void Draw(int mode) override;
    // The current ray ends as points.
    void DrawPoints() override;
    // One animation step: grow the angle, mark for removal past 180 degrees, else new ray ends.
    void Advance();

    float mAngle = 0.0f;
    int mRayCount = 0;
    CVector2<float>* mRays = nullptr;
    std::vector<CVector2<float>> mPoints;
};
