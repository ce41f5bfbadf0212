// The fuzz seed corpus is made here with the project's own writers (and libpng
// for the PNG kinds our writer does not produce). Run with QUORIX_WRITE_FUZZ_SEEDS=1
// to (re)write fuzz/corpus/tga and fuzz/corpus/png in the source tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "picture/CGraflibPng.h"
#include "picture/CGraflibTga.h"
#include "tests/picture/PictureTestKit.h"
#include "tests/common/PngTestWriter.h"

using Bytes = std::vector<unsigned char>;

// One corpus file: how to make it and what the reader must report for it. mBits is the depth after
// reading, not the depth in the file, so a 4-bit palette PNG has 8 here.
struct SSeed
{
    std::string mName;
    std::function<bool(const std::string&)> mMake;
    int mWidth;
    int mHeight;
    int mBits;
};

// Writes a compressible but not uniform picture through the project's TGA writer. The picture is
// local, so its block and palette are released before returning.
static bool sWriteTga(const std::string& name, int width, int height, int bits, bool palette)
{
    CGraflibTga picture;
    // The palette flag changes the noise seed, so the two 8-bit kinds start from different noise
    // (seeds 8 and 9).
    Bytes pixels = NoiseBytes(std::size_t(width * height * bits / 8), unsigned(bits + (palette ? 1 : 0)));
    // Bytes below 170, about two in three, take a value that is constant over nine positions: at 9
    // to 17 it is 16, at 18 to 26 it is 32. This gives runs of equal bytes broken up by noise.
    for (std::size_t k = 0; k < pixels.size(); ++k)
        if (pixels[k] < 170)
            pixels[k] = static_cast<unsigned char>((k / 9) * 16);
    SetPicture(picture, width, height, bits, pixels);
    if (palette)
    {
        // 256 entries of three bytes, allocated with new[] because Release frees them with
        // delete[].
        picture.mPalette = new unsigned char[768];
        const Bytes table = NoiseBytes(768, 5);
        std::memcpy(picture.mPalette, table.data(), 768);
    }
    // A header alone takes 18 bytes, so only a larger result counts as success.
    const bool ok = picture.Write(name.c_str(), nullptr) > 18;
    Release(picture);
    return ok;
}

// Width and height get one byte each with a zero high byte, so both must stay below 256. Only
// mapLength is split over two bytes.
static Bytes sTgaHeader(int type, int width, int height, int bits, int descriptor, int idLength, int mapType,
                        int mapLength, int mapBits)
{
    return Bytes{static_cast<unsigned char>(idLength), static_cast<unsigned char>(mapType),
                 static_cast<unsigned char>(type), 0, 0, static_cast<unsigned char>(mapLength & 0xFF),
                 static_cast<unsigned char>(mapLength >> 8), static_cast<unsigned char>(mapBits), 0, 0, 0, 0,
                 static_cast<unsigned char>(width), 0, static_cast<unsigned char>(height), 0,
                 static_cast<unsigned char>(bits), static_cast<unsigned char>(descriptor)};
}

// The header is taken by value because the rest is appended to it. The result is true in any case;
// a file that was not written properly shows up when the test reads it back.
static bool sWriteRaw(const std::string& name, Bytes header, const Bytes& rest)
{
    header.insert(header.end(), rest.begin(), rest.end());
    WriteBinary(name, header);
    return true;
}

static bool sWritePngKind(const std::string& name, int bits)
{
    CGraflibPng picture;
    SetPicture(picture, 12, 7, bits, NoiseBytes(std::size_t(12 * 7 * bits / 8), unsigned(bits)));
    // The PNG writer returns 0 on success too, so its result says nothing here. The test's Read is
    // what finds a missing file.
    picture.Write(name.c_str(), nullptr);
    Release(picture);
    return true;
}

