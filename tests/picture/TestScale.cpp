/*
 * Checks the ways of shrinking a picture: the row helpers that average blocks of 2 x 2 or 4 x 4
 * pixels, DownScaleFix2, which replaces the picture by a smaller one of a chosen size, and
 * CopyScaled2, which halves a picture row by row. Small cases are compared with results worked out
 * by hand, larger ones with DownScalePicture at a fixed precision or with a floating-point filter.
 * The fixture's one picture is filled anew by SetPicture for each case. Expected rounding differs
 * between the paths: the row helpers truncate, DownScaleFix2 rounds to the nearest value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/CGraflibPng.h"
#include "picture/CGraflibTga.h"
#include "support/CFileIO.h"
#include "tests/picture/PictureTestKit.h"

using Bytes = std::vector<unsigned char>;

class CScaling : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too, so a test that stops early still gives up its last picture.
    void TearDown() override { Release(mPicture); }
    CGraflibTga mPicture;
};

TEST_F(CScaling, DownScaleLine2EveryDepth)
{
    struct SCase
    {
        int mBits;
        int mChannel;
        Bytes mRows; // two rows of two pixels, second row rowOffset bytes later
        Bytes mOut;  // output bytes after one call on a zeroed buffer
    };
    // The mean is truncated: 10 + 20 + 30 + 41 = 101 gives 25, and 10 + 20 + 30 + 43 = 103 also
    // gives 25, not 26. The 16-bit samples are little-endian and unsigned, and their sum of 66560
    // no longer fits 16 bits; a quarter of it is 16640, or 0x4100.
    const SCase cases[] = {
        {8, 0, {10, 20, 30, 41}, {25}},
        {16, 0, {0x00, 0x01, 0x00, 0x03, 0xFF, 0xFF, 0x01, 0x00}, {0x00, 0x41}}, // (256+768+65535+1)/4
        {24, 1, {0, 10, 0, 0, 20, 0, 0, 30, 0, 0, 43, 0}, {0, 25, 0}},
        {32, 3, {0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 6}, {0, 0, 0, 3}},
    };
    for (const auto& c : cases)
    {
        mPicture.mBits = c.mBits;
        // Starting from zeros shows that one call writes the chosen channel and leaves the other
        // bytes of the pixel alone.
        Bytes out(c.mOut.size(), 0);
        Bytes rows = c.mRows;
        mPicture.DownScaleLine2(rows.data(), out.data(), 2, int(rows.size() / 2), c.mChannel);
        EXPECT_EQ(out, c.mOut) << c.mBits << " bits";
    }
}

TEST_F(CScaling, DownScaleLine2AllChannelsAndOddWidth)
{
    // 3 pixels per row: the odd last pixel is dropped.
    SetPicture(mPicture, 3, 2, 24, {1, 2, 3, 5, 6, 7, 100, 100, 100, 3, 4, 5, 7, 8, 9, 100, 100, 100});
    // The 0xAA filling reveals a write behind the single result pixel. The dropped column holds
    // 100s, which would show in the means if it were used: the first channel is (1 + 5 + 3 + 7) /
    // 4 = 4.
    Bytes out(9, 0xAA);
    mPicture.DownScaleLine2(mPicture.mData, out.data(), 9);
    EXPECT_EQ(out, (Bytes{4, 5, 6, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST_F(CScaling, DownScaleLine4OnlyTwentyFourBits)
{
    // Four rows of four pixels; channel value = row * 4 + column, plus channel offset.
    Bytes rows;
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 4; ++x)
            for (int ch = 0; ch < 3; ++ch)
                rows.push_back(static_cast<unsigned char>(r * 4 + x + 10 * ch));
    SetPicture(mPicture, 4, 4, 24, rows);
    Bytes out(3, 0);
    mPicture.DownScaleLine4(mPicture.mData, out.data(), 12);
    EXPECT_EQ(out, (Bytes{7, 17, 27})) << "sum 120 / 16 truncated, plus channel offsets";

    // Only the stated depth changes here. At 8 bits the function must return without touching the
    // output.
    mPicture.mBits = 8;
    Bytes untouched(3, 0xAA);
    mPicture.DownScaleLine4(rows.data(), untouched.data(), 4, 4, 0);
    EXPECT_EQ(untouched, Bytes(3, 0xAA));
}

TEST_F(CScaling, DownScaleFix2SmallExamples)
{
    struct SCase
    {
        Bytes mSamples;
        int mExpected;
    };
    // Halves round up: 0 + 0 + 0 + 2 has the mean 0.5 and gives 1, while a mean of 0.25 gives 0.
    // Three samples of 255 and one 0 have the mean 191.25 and give 191.
    const SCase cases[] = {{{0, 255, 255, 255}, 191}, {{0, 0, 0, 2}, 1}, {{0, 0, 0, 1}, 0}, {{9, 9, 9, 9}, 9}};
    for (const auto& c : cases)
    {
        SetPicture(mPicture, 2, 2, 8, c.mSamples);
        ASSERT_NE(mPicture.DownScaleFix2(1, 1), nullptr);
        EXPECT_EQ(mPicture.mWidth, 1);
        EXPECT_EQ(mPicture.mHeight, 1);
        EXPECT_EQ(mPicture.mData[0], c.mExpected);
    }
}

TEST_F(CScaling, HalvingUniformColourAndReport)
{
    Bytes pixels;
    for (int k = 0; k < 16; ++k)
        pixels.insert(pixels.end(), {200, 100, 50});
    SetPicture(mPicture, 4, 4, 24, pixels);
    testing::internal::CaptureStdout();
    unsigned char* block = mPicture.DownScaleFix2(2, 2);
    // The reported factor is the ratio of the areas, 4/2 * 4/2 = 4, not the ratio of the sides.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ScaleFakt=4\n");
    EXPECT_EQ(block, mPicture.mData);
    EXPECT_EQ(mPicture.mBits, 24);
    Bytes expected;
    for (int k = 0; k < 4; ++k)
        expected.insert(expected.end(), {200, 100, 50});
    // A uniform picture must keep its colour exactly; weights that did not add up to the divisor
    // would shift it.
    EXPECT_EQ(Block(mPicture), expected);
}

TEST_F(CScaling, DownScaleFix2RefusesBadRequests)
{
    struct SCase
    {
        int mBits;
        int mNewWidth;
        int mNewHeight;
        std::string mLine;
    };
    const SCase cases[] = {
        {12, 2, 2, "***** unsupported bitcount:12\n"},
        {8, 0, 2, "***** DownScaleFix2: invalid size 0x2 of 4x4\n"},
        {8, 2, -1, "***** DownScaleFix2: invalid size 2x-1 of 4x4\n"},
        {24, 5, 4, "***** DownScaleFix2: invalid size 5x4 of 4x4\n"},
        {32, 4, 8, "***** DownScaleFix2: invalid size 4x8 of 4x4\n"},
    };
    for (const auto& c : cases)
    {
        // 64 bytes are enough for 4 x 4 pixels at 32 bits, the largest depth in the table.
        const Bytes pixels = NoiseBytes(std::size_t(16 * 4), 3);
        SetPicture(mPicture, 4, 4, c.mBits, pixels);
        unsigned char* before = mPicture.mData;
        testing::internal::CaptureStdout();
        EXPECT_EQ(mPicture.DownScaleFix2(c.mNewWidth, c.mNewHeight), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.mLine);
        // A refusal returns null but must leave the picture with its old block, size and depth.
        EXPECT_EQ(mPicture.mData, before);
        EXPECT_EQ(mPicture.mWidth, 4);
        EXPECT_EQ(mPicture.mBits, c.mBits);
    }
}

// The precision follows the reduction factor: 1000 x 997 to 9 x 10 is far beyond
// 1024 (two fractional bits), 100 x 99 to 50 x 50 below 16 (sixteen bits).
TEST_F(CScaling, PrecisionFollowsFactor)
{
    struct SCase
    {
        int mWidth;
        int mHeight;
        int mNewWidth;
        int mNewHeight;
        int mExpectedN;
    };
    // The factors are about 11078, 3.96, 102 and 665, one for each precision.
    const SCase cases[] = {{1000, 997, 9, 10, 2}, {100, 99, 50, 50, 16}, {301, 203, 30, 20, 8}, {640, 480, 22, 21, 4}};
    for (const auto& c : cases)
    {
        const Bytes pixels = NoiseBytes(std::size_t(c.mWidth * c.mHeight), unsigned(c.mWidth));
        SetPicture(mPicture, c.mWidth, c.mHeight, 8, pixels);
        std::vector<Bytes> byPrecision;
        for (int n : {16, 8, 4, 2})
        {
            Bytes out(std::size_t(c.mNewWidth * c.mNewHeight));
            auto* target = reinterpret_cast<SPixel1i<unsigned char>*>(out.data());
            // The precision is a template argument and has to be known at compile time, so the
            // loop value is mapped to four separate calls.
            switch (n)
            {
            case 16: mPicture.DownScalePicture<16, CPixel1fixT<16>>(target, c.mNewWidth, c.mNewHeight); break;
            case 8: mPicture.DownScalePicture<8, CPixel1fixT<8>>(target, c.mNewWidth, c.mNewHeight); break;
            case 4: mPicture.DownScalePicture<4, CPixel1fixT<4>>(target, c.mNewWidth, c.mNewHeight); break;
            default: mPicture.DownScalePicture<2, CPixel1fixT<2>>(target, c.mNewWidth, c.mNewHeight); break;
            }
            byPrecision.push_back(out);
        }
        // The position follows the order 16, 8, 4, 2 in which the loop above stored its results.
        const int index = c.mExpectedN == 16 ? 0 : c.mExpectedN == 8 ? 1 : c.mExpectedN == 4 ? 2 : 3;
        int othersDiffering = 0;
        for (int k = 0; k < 4; ++k)
            othersDiffering += (k != index && byPrecision[std::size_t(k)] != byPrecision[std::size_t(index)]) ? 1 : 0;
        ASSERT_GT(othersDiffering, 0) << "the picture must tell the precisions apart";
        // This has to come last: DownScaleFix2 replaces the picture, whereas the calls above wrote
        // to their own buffer and needed the full-size source.
        mPicture.DownScaleFix2(c.mNewWidth, c.mNewHeight);
        EXPECT_EQ(Block(mPicture), byPrecision[std::size_t(index)]) << c.mWidth << "x" << c.mHeight;
    }
}

// A straightforward floating-point box filter over the same footprints (the
// fixed-point steps taken as real numbers): the fixed-point result must stay
// within one step of rounding, plus what truncating the four corner weights can
// lose for large samples.
template <class T>
static void sCheckAgainstFloat(const std::vector<T>& source, int width, int height, int channels, int newWidth,
                               int newHeight, const std::vector<T>& result, int precision, const std::string& what)
{
    const double one = double(1 << precision);
    // The steps are cut to the fixed-point grid first, so that both filters cover the same
    // footprints: 301 to 30 at 8 bits gives 77056 / 30 = 2568, or 10.03125 instead of 10.0333. 64
    // bits are needed for the product below, since halving both sides at 16 bits already gives
    // 131072 * 131072.
    const std::int64_t stepX = (std::int64_t(width) << precision) / newWidth;
    const std::int64_t stepY = (std::int64_t(height) << precision) / newHeight;
    const double sx = double(stepX) / one;
    const double sy = double(stepY) / one;
    const double area = double((stepX * stepY) >> precision);
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x)
            for (int c = 0; c < channels; ++c)
            {
                double sum = 0;
                const double y0 = y * sy;
                const double x0 = x * sx;
                // Source rows count by the share of them that lies in the footprint. With a step
                // of 1.5, output row 1 covers 1.5 to 3, so source row 1 weighs 0.5 and row 2
                // weighs 1. Columns are treated the same way.
                for (int k = int(y0); k < height && k < y0 + sy; ++k)
                {
                    const double wy = std::min(k + 1.0, y0 + sy) - std::max(double(k), y0);
                    for (int m = int(x0); m < width && m < x0 + sx; ++m)
                    {
                        const double wx = std::min(m + 1.0, x0 + sx) - std::max(double(m), x0);
                        if (wx > 0 && wy > 0)
                            sum += wx * wy * double(source[(std::size_t(k) * std::size_t(width) + std::size_t(m)) *
                                                                std::size_t(channels) +
                                                            std::size_t(c)]);
                    }
                }
                const double mean = sum / (sx * sy);
                const double got = double(
                    result[(std::size_t(y) * std::size_t(newWidth) + std::size_t(x)) * std::size_t(channels) + std::size_t(c)]);
                // Each truncated corner weight loses less than one unit, which costs at most the
                // largest sample divided by the footprint area. For 2 x 2 pixels at 16 bits the
                // area is 262144 units, so 16-bit samples may be off by 1.5 and bytes by hardly
                // more than 1.
                const double allowed = 1.0 + 4.0 * 32768.0 * (sizeof(T) > 1 ? 1.0 : 255.0 / 32768.0) / area;
                // Adding 0.5 before floor rounds halves up for negative samples too. A failure
                // leaves only this function, so the caller goes on with its next picture.
                ASSERT_LE(std::fabs(got - std::floor(mean + 0.5)), allowed)
                    << what << " at " << x << "," << y << " channel " << c << " mean " << mean;
            }
}

TEST_F(CScaling, BoxFilterMatchesFloatingPointOnRandomPictures)
{
    unsigned seed = 1;
    for (int bits : {8, 16, 24, 32})
        for (int trial = 0; trial < 12; ++trial, ++seed)
        {
            const Bytes dims = NoiseBytes(4, seed * 31);
            // Widths run from 1 to 90, or from 301 to 390 in every third trial; the additions
            // reach the large factors that select the low precisions.
            const int width = 1 + dims[0] % 90 + (trial % 3 == 0 ? 300 : 0);
            const int height = 1 + dims[1] % 70 + (trial % 4 == 0 ? 200 : 0);
            // The remainder keeps the new size between 1 and the old one, because DownScaleFix2
            // refuses to enlarge.
            const int newWidth = 1 + dims[2] % width;
            const int newHeight = 1 + dims[3] % height;
            const int channels = bits == 16 ? 1 : bits / 8;
            const Bytes pixels = NoiseBytes(std::size_t(width * height * bits / 8), seed);
            SetPicture(mPicture, width, height, bits, pixels);
            const double factor = (double(width) / newWidth) * (double(height) / newHeight);
            // These limits have to match the choice made inside DownScaleFix2; a different
            // precision would give different steps and a wrong tolerance.
            const int precision = factor < 16 ? 16 : factor < 256 ? 8 : factor < 1024 ? 4 : 2;
            testing::internal::CaptureStdout();
            ASSERT_NE(mPicture.DownScaleFix2(newWidth, newHeight), nullptr);
            testing::internal::GetCapturedStdout();
            const std::string what = std::to_string(bits) + " bits " + std::to_string(width) + "x" +
                                     std::to_string(height) + " to " + std::to_string(newWidth) + "x" +
                                     std::to_string(newHeight);
            if (bits == 16)
            {
                // Here 16-bit samples count as signed, so 0xFFFF is -1, unlike in the
                // DownScaleLine2 case above.
                std::vector<short> source(pixels.size() / 2);
                std::memcpy(source.data(), pixels.data(), pixels.size());
                std::vector<short> result(std::size_t(newWidth * newHeight));
                std::memcpy(result.data(), mPicture.mData, result.size() * 2);
                sCheckAgainstFloat(source, width, height, 1, newWidth, newHeight, result, precision, what);
            }
            else
                sCheckAgainstFloat(pixels, width, height, channels, newWidth, newHeight, Block(mPicture), precision,
                                   what);
        }
}

// Rows come from a memory picture; the written rows are kept. Nothing in the
// shipped formats reads row by row, so this stand-in exercises the streaming.
class CRowPicture : public CGraflibTga
{
public:
    bool OpenReadLine(const char* name) override { return std::string(name) == "rows"; }
    // There is no check for the last row: the caller may ask for at most mHeight rows. The counter
    // is not reset on opening, so an object serves one pass only.
    void ReadLine(void* row) override
    {
        const std::size_t bytes = std::size_t(mWidth * mBits / 8);
        std::memcpy(row, mData + mNextRow * bytes, bytes);
        ++mNextRow;
    }
    bool OpenWriteLine(const char* name) override { return std::string(name) == "out"; }
    // The row length comes from the target's own width and depth, which must be set before the
    // first row arrives.
    void WriteLine(void* row) override
    {
        const auto* bytes = static_cast<const unsigned char*>(row);
        mWritten.insert(mWritten.end(), bytes, bytes + mWidth * mBits / 8);
    }
    std::size_t mNextRow = 0;
    Bytes mWritten;
};

TEST_F(CScaling, CopyScaled2StreamsHalfRows)
{
    CRowPicture source;
    CRowPicture target;
    // Each 2 x 2 block gives one sample: 0, 4, 4, 8 give 4, and 8, 12, 12, 16 give 12. The last
    // block, with the sum 2, gives 0 because the mean is truncated.
    SetPicture(source, 4, 4, 8, {0, 4, 8, 12, 4, 8, 12, 16, 100, 100, 0, 0, 100, 100, 0, 2});
    ASSERT_TRUE(source.CopyScaled2(&target, "rows", "out"));
    EXPECT_EQ(target.mWidth, 2);
    EXPECT_EQ(target.mHeight, 2);
    EXPECT_EQ(target.mWritten, (Bytes{4, 12, 100, 0}));
    EXPECT_FALSE(source.CopyScaled2(&target, "missing", "out"));
    Release(source);
}

TEST_F(CScaling, CopyScaled2WithShippedFormatsCreatesNothing)
{
    CTempDir dir;
    SetPicture(mPicture, 4, 4, 8, Bytes(16, 3));
    const std::string source = dir.File("source.tga");
    mPicture.Write(source.c_str(), nullptr);
    CGraflibTga tgaTarget;
    CGraflibPng pngSource;
    CGraflibPng pngTarget;
    const std::string target = dir.File("half.tga");
    EXPECT_FALSE(mPicture.CopyScaled2(&tgaTarget, source.c_str(), target.c_str()));
    EXPECT_FALSE(pngSource.CopyScaled2(&pngTarget, source.c_str(), target.c_str()));
    // The TGA format can open a file for writing by rows, so the copy must give up before it
    // creates the target.
    EXPECT_FALSE(CFileIO().FileExists(target.c_str()));
}
