// A PNG shows the same texels whatever colour type and depth it is stored in: the
// texture loader applies palettes and transparency chunks, so recompressing a picture
// (as packagers do, with the real tools) never changes what the game shows.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "graphics/CGL_Texture.h"
#include "picture/CGraflibPng.h"
#include "tests/common/PngTestWriter.h"
#include "tests/graphics/GlWindow.h"
#include "tests/graphics/PictureFiles.h"

namespace
{
using Bytes = std::vector<unsigned char>;

class CShownColoursTest : public CGlWindowTest
{
protected:
    // The texture's texels as RGBA, whatever its format: an RGB texture reads with alpha 255.
    static Bytes TexelsRgba(const CGL_Texture& texture) { return ReadTexture(texture.mHandle, GL_RGBA, 4); }
};

// One sample of a file of the given depth as the 8 bits a texel holds.
int EightBits(int value, int depth)
{
    if (depth == 16)
        return value >> 8;
    return value * 255 / ((1 << depth) - 1);
}

// The RGBA texels the file MakePng wrote from this description must show, worked out from the description alone.
Bytes ExpectedRgba(const SPngSpec& written)
{
    const int channels = SpecChannels(written.mColorType);
    const bool palette = written.mColorType == PNG_COLOR_TYPE_PALETTE;
    Bytes texels;
    for (std::size_t at = 0; at < written.mSamples.size(); at += std::size_t(channels))
    {
        const int* pixel = &written.mSamples[at];
        if (palette)
        {
            const int index = pixel[0];
            const png_color colour = SpecPaletteColour(written, index);
            int alpha = 255;
            if (!written.mPaletteAlpha.empty())
                alpha = std::size_t(index) < written.mPaletteAlpha.size() ? written.mPaletteAlpha[std::size_t(index)] : 255;
            else if (written.mTransparency && index == 0)
                alpha = 0;
            texels.insert(texels.end(), {colour.red, colour.green, colour.blue, static_cast<unsigned char>(alpha)});
            continue;
        }
        const bool colour = channels >= 3;
        const int colourSamples = colour ? 3 : 1;
        bool allZero = true;
        for (int c = 0; c < colourSamples; ++c)
            allZero = allZero && pixel[c] == 0;
        // The transparent value is matched at the file's own depth (a 16-bit 0x0001 is not 0).
        int alpha = written.mTransparency && allZero ? 0 : 255;
        if (channels == 2 || channels == 4)
            alpha = EightBits(pixel[channels - 1], written.mDepth);
        for (int c = 0; c < 3; ++c)
            texels.push_back(static_cast<unsigned char>(EightBits(pixel[colour ? c : 0], written.mDepth)));
        texels.push_back(static_cast<unsigned char>(alpha));
    }
    return texels;
}

// Samples that reach across the whole range of the depth; pixel 0 is all zero (the
// transparent value), pixel 1 has only its first sample zero and pixel 2 holds 1
// everywhere (transparent neither, at 16 bits not even after narrowing to 8).
std::vector<int> Samples(int width, int height, int depth, int colourType)
{
    const int channels = SpecChannels(colourType);
    const int range = colourType == PNG_COLOR_TYPE_PALETTE && depth == 8 ? 256 : 1 << depth;
    std::vector<int> values(std::size_t(width * height * channels));
    const int step = depth == 16 ? 4099 : 37;
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = int((k * std::size_t(step) + k / 5) % std::size_t(range));
    for (int c = 0; c < channels; ++c)
    {
        values[std::size_t(c)] = 0;
        values[std::size_t(2 * channels + c)] = 1;
    }
    values[std::size_t(channels)] = 0;
    return values;
}

struct SColourTypeCase
{
    const char* mName;
    int mColourType;
    int mDepth;
    bool mTransparency;      // a transparency chunk
    bool mGreyPalette;
    bool mInterlaced;
};

// Does the file give RGBA texels (an alpha channel or a transparency chunk)?
bool ShowsAlpha(const SColourTypeCase& c)
{
    return c.mTransparency || c.mColourType == PNG_COLOR_TYPE_GRAY_ALPHA || c.mColourType == PNG_COLOR_TYPE_RGBA;
}

TEST_F(CShownColoursTest, EveryColourTypeAndDepthShowsItsColoursAndTransparency)
{
    const int grey = PNG_COLOR_TYPE_GRAY;
    const int palette = PNG_COLOR_TYPE_PALETTE;
    const int rgb = PNG_COLOR_TYPE_RGB;
    const SColourTypeCase cases[] = {
        {"grey 1", grey, 1, false, false, false},
        {"grey 2", grey, 2, false, false, false},
        {"grey 4", grey, 4, false, false, false},
        {"grey 8", grey, 8, false, false, false},
        {"grey 16", grey, 16, false, false, false},
        {"grey 1 with tRNS", grey, 1, true, false, false},
        {"grey 2 with tRNS", grey, 2, true, false, false},
        {"grey 4 with tRNS", grey, 4, true, false, false},
        {"grey 8 with tRNS", grey, 8, true, false, false},
        {"grey 16 with tRNS", grey, 16, true, false, false},
        {"grey+alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, false},
        {"grey+alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, false},
        {"palette 1", palette, 1, false, false, false},
        {"palette 2", palette, 2, false, false, false},
        {"palette 4", palette, 4, false, false, false},
        {"palette 8", palette, 8, false, false, false},
        {"palette 1 with tRNS", palette, 1, true, false, false},
        {"palette 2 with tRNS", palette, 2, true, false, false},
        {"palette 4 with tRNS", palette, 4, true, false, false},
        {"palette 8 with tRNS", palette, 8, true, false, false},
        {"palette 8 interlaced with tRNS", palette, 8, true, false, true},
        {"grey palette 4", palette, 4, false, true, false},
        {"grey palette 8 with tRNS", palette, 8, true, true, false},
        {"rgb 8", rgb, 8, false, false, false},
        {"rgb 16", rgb, 16, false, false, false},
        {"rgb 8 with tRNS", rgb, 8, true, false, false},
        {"rgb 16 with tRNS", rgb, 16, true, false, false},
        {"rgb 8 interlaced with tRNS", rgb, 8, true, false, true},
        {"rgba 8", PNG_COLOR_TYPE_RGBA, 8, false, false, false},
        {"rgba 16", PNG_COLOR_TYPE_RGBA, 16, false, false, false},
    };
    CTempDir dir;
    for (const SColourTypeCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const int width = 13; // odd: packed rows end inside a byte, texture rows are no multiple of 4 bytes
        const int height = 5;
        SPngSpec written{width, height, c.mDepth, c.mColourType, Samples(width, height, c.mDepth, c.mColourType)};
        written.mInterlaced = c.mInterlaced;
        written.mGreyPalette = c.mGreyPalette;
        if (c.mTransparency && c.mColourType == palette)
        {
            // Clear, half and nearly opaque entries, as many as the palette has room for.
            written.mPaletteAlpha = {0, 128, 250};
            written.mPaletteAlpha.resize(std::min<std::size_t>(3, std::size_t(1) << c.mDepth));
        }
        else
            written.mTransparency = c.mTransparency;
        const std::string path = dir.File("kind.png");
        ASSERT_TRUE(MakePng(path, written));

        CGL_Texture texture;
        ASSERT_TRUE(texture.LoadTexture(path.c_str(), nullptr));
        ASSERT_NE(texture.mHandle, 0u);
        EXPECT_EQ(texture.mSizeX, width);
        EXPECT_EQ(texture.mSizeY, height);
        EXPECT_EQ(texture.mBits, ShowsAlpha(c) ? 32 : 24);
        EXPECT_EQ(TexelsRgba(texture), ExpectedRgba(written));
        texture.DeleteTexture();
    }
}

// Alpha maps are grey pictures: stored with an all-grey palette they still give their
// grey values, while a coloured palette is no alpha map (its indices are not alpha).
TEST_F(CShownColoursTest, AlphaMapInAGreyPaletteKeepsItsGreyValues)
{
    CTempDir dir;
    const int width = 7;
    const int height = 3;
    SPngSpec written{width, height, 8, PNG_COLOR_TYPE_PALETTE, Samples(width, height, 8, PNG_COLOR_TYPE_PALETTE)};
    written.mGreyPalette = true;
    std::string greyPalette = dir.File("alpha.png");
    ASSERT_TRUE(MakePng(greyPalette, written));
    CGL_Texture texture;
    ASSERT_TRUE(texture.LoadShadowMap(greyPalette.data(), nullptr));
    EXPECT_EQ(texture.mBits, 8);
    EXPECT_EQ(TextureLevelValue(texture.mHandle, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA8);
    EXPECT_EQ(ReadTexture(texture.mHandle, GL_ALPHA, 1), Bytes(written.mSamples.begin(), written.mSamples.end()));
    texture.DeleteTexture();

    written.mGreyPalette = false;
    std::string colourPalette = dir.File("colours.png");
    ASSERT_TRUE(MakePng(colourPalette, written));
    CGL_Texture refused;
    EXPECT_FALSE(refused.LoadShadowMap(colourPalette.data(), nullptr));
    EXPECT_EQ(refused.mHandle, 0u);
}

// The colour type byte of a PNG file's header.
int FileColourType(const std::string& path)
{
    const Bytes bytes = picturefiles::ReadBytes(path);
    return bytes.size() > 25 ? bytes[25] : -1;
}

// Runs a recompression tool, bounded in time; its exit status.
int RunTool(const std::string& command)
{
    const std::string bounded = "timeout -k 10 120 " + command + " >/dev/null 2>&1";
    const int status = std::system(bounded.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct SToolCase
{
    const char* mTool;    // the program that must be installed
    const char* mOptions; // between the program and the file names
    bool mOutputLast;     // pngcrush takes "in out", optipng "-out out in"
};

TEST_F(CShownColoursTest, GamePicturesRecompressedByTheToolsShowAsBefore)
{
    const SToolCase tools[] = {
        {"optipng", "-quiet", false},
        {"optipng", "-quiet -o3 -strip all", false},
        {"pngcrush", "-q", true},
        {"pngcrush", "-q -reduce -rem alla", true},
    };
    CTempDir dir;
    std::set<int> colourTypes;
    for (const char* name : {"quorix.png", "gameover.png"})
    {
        SCOPED_TRACE(name);
        const std::string original = std::string(QUORIX_SOURCE_DIR) + "/files/" + name;
        // What the game has always shown: the shipped RGBA file's samples as stored.
        CGraflibPng stored;
        ASSERT_TRUE(stored.Read(original.c_str(), nullptr)) << stored.GetReadError();
        ASSERT_EQ(stored.mBits, 32);
        const Bytes shown(stored.mData, stored.mData + std::size_t(stored.mWidth) * stored.mHeight * 4);
        stored.FreeBlocks();
        CGL_Texture before;
        ASSERT_TRUE(before.LoadTexture(original.c_str(), nullptr));
        ASSERT_EQ(TexelsRgba(before), shown);
        before.DeleteTexture();

        for (const SToolCase& tool : tools)
        {
            const std::string label = std::string(tool.mTool) + " " + tool.mOptions;
            SCOPED_TRACE(label);
            const std::string out = dir.File(std::string(tool.mTool) + "-" + name);
            std::remove(out.c_str());
            const std::string command = std::string(tool.mTool) + " " + tool.mOptions + " " +
                                        (tool.mOutputLast ? "'" + original + "' '" + out + "'"
                                                          : "-out '" + out + "' '" + original + "'");
            // A missing tool fails the test: it is one of the test packages.
            ASSERT_EQ(RunTool(command), 0) << "is " << tool.mTool << " installed? (scripts/deps.sh test)";
            colourTypes.insert(FileColourType(out));

            CGL_Texture after;
            ASSERT_TRUE(after.LoadTexture(out.c_str(), nullptr));
            EXPECT_EQ(after.mSizeX, stored.mWidth);
            EXPECT_EQ(after.mSizeY, stored.mHeight);
            EXPECT_TRUE(TexelsRgba(after) == shown) << "colour type " << FileColourType(out);
            after.DeleteTexture();
        }
    }
    // The table is only worth its time if a tool really chose a palette for one picture.
    EXPECT_EQ(colourTypes.count(PNG_COLOR_TYPE_PALETTE), 1u);
}
} // namespace
