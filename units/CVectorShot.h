#pragma once

#include "units/CVectorUnit.h"

// A projectile without a shape: flies straight until it leaves the field or hits.
class CVectorShot : public CVectorUnit
{
public:
    CVectorShot();
    ~CVectorShot() override;

    // A spinning, flickering glow square with a white core.
    void Draw(int mode) override;
    // Moves the shot; marks it for removal once it is outside the field.
    void Run(SGameContext* ctx) override;

    // Sets the glow colour.
    void SetShotColor(float r, float g, float b, float a);

    int mOwner = 0;
    float mShotColor[4];
};
