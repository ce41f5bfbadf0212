/*
 * Checks the geometry behind the shapes as plain numbers, without opening a window. SShapeParams
 * holds position, angle and pivot, and TransformVertex applies them to a point. CreateBounds does
 * this for a whole outline, keeping the original points and storing the results separately. Inside
 * looks only at the stored results, so an outline has to be transformed, or copied from a
 * transformed one, before it can contain anything. The shape tests then cover centring, scaling
 * and what a shape copies from its arguments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/common/CaseName.h"
#include "shapes/CBoundingObject.h"
#include "shapes/CVectorShape.h"
#include "shapes/SShapeParams.h"

namespace
{

CBoundingObject MakeOutline(std::initializer_list<CVector2<float>> points)
{
    CBoundingObject outline;
    for (const CVector2<float>& p : points)
        outline.AddVertex(p.x, p.y);
    // Default parameters move nothing, so the transformed points equal the given ones. Without
    // this call Inside would find no points to test against.
    outline.CreateBounds(SShapeParams());
    return outline;
}

struct SRotationCase
{
    float mStart;
    float mAdd;
    float mExpected;
};

class CRotationWrap : public ::testing::TestWithParam<SRotationCase>
{
};

TEST_P(CRotationWrap, AddRotationWrapsIntoClosedRange)
{
    // The range includes both 0 and 360. A sum of exactly 360 therefore stays, while 359 + 2 = 361
    // becomes 1 and 10 - 30 = -20 becomes 340.
    const SRotationCase c = GetParam();
    SShapeParams p;
    p.SetRotation(c.mStart);
    p.AddRotation(c.mAdd);
    EXPECT_FLOAT_EQ(c.mExpected, p.mRotation);
    // The cache follows the angle.
    EXPECT_NEAR(std::sin(c.mExpected / 57.29577951f), p.mSin, 1e-6);
    // Dividing by 57.29577951, which is 180 / pi, turns degrees into radians: 340 degrees is about
    // 5.934.
    EXPECT_NEAR(std::cos(c.mExpected / 57.29577951f), p.mCos, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, CRotationWrap,
                         ::testing::Values(SRotationCase{10.0f, -30.0f, 340.0f}, SRotationCase{0.0f, 400.0f, 40.0f},
                                           SRotationCase{0.0f, 360.0f, 360.0f}, SRotationCase{0.0f, -720.0f, 0.0f},
                                           SRotationCase{350.0f, 10.0f, 360.0f}, SRotationCase{359.0f, 2.0f, 1.0f},
                                           SRotationCase{0.0f, -0.5f, 359.5f}),
                         [](const auto& info) {
                             // GoogleTest needs unique test names of letters, digits and
                             // underscores, so raw values such as -0.5 cannot serve as they are.
                             return CaseName(info.index, info.param.mStart, info.param.mAdd, info.param.mExpected);
                         });

TEST(ShapeParams, StartsUnrotatedAtOriginWithUnitScale)
{
    const SShapeParams p;
    EXPECT_EQ(0.0f, p.mX);
    EXPECT_EQ(0.0f, p.mY);
    EXPECT_EQ(0.0f, p.mRotation);
    EXPECT_EQ(0.0f, p.mSin);
    // Sine 0 and cosine 1 belong to the angle 0, so fresh parameters are usable without calling
    // SetRotation.
    EXPECT_EQ(1.0f, p.mCos);
    EXPECT_EQ(1.0f, p.mScale);
}

TEST(ShapeParams, SetRotationKeepsAngleUnwrapped)
{
    SShapeParams p;
    // Only AddRotation wraps. 450 is one full turn plus 90 degrees, so the sine is still 1.
    p.SetRotation(450.0f);
    EXPECT_FLOAT_EQ(450.0f, p.mRotation);
    EXPECT_NEAR(1.0f, p.mSin, 1e-6);
}

TEST(ShapeParams, HugeAndNonFiniteTurnsEndWithoutHanging)
{
    SShapeParams p;
    // Neighbouring floats near 1e30 lie far more than 360 apart, so subtracting 360 changes
    // nothing and a plain loop would never end. Only the range of the result is checked, not its
    // value.
    p.AddRotation(1.0e30f);
    EXPECT_GE(p.mRotation, 0.0f);
    EXPECT_LE(p.mRotation, 360.0f);
    p.SetRotation(0.0f);
    // An infinite angle cannot be brought into the range and is expected to remain infinite.
    p.AddRotation(-INFINITY);
    EXPECT_TRUE(std::isinf(p.mRotation));
}

TEST(TransformVertex, RotatesAboutCentreThenTranslates)
{
    SShapeParams p;
    p.mX = 100.0f;
    p.mY = 50.0f;
    p.SetRotation(90.0f);
    CVector2<float> out;
    // The quarter turn takes (0, -10) to (10, 0), and adding (100, 50) gives (110, 50).
    CVectorObject::TransformVertex(CVector2<float>(0.0f, -10.0f), out, p);
    EXPECT_NEAR(110.0f, out.x, 1e-4);
    EXPECT_NEAR(50.0f, out.y, 1e-4);

    // A pivot at (0, -10) leaves that very point where it is, apart from the translation.
    p.mCenterX = 0.0f;
    p.mCenterY = -10.0f;
    // The point lies on the pivot, so its offset is zero and the turn has no effect: (0, -10) plus
    // (100, 50) is (100, 40).
    CVectorObject::TransformVertex(CVector2<float>(0.0f, -10.0f), out, p);
    EXPECT_NEAR(100.0f, out.x, 1e-4);
    EXPECT_NEAR(40.0f, out.y, 1e-4);
    // The scale is not applied.
    p.mScale = 3.0f;
    CVectorObject::TransformVertex(CVector2<float>(0.0f, -10.0f), out, p);
    EXPECT_NEAR(100.0f, out.x, 1e-4);
}

struct SInsideCase
{
    float mX;
    float mY;
    bool mInside;
};

class CSquareInside : public ::testing::TestWithParam<SInsideCase>
{
};

TEST_P(CSquareInside, CrossingNumberWithHalfOpenRanges)
{
    // The first point is repeated at the end because Inside joins only consecutive points and does
    // not close the outline itself.
    const CBoundingObject square = MakeOutline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    const SInsideCase c = GetParam();
    EXPECT_EQ(c.mInside, square.Inside(c.mX, c.mY)) << c.mX << ", " << c.mY;
}

// The sides x = 0 and y = 10 belong to the square, while x = 10 and y = 0 do not. Squares laid
// edge to edge thus never both claim a point on their common side.
INSTANTIATE_TEST_SUITE_P(Cases, CSquareInside,
                         ::testing::Values(SInsideCase{5, 5, true}, SInsideCase{0, 5, true}, SInsideCase{10, 5, false},
                                           SInsideCase{5, 0, false}, SInsideCase{5, 10, true},
                                           SInsideCase{-1, 5, false}, SInsideCase{5, 11, false},
                                           SInsideCase{5, -1, false}),
                         [](const auto& info) {
                             return CaseName(info.index, info.param.mX, info.param.mY, info.param.mInside);
                         });

TEST(BoundingObject, OpenChainNeedsTheRepeatedFirstPoint)
{
    const CBoundingObject closed = MakeOutline({{0, 0}, {10, 0}, {5, 10}, {0, 0}});
    const CBoundingObject open = MakeOutline({{0, 0}, {10, 0}, {5, 10}});
    // At y = 5 the left edge runs through x = 2.5, so (2, 5) lies just outside. The closed outline
    // counts two crossings, an even number. The open one lacks that edge, counts one and reports
    // the point as inside.
    EXPECT_FALSE(closed.Inside(2.0f, 5.0f));
    EXPECT_TRUE(open.Inside(2.0f, 5.0f));
    EXPECT_TRUE(closed.Inside(5.0f, 5.0f));
}

TEST(BoundingObject, FewerThanTwoPointsOrNoTransformContainNothing)
{
    // A single point forms no edge, so it does not even contain itself.
    EXPECT_FALSE(MakeOutline({{0, 0}}).Inside(0.0f, 0.0f));
    CBoundingObject untransformed;
    untransformed.AddVertex(0, 0);
    untransformed.AddVertex(10, 0);
    untransformed.AddVertex(10, 10);
    untransformed.AddVertex(0, 10);
    untransformed.AddVertex(0, 0);
    // The outline surrounds (5, 5), but CreateBounds was never called, so there are no transformed
    // points to test.
    EXPECT_FALSE(untransformed.Inside(5.0f, 5.0f));
}

TEST(BoundingObject, InsideCountsOnlyTheOtherOutlinesPoints)
{
    const CBoundingObject big = MakeOutline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
    const CBoundingObject small = MakeOutline({{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}});
    // Returns a count, not a yes or no, and the repeated first corner counts twice: four corners
    // give 5.
    EXPECT_EQ(5, big.Inside(small));
    // No corner of the big square lies within the small one, so asking in one direction alone can
    // miss an overlap.
    EXPECT_EQ(0, small.Inside(big));
}

TEST(BoundingObject, CreateBoundsFollowsTheParams)
{
    CBoundingObject outline;
    outline.AddVertex(0, -10);
    outline.AddVertex(5, 0);
    SShapeParams p;
    p.mX = 100.0f;
    p.mY = 50.0f;
    p.SetRotation(90.0f);
    // The quarter turn takes (0, -10) to (10, 0) and (5, 0) to (0, 5), before (100, 50) is added.
    // As the originals are kept, a later call starts from them and turns do not add up.
    outline.CreateBounds(p);
    ASSERT_EQ(2u, outline.mTransformed.size());
    EXPECT_NEAR(110.0f, outline.mTransformed[0].x, 1e-4);
    EXPECT_NEAR(50.0f, outline.mTransformed[0].y, 1e-4);
    EXPECT_NEAR(100.0f, outline.mTransformed[1].x, 1e-4);
    EXPECT_NEAR(55.0f, outline.mTransformed[1].y, 1e-4);
    // Untransformed points stay.
    EXPECT_EQ(0.0f, outline.mVertices[0].x);
}

TEST(PolylineObject, EmptyBoxKeepsStartValues)
{
    const CPolylineObject empty;
    CVector2<float> lo;
    CVector2<float> hi;
    // The limits start inverted so that the first ordinary vertex replaces both. A caller can
    // recognise an empty polyline by a low corner above the high one.
    empty.GetMinMax(&lo, &hi);
    EXPECT_EQ(100000.0f, lo.x);
    EXPECT_EQ(100000.0f, lo.y);
    EXPECT_EQ(-100000.0f, hi.x);
    EXPECT_EQ(-100000.0f, hi.y);
}

void ExpectBound(const CVectorShape& shape, std::initializer_list<CVector2<float>> expected)
{
    // A fatal failure leaves only this helper, and the calling test carries on. It also keeps the
    // loop below from indexing past the end of the vertices.
    ASSERT_EQ(expected.size(), shape.mBound.mVertices.size());
    std::size_t i = 0;
    for (const CVector2<float>& e : expected)
    {
        EXPECT_FLOAT_EQ(e.x, shape.mBound.mVertices[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(e.y, shape.mBound.mVertices[i].y) << "vertex " << i;
        ++i;
    }
}

TEST(VectorShape, CenterShapeMovesOntoTheBoxMiddleAndBoundsTheBox)
{
    CVectorShape shape;
    CPolylineObject a;
    a.AddVertex(10, -4);
    a.AddVertex(20, 0);
    CPolylineObject b;
    b.AddVertex(30, 6);
    b.AddVertex(15, 2);
    shape.AddPoly(a);
    shape.AddPoly(b);
    // The box covers both polylines, x from 10 to 30 and y from -4 to 6. Its middle (20, 1) is
    // subtracted from every vertex, which leaves half sizes of 10 and 5.
    shape.CenterShape();
    ExpectBound(shape, {{-10, -5}, {10, -5}, {10, 5}, {-10, 5}, {-10, -5}});
    EXPECT_FLOAT_EQ(-10.0f, shape.mPolys[0].mVertices[0].x);
    EXPECT_FLOAT_EQ(-5.0f, shape.mPolys[0].mVertices[0].y);
    EXPECT_FLOAT_EQ(10.0f, shape.mPolys[1].mVertices[0].x);
    EXPECT_FLOAT_EQ(5.0f, shape.mPolys[1].mVertices[0].y);
}

TEST(VectorShape, CenterShapeWithoutPolylinesGetsTheStartBox)
{
    CVectorShape shape;
    shape.CenterShape();
    // With no vertices the inverted start limits become the corners. Their middle is 0, so
    // centring does not shift them.
    ExpectBound(shape, {{100000, 100000}, {-100000, 100000}, {-100000, -100000}, {100000, -100000}, {100000, 100000}});
}

TEST(VectorShape, ScaleReachesPolylinesAndBound)
{
    CVectorShape shape;
    CPolylineObject a;
    a.AddVertex(-2, -1);
    a.AddVertex(2, 1);
    shape.AddPoly(a);
    shape.CenterShape();
    // Scale changes the stored vertices themselves, unlike mScale in the parameters: 2 * 2.5 = 5
    // and 1 * 2.5 = 2.5.
    shape.Scale(2.5f);
    EXPECT_FLOAT_EQ(5.0f, shape.mPolys[0].mVertices[1].x);
    ExpectBound(shape, {{-5, -2.5f}, {5, -2.5f}, {5, 2.5f}, {-5, 2.5f}, {-5, -2.5f}});
}

TEST(VectorShape, AddPolyCopiesAndSetColorLeavesTheColorPointer)
{
    CVectorShape shape;
    CPolylineObject a;
    a.AddVertex(1, 1);
    shape.AddPoly(a);
    a.AddVertex(2, 2);
    EXPECT_EQ(1u, shape.mPolys[0].mVertices.size());

    static const float sRed[4] = {1, 0, 0, 1};
    // A new shape's colour pointer refers to its own mColor array.
    EXPECT_EQ(shape.mColor, shape.mColorPtr);
    EXPECT_EQ(1.0f, shape.mColor[0]);
    EXPECT_EQ(1.0f, shape.mPointAlpha);
    shape.mColorPtr = sRed;
    // Writes to mColor only. Once the pointer has been redirected, it stays on the other array.
    shape.SetColor(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(sRed, shape.mColorPtr);
    EXPECT_FLOAT_EQ(0.3f, shape.mColor[2]);
}

TEST(VectorShape, SetBoundCopiesBothPointLists)
{
    const CBoundingObject outline = MakeOutline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    CVectorShape shape;
    shape.SetBound(outline);
    EXPECT_EQ(5u, shape.mBound.mVertices.size());
    // Works without a CreateBounds call on the shape, because the transformed points were copied
    // along with the originals.
    EXPECT_TRUE(shape.Inside(5.0f, 5.0f));
    CVectorShape other;
    // The outline is a temporary that is gone after this statement, so the shape must hold its own
    // copy.
    other.SetBound(MakeOutline({{4, 4}, {6, 4}}));
    EXPECT_TRUE(shape.Inside(other));
    // The two points of this bound enclose no area, so none of the square's corners can lie inside
    // it.
    EXPECT_FALSE(other.Inside(shape));
}

} // namespace
