#include "shapes/SShapeParams.h"

#include <cmath>

#include "support/CExactMath.h"

SShapeParams::SShapeParams()
    : mX(0.0f), mY(0.0f), mCenterX(0.0f), mCenterY(0.0f), mRotation(0.0f), mSin(0.0f), mCos(1.0f), mScale(1.0f)
{
    SetRotation(0.0f);
}

void SShapeParams::SetRotation(float degrees)
{
    mRotation = degrees;
    mSin = CExactMath::Sin(degrees / gDegreesPerRadian);
    mCos = CExactMath::Cos(degrees / gDegreesPerRadian);
}

void SShapeParams::AddRotation(float degrees)
{
    float rotation = mRotation + degrees;
    // NOTE: a non-finite sum cannot be wrapped and is kept as it is; a huge one is first
    // folded with fmod, since steps of 360 would no longer change it.
    if (std::isfinite(rotation))
    {
        if (std::fabs(rotation) > 1.0e6f)
            rotation = std::fmod(rotation, 360.0f);
        while (rotation < 0.0f)
            rotation += 360.0f;
        while (rotation > 360.0f)
            rotation -= 360.0f;
    }
    SetRotation(rotation);
}
