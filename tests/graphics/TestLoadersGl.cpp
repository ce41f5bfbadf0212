/*
 * Exercises CGL_Texture against a live OpenGL context and judges it by the texels read back from
 * the driver. Pictures come from Pattern, reach a loader as PNG files, TGA bytes inside a larger
 * file or plain memory, and are compared byte for byte with what ReadTexture returns. The loaders
 * that report an int give 1 for a texture made, 2 for an alpha picture that is zero throughout and
 * 0 for a failure; in the last two cases the handle must stay 0. The tests share one context, so
 * the current texture binding carries over between calls and is reset to 0 where a test checks it
 * afterwards. The packed-file tests call Pack first, because it fills the paths, samples and
 * positions they hand to the loader.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/CGL_Texture.h"
#include "picture/CGraflibPng.h"
#include "picture/SFileReadInfo.h"
#include "tests/graphics/GlWindow.h"
#include "tests/graphics/PictureFiles.h"

using picturefiles::Pattern;
using picturefiles::TgaBytes;
using picturefiles::WriteBytes;
using picturefiles::WritePng;

namespace
{
using CLoaderTest = CGlWindowTest;

// What the loaders of the reload test read.
struct SLoadInputs
{
    std::string mColour;
    std::string mAlpha;
    std::string mGrey;
    std::string mTga;
    // The three pointers are borrowed: the test that fills this struct owns the read info, the
    // picture and the pixels, which must outlive the loader calls.
    SFileReadInfo* mTgaInfo;
    CGraflib* mPicture;
    unsigned char* mPixels;
    int mWidth;
    int mHeight;
};

// Joins RGB and alpha bytes into RGBA; flips rows when asked.
std::vector<unsigned char> Interleave(const std::vector<unsigned char>& rgb, const std::vector<unsigned char>& alpha,
                                      int width, int height, bool flip)
{
    // Starts empty and grows in output order, so the source row picked in the loop alone decides
    // whether the result is flipped.
    std::vector<unsigned char> rgba;
    for (int row = 0; row < height; ++row)
    {
        // With height 6 and flip set, output row 0 takes source row 5 and output row 5 takes
        // source row 0. Both colour and alpha use this y, so they stay matched.
        const int y = flip ? height - 1 - row : row;
        for (int x = 0; x < width; ++x)
        {
            // p counts pixels, not bytes. For width 11, pixel (2, 1) gives p = 13: colour bytes 39
            // to 41 and alpha byte 13.
            const std::size_t p = static_cast<std::size_t>(y) * width + x;
            rgba.insert(rgba.end(), {rgb[3 * p], rgb[3 * p + 1], rgb[3 * p + 2], alpha[p]});
        }
    }
    return rgba;
}

// Loads one colour and one alpha file, upright and flipped, and expects the result to equal
// Interleave of the same samples. The alpha rows must be turned together with the colour rows, or
// the comparison fails.
TEST_F(CLoaderTest, ColourPlusSeparateAlphaGivesRgba)
{
    CTempDir dir;
    // An odd width on purpose for the check: an RGB row is 33 bytes, no multiple of 4, so an
    // upload that assumed OpenGL's default 4-byte row alignment would shift the rows in the RGB
    // case below.
    const int w = 11;
    const int h = 6;
    const std::vector<unsigned char> rgb = Pattern(w, h, 3);
    // The seed sets alpha apart from red. With seed 0 both would be 7 * x + 31 * y, and a loader
    // that copied red into alpha would go unnoticed.
    const std::vector<unsigned char> alpha = Pattern(w, h, 1, 99);
    const std::string colourPath = dir.File("colour.png");
    const std::string alphaPath = dir.File("alpha.png");
    ASSERT_TRUE(WritePng(colourPath, w, h, PNG_COLOR_TYPE_RGB, rgb));
    ASSERT_TRUE(WritePng(alphaPath, w, h, PNG_COLOR_TYPE_GRAY, alpha));

    for (bool flip : {false, true})
    {
        SCOPED_TRACE(flip ? "flipped" : "upright");
        STextureParams params;
        params.mYflip = flip;
        CGL_Texture texture;
        ASSERT_EQ(texture.LoadTexture(colourPath.c_str(), alphaPath.c_str(), &params), 1);
        EXPECT_EQ(texture.mBits, 32);
        EXPECT_EQ(texture.mSizeX, w);
        EXPECT_EQ(texture.mSizeY, h);
        EXPECT_EQ(ReadTexture(texture.mHandle, GL_RGBA, 4), Interleave(rgb, alpha, w, h, flip));
        texture.DeleteTexture();
    }

    // Without an alpha picture: RGB.
    CGL_Texture texture;
    // Null alpha selects plain colour, and null parameters must be accepted too; the rows are then
    // expected in file order, without a flip.
    ASSERT_EQ(texture.LoadTexture(colourPath.c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(texture.mBits, 24);
    EXPECT_EQ(ReadTexture(texture.mHandle, GL_RGB, 3), rgb);
    texture.DeleteTexture();
}

// A refused pair must leave neither a texture name in the object nor a changed binding in the
// context.
TEST_F(CLoaderTest, ColourPlusAlphaFailuresLeaveNoNewTexture)
{
    CTempDir dir;
    const std::string colourPath = dir.File("colour.png");
    const std::string zeroPath = dir.File("zero.png");
    // One row shorter than the 8 x 4 colour picture, so the pixel counts differ, 24 against 32,
    // although the widths agree.
    const std::string smallPath = dir.File("small.png");
    const std::string rgbaPath = dir.File("rgba.png");
    ASSERT_TRUE(WritePng(colourPath, 8, 4, PNG_COLOR_TYPE_RGB, Pattern(8, 4, 3)));
    ASSERT_TRUE(WritePng(zeroPath, 8, 4, PNG_COLOR_TYPE_GRAY, std::vector<unsigned char>(32, 0)));
    ASSERT_TRUE(WritePng(smallPath, 8, 3, PNG_COLOR_TYPE_GRAY, Pattern(8, 3, 1, 5)));
    ASSERT_TRUE(WritePng(rgbaPath, 8, 4, PNG_COLOR_TYPE_RGBA, Pattern(8, 4, 4)));
    const std::string missing = dir.File("missing.png");

    struct SCase
    {
        const char* mName;
        std::string mColour;
        std::string mAlpha;
        int mResult;
    };
    // Only the all-zero alpha answers 2, which lets a caller tell it from a real failure. When the
    // colour file is missing the answer is 0 even though the alpha given with it is all zero.
    const SCase cases[] = {
        {"alpha all zero", colourPath, zeroPath, 2},
        {"alpha of another size", colourPath, smallPath, 0},
        {"alpha missing", colourPath, missing, 0},
        {"colour missing", missing, zeroPath, 0},
        {"colour with its own alpha", rgbaPath, smallPath, 0},
        {"RGBA colour without alpha", rgbaPath, "", 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Sets a known binding, so that the BoundTexture check at the end of the round speaks
        // about this load and not about an earlier one.
        glBindTexture(GL_TEXTURE_2D, 0);
        CGL_Texture texture;
        // An empty alpha path is turned into a null pointer, the form in which the loader is told
        // that there is no alpha picture.
        EXPECT_EQ(texture.LoadTexture(c.mColour.c_str(), c.mAlpha.empty() ? nullptr : c.mAlpha.c_str(), nullptr),
                  c.mResult);
        EXPECT_EQ(texture.mHandle, 0u);
        EXPECT_EQ(BoundTexture(), 0);
    }
}

// Checks that one, three and four channels keep their depth: the loader must neither widen grey or
// RGB to RGBA nor drop the alpha of an RGBA file.
TEST_F(CLoaderTest, TransparentLoaderKeepsEachDepth)
{
    CTempDir dir;
    struct SCase
    {
        const char* mName;
        int mColourType;
        int mChannels;
        // The format to read back in and the format the driver stores are separate checks: reading
        // as GL_RGBA would succeed on an RGB texture as well, so only mInternal shows a wrong
        // storage choice.
        GLenum mReadFormat;
        GLint mInternal;
    };
    // The grey file is expected as alpha, not luminance: its samples must come back through
    // GL_ALPHA.
    const SCase cases[] = {
        {"a8.png", PNG_COLOR_TYPE_GRAY, 1, GL_ALPHA, GL_ALPHA8},
        {"rgb.png", PNG_COLOR_TYPE_RGB, 3, GL_RGB, GL_RGB},
        {"rgba.png", PNG_COLOR_TYPE_RGBA, 4, GL_RGBA, GL_RGBA},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        const std::string path = dir.File(c.mName);
        const std::vector<unsigned char> pixels = Pattern(13, 3, c.mChannels);
        ASSERT_TRUE(WritePng(path, 13, 3, c.mColourType, pixels));
        for (bool flip : {false, true})
        {
            STextureParams params;
            params.mYflip = flip;
            CGL_Texture texture;
            ASSERT_EQ(texture.LoadTransparentTexture(path.c_str(), &params), 1);
            EXPECT_EQ(texture.mBits, 8 * c.mChannels);
            EXPECT_EQ(texture.mSizeX, 13);
            EXPECT_EQ(texture.mSizeY, 3);
            EXPECT_EQ(TextureLevelValue(texture.mHandle, GL_TEXTURE_INTERNAL_FORMAT), c.mInternal);
            std::vector<unsigned char> expected = pixels;
            if (flip)
            {
                // Length of a row in bytes. With three rows a flip swaps the first and last and
                // leaves the middle one, already in place from the copy of pixels. For RGB a row
                // is 39 bytes, so bytes 78 to 116 move to 0 and bytes 0 to 38 move to 78.
                const std::size_t row = 13u * c.mChannels;
                std::copy(pixels.begin() + 2 * row, pixels.end(), expected.begin());
                std::copy(pixels.begin(), pixels.begin() + row, expected.begin() + 2 * row);
            }
            EXPECT_EQ(ReadTexture(texture.mHandle, c.mReadFormat, c.mChannels), expected);
            texture.DeleteTexture();
        }
    }
}

// A grey picture must end up as an 8-bit alpha texture, while other input is refused with false
// and no handle.
TEST_F(CLoaderTest, ShadowMapIsAlphaOnly)
{
    CTempDir dir;
    // Not const, because data() must yield a writable char pointer for LoadShadowMap.
    std::string path = dir.File("shadow.png");
    const std::vector<unsigned char> alpha = Pattern(6, 5, 1, 17);
    ASSERT_TRUE(WritePng(path, 6, 5, PNG_COLOR_TYPE_GRAY, alpha));
    CGL_Texture texture;
    ASSERT_TRUE(texture.LoadShadowMap(path.data(), nullptr));
    EXPECT_EQ(texture.mBits, 8);
    EXPECT_EQ(texture.mSizeX, 6);
    EXPECT_EQ(texture.mSizeY, 5);
    EXPECT_EQ(TextureLevelValue(texture.mHandle, GL_TEXTURE_INTERNAL_FORMAT), GL_ALPHA8);
    EXPECT_EQ(ReadTexture(texture.mHandle, GL_ALPHA, 1), alpha);
    texture.DeleteTexture();

    // A colour picture is no alpha map; an unknown type has no reader.
    std::string rgbPath = dir.File("colour.png");
    ASSERT_TRUE(WritePng(rgbPath, 6, 5, PNG_COLOR_TYPE_RGB, Pattern(6, 5, 3)));
    std::string unknown = dir.File("shadow.raw");
    for (std::string* p : {&rgbPath, &unknown})
    {
        CGL_Texture other;
        EXPECT_FALSE(other.LoadShadowMap(p->data(), nullptr)) << *p;
        EXPECT_EQ(other.mHandle, 0u);
    }
}

TEST_F(CLoaderTest, RawMemoryBecomesRgbTexture)
{
    // 3 pixels a row: 9 bytes, no multiple of 4.
    const std::vector<unsigned char> rgb = Pattern(3, 4, 3);
    CGL_Texture texture;
    // The cast only satisfies the non-const parameter; the samples are const, so the call must not
    // write through it. The rows are tightly packed: row 1 starts at byte 9, where a 4-byte
    // alignment would look for it at byte 12.
    ASSERT_TRUE(texture.SetTexture(const_cast<unsigned char*>(rgb.data()), 3, 4, nullptr));
    EXPECT_EQ(texture.mBits, 24);
    EXPECT_EQ(texture.mSizeX, 3);
    EXPECT_EQ(texture.mSizeY, 4);
    EXPECT_EQ(ReadTexture(texture.mHandle, GL_RGB, 3), rgb);
    texture.DeleteTexture();

    // Clears the binding left by the first half of the test, so the last check shows whether the
    // rejected null pointer touched the context.
    glBindTexture(GL_TEXTURE_2D, 0);
    CGL_Texture none;
    EXPECT_FALSE(none.SetTexture(nullptr, 3, 4, nullptr));
    EXPECT_EQ(none.mHandle, 0u);
    EXPECT_EQ(BoundTexture(), 0);
}

// Storage must be cleared and not merely allocated: OpenGL leaves the contents undefined when a
// texture is specified without data, so zeros have to be supplied.
TEST_F(CLoaderTest, EmptyTexturesAreZeroInEachFormat)
{
    struct SCase
    {
        // Bytes per pixel as passed to CreateEmptyTexture, which chooses the format from it; mBits
        // is eight times this value.
        int mBytes;
        GLenum mReadFormat;
        int mChannels;
        int mBits;
    };
    const SCase cases[] = {{3, GL_RGB, 3, 24}, {4, GL_RGBA, 4, 32}, {1, GL_ALPHA, 1, 8}};
    for (const SCase& c : cases)
    {
        CGL_Texture texture;
        texture.CreateEmptyTexture(5, 7, c.mBytes, nullptr);
        ASSERT_NE(texture.mHandle, 0u) << c.mBytes;
        EXPECT_EQ(texture.mSizeX, 5);
        EXPECT_EQ(texture.mSizeY, 7);
        EXPECT_EQ(texture.mBits, c.mBits);
        EXPECT_EQ(ReadTexture(texture.mHandle, c.mReadFormat, c.mChannels),
                  std::vector<unsigned char>(5u * 7u * c.mChannels, 0))
            << c.mBytes;
        texture.DeleteTexture();
    }
    // A zero width must produce no texture. The call returns nothing that is checked here, so the
    // handle is the only sign of refusal; TearDown also expects that no OpenGL error is left
    // behind.
    CGL_Texture none;
    none.CreateEmptyTexture(0, 7, 4, nullptr);
    EXPECT_EQ(none.mHandle, 0u);
}

// Applies several fills to one texture and compares the whole of it after each, so a write outside
// the clipped rectangle shows up as well as a missing one.
TEST_F(CLoaderTest, PartialOverwriteChangesOnlyItsRectangle)
{
    const int w = 6;
    const int h = 5;
    CGL_Texture texture;
    texture.CreateEmptyTexture(w, h, 4, nullptr);
    ASSERT_NE(texture.mHandle, 0u);

    struct SCase
    {
        CRectT<int> mRect; // left, top, right, bottom from the upper edge
        int mLeft, mTop, mRight, mBottom; // what actually changes, after clipping
    };
    // Right and bottom are exclusive. The first case changes columns 1 to 3 in rows 0 and 1, six
    // texels; the third, clipped to the 6 x 5 picture, changes columns 0 and 1 of row 4, two
    // texels.
    const SCase cases[] = {
        {{1, 0, 4, 2}, 1, 0, 4, 2},   // two rows at the top of the picture: texture rows 0 and 1
        {{4, 3, 6, 5}, 4, 3, 6, 5},   // lower right corner
        {{-3, 4, 2, 9}, 0, 4, 2, 5},  // hangs out to the left and below: clipped
        {{3, 3, 3, 5}, 0, 0, 0, 0},   // empty
    };
    std::uint32_t colour = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mRect.mLeft << "," << c.mRect.mTop << "," << c.mRect.mRight << ","
                                        << c.mRect.mBottom);
        // Read again for each case, since the fills of earlier cases stay in the texture and
        // belong to the expected contents.
        std::vector<unsigned char> before = ReadTexture(texture.mHandle, GL_RGBA, 4);
        // The alpha byte runs 10, 11, 12, 13 over the cases, so a stray write is visible even on
        // texels that an earlier case has coloured.
        const unsigned char value[4] = {200, 100, 50, static_cast<unsigned char>(10 + colour++)};
        // A copy, because SetColor takes a pointer to a non-const rectangle and the case table is
        // const.
        CRectT<int> rect = c.mRect;
        texture.SetColor(&rect, const_cast<unsigned char*>(value));
        // Builds the expectation from the clipped bounds, not from the rectangle passed in. The
        // empty case has all bounds 0, so nothing is copied and the texture must be unchanged.
        for (int y = c.mTop; y < c.mBottom; ++y)
            for (int x = c.mLeft; x < c.mRight; ++x)
                std::memcpy(&before[(static_cast<std::size_t>(y) * w + x) * 4], value, 4);
        EXPECT_EQ(ReadTexture(texture.mHandle, GL_RGBA, 4), before);
    }

    // ReplaceTexture writes everything, whatever the rectangle says.
    const std::vector<unsigned char> all = Pattern(w, h, 4, 3);
    // Covers a single texel, yet the data holds the whole 6 x 5 picture and all of it is expected
    // in the texture.
    CRectT<int> ignored = {0, 0, 1, 1};
    texture.ReplaceTexture(&ignored, const_cast<unsigned char*>(all.data()));
    EXPECT_EQ(ReadTexture(texture.mHandle, GL_RGBA, 4), all);
    texture.DeleteTexture();
}

// Colour and alpha TGA pictures one after the other inside one file, located by read infos.
// Every loader that makes a texture gives the name it held back first: loading into one
// object again and again leaves only the latest name alive.
TEST_F(CLoaderTest, ReloadingReleasesTheNameHeldBefore)
{
    CTempDir dir;
    const int w = 6;
    const int h = 4;
    const std::string colourPath = dir.File("colour.png");
    const std::string alphaPath = dir.File("alpha.png");
    const std::string greyPath = dir.File("grey.png");
    ASSERT_TRUE(WritePng(colourPath, w, h, PNG_COLOR_TYPE_RGB, Pattern(w, h, 3)));
    ASSERT_TRUE(WritePng(alphaPath, w, h, PNG_COLOR_TYPE_GRAY, Pattern(w, h, 1, 5)));
    ASSERT_TRUE(WritePng(greyPath, w, h, PNG_COLOR_TYPE_GRAY, Pattern(w, h, 1, 9)));
    std::vector<unsigned char> colourTga = TgaBytes(w, h, 24, Pattern(w, h, 3));
    const std::string tgaPath = dir.File("colour.tga");
    ASSERT_TRUE(WriteBytes(tgaPath, colourTga));
    // The second member is the start position and the third the length in bytes; here the picture
    // fills the whole file, so it starts at 0.
    SFileReadInfo tgaInfo{nullptr, 0, static_cast<std::int32_t>(colourTga.size()), nullptr};
    std::vector<unsigned char> pixels = Pattern(w, h, 3);
    CGraflibPng picture;
    // Points into the vector, which keeps ownership. Its storage must not be reallocated while the
    // loaders run, since inputs.mPixels refers to it as well.
    picture.mData = pixels.data();
    picture.mWidth = w;
    picture.mHeight = h;
    picture.mBits = 24;

    struct SReloadCase
    {
        const char* mName;
        // A plain function pointer is enough because the lambdas capture nothing; what they need
        // comes through SLoadInputs. Their differing return types are reduced to true for a
        // texture made.
        bool (*mLoad)(CGL_Texture*, const SLoadInputs&);
    };
    const SLoadInputs inputs{colourPath, alphaPath, greyPath, tgaPath, &tgaInfo, &picture, pixels.data(), w, h};
    const SReloadCase loaders[] = {
        {"LoadTexture(path)", [](CGL_Texture* t, const SLoadInputs& in) { return t->LoadTexture(in.mColour.c_str(), nullptr); }},
        {"LoadTexture(picture)", [](CGL_Texture* t, const SLoadInputs& in) { return t->LoadTexture(in.mPicture, nullptr); }},
        {"LoadTexture(path, alpha)",
         [](CGL_Texture* t, const SLoadInputs& in) {
             // Compared with 1 because 2, the answer for an all-zero alpha, would also convert to
             // true although no texture was made.
             return t->LoadTexture(in.mColour.c_str(), in.mAlpha.c_str(), nullptr) == 1;
         }},
        {"LoadTransparentTexture(path)",
         [](CGL_Texture* t, const SLoadInputs& in) { return t->LoadTransparentTexture(in.mColour.c_str(), nullptr) == 1; }},
        {"LoadTransparentTexture(six arguments)",
         [](CGL_Texture* t, const SLoadInputs& in) {
             return t->LoadTransparentTexture(in.mTga.c_str(), 4, 7, in.mTgaInfo, nullptr, nullptr) == 1;
         }},
        {"LoadShadowMap",
         [](CGL_Texture* t, const SLoadInputs& in) {
             // The inputs are const, so a local copy supplies the writable character pointer.
             std::string path = in.mGrey;
             return t->LoadShadowMap(path.data(), nullptr);
         }},
        {"SetTexture", [](CGL_Texture* t, const SLoadInputs& in) { return t->SetTexture(in.mPixels, in.mWidth, in.mHeight, nullptr); }},
        {"CreateEmptyTexture",
         [](CGL_Texture* t, const SLoadInputs& in) {
             t->CreateEmptyTexture(in.mWidth, in.mHeight, 4, nullptr);
             // CreateEmptyTexture gives no result used here, so success is read from the handle.
             // On later rounds a handle left from the round before would also be non-zero.
             return t->mHandle != 0;
         }},
    };
    for (const SReloadCase& loader : loaders)
    {
        SCOPED_TRACE(loader.mName);
        CGL_Texture texture;
        std::vector<GLuint> names;
        // Three loads into the same object without DeleteTexture between them, so releasing the
        // earlier names is up to the loader itself.
        for (int load = 0; load < 3; ++load)
        {
            ASSERT_TRUE(loader.mLoad(&texture, inputs));
            ASSERT_NE(texture.mHandle, 0u);
            names.push_back(texture.mHandle);
        }
        // A released name may come back for the next texture; any other earlier name must be gone.
        for (GLuint name : names)
        {
            // If the loads gave 5, 6, 5, the first 5 is skipped because that name is in use again,
            // and 6 must be gone. Without this test a driver that reuses names would make a
            // correct loader fail.
            if (name != texture.mHandle)
            {
                EXPECT_EQ(glIsTexture(name), GL_FALSE) << "texture name " << name << " was not given back";
            }
        }
        // Guards against the opposite mistake, releasing the old name after the new one is made
        // and so deleting a reused name that is now current.
        EXPECT_EQ(glIsTexture(texture.mHandle), GL_TRUE);
        texture.DeleteTexture();
    }
    // Detaches the picture from the vector's memory before its destructor runs, since the vector
    // frees that memory itself.
    picture.mData = nullptr;
}

// Fixture for loading pictures by position: one file holds filler, a colour TGA and an alpha TGA,
// and the two infos say where each lies. The samples are kept so that tests can work out the
// expected texels.
class CPackedTgaTest : public CLoaderTest
{
protected:
    // Writes the file and sets the infos to match. For 9 x 4 the colour picture takes 18 + 108 =
    // 126 bytes at position 40 and the alpha picture 18 + 36 = 54 bytes at position 166. A further
    // call overwrites the same path, so the samples and positions describe the latest call only.
    void Pack(int width, int height)
    {
        mRgb = Pattern(width, height, 3);
        mAlpha = Pattern(width, height, 1, 77);
        // An alpha picture of zeros would make the loader answer 2 and create no texture.
        mAlpha[0] = 1; // never all zero
        // The filler puts the colour picture away from position 0, so a loader that ignored the
        // start position would read 0xEE bytes in place of a header.
        std::vector<unsigned char> file(40, 0xEE); // something in front of the pictures
        const std::vector<unsigned char> colour = TgaBytes(width, height, 24, mRgb);
        const std::vector<unsigned char> alpha = TgaBytes(width, height, 8, mAlpha);
        // Must be taken before the insert below: the size of the file so far is the position at
        // which the picture will start.
        mColourInfo = {nullptr, static_cast<std::uint32_t>(file.size()), static_cast<std::int32_t>(colour.size()),
                       nullptr};
        file.insert(file.end(), colour.begin(), colour.end());
        mAlphaInfo = {nullptr, static_cast<std::uint32_t>(file.size()), static_cast<std::int32_t>(alpha.size()),
                      nullptr};
        file.insert(file.end(), alpha.begin(), alpha.end());
        mPath = mDir.File("packed.dat");
        ASSERT_TRUE(WriteBytes(mPath, file));
    }

    CTempDir mDir;
    std::string mPath;
    std::vector<unsigned char> mRgb;
    std::vector<unsigned char> mAlpha;
    SFileReadInfo mColourInfo{};
    SFileReadInfo mAlphaInfo{};
};

// Loads the colour picture first with its alpha and then alone, from the same file, into one
// object that is emptied in between.
TEST_F(CPackedTgaTest, ReadsBothPicturesFromTheirPositions)
{
    Pack(9, 4);
    CGL_Texture texture;
    // The name packed.dat does not tell the format, so it is passed as a type for each picture;
    // both are TGA and are given as 4.
    ASSERT_EQ(texture.LoadTransparentTexture(mPath.c_str(), 4, 4, &mColourInfo, &mAlphaInfo, nullptr), 1);
    EXPECT_EQ(texture.mBits, 32);
    EXPECT_EQ(ReadTexture(texture.mHandle, GL_RGBA, 4), Interleave(mRgb, mAlpha, 9, 4, false));
    texture.DeleteTexture();

    // With a null alpha info the result is plain RGB, and the alpha type, here 7, does not make
    // the load fail.
    ASSERT_EQ(texture.LoadTransparentTexture(mPath.c_str(), 4, 7, &mColourInfo, nullptr, nullptr), 1);
    EXPECT_EQ(texture.mBits, 24);
    EXPECT_EQ(ReadTexture(texture.mHandle, GL_RGB, 3), mRgb);
    texture.DeleteTexture();
}

TEST_F(CPackedTgaTest, HalvesPicturesAtOrAboveTheDownScaleWidth)
{
    // The two widths sit on either side of the limit: 512 is halved, 511 is not, which pins the
    // comparison as "at or above".
    for (int width : {512, 511})
    {
        SCOPED_TRACE(width);
        Pack(width, 4);
        STextureParams params;
        params.mDownScale = 512;
        CGL_Texture texture;
        ASSERT_EQ(texture.LoadTransparentTexture(mPath.c_str(), 4, 4, &mColourInfo, &mAlphaInfo, &params), 1);
        const bool halved = width >= 512;
        // Both sides shrink when the width reaches the limit: 512 x 4 becomes 256 x 2, although
        // the height is far below 512.
        const int w = halved ? width / 2 : width;
        const int h = halved ? 2 : 4;
        EXPECT_EQ(texture.mSizeX, w);
        EXPECT_EQ(texture.mSizeY, h);
        EXPECT_EQ(TextureLevelValue(texture.mHandle, GL_TEXTURE_WIDTH), w);
        const std::vector<unsigned char> texels = ReadTexture(texture.mHandle, GL_RGBA, 4);
        // Stops before the indexing below if the texture has an unexpected size, so the access
        // cannot run past the end.
        ASSERT_EQ(texels.size(), static_cast<std::size_t>(w) * h * 4);
        if (halved)
        {
            // Texel (1, 1) averages pixels (2..3, 2..3) of the joined picture, truncated.
            const std::vector<unsigned char> full = Interleave(mRgb, mAlpha, width, 4, false);
            // In the red channel the four pixels are 76, 83, 107 and 114, which sum to 380 and
            // average 95. The same rule is applied to alpha, so it is averaged like a colour
            // channel.
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;
                for (int y : {2, 3})
                    for (int x : {2, 3})
                        sum += full[(static_cast<std::size_t>(y) * width + x) * 4 + c];
                EXPECT_EQ(texels[(1u * w + 1) * 4 + c], sum / 4) << "channel " << c;
            }
        }
        texture.DeleteTexture();
    }
}

// Each case spoils one argument of an otherwise usable call and expects 0 with no handle left in
// the object.
TEST_F(CPackedTgaTest, FailuresReportTheirCodes)
{
    Pack(6, 3);
    const std::vector<unsigned char> zeros(18 + 6 * 3, 0);
    // The packed file for 6 x 3 is only 40 + 72 + 36 = 148 bytes long, so this start position lies
    // far past its end.
    SFileReadInfo beyond = {nullptr, 1000000u, 100, nullptr};
    SFileReadInfo garbage = {nullptr, 0u, 40, nullptr}; // the 0xEE filler: no valid header
    struct SCase
    {
        const char* mName;
        int mType;
        int mAlphaType;
        SFileReadInfo* mColour;
        SFileReadInfo* mAlpha;
        int mResult;
    };
    const SCase cases[] = {
        {"colour unreadable", 4, 4, &garbage, &mAlphaInfo, 0},
        {"alpha unreadable", 4, 4, &mColourInfo, &beyond, 0},
        {"alpha is the colour picture", 4, 4, &mColourInfo, &mColourInfo, 0},
        {"colour type without reader", 5, 4, &mColourInfo, &mAlphaInfo, 0},
        {"alpha type without reader", 4, 1, &mColourInfo, &mAlphaInfo, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mName);
        CGL_Texture texture;
        EXPECT_EQ(texture.LoadTransparentTexture(mPath.c_str(), c.mType, c.mAlphaType, c.mColour, c.mAlpha, nullptr),
                  c.mResult);
        EXPECT_EQ(texture.mHandle, 0u);
    }
}

// Builds its own file because Pack forces a non-zero first alpha byte. The answer must be 2, as
// for separate PNG files, and no texture may be made.
TEST_F(CPackedTgaTest, AllZeroAlphaGivesTwo)
{
    std::vector<unsigned char> rgb = Pattern(4, 2, 3);
    std::vector<unsigned char> file = TgaBytes(4, 2, 24, rgb);
    const std::vector<unsigned char> alpha = TgaBytes(4, 2, 8, std::vector<unsigned char>(8, 0));
    // Taken while the file holds only the colour picture, 18 + 24 = 42 bytes. That size is both
    // the colour length and, in the next info, the alpha start; after the insert it would be 68
    // and wrong for both.
    SFileReadInfo colourInfo = {nullptr, 0u, static_cast<std::int32_t>(file.size()), nullptr};
    SFileReadInfo alphaInfo = {nullptr, static_cast<std::uint32_t>(file.size()), static_cast<std::int32_t>(alpha.size()),
                               nullptr};
    file.insert(file.end(), alpha.begin(), alpha.end());
    const std::string path = mDir.File("zero.dat");
    ASSERT_TRUE(WriteBytes(path, file));
    CGL_Texture texture;
    EXPECT_EQ(texture.LoadTransparentTexture(path.c_str(), 4, 4, &colourInfo, &alphaInfo, nullptr), 2);
    EXPECT_EQ(texture.mHandle, 0u);
}
} // namespace
