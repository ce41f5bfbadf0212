/*
 * These tests cover the in-memory steps that bring a picture into a form ready for upload:
 * widening to 24 or 32 bits, halving, looking for non-zero bytes, taking an own copy of a block,
 * and joining colour with alpha. Most of them fill the fixture's picture, call one method and
 * compare fields and bytes. Ownership is part of what is tested, since some blocks here belong to
 * the caller and others pass to the method.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/CGraflibPng.h"
#include "picture/CGraflibTga.h"
#include "support/CFileIO.h"
#include "tests/picture/PictureTestKit.h"

using Bytes = std::vector<unsigned char>;

// The conversions texture loading applies before an upload, on pictures in memory.
class CPictureConversion : public ::testing::Test
{
protected:
    // Calls delete[] on the block, so at the end of a test mData must be null or come from new[].
    void TearDown() override { Release(mPicture); }
    CGraflibTga mPicture;
};

struct SWidenCase
{
    const char* mWhat;
    int mBits;
    int mFileType;
    Bytes mPalette; // empty: none
    Bytes mBlock;   // 2 x 1 pixels
    // The expected return value. It is also true for pictures that are already 24 or 32 bits deep.
    bool mWidened;
    int mBitsAfter;
    Bytes mBlockAfter;
};

TEST_F(CPictureConversion, WidenToTrueColourByDepthAndFileType)
{
    Bytes palette(768, 0);
    // Entry 1 is blue 10, green 20, red 30; entry 2 blue 200, green 100, red 50.
    palette[3] = 10;
    palette[4] = 20;
    palette[5] = 30;
    palette[6] = 200;
    palette[7] = 100;
    palette[8] = 50;
    // At 16 bits the file type decides the meaning: grey and alpha from a PNG become 32 bits, a
    // 5-5-5 word from a TGA becomes 24. A full channel of 31 widens to 248 | 7 = 255, so white
    // stays full white.
    const SWidenCase cases[] = {
        {"8-bit grey", 8, EFILETYPE_PNG, {}, {7, 250}, true, 24, {7, 7, 7, 250, 250, 250}},
        {"8-bit colour table, stored blue first", 8, EFILETYPE_TGA, palette, {1, 2}, true, 24, {30, 20, 10, 50, 100, 200}},
        {"16-bit PNG grey and alpha", 16, EFILETYPE_PNG, {}, {9, 128, 255, 0}, true, 32, {9, 9, 9, 128, 255, 255, 255, 0}},
        // 0x7C00 is pure red, 0x03E0 pure green (5 bits each, little-endian words).
        {"16-bit TGA 5-5-5 words", 16, EFILETYPE_TGA, {}, {0x00, 0x7C, 0xE0, 0x03}, true, 24, {255, 0, 0, 0, 255, 0}},
        // 0x0021: red 0, green 1, blue 1 widen to 8 (00001 -> 00001000 | 0).
        {"16-bit TGA low values", 16, EFILETYPE_TGA, {}, {0x21, 0x00, 0x00, 0x00}, true, 24, {0, 8, 8, 0, 0, 0}},
        {"24 bits stay", 24, EFILETYPE_PNG, {}, {1, 2, 3, 4, 5, 6}, true, 24, {1, 2, 3, 4, 5, 6}},
        {"32 bits stay", 32, EFILETYPE_TGA, {}, {1, 2, 3, 4, 5, 6, 7, 8}, true, 32, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"12 bits are refused unchanged", 12, EFILETYPE_PNG, {}, {1, 2, 3}, false, 12, {1, 2, 3}},
    };
    for (const SWidenCase& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        SetPicture(mPicture, 2, 1, c.mBits, c.mBlock);
        // SetPicture does not touch the palette, so the one from the colour table case would
        // otherwise still be there for the next cases.
        delete[] mPicture.mPalette;
        mPicture.mPalette = nullptr;
        if (!c.mPalette.empty())
        {
            mPicture.mPalette = new unsigned char[768];
            std::copy(c.mPalette.begin(), c.mPalette.end(), mPicture.mPalette);
        }
        EXPECT_EQ(mPicture.WidenToTrueColour(c.mFileType), c.mWidened);
        EXPECT_EQ(mPicture.mBits, c.mBitsAfter);
        // Block would count 12 / 8 = 1 byte per pixel and return two bytes, so the three bytes are
        // read directly.
        const Bytes after = c.mBits == 12 ? Bytes(mPicture.mData, mPicture.mData + 3) : Block(mPicture);
        EXPECT_EQ(after, c.mBlockAfter);
    }
}

TEST_F(CPictureConversion, HalveAveragesEachChannelOfTwoByTwoBlocks)
{
    // 5 x 3 pixels of 24 bits: the odd column and row are dropped, giving 2 x 1.
    Bytes block(5 * 3 * 3);
    // The largest value is 44 * 5 = 220, so nothing wraps and the averages are easy to follow.
    for (std::size_t k = 0; k < block.size(); ++k)
        block[k] = static_cast<unsigned char>(k * 5);
    SetPicture(mPicture, 5, 3, 24, block);
    ASSERT_TRUE(mPicture.HalveInPlace());
    EXPECT_EQ(mPicture.mWidth, 2);
    EXPECT_EQ(mPicture.mHeight, 1);
    EXPECT_EQ(mPicture.mBits, 24);
    Bytes expected;
    for (int x = 0; x < 2; ++x)
        for (int c = 0; c < 3; ++c)
        {
            // The source row is 5 pixels long, dropped column included. For the first output byte,
            // source bytes 0, 3, 15 and 18 hold 0, 15, 75 and 90, which gives 180 / 4 = 45.
            unsigned sum = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    sum += block[(static_cast<std::size_t>(dy) * 5 + 2 * x + dx) * 3 + c];
            expected.push_back(static_cast<unsigned char>(sum / 4));
        }
    EXPECT_EQ(Block(mPicture), expected);

    // RGBA keeps its alpha channel apart.
    SetPicture(mPicture, 2, 2, 32, {0, 0, 0, 0, 4, 8, 12, 255, 0, 0, 0, 255, 4, 8, 12, 255});
    ASSERT_TRUE(mPicture.HalveInPlace());
    // Alpha is (0 + 255 + 255 + 255) / 4, rounded down to 191, while the first channel is 8 / 4 =
    // 2.
    EXPECT_EQ(Block(mPicture), (Bytes{2, 4, 6, 191}));
}

TEST_F(CPictureConversion, HalveRefusesPicturesBelowTwoByTwo)
{
    // One side below two is enough for a refusal, even if the other is long enough.
    const struct
    {
        int mWidth;
        int mHeight;
    } sizes[] = {{1, 4}, {4, 1}, {1, 1}};
    for (const auto& size : sizes)
    {
        const Bytes block(static_cast<std::size_t>(size.mWidth * size.mHeight * 3), 77);
        SetPicture(mPicture, size.mWidth, size.mHeight, 24, block);
        EXPECT_FALSE(mPicture.HalveInPlace()) << size.mWidth << " x " << size.mHeight;
        EXPECT_EQ(mPicture.mWidth, size.mWidth);
        EXPECT_EQ(Block(mPicture), block);
    }
}

TEST_F(CPictureConversion, NonZeroByteTestLooksAtEveryPixelAndNoFurther)
{
    SetPicture(mPicture, 3, 2, 8, {0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(mPicture.HasNonZeroByte());
    mPicture.mData[5] = 1;
    EXPECT_TRUE(mPicture.HasNonZeroByte()) << "the last pixel counts";
    mPicture.mData[5] = 0;
    // The block still has six bytes, but the picture is now 3 x 1, so index 3 is the first byte
    // outside it.
    mPicture.mHeight = 1;
    mPicture.mData[3] = 9;
    EXPECT_FALSE(mPicture.HasNonZeroByte()) << "bytes past width x height do not count";
    // A picture without a block must answer false and not read through the null pointer.
    CGraflibTga empty;
    EXPECT_FALSE(empty.HasNonZeroByte());
}

TEST_F(CPictureConversion, CallersBufferIsReplacedByAnOwnCopy)
{
    unsigned char callers[6] = {1, 2, 3, 4, 5, 6};
    // This array is not from new[], while TearDown calls delete[] on mData. The copy made below
    // has to replace it before the test ends.
    mPicture.mData = callers;
    mPicture.mWidth = 2;
    mPicture.mHeight = 1;
    mPicture.mBits = 24;
    unsigned char other[1] = {0};
    // The argument is compared with the block's address, so another buffer leaves the picture as
    // it is.
    mPicture.CopyBlockIfAt(other);
    EXPECT_EQ(mPicture.mData, callers) << "a block elsewhere stays";
    mPicture.CopyBlockIfAt(callers);
    ASSERT_NE(mPicture.mData, callers);
    EXPECT_EQ(Block(mPicture), (Bytes{1, 2, 3, 4, 5, 6}));
    mPicture.mData[0] = 99;
    EXPECT_EQ(callers[0], 1) << "the caller's buffer is no longer written";
}

TEST_F(CPictureConversion, JoinAlphaByDepth)
{
    // 24 bits: a new block with the three bytes reversed, then alpha; source and alpha are freed.
    unsigned char* rgb = new unsigned char[6]{1, 2, 3, 4, 5, 6};
    unsigned char* alpha = new unsigned char[2]{200, 201};
    unsigned char* joined = CGraflib::JoinAlpha(rgb, 24, alpha, 2);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(Bytes(joined, joined + 8), (Bytes{3, 2, 1, 200, 6, 5, 4, 201}));
    delete[] joined;

    // 32 bits: alpha into the fourth byte in place.
    unsigned char rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    alpha = new unsigned char[2]{90, 91};
    // Null here means that no new block was made, not that the call failed. The pixels are a local
    // array, so the method must change them in place and not free them.
    EXPECT_EQ(CGraflib::JoinAlpha(rgba, 32, alpha, 2), nullptr);
    EXPECT_EQ(Bytes(rgba, rgba + 8), (Bytes{1, 2, 3, 90, 5, 6, 7, 91}));
}
