/*
 * Checks run-length packing, the TGA writer and the TGA reader, first apart and then together.
 * Packets are compared with hand-written bytes or unpacked by a decoder of the test's own, so that
 * an error shared by writer and reader does not go unnoticed. Reader cases are built from a header
 * plus literal bytes, written to a temporary file and read back. Further tests place a picture
 * inside a larger file, where the caller keeps ownership of the open file and of a buffer it
 * supplies, and feed the reader damaged input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/CGraflibTga.h"
#include "picture/CTgaKompressor.h"
#include "support/CFileIO.h"
#include "tests/picture/PictureTestKit.h"

using Bytes = std::vector<unsigned char>;

static Bytes sJoin(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An independent packet decoder for checking what the compressors write.
static Bytes sUnpack(const Bytes& packets, std::size_t pixelBytes)
{
    Bytes out;
    std::size_t at = 0;
    while (at < packets.size())
    {
        const unsigned header = packets[at++];
        // The low seven bits hold the pixel count less one, and the top bit marks a run: 0x82
        // stands for three pixels of one value, 0x02 for three separate ones.
        const std::size_t count = (header & 0x7F) + 1;
        if (header & 0x80)
        {
            for (std::size_t k = 0; k < count; ++k)
                out.insert(out.end(), packets.begin() + long(at), packets.begin() + long(at + pixelBytes));
            // A run stores its pixel once, so the position moves on by one pixel whatever the
            // count. The input must consist of whole packets, as no length is checked here.
            at += pixelBytes;
        }
        else
        {
            out.insert(out.end(), packets.begin() + long(at), packets.begin() + long(at + count * pixelBytes));
            at += count * pixelBytes;
        }
    }
    return out;
}

template <class T>
static Bytes sCompress(const Bytes& pixels, int width, int rows, int skip = 0)
{
    CTgaKompressor<T> compressor;
    // The costliest packing of single bytes is a header for each of them, which doubles the size;
    // wider pixels need less.
    Bytes out(pixels.size() * 2 + 16, 0xCC);
    Bytes source = pixels;
    // The result is the number of bytes written, and the buffer is cut to it so that the 0xCC
    // filling does not enter the comparison.
    const int n = compressor.Compress(source.data(), out.data(), width, rows, skip);
    out.resize(std::size_t(n));
    return out;
}

TEST(TgaCompressor, PacketRulesOnBytes)
{
    struct SCase
    {
        const char* mName;
        Bytes mRow;
        Bytes mPackets;
    };
    Bytes distinct200;
    for (int k = 0; k < 200; ++k)
        distinct200.push_back(static_cast<unsigned char>(k));
    // A packet holds at most 127 pixels here, although the header could express 128. So 200
    // distinct bytes become 127 (0x7E) and 73 (0x48).
    Bytes distinctPackets{0x7E};
    distinctPackets.insert(distinctPackets.end(), distinct200.begin(), distinct200.begin() + 127);
    distinctPackets.push_back(0x48);
    distinctPackets.insert(distinctPackets.end(), distinct200.begin() + 127, distinct200.end());

    // 130 equal bytes split into runs of 127 and 3. With 128, one pixel is left over, and it is
    // written as a raw packet of one, not as a run. A raw packet ends before a pair so that the
    // pair can become a run.
    const SCase cases[] = {
        {"130 equal", Bytes(130, 9), {0xFE, 9, 0x82, 9}},
        {"128 equal leaves a single", Bytes(128, 4), {0xFE, 4, 0x00, 4}},
        {"raw then run", {1, 2, 3, 3, 3}, {0x01, 1, 2, 0x82, 3}},
        {"one pixel", {7}, {0x00, 7}},
        {"run then single", {1, 1, 2}, {0x81, 1, 0x00, 2}},
        {"raw stops before a pair", {1, 2, 2}, {0x00, 1, 0x81, 2}},
        {"200 distinct", distinct200, distinctPackets},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sCompress<unsigned char>(c.mRow, int(c.mRow.size()), 1), c.mPackets) << c.mName;
}

TEST(TgaCompressor, WiderPixelsCompareWholePixels)
{
    // 16-bit: words 0x0102 0x0102 0x0201 -> run of 2, raw of 1 (a byte-wise match is not enough).
    const Bytes words{2, 1, 2, 1, 1, 2};
    EXPECT_EQ(sCompress<unsigned short>(words, 3, 1), (Bytes{0x81, 2, 1, 0x00, 1, 2}));
    EXPECT_EQ(sCompress<short>(words, 3, 1), (Bytes{0x81, 2, 1, 0x00, 1, 2}));
    // 24-bit: pixels differing only in the third byte are different.
    const Bytes triples{1, 2, 3, 1, 2, 3, 1, 2, 4};
    EXPECT_EQ(sCompress<CPixel24>(triples, 3, 1), (Bytes{0x81, 1, 2, 3, 0x00, 1, 2, 4}));
}

TEST(TgaCompressor, RowsAreSeparateAndSkipIsHonoured)
{
    // Two rows of 3 with one skipped pixel after each: 5 5 5 | x, 5 5 5 | x.
    const Bytes pixels{5, 5, 5, 99, 5, 5, 5, 99};
    // A run continued into the second row would give one packet of six, 0x85, and an ignored skip
    // would bring the value 99 into the output.
    EXPECT_EQ(sCompress<unsigned char>(pixels, 3, 2, 1), (Bytes{0x82, 5, 0x82, 5}));
}

TEST(TgaCompressor, RandomRowsSurviveAndObeyLimits)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        // Few distinct values make runs of every length.
        Bytes row = NoiseBytes(std::size_t(50 + seed * 37) * 3, seed);
        // For example 199 becomes 0 and 203 becomes 3, so zeros prevail and the other values break
        // up the runs.
        for (auto& b : row)
            b = static_cast<unsigned char>(b < 200 ? 0 : b & 3);
        const int width = int(row.size() / 3);
        const Bytes packets = sCompress<CPixel24>(row, width, 1);
        EXPECT_LE(packets.size(), row.size() * 2);
        EXPECT_EQ(sUnpack(packets, 3), row) << "seed " << seed;
        // Walk the packets: at most 127 pixels, no equal neighbours in raw packets.
        std::size_t at = 0;
        // Unpacking alone would also accept overlong packets or runs stored as raw pixels, so the
        // packet structure is checked separately.
        while (at < packets.size())
        {
            const unsigned header = packets[at++];
            const std::size_t count = (header & 0x7F) + 1;
            ASSERT_LE(count, 127u);
            if (header & 0x80)
            {
                at += 3;
                continue;
            }
            // Comparing k + 1 with the count keeps the last pixel from being compared with the
            // next packet; a raw packet of one needs no comparison.
            for (std::size_t k = 0; k + 1 < count; ++k)
                EXPECT_FALSE(std::equal(packets.begin() + long(at + 3 * k), packets.begin() + long(at + 3 * k + 3),
                                        packets.begin() + long(at + 3 * k + 3)))
                    << "equal neighbours inside a raw packet";
            at += 3 * count;
        }
    }
}

class CTgaFiles : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Release(mPicture);
        Release(mLoaded);
    }
    CTempDir mDir;
    CGraflibTga mPicture;
    CGraflibTga mLoaded;
};

TEST_F(CTgaFiles, WriteSmallPictureExactly)
{
    SetPicture(mPicture, 2, 2, 8, {5, 5, 5, 5});
    const std::string name = mDir.File("small.tga");
    // The 22 bytes are the 18-byte header and two packets of two bytes. The four equal pixels do
    // not become one run, because each row is packed by itself.
    EXPECT_EQ(mPicture.Write(name.c_str(), nullptr), 22);
    const Bytes expected = sJoin(TgaHeader(11, 2, 2, 8, 0x20), {0x81, 5, 0x81, 5});
    EXPECT_EQ(ReadBinary(name), expected);
}

// Pictures with runs: noise where most pixels repeat their left neighbour.
static Bytes sRunnyNoise(std::size_t bytes, unsigned seed, std::size_t pixelBytes)
{
    Bytes data = NoiseBytes(bytes, seed);
    const Bytes choice = NoiseBytes(bytes / pixelBytes, seed + 1000);
    // Going from left to right lets a copied pixel be copied again, which builds longer runs. The
    // first pixel has no left neighbour and stays as it is. About 190 of 256 pixels repeat.
    for (std::size_t p = 1; p < choice.size(); ++p)
        if (choice[p] < 190)
            std::copy_n(data.begin() + long((p - 1) * pixelBytes), pixelBytes, data.begin() + long(p * pixelBytes));
    return data;
}

TEST_F(CTgaFiles, RoundTripEveryDepth)
{
    struct SCase
    {
        int mBits;
        bool mPalette;
        int mType;
    };
    const SCase cases[] = {{8, false, 11}, {8, true, 9}, {16, false, 10}, {24, false, 10}};
    for (const auto& c : cases)
    {
        const int width = 37;
        const int height = 21;
        // The block is filled as one sequence, so equal pixels may also meet across a row end.
        const Bytes pixels = sRunnyNoise(std::size_t(width * height * c.mBits / 8), unsigned(c.mBits), std::size_t(c.mBits / 8));
        SetPicture(mPicture, width, height, c.mBits, pixels);
        Bytes palette;
        if (c.mPalette)
        {
            palette = NoiseBytes(768, 99);
            mPicture.mPalette = new unsigned char[768];
            std::memcpy(mPicture.mPalette, palette.data(), 768);
        }
        const std::string name = mDir.File("round" + std::to_string(c.mBits) + (c.mPalette ? "p" : "") + ".tga");
        const int written = mPicture.Write(name.c_str(), nullptr);
        const Bytes file = ReadBinary(name);
        ASSERT_GE(file.size(), 18u);
        EXPECT_EQ(std::size_t(written) + (c.mPalette ? 768 : 0), file.size()) << "result counts header and packets";
        // Byte 2 of the header is the image type. The writer chooses it by depth and palette: 11
        // for grey, 9 with a palette, 10 for 16 and 24 bits.
        EXPECT_EQ(file[2], c.mType);
        EXPECT_LT(std::size_t(written - 18), pixels.size()) << "runs make the packets smaller";

        ASSERT_TRUE(mLoaded.Read(name.c_str(), nullptr)) << c.mBits;
        EXPECT_EQ(mLoaded.mWidth, width);
        EXPECT_EQ(mLoaded.mHeight, height);
        EXPECT_EQ(mLoaded.mBits, c.mBits);
        Bytes expected = pixels;
        // Write stores the three bytes as they are, while Read exchanges the first and the third.
        // A pixel 1 2 3 therefore comes back as 3 2 1, and only the expected value needs the swap.
        if (c.mBits == 24) // written blue-green-red, read back red-green-blue
            for (std::size_t k = 0; k < expected.size(); k += 3)
                std::swap(expected[k], expected[k + 2]);
        EXPECT_EQ(Block(mLoaded), expected) << c.mBits << " bits";
        if (c.mPalette)
        {
            ASSERT_NE(mLoaded.mPalette, nullptr);
            // Palette bytes, unlike 24-bit pixels, come back in the order in which they were
            // written.
            EXPECT_EQ(Bytes(mLoaded.mPalette, mLoaded.mPalette + 768), palette);
        }
        else
            EXPECT_EQ(mLoaded.mPalette, nullptr);
        Release(mPicture);
        Release(mLoaded);
    }
}

TEST_F(CTgaFiles, RowWriterMatchesWholeWriter)
{
    const Bytes pixels = sRunnyNoise(30 * 9 * 3, 5, 3);
    SetPicture(mPicture, 30, 9, 24, pixels);
    const std::string whole = mDir.File("whole.tga");
    const std::string rows = mDir.File("rows.tga");
    mPicture.Write(whole.c_str(), nullptr);
    ASSERT_TRUE(mPicture.OpenWriteLine(rows.c_str()));
    // Rows are handed over from the top, one call each, between opening and closing.
    for (int y = 0; y < 9; ++y)
        mPicture.WriteLine(mPicture.mData + y * 30 * 3);
    // The file has to be closed before it is read back, or rows still held in a buffer could be
    // missing.
    mPicture.CloseWriteLine();
    EXPECT_EQ(ReadBinary(rows), ReadBinary(whole));
    EXPECT_FALSE(mPicture.OpenWriteLine(mDir.mPath.u8string().c_str())) << "a directory cannot be written";
    // Reading by rows is refused even for a valid file; only whole pictures can be read in this
    // format.
    EXPECT_FALSE(mPicture.OpenReadLine(whole.c_str()));
}

TEST_F(CTgaFiles, WriteIntoOpenFileLeavesItOpen)
{
    SetPicture(mPicture, 3, 1, 8, {1, 1, 1});
    const std::string name = mDir.File("inside.bin");
    CFileIO file;
    ASSERT_TRUE(file.OpenFileWrite(name.c_str(), std::ios::binary));
    file.WriteBytes("HEAD", 4);
    // The result counts the picture alone, 18 header bytes and one packet of two, not the four
    // bytes already in the file. The name plays no part once an open file is given.
    EXPECT_EQ(mPicture.Write("ignored.tga", &file), 20);
    EXPECT_TRUE(file.WriteBytes("TAIL", 4));
    file.CloseFile();
    const Bytes bytes = ReadBinary(name);
    ASSERT_EQ(bytes.size(), 4u + 20u + 4u);
    // The picture starts at offset 4, so its first packet follows the header at offset 22; 0x82 is
    // the run of three.
    EXPECT_EQ(bytes[4 + 18], 0x82);
    EXPECT_FALSE(CFileIO().FileExists("ignored.tga"));
}

TEST_F(CTgaFiles, WriteRefusesWhatItCannotStore)
{
    struct SCase
    {
        int mWidth;
        int mHeight;
        int mBits;
    };
    // Neither 32 nor 12 bits per pixel can be written, and 70000 does not fit the 16-bit width
    // field of the header.
    const SCase cases[] = {{2, 2, 32}, {2, 2, 12}, {0, 2, 8}, {2, -1, 8}, {70000, 1, 8}};
    for (const auto& c : cases)
    {
        SetPicture(mPicture, c.mWidth, c.mHeight, c.mBits, {1, 2, 3, 4});
        const std::string name = mDir.File("refused.tga");
        EXPECT_EQ(mPicture.Write(name.c_str(), nullptr), 0);
        EXPECT_FALSE(mPicture.OpenWriteLine(name.c_str()));
        // Size and depth must be checked before the file is opened, so that a refusal leaves no
        // empty file behind.
        EXPECT_FALSE(CFileIO().FileExists(name.c_str()));
    }
}

TEST_F(CTgaFiles, ReadsRawFilesInEitherRowOrder)
{
    // 2 x 2 24-bit, rows in the file: (bgr 1 2 3, 4 5 6) then (7 8 9, 10 11 12).
    const Bytes pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::string bottomUp = mDir.File("bottomup.tga");
    WriteBinary(bottomUp, sJoin(TgaHeader(2, 2, 2, 24, 0x00), pixels));
    ASSERT_TRUE(mLoaded.Read(bottomUp.c_str(), nullptr));
    // Without the 0x20 flag the first row in the file is the bottom one, so the block begins with
    // the second file row. Its pixel 7 8 9 appears as 9 8 7.
    EXPECT_EQ(Block(mLoaded), (Bytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
    Release(mLoaded);

    const std::string topDown = mDir.File("topdown.tga");
    WriteBinary(topDown, sJoin(TgaHeader(2, 2, 2, 24, 0x20), pixels));
    ASSERT_TRUE(mLoaded.Read(topDown.c_str(), nullptr));
    EXPECT_EQ(Block(mLoaded), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST_F(CTgaFiles, ReadsTypesAndRefusesOthers)
{
    struct SCase
    {
        const char* mName;
        Bytes mFile;
        bool mOk;
        Bytes mData;
    };
    // The reader takes packets that run across a row end, which the writer does not produce: the
    // run of three in a picture two pixels wide fills the first row and half of the second. 16-bit
    // pixels stay as stored, without a swap of their bytes. The depth must suit the image type, so
    // 8 bits are refused with type 2 and 24 bits with type 3.
    const SCase cases[] = {
        {"grey raw", sJoin(TgaHeader(3, 3, 1, 8, 0x20), {7, 8, 9}), true, {7, 8, 9}},
        {"16-bit raw words kept", sJoin(TgaHeader(2, 2, 1, 16, 0x20), {1, 2, 3, 4}), true, {1, 2, 3, 4}},
        {"16-bit packed", sJoin(TgaHeader(10, 3, 1, 16, 0x20), {0x82, 1, 2}), true, {1, 2, 1, 2, 1, 2}},
        {"packets across rows", sJoin(TgaHeader(11, 2, 2, 8, 0x20), {0x82, 4, 0x00, 6}), true, {4, 4, 4, 6}},
        {"image type 0", sJoin(TgaHeader(0, 1, 1, 8, 0x20), {1}), false, {}},
        {"32 bits", sJoin(TgaHeader(2, 1, 1, 32, 0x20), {1, 2, 3, 4}), false, {}},
        {"8 bits with type 2", sJoin(TgaHeader(2, 1, 1, 8, 0x20), {1}), false, {}},
        {"24 bits with type 3", sJoin(TgaHeader(3, 1, 1, 24, 0x20), {1, 2, 3}), false, {}},
    };
    for (const auto& c : cases)
    {
        const std::string name = mDir.File("types.tga");
        WriteBinary(name, c.mFile);
        CGraflibTga picture;
        EXPECT_EQ(picture.Read(name.c_str(), nullptr), c.mOk) << c.mName;
        if (c.mOk)
            EXPECT_EQ(Block(picture), c.mData) << c.mName;
        else
            EXPECT_EQ(picture.mData, nullptr) << c.mName;
        Release(picture);
    }
    EXPECT_FALSE(mLoaded.Read(mDir.File("missing.tga").c_str(), nullptr));
}

TEST_F(CTgaFiles, ColourTablesAndImageId)
{
    Bytes palette(768);
    for (int k = 0; k < 768; ++k)
        palette[std::size_t(k)] = static_cast<unsigned char>(k * 7);
    const std::string name = mDir.File("mapped.tga");
    // Image ID of 5 bytes between header and table.
    WriteBinary(name, sJoin(sJoin(sJoin(TgaHeader(1, 2, 1, 8, 0x20, 1, 5, 0, 256, 24), {'q', 'u', 'o', 'r', 'x'}),
                                  palette),
                            {3, 250}));
    ASSERT_TRUE(mLoaded.Read(name.c_str(), nullptr));
    ASSERT_NE(mLoaded.mPalette, nullptr);
    EXPECT_EQ(Bytes(mLoaded.mPalette, mLoaded.mPalette + 768), palette);
    // These values come out right only if the five ID bytes and the 768 table bytes before them
    // were skipped or read in full.
    EXPECT_EQ(Block(mLoaded), (Bytes{3, 250}));
    Release(mLoaded);

    // A short table of 16-bit entries starting at index 254: entries 254 and 255 only.
    WriteBinary(name, sJoin(sJoin(TgaHeader(9, 2, 1, 8, 0x20, 1, 0, 254, 3, 16), {0x1F, 0x00, 0x00, 0x7C, 0xFF, 0xFF}),
                            {0x81, 1}));
    ASSERT_TRUE(mLoaded.Read(name.c_str(), nullptr));
    ASSERT_NE(mLoaded.mPalette, nullptr);
    // Offset 762 is entry 254 * 3. The word 0x001F has its low five bits set and gives 255, 0, 0;
    // 0x7C00 has the top five colour bits set and gives 0, 0, 255. The third entry would be number
    // 256 and is dropped.
    EXPECT_EQ(Bytes(mLoaded.mPalette + 762, mLoaded.mPalette + 768), (Bytes{255, 0, 0, 0, 0, 255}));
    // Entries below the first stored index are zero.
    EXPECT_EQ(mLoaded.mPalette[0], 0);
    // The dropped entry still occupies two bytes in the file; if they were not passed over, the
    // packets would be read from the wrong place.
    EXPECT_EQ(Block(mLoaded), (Bytes{1, 1}));
}

TEST_F(CTgaFiles, PictureInsideLargerFile)
{
    const Bytes tga = sJoin(TgaHeader(11, 4, 1, 8, 0x20), {0x83, 42});
    Bytes container(100, 0xEE);
    // The container then holds 40 filler bytes, the 20-byte picture and 60 more filler bytes.
    container.insert(container.begin() + 40, tga.begin(), tga.end());
    const std::string name = mDir.File("container.bin");
    WriteBinary(name, container);

    CFileIO file;
    ASSERT_TRUE(file.OpenFileRead(name.c_str(), std::ios::binary));
    unsigned char buffer[4] = {0, 0, 0, 0};
    SFileReadInfo info;
    info.mFile = &file;
    info.mFilePos = 40;
    info.mSize = int(tga.size());
    info.mBuffer = buffer;
    // The name may be null because the open file is passed in the info structure.
    ASSERT_TRUE(mLoaded.Read(nullptr, &info));
    EXPECT_EQ(mLoaded.mData, buffer) << "the caller's buffer is used";
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{42, 42, 42, 42}));
    // The block is a local array that must not be freed, so the pointer is cleared before the next
    // read and before TearDown releases the picture.
    mLoaded.mData = nullptr;
    EXPECT_TRUE(file.SetReadPos(0)) << "the caller's file stays open";
    info.mFilePos = 90; // no header there: a failed read leaves the file open too
    info.mBuffer = nullptr;
    EXPECT_FALSE(mLoaded.Read(nullptr, &info));
    EXPECT_TRUE(file.SetReadPos(40));
    // The position is given again, since each read starts from the position in the info structure.
    info.mFilePos = 40;
    EXPECT_TRUE(mLoaded.Read(nullptr, &info)) << "and still readable";
    Release(mLoaded);
    file.CloseFile();

    // The same by name, with the reader opening the file itself.
    SFileReadInfo byName;
    byName.mFilePos = 40;
    byName.mSize = int(tga.size());
    ASSERT_TRUE(mLoaded.Read(name.c_str(), &byName));
    EXPECT_EQ(Block(mLoaded), (Bytes{42, 42, 42, 42}));
    Release(mLoaded);

    byName.mFilePos = 1000;
    // The file is 120 bytes long, so there is nothing to read at 1000.
    EXPECT_FALSE(mLoaded.Read(name.c_str(), &byName)) << "position beyond the file";
}

static Bytes sFilled(std::size_t size, std::size_t ones, unsigned char value)
{
    Bytes bytes(size, 0);
    std::fill(bytes.begin(), bytes.begin() + long(ones), value);
    return bytes;
}

// Damaged files: the reader either refuses or gives a whole block of the stated
// size, never reading or writing outside (the sanitizer build checks that).
TEST_F(CTgaFiles, HostileFiles)
{
    struct SCase
    {
        const char* mName;
        Bytes mFile;
        bool mOk;
        Bytes mData;
    };
    // Missing pixels become zero, and surplus ones are dropped. The raw bytes 1 2 3 4 fill one
    // pixel and a third of the next, which the channel swap turns into 0 0 4. A run whose value is
    // incomplete is not used at all. Two packets for 200 x 200 pixels, at most 256 of 40000, are
    // refused, while one run giving 128 of 256 pixels is accepted and the rest stays zero.
    const SCase cases[] = {
        {"header cut short", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, false, {}},
        {"empty file", {}, false, {}},
        {"zero width", sJoin(TgaHeader(3, 0, 5, 8, 0x20), {1, 2}), false, {}},
        {"zero height", sJoin(TgaHeader(3, 5, 0, 8, 0x20), {1, 2}), false, {}},
        {"block too large", sJoin(TgaHeader(10, 0xFFFF, 0xFFFF, 24, 0x20), {0xFF, 1, 2, 3}), false, {}},
        {"raw pixels cut short", sJoin(TgaHeader(2, 2, 1, 24, 0x20), {1, 2, 3, 4}), true, {3, 2, 1, 0, 0, 4}},
        {"run past the end", sJoin(TgaHeader(11, 2, 1, 8, 0x20), {0xFF, 9}), true, {9, 9}},
        {"raw packet past the end", sJoin(TgaHeader(11, 3, 1, 8, 0x20), {0x7F, 1, 2, 3, 4, 5}), true, {1, 2, 3}},
        {"raw packet longer than the file", sJoin(TgaHeader(11, 4, 1, 8, 0x20), {0x7F, 1, 2}), true, {1, 2, 0, 0}},
        {"run value missing", sJoin(TgaHeader(10, 2, 1, 24, 0x20), {0x81, 1, 2}), true, {0, 0, 0, 0, 0, 0}},
        {"packets missing", TgaHeader(11, 3, 1, 8, 0x20), true, {0, 0, 0}},
        {"packets cannot fill the picture", sJoin(TgaHeader(11, 200, 200, 8, 0x20), {0xFF, 1, 0xFF, 2}), false, {}},
        {"packets could fill the picture", sJoin(TgaHeader(11, 16, 16, 8, 0x20), {0xFF, 1}), true, sFilled(256, 128, 1)},
        {"colour table cut short", sJoin(TgaHeader(1, 1, 1, 8, 0x20, 1, 0, 0, 256, 24), Bytes(100, 1)), false, {}},
        {"unknown colour entry size", sJoin(TgaHeader(1, 1, 1, 8, 0x20, 1, 0, 0, 2, 8), {1, 2, 3}), false, {}},
        {"image ID beyond the file", sJoin(TgaHeader(3, 1, 1, 8, 0x20, 0, 200), {1}), false, {}},
    };
    for (const auto& c : cases)
    {
        const std::string name = mDir.File("hostile.tga");
        WriteBinary(name, c.mFile);
        CGraflibTga picture;
        EXPECT_EQ(picture.Read(name.c_str(), nullptr), c.mOk) << c.mName;
        if (c.mOk)
            EXPECT_EQ(Block(picture), c.mData) << c.mName;
        else
            EXPECT_EQ(picture.mData, nullptr) << c.mName;
        Release(picture);
    }
}

TEST_F(CTgaFiles, StatedSizeBeyondTheFileIsCut)
{
    const Bytes tga = sJoin(TgaHeader(3, 2, 2, 8, 0x20), {1, 2});
    const std::string name = mDir.File("short.tga");
    WriteBinary(name, tga);
    SFileReadInfo info;
    // The stated size far exceeds the 20 bytes of the file. The reader must go by what is there,
    // which is two of the four pixels, and fill up with zeros.
    info.mSize = 1 << 30;
    ASSERT_TRUE(mLoaded.Read(name.c_str(), &info));
    EXPECT_EQ(Block(mLoaded), (Bytes{1, 2, 0, 0}));
    Release(mLoaded);
    info.mSize = -5;
    // A negative size is refused and not treated as an unknown one.
    EXPECT_FALSE(mLoaded.Read(name.c_str(), &info));
}
