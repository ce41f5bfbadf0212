/*
 * Tests CIconCanvas, which paints anti-aliased strokes and rounded squares and hands the result
 * out as RGBA bytes or as a PNG file. Most shapes are placed so that the coverage of chosen pixels
 * can be worked out by hand, and the tests compare those pixels with the sums. The file tests then
 * read a written PNG back through libpng and check that a failed write is reported.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/TempDir.h"
#include "tools/icongen/CIconCanvas.h"

// Holds the channels as int, so that they can be added and compared without casts and are printed
// as numbers when a check fails.
struct SRgba
{
    int mR;
    int mG;
    int mB;
    int mA;
};

static SRgba PixelAt(const std::vector<std::uint8_t>& bytes, int width, int x, int y)
{
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return SRgba{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
}

// The green of 0.5 becomes 127.5 on the 8-bit scale and is expected to round up to 128.
static const SCanvasColor sOrange{1.0f, 0.5f, 0.0f, 1.0f};

TEST(IconCanvas, StartsTransparent)
{
    const CIconCanvas canvas(5, 3);
    const std::vector<std::uint8_t> bytes = canvas.GetRgba8();
    ASSERT_EQ(bytes.size(), 5u * 3u * 4u);
    for (std::uint8_t byte : bytes)
        EXPECT_EQ(byte, 0);
}

TEST(IconCanvas, AHorizontalStrokeCoversExactlyItsRows)
{
    // Width 2 centred on y = 8 covers the pixel rows 7 and 8 fully; round caps reach
    // one pixel past each end.
    CIconCanvas canvas(32, 16);
    canvas.StrokePolyline({{4.0, 8.0}, {28.0, 8.0}}, 2.0, sOrange);
    const std::vector<std::uint8_t> bytes = canvas.GetRgba8();
    for (int x = 4; x < 28; ++x)
    {
        // The stroke spans y = 7 to 9. That is exactly rows 7 and 8, so the neighbouring rows 6
        // and 9 must stay fully clear, with no soft edge.
        for (int y : {7, 8})
        {
            const SRgba p = PixelAt(bytes, 32, x, y);
            EXPECT_EQ(p.mA, 255) << x << "," << y;
            EXPECT_EQ(p.mR, 255);
            EXPECT_EQ(p.mG, 128);
            EXPECT_EQ(p.mB, 0);
        }
        for (int y : {0, 5, 6, 9, 10, 15})
            EXPECT_EQ(PixelAt(bytes, 32, x, y).mA, 0) << x << "," << y;
    }
    // The caps end at x = 3 and x = 29, so columns 1 and 30 lie wholly outside them.
    EXPECT_EQ(PixelAt(bytes, 32, 1, 8).mA, 0);
    EXPECT_EQ(PixelAt(bytes, 32, 30, 8).mA, 0);
}

TEST(IconCanvas, EdgesBetweenPixelCentresArePartlyCovered)
{
    CIconCanvas canvas(16, 16);
    // The stroke spans y = 7.75 to 8.75 and so covers about a quarter of row 7 and three quarters
    // of row 8. The two alphas should add up to one full pixel, give or take rounding.
    canvas.StrokePolyline({{2.0, 8.25}, {14.0, 8.25}}, 1.0, sOrange);
    const std::vector<std::uint8_t> bytes = canvas.GetRgba8();
    const int upper = PixelAt(bytes, 16, 8, 7).mA;
    const int lower = PixelAt(bytes, 16, 8, 8).mA;
    EXPECT_GT(upper, 0);
    EXPECT_LT(upper, 255);
    EXPECT_GT(lower, upper);
    EXPECT_NEAR(upper + lower, 255, 2);
}

TEST(IconCanvas, APolylinePaintsEachPixelOnceButSeparateStrokesStack)
{
    const SCanvasColor half{1.0f, 1.0f, 1.0f, 0.5f};
    CIconCanvas retraced(16, 16);
    // The path runs back over itself, yet counts as one shape, so the pixel gets half alpha once:
    // about 128.
    retraced.StrokePolyline({{2.0, 8.0}, {14.0, 8.0}, {2.0, 8.0}}, 2.0, half);
    EXPECT_NEAR(PixelAt(retraced.GetRgba8(), 16, 8, 8).mA, 128, 1);

    CIconCanvas twice(16, 16);
    twice.StrokePolyline({{2.0, 8.0}, {14.0, 8.0}}, 2.0, half);
    twice.StrokePolyline({{2.0, 8.0}, {14.0, 8.0}}, 2.0, half);
    // Two calls blend one after the other: 1 - 0.5 * 0.5 = 0.75, or about 191 of 255.
    EXPECT_NEAR(PixelAt(twice.GetRgba8(), 16, 8, 8).mA, 191, 1);
}

TEST(IconCanvas, ColourOverColourMixesByAlpha)
{
    CIconCanvas canvas(8, 8);
    // Inset 0 and corner radius 0 fill the whole canvas, giving an opaque base to blend on.
    canvas.FillRoundedSquare(0.0, 0.0, SCanvasColor{0.0f, 0.0f, 1.0f, 1.0f});
    canvas.StrokePolyline({{0.0, 4.0}, {8.0, 4.0}}, 4.0, SCanvasColor{1.0f, 0.0f, 0.0f, 0.5f});
    const SRgba p = PixelAt(canvas.GetRgba8(), 8, 4, 4);
    EXPECT_EQ(p.mA, 255);
    // Half red over opaque blue leaves half of each colour, and the alpha stays full.
    EXPECT_NEAR(p.mR, 128, 1);
    EXPECT_EQ(p.mG, 0);
    EXPECT_NEAR(p.mB, 128, 1);
}

TEST(IconCanvas, RoundedSquareLeavesItsCornersAndInsetClear)
{
    CIconCanvas canvas(64, 64);
    canvas.FillRoundedSquare(2.0, 12.0, sOrange);
    const std::vector<std::uint8_t> bytes = canvas.GetRgba8();
    EXPECT_EQ(PixelAt(bytes, 64, 32, 32).mA, 255);
    // An inset of 2 makes the square run from 2 to 62, so row 2 is the first covered row and row 1
    // stays clear.
    EXPECT_EQ(PixelAt(bytes, 64, 32, 2).mA, 255);
    EXPECT_EQ(PixelAt(bytes, 64, 32, 1).mA, 0);
    // The corner arc has its centre at (14, 14) and radius 12. The middle of pixel (3, 3) is about
    // 14.8 away and so outside, that of pixel (7, 7) about 9.2 away and so inside.
    EXPECT_EQ(PixelAt(bytes, 64, 3, 3).mA, 0);
    EXPECT_EQ(PixelAt(bytes, 64, 60, 60).mA, 0);
    // On the diagonal the corner arc crosses between fully clear and fully covered.
    EXPECT_EQ(PixelAt(bytes, 64, 7, 7).mA, 255);
}

TEST(IconCanvas, StrokesFarOutsideDrawNothingAndDoNotCrash)
{
    CIconCanvas canvas(16, 16);
    canvas.StrokePolyline({{-1e9, -1e9}, {-1e9 + 5, -1e9}}, 3.0, sOrange);
    // 1e12 does not fit into a 32-bit int, so coordinates have to be limited to the canvas before
    // they become pixel indices. The two calls after it cover a path without points and a stroke
    // without width.
    canvas.StrokePolyline({{1e12, 8.0}, {2e12, 8.0}}, 3.0, sOrange);
    canvas.StrokePolyline({}, 3.0, sOrange);
    canvas.StrokePolyline({{8.0, 8.0}, {9.0, 9.0}}, 0.0, sOrange);
    for (std::uint8_t byte : canvas.GetRgba8())
        EXPECT_EQ(byte, 0);
}

TEST(IconCanvas, PngHoldsThePixelsExactly)
{
    CIconCanvas canvas(48, 48);
    canvas.FillRoundedSquare(1.5, 9.6, SCanvasColor{0.04f, 0.05f, 0.09f, 1.0f});
    canvas.StrokePolyline({{10.0, 40.0}, {24.0, 8.0}, {38.0, 40.0}}, 2.0, SCanvasColor{0.25f, 1.0f, 0.35f, 0.8f});
    CTempDir dir;
    const std::string path = dir.File("icon_canvas_roundtrip.png");
    std::string error;
    ASSERT_TRUE(canvas.WritePng(path, &error)) << error;

    png_image image{};
    // libpng's simplified reader needs a zeroed structure with the version set before the first
    // call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    EXPECT_EQ(image.width, 48u);
    EXPECT_EQ(image.height, 48u);
    // Must be set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it: 48 * 48 * 4 = 9216 bytes for RGBA.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> read(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, read.data(), 0, nullptr), 0) << image.message;
    EXPECT_EQ(read, canvas.GetRgba8());
}

TEST(IconCanvas, AnUnwritablePathIsReported)
{
    const CIconCanvas canvas(4, 4);
    CTempDir dir;
    std::string error;
    // The directories in this path do not exist in the temporary directory, so the file cannot be
    // created.
    EXPECT_FALSE(canvas.WritePng(dir.File("no/such/dir/icon.png"), &error));
    EXPECT_FALSE(error.empty());
}
