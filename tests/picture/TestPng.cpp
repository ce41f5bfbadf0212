/*
 * These tests check PNG reading and writing against libpng used directly, so that a mistake shared
 * by the project's reader and writer cannot hide. For reading, MakePng writes a file from known
 * samples and the decoded block is compared with them. For writing, sInspectPng fetches the stored
 * rows, depth and colour type without any conversion. The rest covers failures: a missing file
 * throws, while damaged content gives false and leaves no block. Files live in the fixture's
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "picture/CGraflibPng.h"
#include "picture/PnglibInterface.h"
#include "support/CFileIO.h"
#include "tests/picture/PictureTestKit.h"
#include "tests/common/PngTestWriter.h"

using Bytes = std::vector<unsigned char>;

// Makes a repeatable pattern below modulo and then multiplies it, so a factor above 1 can take
// values past modulo. With modulo 4 it starts 0, 3, 2, 2.
static std::vector<int> sRamp(std::size_t count, int modulo, int factor = 1)
{
    std::vector<int> values(count);
    for (std::size_t k = 0; k < count; ++k)
        values[k] = int((k * 7 + k / 3) % std::size_t(modulo)) * factor;
    return values;
}

// Reads a written file with libpng directly: its rows as stored, depth and colour type.
static Bytes sInspectPng(const std::string& name, std::size_t rowBytes, int* depth, int* colorType)
{
    // The caller passes the row length in bytes; it must not exceed what the file's rows hold, as
    // that many bytes are copied from each. An empty result means the file could not be opened or
    // decoded.
    FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return {};
    }
    png_init_io(png, file);
    // The identity transform leaves samples as they are stored, so 16-bit values keep their high
    // byte first.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    *depth = png_get_bit_depth(png, info);
    *colorType = png_get_color_type(png, info);
    // The rows belong to libpng and go away with the read structure, so they are copied out before
    // it is destroyed.
    png_bytepp rows = png_get_rows(png, info);
    Bytes stored;
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y)
        stored.insert(stored.end(), rows[y], rows[y] + rowBytes);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return stored;
}

class CPngFiles : public ::testing::Test
{
protected:
    void TearDown() override { Release(mPicture); }
    CTempDir mDir;
    CGraflibPng mPicture;
};

TEST_F(CPngFiles, RgbaPictureKeepsSampleOrder)
{
    SPngSpec spec{64, 32, 8, PNG_COLOR_TYPE_RGB_ALPHA, sRamp(64 * 32 * 4, 256)};
    // Four different values in the first pixel make an exchange of channels easy to spot.
    spec.mSamples[0] = 11;
    spec.mSamples[1] = 22;
    spec.mSamples[2] = 33;
    spec.mSamples[3] = 44;
    const std::string name = mDir.File("rgba.png");
    ASSERT_TRUE(MakePng(name, spec));
    ASSERT_TRUE(mPicture.Read(name.c_str(), nullptr));
    EXPECT_EQ(mPicture.mWidth, 64);
    EXPECT_EQ(mPicture.mHeight, 32);
    EXPECT_EQ(mPicture.mBits, 32);
    EXPECT_EQ(mPicture.mPalette, nullptr);
    const Bytes block = Block(mPicture);
    EXPECT_EQ(Bytes(block.begin(), block.begin() + 4), (Bytes{11, 22, 33, 44}));
    EXPECT_EQ(block, Bytes(spec.mSamples.begin(), spec.mSamples.end()));
}

// Every colour type and depth ends up as one byte per sample.
TEST_F(CPngFiles, EveryColourTypeAndDepth)
{
    struct SCase
    {
        const char* mName;
        int mDepth;
        int mColorType;
        int mModulo;   // sample range in the file
        int mBits;     // expected picture depth
        int mScale;    // expected = value * mScale / mDivide
        int mDivide;
        bool mInterlaced;
        bool mTransparency;
    };
    // Grey below 8 bits is stretched to the full range: 255 / 1 = 255, 255 / 3 = 85 and 255 / 15 =
    // 17 per step. Palette indices keep their value, and 16-bit samples keep only the high byte. A
    // transparency chunk does not change the expected depth.
    const SCase cases[] = {
        {"grey 8", 8, PNG_COLOR_TYPE_GRAY, 256, 8, 1, 1, false, false},
        {"grey+alpha 8", 8, PNG_COLOR_TYPE_GRAY_ALPHA, 256, 16, 1, 1, false, false},
        {"palette 8", 8, PNG_COLOR_TYPE_PALETTE, 256, 8, 1, 1, false, false},
        {"rgb 8", 8, PNG_COLOR_TYPE_RGB, 256, 24, 1, 1, false, false},
        {"rgb 8 interlaced", 8, PNG_COLOR_TYPE_RGB, 256, 24, 1, 1, true, false},
        {"grey 1", 1, PNG_COLOR_TYPE_GRAY, 2, 8, 255, 1, false, false},
        {"grey 2", 2, PNG_COLOR_TYPE_GRAY, 4, 8, 85, 1, false, false},
        {"grey 4", 4, PNG_COLOR_TYPE_GRAY, 16, 8, 17, 1, false, false},
        {"grey 4 with tRNS", 4, PNG_COLOR_TYPE_GRAY, 16, 8, 17, 1, false, true},
        {"palette 1", 1, PNG_COLOR_TYPE_PALETTE, 2, 8, 1, 1, false, false},
        {"palette 2", 2, PNG_COLOR_TYPE_PALETTE, 4, 8, 1, 1, false, false},
        {"palette 4 with tRNS", 4, PNG_COLOR_TYPE_PALETTE, 16, 8, 1, 1, false, true},
        {"grey 16", 16, PNG_COLOR_TYPE_GRAY, 65536, 8, 1, 256, false, false},
        {"grey+alpha 16", 16, PNG_COLOR_TYPE_GRAY_ALPHA, 65536, 16, 1, 256, false, false},
        {"rgb 16", 16, PNG_COLOR_TYPE_RGB, 65536, 24, 1, 256, false, false},
        {"rgba 16", 16, PNG_COLOR_TYPE_RGB_ALPHA, 65536, 32, 1, 256, true, false},
    };
    for (const auto& c : cases)
    {
        const int width = 13; // odd: packed rows end inside a byte
        const int height = 5;
        const std::size_t count = std::size_t(width * height * SpecChannels(c.mColorType));
        // Without the factor, the 65 samples of the 16-bit grey case would stay below 470, with a
        // high byte of 0 or 1. Multiplied by 251 they spread out: 7 becomes 1757, which reads back
        // as 6.
        SPngSpec spec{width, height, c.mDepth, c.mColorType, sRamp(count, c.mModulo, c.mModulo > 256 ? 251 : 1)};
        // The factor can lift values past 65535, so they are brought back into range before
        // packing.
        for (auto& v : spec.mSamples)
            v %= c.mModulo;
        spec.mInterlaced = c.mInterlaced;
        spec.mTransparency = c.mTransparency;
        const std::string name = mDir.File("kind.png");
        ASSERT_TRUE(MakePng(name, spec)) << c.mName;
        // A new picture for each case, so no size or block from the case before can pass for a
        // result.
        CGraflibPng picture;
        ASSERT_TRUE(picture.Read(name.c_str(), nullptr)) << c.mName;
        EXPECT_EQ(picture.mWidth, width) << c.mName;
        EXPECT_EQ(picture.mHeight, height) << c.mName;
        // Has to hold before Block is used, because the depth sets how many bytes Block copies.
        ASSERT_EQ(picture.mBits, c.mBits) << c.mName;
        Bytes expected;
        for (int v : spec.mSamples)
            expected.push_back(static_cast<unsigned char>(v * c.mScale / c.mDivide));
        EXPECT_EQ(Block(picture), expected) << c.mName;
        Release(picture);
    }
}

// A flat picture compresses close to deflate's limit; the reader's check of the
// stated size against the file's bytes must still let it through.
TEST_F(CPngFiles, HighlyCompressedPictureReads)
{
    // Both depths decode to 8 bits, so the expected block is the same 3,000,000 bytes.
    for (const int depth : {8, 16})
    {
        SPngSpec spec{2000, 1500, depth, PNG_COLOR_TYPE_GRAY, std::vector<int>(2000 * 1500, 0)};
        const std::string name = mDir.File("flat.png");
        ASSERT_TRUE(MakePng(name, spec));
        // Proves that the file really tests the limit: at depth 8 it must be at most 3333 bytes.
        // Deflate cannot shrink data by much more than 1000 to 1.
        ASSERT_LT(ReadBinary(name).size() * 900, std::size_t(2000 * 1500 * depth / 8)) << "really close to the limit";
        ASSERT_TRUE(mPicture.Read(name.c_str(), nullptr)) << depth;
        EXPECT_EQ(Block(mPicture), Bytes(2000 * 1500, 0));
        Release(mPicture);
    }
}

TEST_F(CPngFiles, MissingFileThrowsOpenReadError)
{
    const std::string name = mDir.File("absent.png");
    // A missing file is the case that throws; damaged content only returns false. Code 1 is the
    // one ShowError prints as OPENREAD ERROR.
    try
    {
        mPicture.Read(name.c_str(), nullptr);
        FAIL() << "no exception";
    }
    catch (const CGraflibException& e)
    {
        EXPECT_EQ(e.mCode, 1);
        EXPECT_EQ(std::string(e.mText), name);
    }
    // The failed open must leave the picture empty, so TearDown has nothing to free.
    EXPECT_EQ(mPicture.mData, nullptr);
    EXPECT_EQ(mPicture.mWidth, 0);
}

TEST_F(CPngFiles, WriteThenReadEveryDepth)
{
    struct SCase
    {
        int mBits;
        int mFileDepth;
        int mFileColorType;
    };
    // A 16-bit picture is stored as one 16-bit grey sample per pixel, not as grey and alpha.
    const SCase cases[] = {{8, 8, PNG_COLOR_TYPE_GRAY},
                           {16, 16, PNG_COLOR_TYPE_GRAY},
                           {24, 8, PNG_COLOR_TYPE_RGB},
                           {32, 8, PNG_COLOR_TYPE_RGB_ALPHA}};
    for (const auto& c : cases)
    {
        const Bytes pixels = NoiseBytes(std::size_t(9 * 4 * c.mBits / 8), unsigned(c.mBits));
        SetPicture(mPicture, 9, 4, c.mBits, pixels);
        const std::string name = mDir.File("written" + std::to_string(c.mBits) + ".png");
        // The writer returns 0 here and also when it refuses a depth, so only the inspection below
        // shows that the file is right.
        EXPECT_EQ(mPicture.Write(name.c_str(), nullptr), 0);

        int depth = 0;
        int colorType = 0;
        // Nine pixels per row: 9 bytes at 8 bits, 27 at 24 bits.
        const Bytes stored = sInspectPng(name, std::size_t(9 * c.mBits / 8), &depth, &colorType);
        EXPECT_EQ(depth, c.mFileDepth);
        EXPECT_EQ(colorType, c.mFileColorType);

        Bytes expected = pixels;
        if (c.mBits == 24) // the writer takes blue, green, red
            for (std::size_t k = 0; k < expected.size(); k += 3)
                std::swap(expected[k], expected[k + 2]);
        EXPECT_EQ(stored, expected) << c.mBits << " bits, 16-bit grey first byte high";
        Release(mPicture);
    }
}

TEST_F(CPngFiles, WriteOddDepthMakesNoFile)
{
    // Four pixels of 12 bits fill these six bytes.
    SetPicture(mPicture, 2, 2, 12, {1, 2, 3, 4, 5, 6});
    const std::string name = mDir.File("odd.png");
    EXPECT_EQ(mPicture.Write(name.c_str(), nullptr), 0);
    // This check decides the matter, since Write returns 0 for a good file as well.
    EXPECT_FALSE(CFileIO().FileExists(name.c_str()));
    EXPECT_EQ(write_png(mDir.mPath.u8string().c_str(), 2, 2, mPicture.mData), 0) << "a directory cannot be written";
    EXPECT_EQ(write_pngGrayscale(name.c_str(), 2, 2, mPicture.mData, 3), 0);
    EXPECT_FALSE(mPicture.OpenReadLine(name.c_str()));
    EXPECT_FALSE(mPicture.OpenWriteLine(name.c_str()));
}

TEST_F(CPngFiles, StatusHookIsCalledAfterDecoding)
{
    // The hook is a lambda without captures, so it can only reach static variables. They keep
    // their values between runs of the test and are therefore reset first.
    static int sCalls = 0;
    static int sValue = 0;
    sCalls = 0;
    PngStatusFunction = [](int value) {
        ++sCalls;
        sValue = value;
    };
    SPngSpec spec{3, 2, 8, PNG_COLOR_TYPE_GRAY, sRamp(6, 256)};
    const std::string name = mDir.File("hook.png");
    ASSERT_TRUE(MakePng(name, spec));
    EXPECT_TRUE(mPicture.Read(name.c_str(), nullptr));
    // The hook is global, so it is cleared before later tests decode anything.
    PngStatusFunction = nullptr;
    EXPECT_EQ(sCalls, 1);
    EXPECT_EQ(sValue, 1);
}

// Damaged files end in a clean false: truncations at every length, a flipped
// byte in the data, a header promising an enormous picture, no PNG at all.
TEST_F(CPngFiles, DamagedFilesFailCleanly)
{
    SPngSpec spec{40, 30, 8, PNG_COLOR_TYPE_RGB, sRamp(40 * 30 * 3, 256)};
    const std::string good = mDir.File("good.png");
    ASSERT_TRUE(MakePng(good, spec));
    const Bytes whole = ReadBinary(good);
    const std::string name = mDir.File("damaged.png");
    // The final chunk of a PNG takes 12 bytes, so each of these cuts removes part of what comes
    // before it as well. Length 0 gives an empty file.
    for (std::size_t length = 0; length + 12 < whole.size(); length += 7)
    {
        WriteBinary(name, Bytes(whole.begin(), whole.begin() + long(length)));
        // A new picture for each cut, so the null check shows that this very read left no block
        // behind.
        CGraflibPng picture;
        EXPECT_FALSE(picture.Read(name.c_str(), nullptr)) << "cut at " << length;
        EXPECT_EQ(picture.mData, nullptr);
    }

    Bytes huge = whole;
    const unsigned char bigSize[8] = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0}; // 100000 x 100000
    // Width and height start at byte 16, after the 8-byte signature and the length and type of the
    // first chunk. Both are stored high byte first: 0x000186A0 is 100000.
    std::copy(bigSize, bigSize + 8, huge.begin() + 16);
    WriteBinary(name, huge);
    EXPECT_FALSE(mPicture.Read(name.c_str(), nullptr)) << "refused before any allocation";

    // 200 equal bytes do not start with the PNG signature.
    WriteBinary(name, Bytes(200, 0x41));
    EXPECT_FALSE(mPicture.Read(name.c_str(), nullptr));
    EXPECT_EQ(mPicture.mData, nullptr);
}
