#pragma once

#include <png.h>

#include <string>
#include <vector>

#include "picture/PnglibInterface.h"

// What a test PNG holds: samples one value each, packed here into the file's depth.
struct SPngSpec
{
    int mWidth;
    int mHeight;
    int mDepth;
    int mColorType;
    std::vector<int> mSamples; // width x height x channels values, row by row
    bool mInterlaced = false;
    bool mTransparency = false;              // palette: entry 0 clear; grey and RGB: the value 0 clear
    bool mGreyPalette = false;               // palette entry k is (k, k, k) instead of (k, 255 - k, k / 2)
    std::vector<unsigned char> mPaletteAlpha{}; // when not empty, the palette's transparency chunk
};

// Colour k of the palette MakePng writes for this format.
inline png_color SpecPaletteColour(const SPngSpec& format, int k)
{
    if (format.mGreyPalette)
        return {png_byte(k), png_byte(k), png_byte(k)};
    return {png_byte(k), png_byte(255 - k), png_byte(k / 2)};
}

inline int SpecChannels(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// Writes the file through the picture library's one PNG writer, which hands the rows
// to libpng unchanged: the samples are packed here, independently of the reader under test.
inline bool MakePng(const std::string& name, const SPngSpec& format)
{
    const int channels = SpecChannels(format.mColorType);
    const std::size_t samplesPerRow = std::size_t(format.mWidth * channels);
    const std::size_t rowBytes = (samplesPerRow * std::size_t(format.mDepth) + 7) / 8;
    std::vector<std::vector<unsigned char>> rows(std::size_t(format.mHeight), std::vector<unsigned char>(rowBytes, 0));
    for (int y = 0; y < format.mHeight; ++y)
        for (std::size_t s = 0; s < samplesPerRow; ++s)
        {
            const int value = format.mSamples[std::size_t(y) * samplesPerRow + s];
            std::vector<unsigned char>& row = rows[std::size_t(y)];
            if (format.mDepth == 16)
            {
                row[2 * s] = static_cast<unsigned char>(value >> 8);
                row[2 * s + 1] = static_cast<unsigned char>(value & 0xFF);
            }
            else if (format.mDepth == 8)
                row[s] = static_cast<unsigned char>(value);
            else
            {
                const std::size_t bit = s * std::size_t(format.mDepth);
                const int shift = 8 - format.mDepth - int(bit % 8);
                row[bit / 8] = static_cast<unsigned char>(row[bit / 8] | (value << shift));
            }
        }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());

    SPngWriteFormat layout;
    layout.mWidth = format.mWidth;
    layout.mHeight = format.mHeight;
    layout.mDepth = format.mDepth;
    layout.mColorType = format.mColorType;
    layout.mInterlaced = format.mInterlaced;
    png_color palette[256];
    for (int k = 0; k < 256; ++k)
        palette[k] = SpecPaletteColour(format, k);
    if (format.mColorType == PNG_COLOR_TYPE_PALETTE)
    {
        layout.mPalette = palette;
        layout.mPaletteSize = 1 << format.mDepth;
    }
    const png_byte alphas[1] = {0};
    const png_color_16 grey{};
    if (!format.mPaletteAlpha.empty() && format.mColorType == PNG_COLOR_TYPE_PALETTE)
    {
        layout.mPaletteAlpha = format.mPaletteAlpha.data();
        layout.mPaletteAlphaSize = int(format.mPaletteAlpha.size());
    }
    else if (format.mTransparency && format.mColorType == PNG_COLOR_TYPE_PALETTE)
    {
        layout.mPaletteAlpha = alphas;
        layout.mPaletteAlphaSize = 1;
    }
    else if (format.mTransparency)
        layout.mTransparent = &grey;
    return write_pngRows(name.c_str(), layout, pointers.data()) == 1;
}

