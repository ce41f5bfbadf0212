#pragma once

#include <png.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/common/PngTestWriter.h"
#include "tests/common/TempDir.h"

// Test pictures written to real files: the samples are laid out here, independently of
// the readers and loaders under test.
namespace picturefiles
{
// Writes an 8-bit-per-sample PNG of the given libpng colour type (grey, grey+alpha, RGB, RGBA),
// rows top first; returns false if it cannot.
inline bool WritePng(const std::string& path, int width, int height, int colourType,
                     const std::vector<unsigned char>& pixels)
{
    return MakePng(path, SPngSpec{width, height, 8, colourType, std::vector<int>(pixels.begin(), pixels.end())});
}

// The 18-byte header plus the rows of an uncompressed TGA (type 2 for 24 bits, given as
// red, green, blue and stored as blue, green, red; type 3 for 8-bit grey), top row first.
inline std::vector<unsigned char> TgaBytes(int width, int height, int bits, const std::vector<unsigned char>& pixels)
{
    std::vector<unsigned char> bytes(18, 0);
    bytes[2] = bits == 24 ? 2 : 3;
    bytes[12] = static_cast<unsigned char>(width & 0xFF);
    bytes[13] = static_cast<unsigned char>(width >> 8);
    bytes[14] = static_cast<unsigned char>(height & 0xFF);
    bytes[15] = static_cast<unsigned char>(height >> 8);
    bytes[16] = static_cast<unsigned char>(bits);
    bytes[17] = 0x20; // top row first
    for (std::size_t i = 0; i < pixels.size(); i += bits / 8)
    {
        if (bits == 24)
        {
            bytes.push_back(pixels[i + 2]);
            bytes.push_back(pixels[i + 1]);
            bytes.push_back(pixels[i]);
        }
        else
        {
            bytes.push_back(pixels[i]);
        }
    }
    return bytes;
}

inline bool WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A picture whose every byte differs from its neighbours' in a way that shows row order,
// column order and channel order: byte = (7 * x + 31 * y + 53 * channel + seed) mod 256.
inline std::vector<unsigned char> Pattern(int width, int height, int channels, int seed = 0)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(static_cast<std::size_t>(y) * width + x) * channels + c] =
                    static_cast<unsigned char>((7 * x + 31 * y + 53 * c + seed) & 0xFF);
    return pixels;
}
} // namespace picturefiles
