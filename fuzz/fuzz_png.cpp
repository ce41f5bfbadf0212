// libFuzzer target: the PNG reader on arbitrary bytes, read by name from a
// memory-backed file, both as stored and as shown; whatever it accepts is summed so
// that every copied byte is really read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/CFuzzFile.h"
#include "fuzz/FuzzSum.h"
#include "picture/CGraflibPng.h"

static volatile std::uint64_t sSink = 0;

static std::uint32_t sCrc(const std::uint8_t* bytes, std::size_t count)
{
    static std::uint32_t sTable[256];
    if (sTable[1] == 0)
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            sTable[n] = c;
        }
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t k = 0; k < count; ++k)
        crc = sTable[(crc ^ bytes[k]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Mutations almost always break a chunk checksum, which stops libpng before it
// decodes anything; repair them so the fuzzer reaches the pixel data.
static void sRepairChecksums(std::vector<std::uint8_t>& bytes)
{
    std::size_t at = 8;
    while (at + 12 <= bytes.size())
    {
        const std::size_t length = (std::size_t(bytes[at]) << 24) | (std::size_t(bytes[at + 1]) << 16) |
                                   (std::size_t(bytes[at + 2]) << 8) | std::size_t(bytes[at + 3]);
        if (length > bytes.size() - at - 12)
            break;
        const std::uint32_t crc = sCrc(bytes.data() + at + 4, length + 4);
        std::uint8_t* out = bytes.data() + at + 8 + length;
        out[0] = std::uint8_t(crc >> 24);
        out[1] = std::uint8_t(crc >> 16);
        out[2] = std::uint8_t(crc >> 8);
        out[3] = std::uint8_t(crc);
        at += length + 12;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CFuzzFile sInput("png");
    std::vector<std::uint8_t> bytes(data, data + size);
    // Half of the inputs keep their checksums as they are, so damaged ones are fuzzed too.
    if (size > 0 && (data[size - 1] & 1) != 0)
        sRepairChecksums(bytes);
    sInput.Write(bytes.data(), bytes.size());

    // The next bit picks what the texture loaders read (palette and transparency applied)
    // or the samples as stored.
    const bool shown = size > 0 && (data[size - 1] & 2) != 0;
    CGraflibPng picture(shown ? EPNGPIXELS_SHOWN : EPNGPIXELS_STORED);
    try
    {
        if (picture.Read(sInput.Name(), nullptr))
        {
            if (picture.mWidth <= 0 || picture.mHeight <= 0 || picture.mBits % 8 != 0 || picture.mBits > 32)
                std::abort();
            const std::size_t blockBytes =
                std::size_t(picture.mWidth) * std::size_t(picture.mHeight) * std::size_t(picture.mBits / 8);
            sSink = sSink + FuzzSum(picture.mData, blockBytes);
        }
    }
    catch (const CGraflibException&)
    {
    }
    delete[] picture.mData;
    return 0;
}
