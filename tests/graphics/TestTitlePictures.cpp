/*
 * Tests the title pictures and the generator code that draws them. The shipped files are compared
 * byte for byte with a fresh run of the generator and then measured pixel by pixel for size and
 * transparency. Smaller tests paint single strokes on CGlowCanvas and examine the RGBA bytes, and
 * check the strokes that CStrokeFont returns for letters and lines of text. A change to the
 * drawing code that alters the output therefore also needs newly generated files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "picture/CGraflibPng.h"
#include "tests/graphics/PictureFiles.h"
#include "tools/titlegen/CGlowCanvas.h"
#include "tools/titlegen/CStrokeFont.h"

using picturefiles::ReadBytes;

namespace
{
const char* const sPictures[] = {"quorix.png", "gameover.png"};

// Both shipped pictures are exactly what the generator makes today.
TEST(TitlePictures, RegeneratingGivesTheSameBytes)
{
    CTempDir dir;
    for (const char* name : sPictures)
        dir.File(name);
    // The generator takes the output directory as its argument and is expected to write both
    // pictures there under their shipped names.
    const std::string command = std::string(QUORIX_TITLEGEN) + " " + dir.mPath.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : sPictures)
    {
        const std::vector<unsigned char> made = ReadBytes(dir.File(name));
        const std::vector<unsigned char> shipped = ReadBytes(std::string(QUORIX_SOURCE_DIR) + "/files/" + name);
        // Without this check two empty results would compare as equal.
        ASSERT_FALSE(made.empty()) << name;
        // Compares inside EXPECT_TRUE, so that a failure prints the two sizes and not the contents
        // of both files.
        EXPECT_TRUE(made == shipped) << name << ": " << made.size() << " bytes made, " << shipped.size() << " shipped";
    }
}

// What the game needs of its pictures: RGBA that fits an 800 x 600 window with room to
// spare, a see-through background (the demonstration shows through), and visible lettering.
TEST(TitlePictures, ShippedPicturesAreTransparentRgbaThatFitsTheWindow)
{
    for (const char* name : sPictures)
    {
        SCOPED_TRACE(name);
        CGraflibPng picture;
        const std::string path = std::string(QUORIX_SOURCE_DIR) + "/files/" + name;
        ASSERT_TRUE(picture.Read(path.c_str(), nullptr));
        EXPECT_EQ(picture.mBits, 32);
        EXPECT_LE(picture.mWidth, 700);
        EXPECT_LE(picture.mHeight, 400);
        EXPECT_GE(picture.mWidth, 400);
        int opaque = 0;
        int clear = 0;
        int borderAlpha = 0;
        for (int y = 0; y < picture.mHeight; ++y)
            for (int x = 0; x < picture.mWidth; ++x)
            {
                // Four bytes per pixel with alpha last, so pixel (x, y) has its alpha at (y *
                // width + x) * 4 + 3.
                const unsigned char alpha = picture.mData[(static_cast<std::size_t>(y) * picture.mWidth + x) * 4 + 3];
                opaque += alpha == 255;
                clear += alpha == 0;
                if (x == 0 || y == 0 || x == picture.mWidth - 1 || y == picture.mHeight - 1)
                    borderAlpha = std::max<int>(borderAlpha, alpha);
            }
        // For a picture of 600 x 300, which has 180000 pixels, the limits below ask for more than
        // 60000 clear and more than 1800 solid ones.
        const int pixels = picture.mWidth * picture.mHeight;
        EXPECT_EQ(borderAlpha, 0) << "the glow must fade out inside the picture";
        EXPECT_GT(clear, pixels / 3) << "the space around the lettering is fully see-through";
        EXPECT_GT(opaque, pixels / 100) << "the lettering's cores are solid";
        // The pixel block that Read filled in is released by the caller. Clearing the pointer
        // leaves no stale address in the object.
        delete[] picture.mData;
        picture.mData = nullptr;
    }
}

// The line runs at y = 20.5, the centre of row 20, so rows 20 - d and 20 + d lie equally far from
// it and must match exactly. Row 22 has its centre 2 away, right on the edge of the core, and is
// therefore only partly covered.
TEST(GlowCanvas, StrokeHasSolidCoreAndSymmetricFadingGlow)
{
    CGlowCanvas canvas(41, 41);
    const SGlowStyle style = {2.0, {1.0, 1.0, 1.0}, 4.0, 0.8, {0.0, 0.5, 1.0}};
    canvas.PaintLayer({{{5.0, 20.5}, {36.0, 20.5}}}, style);
    const std::vector<unsigned char> rgba = canvas.ToRgba();
    const auto alphaAt = [&](int x, int y) { return rgba[(static_cast<std::size_t>(y) * 41 + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(20, 20), 255);
    EXPECT_EQ(alphaAt(20, 21), 255) << "core half width 2 covers the next row fully";
    EXPECT_LT(alphaAt(20, 22), 255) << "and the row after it only by its anti-aliased edge";
    // Outside the core the glow fades row by row, the same above and below the line.
    for (int d = 2; d <= 12; ++d)
    {
        EXPECT_EQ(alphaAt(20, 20 - d), alphaAt(20, 20 + d)) << d;
        EXPECT_GT(alphaAt(20, 20 + d - 1), alphaAt(20, 20 + d)) << d;
    }
    // The glow radius is 4, so the glow ends 12 from the line, while the centre of row 33 is 13
    // away.
    EXPECT_EQ(alphaAt(20, 33), 0) << "beyond three glow radii nothing is left";
    // The core is white, the glow takes the glow colour, and clear pixels carry black.
    EXPECT_EQ(rgba[(20u * 41 + 20) * 4], 255);
    // Row 26 lies 6 from the line, in the glow alone. Its blue stays near 255 although the pixel
    // is partly transparent, so the colours in the output are not multiplied by alpha.
    const std::size_t glowPixel = (26u * 41 + 20) * 4;
    EXPECT_LT(rgba[glowPixel], 10);
    EXPECT_GT(rgba[glowPixel + 2], 245);
    EXPECT_EQ(rgba[(0u * 41 + 0) * 4 + 2], 0);
}

TEST(GlowCanvas, LaterLayerLiesOnTop)
{
    const SGlowStyle red = {3.0, {1.0, 0.0, 0.0}, 2.0, 0.5, {1.0, 0.0, 0.0}};
    const SGlowStyle blue = {3.0, {0.0, 0.0, 1.0}, 2.0, 0.5, {0.0, 0.0, 1.0}};
    const std::vector<TStroke> horizontal = {{{0.0, 10.5}, {21.0, 10.5}}};
    const std::vector<TStroke> vertical = {{{10.5, 0.0}, {10.5, 21.0}}};
    CGlowCanvas canvas(21, 21);
    canvas.PaintLayer(horizontal, red);
    canvas.PaintLayer(vertical, blue);
    const std::vector<unsigned char> rgba = canvas.ToRgba();
    // Both lines pass through the centre of pixel (10, 10), where only the blue painted last may
    // remain.
    const std::size_t crossing = (10u * 21 + 10) * 4;
    EXPECT_EQ(rgba[crossing], 0);
    EXPECT_EQ(rgba[crossing + 2], 255);
    // The centre of column 1 is 9 away from the vertical line, beyond three glow radii of 2, so no
    // blue reaches it.
    const std::size_t redOnly = (10u * 21 + 1) * 4;
    EXPECT_EQ(rgba[redOnly], 255);
    EXPECT_EQ(rgba[redOnly + 2], 0);
}

TEST(StrokeFont, EveryCharacterOfThePicturesHasAGlyphInsideItsCell)
{
    const CStrokeFont font;
    for (const std::string text : {"QUORIX", "PRESS 1 OR 2 TO START", "OR START ON A PAD", "GAME OVER"})
        for (char c : text)
        {
            // A space has no strokes to check. The layout test below relies on the same, expecting
            // " T" to give as many strokes as "T".
            if (c == ' ')
                continue;
            const std::vector<TStroke>& glyph = font.Glyph(c);
            EXPECT_FALSE(glyph.empty()) << c;
            for (const TStroke& stroke : glyph)
            {
                // A single point would not make a line segment.
                EXPECT_GE(stroke.size(), 2u) << c;
                for (const SStrokePoint& p : stroke)
                {
                    // The tail of Q may reach a little out of the cell, never into the next one.
                    EXPECT_GE(p.mX, 0.0) << c;
                    EXPECT_LE(p.mX, CStrokeFont::sAdvance - 1.0) << c;
                    EXPECT_GE(p.mY, 0.0) << c;
                    EXPECT_LE(p.mY, CStrokeFont::sCellHeight + 0.5) << c;
                }
            }
        }
    // An unknown character gives an empty glyph, so a letter missing from the font would simply
    // not be drawn. That is why the texts above are checked letter by letter.
    EXPECT_TRUE(font.Glyph('#').empty());
}

TEST(StrokeFont, LayoutPlacesCellsOneAdvanceApart)
{
    const CStrokeFont font;
    // The last letter adds only its cell, without the gap after it: four letters make three
    // advances and one cell width.
    EXPECT_EQ(font.TextWidth("GAME"), 3 * CStrokeFont::sAdvance + CStrokeFont::sCellWidth);
    const std::vector<TStroke> one = font.Layout("T", 100.0, 50.0, 10.0);
    const std::vector<TStroke> two = font.Layout(" T", 100.0, 50.0, 10.0);
    ASSERT_EQ(one.size(), two.size());
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one[0][0].mX, 100.0);
    EXPECT_EQ(one[0][0].mY, 50.0);
    // The space draws nothing but still moves the T by one advance, scaled by 10 like the glyph
    // itself.
    EXPECT_EQ(two[0][0].mX, 100.0 + CStrokeFont::sAdvance * 10.0);
    EXPECT_EQ(one[1][1].mY, 50.0 + CStrokeFont::sCellHeight * 10.0);
}
} // namespace