// Makes a repeatable pattern with values below modulo, so they fit the depth they are meant for.
// With modulo 16 it starts 0, 5, 10, 15, 5, 10.
static std::vector<int> sValues(std::size_t count, int modulo)
{
    std::vector<int> values(count);
    for (std::size_t k = 0; k < count; ++k)
        values[k] = int((k * 5 + k / 4) % std::size_t(modulo));
    return values;
}

static std::vector<SSeed> sTgaSeeds()
{
    // The last three numbers of an entry are the expected width, height and depth, and must match
    // what the maker is given. For hand-built files the byte count must fit too: 3 x 2 pixels of
    // 24 bits need the 18 noise bytes.
    return {
        {"packed8.tga", [](const std::string& n) { return sWriteTga(n, 16, 8, 8, false); }, 16, 8, 8},
        {"packed8map.tga", [](const std::string& n) { return sWriteTga(n, 9, 5, 8, true); }, 9, 5, 8},
        {"packed16.tga", [](const std::string& n) { return sWriteTga(n, 10, 6, 16, false); }, 10, 6, 16},
        {"packed24.tga", [](const std::string& n) { return sWriteTga(n, 12, 8, 24, false); }, 12, 8, 24},
        {"raw24bottomup.tga",
         [](const std::string& n) { return sWriteRaw(n, sTgaHeader(2, 3, 2, 24, 0, 0, 0, 0, 0), NoiseBytes(18, 8)); },
         3, 2, 24},
        {"raw8idmap16.tga",
         [](const std::string& n) {
             // The parts must come in file order and match the header: 2 identification bytes,
             // then 4 table entries of 16 bits (8 bytes), then 6 pixel indices for 3 x 2. The
             // indices stay within 0 to 3 because the table has only four entries.
             Bytes rest{'i', 'd'};
             const Bytes table = NoiseBytes(8, 9);
             rest.insert(rest.end(), table.begin(), table.end());
             rest.insert(rest.end(), {0, 1, 2, 3, 3, 2});
             return sWriteRaw(n, sTgaHeader(1, 3, 2, 8, 0x20, 2, 1, 4, 16), rest);
         },
         3, 2, 8},
        {"grey3.tga",
         [](const std::string& n) { return sWriteRaw(n, sTgaHeader(3, 4, 2, 8, 0x20, 0, 0, 0, 0), NoiseBytes(8, 4)); },
         4, 2, 8},
    };
}

static std::vector<SSeed> sPngSeeds()
{
    // The expected depth is that of the decoded picture. A picture written with 16 bits comes back
    // with 8, since 16-bit grey is reduced to one byte per sample.
    return {
        {"grey8.png", [](const std::string& n) { return sWritePngKind(n, 8); }, 12, 7, 8},
        {"grey16.png", [](const std::string& n) { return sWritePngKind(n, 16); }, 12, 7, 8},
        {"rgb.png", [](const std::string& n) { return sWritePngKind(n, 24); }, 12, 7, 24},
        {"rgba.png", [](const std::string& n) { return sWritePngKind(n, 32); }, 12, 7, 32},
        {"palette4.png",
         [](const std::string& n) { return MakePng(n, {9, 5, 4, PNG_COLOR_TYPE_PALETTE, sValues(45, 16)}); }, 9, 5, 8},
        {"grey2interlaced.png",
         [](const std::string& n) {
             // 11 x 9 pixels give 99 samples. Four samples share a byte at this depth, so a row of
             // 11 ends inside its third byte.
             SPngSpec spec{11, 9, 2, PNG_COLOR_TYPE_GRAY, sValues(99, 4)};
             spec.mInterlaced = true;
             return MakePng(n, spec);
         },
         11, 9, 8},
        {"greyalpha16.png",
         [](const std::string& n) { return MakePng(n, {6, 4, 16, PNG_COLOR_TYPE_GRAY_ALPHA, sValues(48, 65536)}); }, 6,
         4, 16},
        // Transparency chunks and an all-grey palette: what the shown colours are made of.
        {"palette8trns.png",
         [](const std::string& n) {
             SPngSpec spec{10, 6, 8, PNG_COLOR_TYPE_PALETTE, sValues(60, 256)};
             spec.mPaletteAlpha = {0, 64, 128, 192};
             return MakePng(n, spec);
         },
         10, 6, 8},
        {"greypalette2trns.png",
         [](const std::string& n) {
             SPngSpec spec{7, 3, 2, PNG_COLOR_TYPE_PALETTE, sValues(21, 4)};
             spec.mGreyPalette = true;
             spec.mTransparency = true;
             return MakePng(n, spec);
         },
         7, 3, 8},
        {"rgbtrns.png",
         [](const std::string& n) {
             // 8 x 5 pixels of three samples give 120 values. The expected depth stays 24: the
             // transparency chunk adds no alpha channel to the block.
             SPngSpec spec{8, 5, 8, PNG_COLOR_TYPE_RGB, sValues(120, 4)};
             spec.mTransparency = true;
             return MakePng(n, spec);
         },
         8, 5, 24},
        {"grey16trns.png",
         [](const std::string& n) {
             // The samples 0, 1 and 2 have the same high byte, so 1 and 2 differ from the
             // transparent grey 0 only in the low byte.
             SPngSpec spec{5, 5, 16, PNG_COLOR_TYPE_GRAY, sValues(25, 3)};
             spec.mTransparency = true;
             return MakePng(n, spec);
         },
         5, 5, 8},
    };
}

