// CExactMath on every platform the tests run on (Linux, and Windows under
// Wine): the C library's results at the edges, identities that pin the result
// to one correctly rounded IEEE operation, and digests of samples whose right
// results MPFR gave (tools/exactmath: exactcheck digest; the web's are compared
// by tests/web/exact_math_node.sh). The full proof
// against MPFR is exactcheck's (ctest label maths, docs/MATHS.md).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "support/CExactMath.h"
#include "tests/support/ContractionCanary.h"
#include "tests/support/ExactMathSamples.h"

namespace
{

const float sInf = std::numeric_limits<float>::infinity();
const float sNan = std::numeric_limits<float>::quiet_NaN();

std::uint32_t sBits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float sFloat(std::uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// Same float, the sign of zero included; any NaN matches any NaN.
::testing::AssertionResult sSame(float expected, float actual)
{
    if ((expected != expected && actual != actual) || sBits(expected) == sBits(actual))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << std::hexfloat << expected << ", got " << actual;
}

struct SPowCase
{
    float mX, mY, mExpected;
};

TEST(ExactMathTest, PowGivesTheCLibrarysResultsAtTheEdges)
{
    const float minSub = 0x1p-149f;
    const SPowCase cases[] = {
        {sNan, 0.0f, 1.0f},      {sNan, -0.0f, 1.0f},     {1.0f, sNan, 1.0f},       {-1.0f, sInf, 1.0f},
        {-1.0f, -sInf, 1.0f},    {sNan, 1.0f, sNan},      {2.0f, sNan, sNan},       {-2.0f, 0.5f, sNan},
        {-8.0f, 1.0f / 3, sNan}, {0.0f, -3.0f, sInf},     {-0.0f, -3.0f, -sInf},    {-0.0f, -2.0f, sInf},
        {-0.0f, -1.1f, sInf},    {0.0f, 3.0f, 0.0f},      {-0.0f, 3.0f, -0.0f},     {-0.0f, 2.0f, 0.0f},
        {-0.0f, 0.5f, 0.0f},     {0.5f, -sInf, sInf},     {2.0f, -sInf, 0.0f},      {0.5f, sInf, 0.0f},
        {-2.0f, sInf, sInf},     {-sInf, -3.0f, -0.0f},   {-sInf, -2.0f, 0.0f},     {-sInf, -1.5f, 0.0f},
        {-sInf, 3.0f, -sInf},    {-sInf, 2.0f, sInf},     {-sInf, 1.5f, sInf},      {sInf, -1.0f, 0.0f},
        {sInf, 0.1f, sInf},      {-2.0f, 3.0f, -8.0f},    {-2.0f, -3.0f, -0.125f},  {-3.0f, 2.0f, 9.0f},
        {-2.0f, 0x1p24f, sInf},  {-0.5f, 0x1p31f, 0.0f},  {2.0f, 128.0f, sInf},     {2.0f, 127.0f, 0x1p127f},
        {2.0f, -149.0f, minSub}, {2.0f, -150.0f, 0.0f},   {0.5f, 150.0f, 0.0f},     {2.0f, -149.5f, minSub},
        {0x1p-75f, 2.0f, 0.0f},  {-1.0f, 0x1.fffffep23f, -1.0f}, {10.0f, 0.0f, 1.0f}, {4.0f, 0.5f, 2.0f},
        // Exact midpoints, ties to even: 4097^2 = 16785409 lies between 16785408 and 16785410;
        // (3 2^-75)^2 = 4.5 2^-149 between 4 and 5 times the smallest subnormal.
        {4097.0f, 2.0f, 16785408.0f}, {4099.0f, 2.0f, 16801800.0f}, {0x1.8p-74f, 2.0f, 0x1p-147f},
    };
    for (const SPowCase& c : cases)
        EXPECT_TRUE(sSame(c.mExpected, CExactMath::Pow(c.mX, c.mY))) << "pow(" << c.mX << ", " << c.mY << ")";
}

// Floats of every binade: bit patterns spread over the positive finite range.
template <typename F> void sForSpreadFloats(int step, F check)
{
    for (std::uint32_t b = 1; b < 0x7f800000u; b += static_cast<std::uint32_t>(step))
        check(sFloat(b));
}

TEST(ExactMathTest, PowOfSmallWholeAndHalfPowersIsTheOneRoundingOfIeeeOperations)
{
    // x^2 is exact in double (48 bits) and 1/x in double lies at least 2^-49 from any float
    // midpoint, so one rounding of each to float is the correctly rounded result; sqrt is IEEE.
    sForSpreadFloats(16411, [](float x) {
        const double d = x;
        ASSERT_TRUE(sSame(static_cast<float>(d * d), CExactMath::Pow(x, 2.0f))) << std::hexfloat << x;
        ASSERT_TRUE(sSame(static_cast<float>(d * d), CExactMath::Pow(-x, 2.0f))) << std::hexfloat << x;
        ASSERT_TRUE(sSame(static_cast<float>(1.0 / d), CExactMath::Pow(x, -1.0f))) << std::hexfloat << x;
        ASSERT_TRUE(sSame(-static_cast<float>(1.0 / d), CExactMath::Pow(-x, -1.0f))) << std::hexfloat << x;
        ASSERT_TRUE(sSame(std::sqrt(x), CExactMath::Pow(x, 0.5f))) << std::hexfloat << x;
        ASSERT_TRUE(sSame(x, CExactMath::Pow(x, 1.0f))) << std::hexfloat << x;
    });
    // Every odd square of 25 bits is a float midpoint.
    for (int w = 4097; w < 5793; w += 2)
    {
        const double d = w;
        ASSERT_TRUE(sSame(static_cast<float>(d * d), CExactMath::Pow(static_cast<float>(w), 2.0f))) << w;
    }
}

struct SAtan2Case
{
    float mY, mX;
    double mExpected; // as a double: the float nearest it is the answer
};

TEST(ExactMathTest, Atan2GivesTheCLibrarysResultsAtTheEdges)
{
    const double pi = 3.14159265358979323846;
    const SAtan2Case cases[] = {
        {0.0f, 1.0f, 0.0},         {-0.0f, 1.0f, -0.0},      {0.0f, 0.0f, 0.0},       {-0.0f, 0.0f, -0.0},
        {0.0f, -0.0f, pi},         {-0.0f, -0.0f, -pi},      {0.0f, -1.0f, pi},       {-0.0f, -1.0f, -pi},
        {1.0f, 0.0f, pi / 2},      {1.0f, -0.0f, pi / 2},    {-1.0f, 0.0f, -pi / 2},  {sInf, 1.0f, pi / 2},
        {-sInf, -1.0f, -pi / 2},   {sInf, sInf, pi / 4},     {-sInf, sInf, -pi / 4},  {sInf, -sInf, 3 * pi / 4},
        {-sInf, -sInf, -3 * pi / 4}, {1.0f, sInf, 0.0},      {-1.0f, sInf, -0.0},     {1.0f, -sInf, pi},
        {-1.0f, -sInf, -pi},       {1.0f, 1.0f, pi / 4},     {-1.0f, -1.0f, -3 * pi / 4},
        {0x1p-149f, 0x1p127f, 0.0}, {0x1p127f, 0x1p-149f, pi / 2},
        // A quotient that is exactly a midpoint of the subnormal grid (3/2 of the smallest):
        // atan lies just below it, so it rounds down.
        {0x1.8p-148f, 2.0f, 0x1p-149},
    };
    for (const SAtan2Case& c : cases)
        EXPECT_TRUE(sSame(static_cast<float>(c.mExpected), CExactMath::Atan2(c.mY, c.mX)))
            << "atan2(" << c.mY << ", " << c.mX << ")";
    for (float nan : {sNan, -sNan})
    {
        EXPECT_TRUE(std::isnan(CExactMath::Atan2(nan, 1.0f)));
        EXPECT_TRUE(std::isnan(CExactMath::Atan2(1.0f, nan)));
    }
}

TEST(ExactMathTest, SineAndCosineAtTheEdgesAndTheirSymmetry)
{
    for (float x : {sInf, -sInf, sNan})
    {
        EXPECT_TRUE(std::isnan(CExactMath::Sin(x)));
        EXPECT_TRUE(std::isnan(CExactMath::Cos(x)));
    }
    EXPECT_TRUE(sSame(0.0f, CExactMath::Sin(0.0f)));
    EXPECT_TRUE(sSame(-0.0f, CExactMath::Sin(-0.0f)));
    EXPECT_TRUE(sSame(1.0f, CExactMath::Cos(-0.0f)));
    EXPECT_TRUE(sSame(0x1p-149f, CExactMath::Sin(0x1p-149f)));
    // sin is odd and cos even, to the bit, in every binade.
    sForSpreadFloats(65537, [](float x) {
        ASSERT_TRUE(sSame(-CExactMath::Sin(x), CExactMath::Sin(-x))) << std::hexfloat << x;
        ASSERT_TRUE(sSame(CExactMath::Cos(x), CExactMath::Cos(-x))) << std::hexfloat << x;
        ASSERT_LE(std::fabs(CExactMath::Sin(x)), 1.0f);
        ASSERT_LE(std::fabs(CExactMath::Cos(x)), 1.0f);
    });
}

struct SDigestCase
{
    const char* mName;
    std::uint64_t mDigest; // exactcheck digest: the correctly rounded results, from MPFR
    std::uint64_t mOurs;
};

TEST(ExactMathTest, SamplesGiveTheCorrectlyRoundedResultsMpfrGave)
{
    const SExactMathDigests ours = ExactMathDigests();
    const SDigestCase cases[] = {{"sin", 0x850905fa12e43163ull, ours.mSin},
                                 {"cos", 0x7774177f45723a4aull, ours.mCos},
                                 {"atan2", 0x80bf503f96d94403ull, ours.mAtan2},
                                 {"pow", 0xe4315cdba5718934ull, ours.mPow}};
    for (const SDigestCase& c : cases)
        EXPECT_EQ(c.mDigest, c.mOurs) << c.mName;
}

bool sProcessorHasFusedMultiplyAdd()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

TEST(ExactMathTest, BuildKeepsMultiplyAndAddTwoRoundingsWhereFusedOnesExist)
{
    if (!sProcessorHasFusedMultiplyAdd())
        GTEST_SKIP() << "no fused multiply-add on this processor";
    // (1 + 2^-27)(1 - 2^-27) = 1 - 2^-54 rounds to 1, so plus -1 gives 0; fused, -2^-54.
    volatile double a = 1.0 + 0x1p-27, b = 1.0 - 0x1p-27, c = -1.0;
    EXPECT_EQ(-0x1p-54, MultiplyAddContracted(a, b, c)) << "the canary must see contraction where it is allowed";
    EXPECT_EQ(0.0, MultiplyAddAsBuilt(a, b, c)) << "the build contracts a * b + c";
}

} // namespace
