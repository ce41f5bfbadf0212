/*
 * Feeds broken picture files to the PNG and TGA readers and compares the text from GetReadError
 * with the exact reason expected. Each refusal test walks a table: Place puts a case's bytes into
 * the fixture's temporary directory, a fresh picture object reads them, and the reason is
 * compared. The small builders make headers that are well formed apart from the property under
 * test, so that a different check does not refuse the file first. Two further tests reuse one
 * picture object to show that a successful read empties the reason again.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "picture/CGraflibPng.h"
#include "picture/CGraflibTga.h"
#include "support/CFileIO.h"
#include "tests/picture/PictureTestKit.h"
#include "tests/common/PngTestWriter.h"

using Bytes = std::vector<unsigned char>;

// A file that a reader refuses, and the reason it must give.
struct SRefusedCase
{
    const char* mWhat;
    Bytes mBytes; // empty: the file does not exist
    std::string mReason;
};

// The chunk checksum of the PNG format (CRC-32, polynomial 0xEDB88320).
static std::uint32_t sCrc(const unsigned char* bytes, std::size_t count)
{
    // The register starts as all ones and is inverted on return; without either step the result
    // would not match the checksum a PNG reader calculates.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t k = 0; k < count; ++k)
    {
        crc ^= bytes[k];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

// A PNG's signature and IHDR chunk with a correct checksum, and nothing after it.
static Bytes sPngHead(std::uint32_t width, std::uint32_t height, int depth, int colorType)
{
    // The chunk length, 13 as a big-endian number, follows the eight signature bytes, which puts
    // the chunk type at offset 12.
    Bytes bytes = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>(value >> shift));
    bytes.insert(bytes.end(), {static_cast<unsigned char>(depth), static_cast<unsigned char>(colorType), 0, 0, 0});
    // The checksum covers the chunk type and its 13 data bytes, 17 in all, but not the length
    // field. The head is then 8 + 4 + 17 + 4 = 33 bytes long, the count quoted by the "too short
    // for its size" case.
    const std::uint32_t crc = sCrc(bytes.data() + 12, 17);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(crc >> shift));
    return bytes;
}

class CReadErrors : public ::testing::Test
{
protected:
    std::string Place(const SRefusedCase& c, const std::string& name)
    {
        const std::string path = mDir.File(name);
        // The cases of a table share one file name, so a file left by the previous case would
        // otherwise be found by a case that needs it missing.
        std::remove(path.c_str());
        if (!c.mBytes.empty())
            WriteBinary(path, c.mBytes);
        return path;
    }

    // A noisy 64 x 64 RGB picture: deflate cannot shrink it, so a cut falls inside the pixel data.
    Bytes NoisyPng()
    {
        const std::string path = mDir.File("noisy.png");
        SPngSpec spec{64, 64, 8, PNG_COLOR_TYPE_RGB, {}};
        for (unsigned char b : NoiseBytes(64 * 64 * 3, 5))
            spec.mSamples.push_back(b);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(MakePng(path, spec));
        return ReadBinary(path);
    }

    CTempDir mDir;
};

TEST_F(CReadErrors, PngReaderSaysWhichCheckRefusedTheFile)
{
    const Bytes good = NoisyPng();
    // The samples alone take 64 * 64 * 3 = 12288 bytes. A file of about that size proves that they
    // were not shrunk, so its middle lies in the pixel data, as the next two cases need.
    ASSERT_GT(good.size(), 12000u);
    Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    Bytes badCrc = good;
    badCrc[good.size() / 2] ^= 0x55; // inside the image data chunk
    Bytes notIhdr = sPngHead(4, 4, 8, PNG_COLOR_TYPE_RGB);
    // Offset 12 is the first letter of the chunk type, so IHDR becomes XHDR while the length stays
    // 13.
    notIhdr[12] = 'X';

    const SRefusedCase cases[] = {
        {"no file", {}, std::strerror(ENOENT)},
        {"not a PNG at all", Bytes(64, 0x5A), "PNG: not a PNG file (its first 8 bytes are not the PNG signature)"},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 20), "PNG: the file ends inside its header (20 bytes)"},
        {"first chunk not IHDR", notIhdr, "PNG: the first chunk is not a 13-byte IHDR header"},
        {"unknown colour type", sPngHead(4, 4, 8, 5), "PNG: colour type 5 is not a PNG colour type"},
        {"no pixels", sPngHead(0, 4, 8, PNG_COLOR_TYPE_RGB), "PNG: the header gives a picture of 0 x 4 pixels"},
        {"larger than the block limit", sPngHead(100000, 100000, 8, PNG_COLOR_TYPE_RGB),
         "PNG: a picture of 100000 x 100000 pixels is larger than this reader holds"},
        {"too short for its size", sPngHead(4000, 4000, 8, PNG_COLOR_TYPE_RGB),
         "PNG: the file ends early (33 bytes cannot hold 4000 x 4000 pixels)"},
        {"cut inside the pixel data", cut, "PNG: the file ends early (libpng: Read Error)"},
        {"damaged pixel data", badCrc, "PNG: libpng: IDAT: CRC error"},
    };
    for (const SRefusedCase& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        const std::string path = Place(c, "refused.png");
        CGraflibPng picture;
        bool read = true;
        // A missing file is reported by an exception with code 1, the other refusals by a false
        // result. Both paths meet at the checks below, and the picture is declared outside the try
        // block so that its reason can still be read after a throw.
        try
        {
            read = picture.Read(path.c_str(), nullptr);
        }
        catch (const CGraflibException& e)
        {
            read = false;
            EXPECT_EQ(e.mCode, 1);
            EXPECT_TRUE(c.mBytes.empty()) << "only a file that cannot be opened throws";
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(picture.GetReadError(), c.mReason);
        Release(picture);
    }
}

TEST_F(CReadErrors, AGoodReadClearsTheReason)
{
    const std::string path = mDir.File("good.png");
    WriteBinary(path, NoisyPng());
    CGraflibPng picture;
    EXPECT_THROW(picture.Read(mDir.File("missing.png").c_str(), nullptr), CGraflibException);
    EXPECT_FALSE(picture.GetReadError().empty());
    ASSERT_TRUE(picture.Read(path.c_str(), nullptr));
    EXPECT_EQ(picture.GetReadError(), "");
    Release(picture);

    CGraflibTga tga;
    // Unlike the PNG reader above, the TGA reader answers a missing file with false and does not
    // throw.
    EXPECT_FALSE(tga.Read(mDir.File("missing.tga").c_str(), nullptr));
    EXPECT_FALSE(tga.GetReadError().empty());
    tga.mWidth = 2;
    tga.mHeight = 1;
    tga.mBits = 8;
    tga.mData = new unsigned char[2]{3, 4};
    // This overwrites the PNG under the same path, so the read below succeeds on a TGA whose name
    // ends in .png.
    ASSERT_GT(tga.Write(path.c_str(), nullptr), 0);
    Release(tga);
    ASSERT_TRUE(tga.Read(path.c_str(), nullptr));
    EXPECT_EQ(tga.GetReadError(), "");
    Release(tga);
}

// A top-row-first header with an optional colour table.
static Bytes sTgaHead(int type, int width, int height, int bits, int mapType = 0, int mapLength = 0, int mapBits = 0)
{
    // The two zeros in the middle are the length of the image ID and the first index of the colour
    // table.
    return TgaHeader(type, width, height, bits, 0x20, mapType, 0, 0, mapLength, mapBits);
}

static Bytes sWith(Bytes head, std::size_t extra, unsigned char value)
{
    head.insert(head.end(), extra, value);
    return head;
}

TEST_F(CReadErrors, TgaReaderSaysWhichCheckRefusedTheFile)
{
    // The filler is chosen so that size is not the fault unless the case is about size: 2 x 2
    // pixels get 12 bytes at 24 bits and 16 at 32 bits. The table of 256 entries of 24 bits would
    // need 768 bytes but gets 10.
    const SRefusedCase cases[] = {
        {"no file", {}, std::strerror(ENOENT)},
        {"shorter than a header", Bytes(10, 0), "TGA: 10 bytes cannot hold the 18-byte header"},
        {"unknown image type", sWith(sTgaHead(7, 2, 2, 24), 12, 0), "TGA: image type 7 is not one of 1, 2, 3, 9, 10, 11"},
        {"32 bits", sWith(sTgaHead(2, 2, 2, 32), 16, 0), "TGA: 32 bits per pixel with image type 2 are not read"},
        {"8 bits true colour", sWith(sTgaHead(2, 2, 2, 8), 4, 0), "TGA: 8 bits per pixel with image type 2 are not read"},
        {"no pixels", sWith(sTgaHead(2, 0, 2, 24), 4, 0), "TGA: the header gives a picture of 0 x 2 pixels"},
        {"larger than the block limit", sWith(sTgaHead(2, 65535, 65535, 24), 4, 0),
         "TGA: a picture of 65535 x 65535 pixels is larger than this reader holds"},
        {"colour table cut short", sWith(sTgaHead(1, 2, 2, 8, 1, 256, 24), 10, 0),
         "TGA: the file ends inside the colour table"},
        {"colour table of 8-bit entries", sWith(sTgaHead(1, 2, 2, 8, 1, 4, 8), 8, 0),
         "TGA: colour table entries of 8 bits are not read"},
        {"packets far too few", sWith(sTgaHead(10, 200, 200, 24), 4, 0),
         "TGA: the file ends early (4 bytes of packets cannot give 200 x 200 pixels)"},
    };
    for (const SRefusedCase& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        const std::string path = Place(c, "refused.tga");
        CGraflibTga picture;
        EXPECT_FALSE(picture.Read(path.c_str(), nullptr));
        EXPECT_EQ(picture.GetReadError(), c.mReason);
        Release(picture);
    }
}

TEST_F(CReadErrors, TgaInsideALargerFileSaysWhenItsPositionIsOutside)
{
    const std::string path = mDir.File("pack.bin");
    WriteBinary(path, sWith(sTgaHead(3, 2, 2, 8), 4, 9));
    CFileIO file;
    ASSERT_TRUE(file.OpenFileRead(path.c_str(), std::ios::binary));
    SFileReadInfo info;
    info.mFile = &file;
    // The file holds 18 header bytes and 4 pixels, 22 in all, so position 1000 is far behind its
    // end.
    info.mFilePos = 1000;
    info.mSize = 22;
    CGraflibTga picture;
    EXPECT_FALSE(picture.Read(path.c_str(), &info));
    EXPECT_EQ(picture.GetReadError(), "TGA: the picture's position lies outside the file");
    // The same open file and picture object are used again: the refusal must leave the file
    // readable, and the good read must clear the old reason.
    info.mFilePos = 0;
    EXPECT_TRUE(picture.Read(path.c_str(), &info));
    EXPECT_EQ(picture.GetReadError(), "");
    file.CloseFile();
    Release(picture);
}
