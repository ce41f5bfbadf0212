/*
 * Supplies the default behaviour that unit kinds inherit or override. Position and heading live in
 * each unit's mParams, while drawing, colour and hit tests go through the shape, which units may
 * share. Drawing, GetColor and SetColor accept a missing shape; SetColorPtr and both Inside tests
 * dereference it unchecked.
 */
#include "units/CVectorUnit.h"

#include <cmath>

const float CVectorUnit::sColor[4] = {0.7f, 0.7f, 0.7f, 1.0f};

CVectorUnit::~CVectorUnit() = default;

void CVectorUnit::DrawPoints()
{
    if (mShape != nullptr)
        mShape->DrawPoints(mParams);
}

void CVectorUnit::Draw(int /*mode*/)
{
    if (mShape != nullptr)
        mShape->Draw(mParams);
}

void CVectorUnit::Run(SGameContext* /*ctx*/)
{
}

void CVectorUnit::Destroy()
{
    mStatus = EUNITSTATUS_REMOVE;
}

void CVectorUnit::SetTarget(const CVectorUnit* /*unit*/)
{
}

void CVectorUnit::SetPosition(float x, float y)
{
    mParams.mX = x;
    mParams.mY = y;
}

void CVectorUnit::AddPosX(float d)
{
    mParams.mX += d;
}

void CVectorUnit::AddPosY(float d)
{
    mParams.mY += d;
}

void CVectorUnit::AddRotation(float degrees)
{
    mParams.AddRotation(degrees);
}

void CVectorUnit::DirOffset(float d, CVector2<float>* out) const
{
    // Heading 0 points toward smaller y: with sine 0 and cosine 1, d = 10 from (100, 100) gives
    // (100, 90).
    out->x = mParams.mX + d * mParams.mSin;
    out->y = mParams.mY - d * mParams.mCos;
}

float CVectorUnit::Distance(const CVectorUnit* other) const
{
    const float dx = mParams.mX - other->mParams.mX;
    const float dy = mParams.mY - other->mParams.mY;
    return std::sqrt(dx * dx + dy * dy);
}

const float* CVectorUnit::GetColor() const
{
    return mShape != nullptr ? mShape->mColor : sColor;
}

void CVectorUnit::SetColor(float r, float g, float b, float a)
{
    if (mShape != nullptr)
        mShape->SetColor(r, g, b, a);
}

void CVectorUnit::SetColorPtr(const float* color, float pointAlpha)
{
    // Only the pointer is kept, so the array must outlive the shape's use of it.
    mShape->mColorPtr = color;
    mShape->mPointAlpha = pointAlpha;
}

bool CVectorUnit::Inside(float x, float y) const
{
    return mShape->Inside(x, y);
}

bool CVectorUnit::Inside(const CVectorUnit& other) const
{
    return mShape->Inside(*other.mShape);
}
