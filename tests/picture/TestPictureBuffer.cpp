/*
 * These tests check the operations that change a picture's block in memory, using small pictures
 * whose result can be worked out by hand. The usual path is SetPicture, one operation, then Block
 * compared with the expected bytes; refused input must leave block and depth as they were. The
 * fixture holds a picture and an alpha picture and releases both after each test. Two tests at the
 * end need no block: one covers the pixel type, the other the printed error lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/CGraflibTga.h"
#include "picture/CPixel24.h"
#include "tests/picture/PictureTestKit.h"

using Bytes = std::vector<unsigned char>;

// GoogleTest builds a new fixture for each test, so no picture carries over. Within a test,
// SetPicture frees the former block, which lets the loops below refill the same object.
class CPictureBuffer : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Release(mPicture);
        Release(mAlpha);
    }
    CGraflibTga mPicture;
    CGraflibTga mAlpha;
};

// The null pointers matter beyond this test: SetPicture and Release call delete[] on them in a new
// object.
TEST_F(CPictureBuffer, StartsEmpty)
{
    EXPECT_EQ(mPicture.mData, nullptr);
    EXPECT_EQ(mPicture.mPalette, nullptr);
    EXPECT_EQ(mPicture.mWidth, 0);
    EXPECT_EQ(mPicture.mHeight, 0);
    EXPECT_EQ(mPicture.mBits, 0);
}

// The blocks are listed row by row, with mBits / 8 bytes per pixel.
struct SFlipCase
{
    int mWidth;
    int mHeight;
    int mBits;
    Bytes mBefore;
    Bytes mAfter;
};

TEST_F(CPictureBuffer, YflipExchangesRowsAndKeepsMiddle)
{
    // The cases cover a single row, an odd height whose middle row stays, an even height, and rows
    // of several pixels. In the last one, rows of six bytes trade places while the bytes within
    // them keep their order.
    const SFlipCase cases[] = {
        {2, 1, 8, {1, 2}, {1, 2}},
        {1, 3, 8, {1, 2, 3}, {3, 2, 1}},
        {1, 4, 16, {1, 2, 3, 4, 5, 6, 7, 8}, {7, 8, 5, 6, 3, 4, 1, 2}},
        {2, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases)
    {
        SetPicture(mPicture, c.mWidth, c.mHeight, c.mBits, c.mBefore);
        // Kept to show that the flip works in place, so pointers to the block stay valid.
        unsigned char* block = mPicture.mData;
        mPicture.Yflip();
        EXPECT_EQ(mPicture.mData, block) << "the block stays in place";
        EXPECT_EQ(Block(mPicture), c.mAfter) << c.mWidth << "x" << c.mHeight << "x" << c.mBits;
    }
}

TEST_F(CPictureBuffer, SwapRedBlueExchangesOuterBytes)
{
    // The first and third byte of each pixel trade places and the middle one stays. Two pixels
    // show that the step is three bytes.
    SetPicture(mPicture, 2, 1, 24, {1, 2, 3, 4, 5, 6});
    mPicture.SwapRedBlue();
    EXPECT_EQ(Block(mPicture), (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST_F(CPictureBuffer, SwapWordsOnSixteenBits)
{
    SetPicture(mPicture, 2, 1, 16, {0x12, 0x34, 0x56, 0x78});
    mPicture.SwapWords();
    EXPECT_EQ(Block(mPicture), (Bytes{0x34, 0x12, 0x78, 0x56}));

    // This overload works on any buffer, and its count is in words: 2 covers the first four bytes.
    Bytes raw = {1, 2, 3, 4, 5, 6};
    mPicture.SwapWords(raw.data(), 2);
    EXPECT_EQ(raw, (Bytes{2, 1, 4, 3, 5, 6})) << "only count words change";
}

TEST_F(CPictureBuffer, SwapWordsReportsOtherDepths)
{
    SetPicture(mPicture, 1, 1, 24, {1, 2, 3});
    // Capturing has to start before the call. GetCapturedStdout then ends it and returns the text.
    testing::internal::CaptureStdout();
    mPicture.SwapWords();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "*****  CGraflib::SwapWords Error: mBits=24\n");
    EXPECT_EQ(Block(mPicture), (Bytes{1, 2, 3}));
}

// Both directions move a word by half the range, modulo 65536: 0xFFFF + 0x8000 wraps to 0x7FFF,
// and 0x1234 becomes 0x9234. Shifting back therefore restores the first bytes exactly.
TEST_F(CPictureBuffer, ShiftWordsSignedAndBack)
{
    const std::uint16_t words[] = {0x0000, 0xFFFF, 0x1234, 0x8000};
    const std::uint16_t shifted[] = {0x8000, 0x7FFF, 0x9234, 0x0000};
    Bytes bytes(sizeof(words));
    // Copying whole words keeps the machine's own byte order, so the expected values hold on
    // either kind of machine.
    std::memcpy(bytes.data(), words, sizeof(words));
    SetPicture(mPicture, 4, 1, 16, bytes);
    mPicture.ShiftWordsSigned();
    for (int k = 0; k < 4; ++k)
    {
        std::uint16_t word = 0;
        std::memcpy(&word, mPicture.mData + 2 * k, 2);
        EXPECT_EQ(word, shifted[k]) << "word " << k;
    }
    mPicture.ShiftWordsUnsigned();
    EXPECT_EQ(Block(mPicture), bytes);
}

TEST_F(CPictureBuffer, SplitAndJoinBitplanes)
{
    const Bytes pixels = NoiseBytes(5 * 3 * 3, 7);
    SetPicture(mPicture, 5, 3, 24, pixels);
    // SplitBitplanes allocates the planes and stores their addresses here. The caller owns them
    // afterwards.
    char* planes[3] = {nullptr, nullptr, nullptr};
    mPicture.SplitBitplanes(&planes[0], &planes[1], &planes[2]);
    ASSERT_NE(planes[0], nullptr);
    // Channel c of pixel k is at 3 * k + c in the block, so the third channel of pixel 4 is byte
    // 14.
    for (int k = 0; k < 15; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(static_cast<unsigned char>(planes[c][k]), pixels[3 * k + c]);
    EXPECT_EQ(Block(mPicture), pixels) << "splitting leaves the picture";

    // Join the planes in a different order: red and blue trade places.
    mPicture.JoinBitplanes(planes[2], planes[1], planes[0]);
    Bytes expected = pixels;
    for (int k = 0; k < 15; ++k)
        std::swap(expected[3 * k], expected[3 * k + 2]);
    EXPECT_EQ(Block(mPicture), expected);
    // Joining copies out of the planes without freeing them, so that is left to the test.
    for (char* plane : planes)
        delete[] plane;
}

TEST_F(CPictureBuffer, SplitBitplanesIgnoresOtherDepths)
{
    SetPicture(mPicture, 2, 1, 16, {1, 2, 3, 4});
    // The address of a local marks the plane pointers: if it is still there afterwards, nothing
    // was allocated. It is also not a real plane, so joining must not read two pixels from it.
    char marker = 0;
    char* planes[3] = {&marker, &marker, &marker};
    mPicture.SplitBitplanes(&planes[0], &planes[1], &planes[2]);
    EXPECT_EQ(planes[0], &marker);
    mPicture.JoinBitplanes(planes[0], planes[1], planes[2]);
    EXPECT_EQ(Block(mPicture), (Bytes{1, 2, 3, 4}));
}

// Each alpha byte goes behind the three bytes of its pixel, so the block grows from 6 to 8 bytes.
// The alpha picture keeps its own block, and the fixture releases both.
TEST_F(CPictureBuffer, InterleaveAlphaMakesThirtyTwoBits)
{
    SetPicture(mPicture, 2, 1, 24, {1, 2, 3, 4, 5, 6});
    SetPicture(mAlpha, 2, 1, 8, {200, 100});
    ASSERT_TRUE(mPicture.InterleaveAlpha(&mAlpha));
    EXPECT_EQ(mPicture.mBits, 32);
    EXPECT_EQ(Block(mPicture), (Bytes{1, 2, 3, 200, 4, 5, 6, 100}));
    EXPECT_EQ(Block(mAlpha), (Bytes{200, 100}));
}

TEST_F(CPictureBuffer, InterleaveAlphaRefusesMismatches)
{
    struct SCase
    {
        int mBits;
        int mAlphaBits;
        int mAlphaWidth;
        int mAlphaHeight;
    };
    // In turn: alpha too high, alpha too small, alpha not 8 bits deep, and a picture that already
    // has 32 bits. Each case breaks one condition for a 2 x 1 picture.
    const SCase cases[] = {{24, 8, 2, 2}, {24, 8, 1, 1}, {24, 16, 2, 1}, {32, 8, 2, 1}};
    for (const auto& c : cases)
    {
        SetPicture(mPicture, 2, 1, c.mBits, NoiseBytes(2 * c.mBits / 8, 1));
        SetPicture(mAlpha, c.mAlphaWidth, c.mAlphaHeight, c.mAlphaBits,
                   NoiseBytes(std::size_t(c.mAlphaWidth * c.mAlphaHeight * c.mAlphaBits / 8), 2));
        // Copied before the call, because the refusal must leave the pixels unchanged as well as
        // return false.
        const Bytes before = Block(mPicture);
        EXPECT_FALSE(mPicture.InterleaveAlpha(&mAlpha));
        EXPECT_EQ(mPicture.mBits, c.mBits);
        EXPECT_EQ(Block(mPicture), before);
    }
}

TEST_F(CPictureBuffer, Rotate90TurnsCounterClockwise)
{
    // 3 x 2 picture, 8 bits:  a b c / d e f  becomes  c f / b e / a d.
    SetPicture(mPicture, 3, 2, 8, {'a', 'b', 'c', 'd', 'e', 'f'});
    // A pixel at column x, row y moves to row width - 1 - x, column y. So c at (2, 0) becomes the
    // first pixel and a at (0, 0) starts the last row.
    mPicture.Rotate90();
    EXPECT_EQ(mPicture.mWidth, 2);
    EXPECT_EQ(mPicture.mHeight, 3);
    EXPECT_EQ(Block(mPicture), (Bytes{'c', 'f', 'b', 'e', 'a', 'd'}));

    // 2 x 1 picture at every depth: a b becomes b over a; pixels stay whole.
    for (int bits : {8, 16, 24, 32})
    {
        // Each byte gets its own value, so a pixel torn apart or reversed would show. At 16 bits
        // the row 10, 11, 20, 21 must become 20, 21, 10, 11.
        const int n = bits / 8;
        Bytes row(std::size_t(2 * n));
        for (int k = 0; k < n; ++k)
        {
            row[std::size_t(k)] = static_cast<unsigned char>(10 + k);
            row[std::size_t(n + k)] = static_cast<unsigned char>(20 + k);
        }
        SetPicture(mPicture, 2, 1, bits, row);
        mPicture.Rotate90();
        EXPECT_EQ(mPicture.mWidth, 1);
        EXPECT_EQ(mPicture.mHeight, 2);
        Bytes expected(row.begin() + n, row.end());
        expected.insert(expected.end(), row.begin(), row.begin() + n);
        EXPECT_EQ(Block(mPicture), expected) << bits << " bits";
    }
}

// Width and height differ, so each turn has to exchange them: 7 x 4, 4 x 7 and so on. An error in
// the index arithmetic would not cancel out unnoticed in the noise.
TEST_F(CPictureBuffer, Rotate90FourTimesIsIdentity)
{
    const Bytes pixels = NoiseBytes(7 * 4 * 3, 3);
    SetPicture(mPicture, 7, 4, 24, pixels);
    for (int k = 0; k < 4; ++k)
        mPicture.Rotate90();
    EXPECT_EQ(mPicture.mWidth, 7);
    EXPECT_EQ(Block(mPicture), pixels);
}

TEST_F(CPictureBuffer, Rotate90IgnoresOddDepths)
{
    // Two pixels of 12 bits fill three bytes, so a pixel is no whole number of bytes. The call
    // reports nothing; the unchanged size shows the refusal.
    SetPicture(mPicture, 2, 1, 12, {1, 2, 3});
    mPicture.Rotate90();
    EXPECT_EQ(mPicture.mWidth, 2);
    EXPECT_EQ(mPicture.mHeight, 1);
}

TEST(Pixel24, SetCompareAndBrightness)
{
    CPixel24 pixel{};
    // Red is the lowest byte of the packed value, then green, then blue. The top byte, 0xAA here,
    // has no effect on the three channels.
    pixel.Set(0x00332211u | 0xAA000000u);
    EXPECT_EQ(pixel.mRed, 0x11);
    EXPECT_EQ(pixel.mGreen, 0x22);
    EXPECT_EQ(pixel.mBlue, 0x33);
    CPixel24 other{};
    other.Set(0x11, 0x22, 0x33);
    EXPECT_TRUE(pixel == other);
    other.SwapRedBlue();
    EXPECT_EQ(other.mRed, 0x33);
    EXPECT_EQ(other.mBlue, 0x11);
    EXPECT_TRUE(pixel != other);
    other.Set(255, 255, 255);
    // Brightness is the plain sum of the channels, 3 * 255, so it does not fit in a byte.
    EXPECT_EQ(other.Brightness(), 765);
}

TEST(GraflibError, ShowErrorLines)
{
    struct SCase
    {
        int mCode;
        const char* mText;
        std::string mLine;
    };
    // Codes 1 and 2 have their own wording; zero, negative and other codes share the unknown line.
    // A null text prints as an empty name.
    const SCase cases[] = {
        {0, "x.tga", "UNKNOWN ERROR File=x.tga\n"},
        {1, "a.png", "OPENREAD ERROR File=a.png\n"},
        {2, nullptr, "OPENWRITE ERROR File=\n"},
        {3, "b.png", "UNKNOWN ERROR File=b.png\n"},
        {-7, "c.png", "UNKNOWN ERROR File=c.png\n"},
    };
    CGraflibTga picture;
    for (const auto& c : cases)
    {
        testing::internal::CaptureStdout();
        // The exception is only built and passed on, not thrown, so no file is needed.
        picture.ShowError(CGraflibException(c.mCode, c.mText));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.mLine) << "code " << c.mCode;
    }
}
