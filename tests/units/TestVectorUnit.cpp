/*
 * Checks the behaviour CVectorUnit offers on its own: finding a point along its heading, moving,
 * turning, measuring distance, and being marked for removal. Colour calls go through the unit's
 * mShape, so the tests cover a unit without a shape as well as two units sharing one.
 */
#include <gtest/gtest.h>

#include "tests/common/CaseName.h"
#include "units/CVectorUnit.h"

namespace
{

// Rotation is in degrees, with 0 toward smaller y and 90 toward larger x. From (100, 100), a
// distance of 24 at rotation 0 gives (100, 76), and -24 gives the opposite point (100, 124).
struct SOffsetCase
{
    float mRotation;
    float mDistance;
    float mX;
    float mY;
};

class CDirOffset : public ::testing::TestWithParam<SOffsetCase>
{
};

TEST_P(CDirOffset, PointsAlongTheHeading)
{
    const SOffsetCase c = GetParam();
    CVectorUnit unit;
    unit.SetPosition(100.0f, 100.0f);
    unit.mParams.SetRotation(c.mRotation);
    CVector2<float> out;
    unit.DirOffset(c.mDistance, &out);
    EXPECT_NEAR(c.mX, out.x, 1e-4);
    EXPECT_NEAR(c.mY, out.y, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, CDirOffset,
                         ::testing::Values(SOffsetCase{0, 24, 100, 76}, SOffsetCase{90, 24, 124, 100},
                                           SOffsetCase{0, -24, 100, 124}, SOffsetCase{180, 24, 100, 124},
                                           SOffsetCase{270, 10, 90, 100}),
                         [](const auto& info) {
                             return CaseName(info.index, info.param.mRotation, info.param.mDistance, info.param.mX, info.param.mY);
                         });

TEST(VectorUnit, WithoutAShapeDrawsNothingAndReportsGrey)
{
    CVectorUnit unit;
    unit.Draw(0);
    unit.DrawPoints();
    // With no shape to hold it, the red is dropped and GetColor falls back to opaque grey.
    unit.SetColor(1, 0, 0, 1);
    const float* color = unit.GetColor();
    EXPECT_FLOAT_EQ(0.7f, color[0]);
    EXPECT_FLOAT_EQ(0.7f, color[1]);
    EXPECT_FLOAT_EQ(0.7f, color[2]);
    EXPECT_FLOAT_EQ(1.0f, color[3]);
}

TEST(VectorUnit, DestroyOnlyMarksForRemoval)
{
    CVectorUnit unit;
    unit.SetPosition(3, 4);
    unit.mSpeed = 2;
    unit.mSavedStatus = 7;
    unit.Destroy();
    EXPECT_EQ(EUNITSTATUS_REMOVE, unit.mStatus);
    EXPECT_EQ(7, unit.mSavedStatus);
    EXPECT_EQ(3.0f, unit.mParams.mX);
    EXPECT_EQ(2.0f, unit.mSpeed);
}

TEST(VectorUnit, ColourCallsChangeTheSharedShape)
{
    CVectorShape shape;
    CVectorUnit a;
    CVectorUnit b;
    a.mShape = &shape;
    b.mShape = &shape;
    a.SetColor(0.1f, 0.2f, 0.3f, 0.4f);
    // This compares addresses: GetColor returns the shape's own array, so a colour set through one
    // unit is seen by the other.
    EXPECT_EQ(shape.mColor, b.GetColor());
    EXPECT_FLOAT_EQ(0.2f, b.GetColor()[1]);
    // The shape keeps this pointer and not a copy, so the array has to outlive its use.
    static const float sBlue[4] = {0, 0, 1, 1};
    b.SetColorPtr(sBlue, 0.6f);
    EXPECT_EQ(sBlue, shape.mColorPtr);
    EXPECT_FLOAT_EQ(0.6f, shape.mPointAlpha);
}

TEST(VectorUnit, PositionRotationAndDistance)
{
    CVectorUnit a;
    CVectorUnit b;
    a.SetPosition(1, 2);
    a.AddPosX(2);
    a.AddPosY(2);
    b.SetPosition(9, 12);
    // The points are (3, 4) and (9, 12), so the sides are 6 and 8 and the distance 10.
    EXPECT_FLOAT_EQ(10.0f, a.Distance(&b));
    a.AddRotation(-90);
    EXPECT_FLOAT_EQ(270.0f, a.mParams.mRotation);
    // The stored sine must follow the wrapped rotation: sin 270 is -1.
    EXPECT_NEAR(-1.0f, a.mParams.mSin, 1e-6);
}

} // namespace
