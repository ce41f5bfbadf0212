#pragma once

// Degrees per radian as the game has always used it (not a more precise 180/pi).
constexpr float gDegreesPerRadian = 57.29577951f;

// Where and how one unit draws its shape: translation, rotation pivot, rotation
// with its cached sine and cosine, and a drawing scale.
struct SShapeParams
{
    SShapeParams();

    // Stores degrees unchanged and recomputes the cached sine and cosine.
    void SetRotation(float degrees);
    // Adds degrees, wraps the sum into [0, 360] (360 itself stays) and recomputes sine and cosine.
    void AddRotation(float degrees);

    float mX;
    float mY;
    float mCenterX;
    float mCenterY;
    float mRotation;
    float mSin;
    float mCos;
    float mScale;
};
