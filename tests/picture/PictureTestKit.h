/*
 * These helpers let a test build a picture in memory, look at its bytes and clean up afterwards.
 * SetPicture gives the object a block from new[] and sets the size fields, Block copies the pixels
 * out by those same fields, and Release frees what is left at the end. The byte helpers feed them:
 * NoiseBytes makes repeatable content, TgaHeader builds a file header, and WriteBinary and
 * ReadBinary move bytes to and from disk.
 */
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture/CGraflib.h"
#include "tests/common/TempDir.h"

inline void WriteBinary(const std::string& name, const std::vector<unsigned char>& bytes)
{
    // Binary mode keeps line-end bytes unchanged on platforms that translate text, and trunc drops
    // whatever an earlier file of that name held.
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> ReadBinary(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Gives a picture object a copy of bytes as its block.
inline void SetPicture(CGraflib& picture, int width, int height, int bits, const std::vector<unsigned char>& bytes)
{
    // The old block goes first, so mData must be null or come from new[]. The palette is left
    // alone.
    delete[] picture.mData;
    // At least one byte is allocated, so mData is not null even when bytes is empty.
    picture.mData = new unsigned char[bytes.size() > 0 ? bytes.size() : 1];
    if (!bytes.empty())
        std::memcpy(picture.mData, bytes.data(), bytes.size());
    picture.mWidth = width;
    picture.mHeight = height;
    picture.mBits = bits;
}

inline std::vector<unsigned char> Block(const CGraflib& picture)
{
    if (picture.mData == nullptr)
        return {};
    // The size follows from the fields, not from the allocation. The division rounds down, so 12
    // bits count as one byte per pixel.
    const std::size_t size = static_cast<std::size_t>(picture.mWidth) * static_cast<std::size_t>(picture.mHeight) *
                             static_cast<std::size_t>(picture.mBits / 8);
    return std::vector<unsigned char>(picture.mData, picture.mData + size);
}

// Frees what a picture holds, as its owner must.
inline void Release(CGraflib& picture)
{
    delete[] picture.mData;
    delete[] picture.mPalette;
    // Null pointers make a second Release harmless.
    picture.mData = nullptr;
    picture.mPalette = nullptr;
}

// An 18-byte header as the format lays it out.
inline std::vector<unsigned char> TgaHeader(int type, int width, int height, int bits, int descriptor, int mapType = 0,
                                            int idLength = 0, int mapFirst = 0, int mapLength = 0, int mapBits = 0)
{
    // Two-byte fields go low byte first: a width of 300 (0x012C) is stored as 0x2C, 0x01.
    const auto byte = [](int value) { return static_cast<unsigned char>(value & 0xFF); };
    return {byte(idLength), byte(mapType), byte(type),
            byte(mapFirst), byte(mapFirst >> 8), byte(mapLength), byte(mapLength >> 8), byte(mapBits),
            0, 0, 0, 0, // origin
            byte(width), byte(width >> 8), byte(height), byte(height >> 8), byte(bits), byte(descriptor)};
}

// Deterministic pseudo-random bytes for test pictures.
inline std::vector<unsigned char> NoiseBytes(std::size_t count, unsigned seed)
{
    std::vector<unsigned char> bytes(count);
    unsigned state = seed * 2654435761u + 1u;
    for (auto& b : bytes)
    {
        // Unsigned arithmetic wraps, so a seed gives the same bytes on each run. The top byte is
        // taken because the low bits of such a generator repeat quickly.
        state = state * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}
