// libFuzzer target: the TGA reader on arbitrary bytes, whole-file and through
// SFileReadInfo at an offset inside a larger file; what it reads is written back
// and must read back the same. The files live on a memory-backed file system.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/CFuzzFile.h"
#include "fuzz/FuzzSum.h"
#include "picture/CGraflibTga.h"
#include "support/CFileIO.h"

// NOTE: pictures up to this many bytes are written back; larger ones only cost
// time, as the writer's packets and the reader's decoding work row by row alike.
static constexpr std::size_t sRoundTripBytes = std::size_t(1) << 16;
// NOTE: a header may promise up to the reader's limit from a few bytes of file
// (a raw picture cut short is filled up), and one such input costs as much as
// hundreds of small ones while it takes no other path; such heights are cut so
// the block stays within this. Promises beyond the limit stay, as its refusal is
// worth fuzzing. Every row still fits: 65535 pixels of 3 bytes are less.
static constexpr std::size_t sReadBytes = std::size_t(1) << 18;

static volatile std::uint64_t sSink = 0;

// Cuts the height in the header at offset at so that its block stays within sReadBytes.
static void sBoundHeight(std::vector<std::uint8_t>& bytes, std::size_t at)
{
    if (bytes.size() < at + 18)
        return;
    std::uint8_t* header = bytes.data() + at;
    const std::size_t width = std::size_t(header[12]) | (std::size_t(header[13]) << 8);
    const std::size_t height = std::size_t(header[14]) | (std::size_t(header[15]) << 8);
    const std::size_t bits = header[16];
    if (bits != 8 && bits != 16 && bits != 24)
        return;
    const std::size_t rowBytes = width * (bits / 8);
    const std::size_t blockBytes = rowBytes * height;
    if (blockBytes <= sReadBytes || blockBytes > CGraflibTga::ETGALIMIT_MAX_BLOCK_BYTES)
        return;
    const std::size_t rows = sReadBytes / rowBytes;
    header[14] = std::uint8_t(rows & 0xFF);
    header[15] = std::uint8_t(rows >> 8);
}

static std::size_t sBlockBytes(const CGraflib& picture)
{
    return std::size_t(picture.mWidth) * std::size_t(picture.mHeight) * std::size_t(picture.mBits / 8);
}

static void sSum(const CGraflib& picture)
{
    std::uint64_t sum = FuzzSum(picture.mData, sBlockBytes(picture));
    if (picture.mPalette != nullptr)
        sum += FuzzSum(picture.mPalette, 768);
    sSink = sSink + sum;
}

static void sRelease(CGraflib& picture)
{
    delete[] picture.mData;
    delete[] picture.mPalette;
    picture.mData = nullptr;
    picture.mPalette = nullptr;
}

// Write what was read and read it again: the pixels must survive.
static void sRoundTrip(CGraflibTga& picture)
{
    static CFuzzFile sOutput("tga-out");
    const std::size_t bytes = sBlockBytes(picture);
    if (bytes > sRoundTripBytes)
        return;
    if (picture.mBits == 24)
        picture.SwapRedBlue(); // the writer takes blue, green, red
    const int written = picture.Write(sOutput.Name(), nullptr);
    if (written < 18)
        std::abort();
    if (picture.mBits == 24)
        picture.SwapRedBlue();
    CGraflibTga again;
    if (!again.Read(sOutput.Name(), nullptr) || again.mWidth != picture.mWidth || again.mHeight != picture.mHeight ||
        again.mBits != picture.mBits || std::memcmp(again.mData, picture.mData, bytes) != 0)
        std::abort();
    if ((picture.mPalette == nullptr) != (again.mPalette == nullptr) ||
        (picture.mPalette != nullptr && std::memcmp(picture.mPalette, again.mPalette, 768) != 0))
        std::abort();
    sRelease(again);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CFuzzFile sInput("tga-in");
    std::vector<std::uint8_t> bytes(data, data + size);
    sBoundHeight(bytes, 0);
    sInput.Write(bytes.data(), bytes.size());

    CGraflibTga picture;
    if (picture.Read(sInput.Name(), nullptr))
    {
        sSum(picture);
        sRoundTrip(picture);
    }
    sRelease(picture);

    // The same bytes as a picture 3 bytes into the file, with a stated size of
    // the first byte times 64 (often more than is there).
    if (size > 3)
    {
        bytes.assign(data, data + size);
        sBoundHeight(bytes, 3);
        sInput.Write(bytes.data(), bytes.size());
        CFileIO file;
        if (file.OpenFileRead(sInput.Name(), std::ios::binary))
        {
            SFileReadInfo info;
            info.mFile = &file;
            info.mFilePos = 3;
            info.mSize = int(data[0]) * 64;
            CGraflibTga inner;
            if (inner.Read(nullptr, &info))
                sSum(inner);
            sRelease(inner);
            file.CloseFile();
        }
    }
    return 0;
}