// Makes every seed, checks that its reader takes it, and compares with (or with
// QUORIX_WRITE_FUZZ_SEEDS set, writes) the committed corpus. PNG bytes depend on
// the zlib build, so committed PNG seeds are only checked for readability.
TEST(FuzzSeeds, CorpusIsReadableAndCurrent)
{
    // Only the variable's presence counts, so an empty or zero value also turns writing on.
    const bool writeSeeds = std::getenv("QUORIX_WRITE_FUZZ_SEEDS") != nullptr;
    CTempDir dir;
    // One body serves both formats: first TGA, then PNG.
    for (const bool png : {false, true})
    {
        const std::string corpus = std::string(QUORIX_SOURCE_DIR) + "/fuzz/corpus/" + (png ? "png/" : "tga/");
        for (const auto& seed : png ? sPngSeeds() : sTgaSeeds())
        {
            const std::string made = dir.File(seed.mName);
            // Stops the whole test, since nothing useful can be checked or copied without the
            // file.
            ASSERT_TRUE(seed.mMake(made)) << seed.mName;
            // Copying comes before the checks, so in this mode they run on the corpus just
            // written.
            if (writeSeeds)
            {
                std::filesystem::create_directories(corpus);
                WriteBinary(corpus + seed.mName, ReadBinary(made));
            }
            const std::string committed = corpus + seed.mName;
            // The fresh file shows that the maker still works, the committed one that the corpus
            // is present and readable. Both must give the same size and depth.
            for (const std::string& name : {made, committed})
            {
                CGraflibTga tga;
                CGraflibPng pngPicture;
                // Both casts to the base are needed, as the two picture classes have no common
                // type for the conditional operator.
                CGraflib& picture = png ? static_cast<CGraflib&>(pngPicture) : static_cast<CGraflib&>(tga);
                ASSERT_TRUE(picture.Read(name.c_str(), nullptr)) << name;
                EXPECT_EQ(picture.mWidth, seed.mWidth) << name;
                EXPECT_EQ(picture.mHeight, seed.mHeight) << name;
                EXPECT_EQ(picture.mBits, seed.mBits) << name;
                // The block is freed by hand for each file, since the pictures live only for one
                // pass of the loop.
                Release(picture);
            }
            // TGA output comes from project code alone, so it has to match byte for byte.
            if (!png)
            {
                EXPECT_EQ(ReadBinary(committed), ReadBinary(made)) << seed.mName << " differs from the committed seed";
            }
        }
    }
}
