#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/CGL_Patch2d.h"
#include "tests/graphics/GlWindow.h"
#include "tests/graphics/PictureFiles.h"

using picturefiles::WritePng;

namespace
{
using TRgb = std::array<unsigned char, 3>;

const TRgb sGrey = {64, 64, 64};
const TRgb sRed = {255, 0, 0};
const TRgb sGreen = {0, 255, 0};
const TRgb sBlue = {0, 0, 255};

// A 64 x 32 RGBA picture: upper left red, upper right green, lower left blue, lower right
// fully transparent. Any flip or turn moves a colour to another quadrant.
class CPatchTest : public CGlWindowTest
{
protected:
    static constexpr int gPicW = 64;
    static constexpr int gPicH = 32;

    void SetUp() override
    {
        CGlWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<unsigned char> pixels;
        for (int y = 0; y < gPicH; ++y)
            for (int x = 0; x < gPicW; ++x)
            {
                const TRgb& c = Quadrant(x, y);
                const unsigned char alpha = (x >= gPicW / 2 && y >= gPicH / 2) ? 0 : 255;
                pixels.insert(pixels.end(), {c[0], c[1], c[2], alpha});
            }
        const std::string path = mDir.File("quadrants.png");
        ASSERT_TRUE(WritePng(path, gPicW, gPicH, PNG_COLOR_TYPE_RGBA, pixels));
        ASSERT_TRUE(mPatch.LoadTexture(path.c_str(), nullptr));
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    void TearDown() override
    {
        mPatch.DeleteTexture();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        CGlWindowTest::TearDown();
    }

    // The colour the upright picture shows at column x, row y counted from its top.
    static const TRgb& Quadrant(int x, int y)
    {
        if (y < gPicH / 2)
            return x < gPicW / 2 ? sRed : sGreen;
        return x < gPicW / 2 ? sBlue : sGrey;
    }

    static TRgb Pixel(const std::vector<unsigned char>& screen, int x, int y)
    {
        const std::size_t i = (static_cast<std::size_t>(y) * gWidth + x) * 3;
        return {screen[i], screen[i + 1], screen[i + 2]};
    }

    // Every screen pixel against the upright picture placed with its lower-left corner
    // at OpenGL (left, bottom), grey elsewhere; returns the number of mismatches.
    // (Checked with real mismatches: a one-pixel shift or a flipped picture gives hundreds.)
    static int CountMismatches(const std::vector<unsigned char>& screen, int left, int bottom, std::string* first)
    {
        int mismatches = 0;
        for (int y = 0; y < gHeight; ++y)
            for (int x = 0; x < gWidth; ++x)
            {
                const bool inside = x >= left && x < left + gPicW && y >= bottom && y < bottom + gPicH;
                // Linear filtering may blend the two texels on either side of a quadrant border;
                // the picture's outer edges, which show its place, are compared exactly.
                const int u = x - left;
                const int v = bottom + gPicH - 1 - y;
                if (inside && (u == gPicW / 2 - 1 || u == gPicW / 2 || v == gPicH / 2 - 1 || v == gPicH / 2))
                    continue;
                const TRgb expected = inside ? Quadrant(x - left, bottom + gPicH - 1 - y) : sGrey;
                const TRgb seen = Pixel(screen, x, y);
                if (seen != expected && mismatches++ == 0)
                    *first = "at (" + std::to_string(x) + ", " + std::to_string(y) + ") saw " +
                             std::to_string(seen[0]) + "," + std::to_string(seen[1]) + "," + std::to_string(seen[2]);
            }
        return mismatches;
    }

    CTempDir mDir;
    CGL_Patch2d mPatch;
};

TEST(PatchGeometry, TransformYCountsFromTheWindowTop)
{
    struct SCase
    {
        int mWindowHeight;
        float mY;
        int mHeight;
        float mExpected;
    };
    const SCase cases[] = {
        {600, 0.0f, 128, 472.0f}, {600, 100.0f, 128, 372.0f}, {600, 0.0f, 600, 0.0f},
        {768, 2.5f, 8, 757.5f},   {600, -40.0f, 700, -60.0f},
    };
    const int saved = gGlobalWindowHeight;
    for (const SCase& c : cases)
    {
        gGlobalWindowHeight = c.mWindowHeight;
        CGL_Patch2d patch;
        EXPECT_FLOAT_EQ(patch.TransformY(c.mY, c.mHeight), c.mExpected) << c.mWindowHeight << " " << c.mY;
    }
    gGlobalWindowHeight = saved;
}

TEST(PatchGeometry, NewPatchHasNoTextureAndShowsTheWholePictureUpright)
{
    const CGL_Patch2d patch;
    EXPECT_EQ(patch.mHandle, 0u);
    EXPECT_EQ(patch.mPosX, 0.0f);
    EXPECT_EQ(patch.mPosY, 0.0f);
    EXPECT_EQ(patch.mTexX0, 0.0f);
    EXPECT_EQ(patch.mTexY0, 1.0f);
    EXPECT_EQ(patch.mTexX1, 1.0f);
    EXPECT_EQ(patch.mTexY1, 0.0f);
}

TEST(PatchGeometry, SetTexRectSelectsTexelsAndSize)
{
    CGL_Patch2d patch;
    patch.mSizeX = 256;
    patch.mSizeY = 128;
    patch.SetTexRect(64, 32, 192, 128);
    EXPECT_EQ(patch.mWidth, 128.0f);
    EXPECT_EQ(patch.mHeight, 96.0f);
    EXPECT_EQ(patch.mTexX0, 0.25f);
    EXPECT_EQ(patch.mTexX1, 0.75f);
    EXPECT_EQ(patch.mTexY0, 0.25f);
    EXPECT_EQ(patch.mTexY1, 1.0f);
}

TEST_F(CPatchTest, DrawPlacesTheUprightPictureWhereTransformYSays)
{
    struct SCase
    {
        float mPosX;
        float mPosY;
    };
    // Top-left flush, somewhere inside, bottom-right flush.
    const SCase cases[] = {{0.0f, 0.0f}, {100.0f, 50.0f}, {736.0f, 568.0f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "position " << c.mPosX << ", " << c.mPosY);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        mPatch.mPosX = c.mPosX;
        mPatch.mPosY = c.mPosY;
        mPatch.Draw();
        EXPECT_EQ(mPatch.mWidth, static_cast<float>(gPicW));
        EXPECT_EQ(mPatch.mHeight, static_cast<float>(gPicH));
        const int bottom = static_cast<int>(mPatch.TransformY(c.mPosY, gPicH));
        EXPECT_EQ(bottom, gHeight - gPicH - static_cast<int>(c.mPosY));
        std::string first;
        EXPECT_EQ(CountMismatches(ReadScreen(), static_cast<int>(c.mPosX), bottom, &first), 0) << first;
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(BoundTexture(), static_cast<GLint>(mPatch.mHandle)) << "Draw leaves its texture bound";
}

TEST_F(CPatchTest, DrawOfAPictureLargerThanTheWindowShowsItsMiddle)
{
    // The game centres pictures: a picture wider than the window gets a negative position.
    mPatch.mPosX = -20.0f;
    mPatch.mPosY = -10.0f;
    mPatch.Draw();
    const std::vector<unsigned char> screen = ReadScreen();
    std::string first;
    EXPECT_EQ(CountMismatches(screen, -20, gHeight - gPicH + 10, &first), 0) << first;
}

TEST_F(CPatchTest, DrawScaledTakesCornersInAnyOrder)
{
    mPatch.DrawScaled(300, 200, 300 + gPicW, 200 + gPicH);
    const std::vector<unsigned char> ordered = ReadScreen();
    std::string first;
    EXPECT_EQ(CountMismatches(ordered, 300, 200, &first), 0) << first;
    EXPECT_EQ(BoundTexture(), 0) << "DrawScaled leaves texture 0 bound";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    glClear(GL_COLOR_BUFFER_BIT);
    mPatch.DrawScaled(300 + gPicW, 200 + gPicH, 300, 200);
    EXPECT_EQ(ReadScreen(), ordered);
}

TEST_F(CPatchTest, DrawAfterSetTexRectKeepsTheRectangleAtFullSize)
{
    // The upper half of the picture (texture rows 0..15) stretched over the full 64 x 32.
    mPatch.SetTexRect(0, gPicH / 2, gPicW, 0);
    mPatch.mPosX = 10.0f;
    mPatch.mPosY = 10.0f;
    mPatch.Draw();
    const std::vector<unsigned char> screen = ReadScreen();
    const int bottom = gHeight - 10 - gPicH;
    // Only red and green remain, each filling the full height of its half.
    for (int y : {bottom + 1, bottom + gPicH / 2, bottom + gPicH - 2})
    {
        EXPECT_EQ(Pixel(screen, 10 + 8, y), sRed) << y;
        EXPECT_EQ(Pixel(screen, 10 + gPicW - 8, y), sGreen) << y;
    }
    EXPECT_EQ(Pixel(screen, 10 + 8, bottom - 1), sGrey);
    EXPECT_EQ(Pixel(screen, 10 + 8, bottom + gPicH), sGrey);
}

TEST_F(CPatchTest, DrawRotTurnsAboutTheLowerLeftCornerOfDraw)
{
    mPatch.mPosX = 400.0f;
    mPatch.mPosY = 300.0f;
    mPatch.Draw();
    glClear(GL_COLOR_BUFFER_BIT);
    mPatch.DrawRot(180.0f);
    const std::vector<unsigned char> screen = ReadScreen();
    const int cx = 400;
    const int cy = gHeight - 300 - gPicH;
    // Turned half round about (cx, cy): red now lower right, blue upper right, green lower left.
    EXPECT_EQ(Pixel(screen, cx + 16, cy - 8), sRed);
    EXPECT_EQ(Pixel(screen, cx + 16, cy + 8), sBlue);
    EXPECT_EQ(Pixel(screen, cx - 16, cy - 8), sGreen);
    EXPECT_EQ(Pixel(screen, cx - 16, cy + 8), sGrey);
    EXPECT_EQ(Pixel(screen, cx + 40, cy), sGrey);
    EXPECT_EQ(BoundTexture(), 0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(CPatchTest, DrawNoTexFillsWithTheCurrentColour)
{
    mPatch.mPosX = 50.0f;
    mPatch.mPosY = 20.0f;
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    mPatch.DrawNoTex(30, 10);
    const std::vector<unsigned char> screen = ReadScreen();
    const int bottom = gHeight - 20 - 10;
    int blue = 0;
    for (int y = 0; y < gHeight; ++y)
        for (int x = 0; x < gWidth; ++x)
            if (Pixel(screen, x, y) == sBlue)
            {
                ++blue;
                EXPECT_TRUE(x >= 50 && x < 80 && y >= bottom && y < bottom + 10) << x << "," << y;
            }
    EXPECT_EQ(blue, 30 * 10);
}
} // namespace
