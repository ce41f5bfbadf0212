/*
 * MakePng turns a list of sample values into a PNG file of a chosen depth and colour type. It
 * first packs the samples into rows the way PNG stores them, then hands pointers to those rows to
 * libpng, which writes them unchanged. SpecChannels tells how many samples a pixel has, and so how
 * long mSamples must be. A palette and a transparency chunk are added when the spec asks for them.
 */
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

// What a test PNG holds: samples one value each, packed here into the file's depth.
struct SPngSpec
{
    int mWidth;
    int mHeight;
    int mDepth;
    int mColorType;
    // Values are in the file's own range, so at depth 2 they run from 0 to 3. Larger ones would
    // spill into neighbouring samples when packed.
    std::vector<int> mSamples; // width x height x channels values, row by row
    bool mInterlaced = false;
    bool mTransparency = false;
};

inline int SpecChannels(int colorType)
{
    // Grey and palette pictures fall to the default: one sample per pixel, for a palette the
    // index.
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1;
    }
}

// Writes the file with libpng itself, independent of the code under test.
inline bool MakePng(const std::string& name, const SPngSpec& format)
{
    const int channels = SpecChannels(format.mColorType);
    const std::size_t samplesPerRow = std::size_t(format.mWidth * channels);
    // Rounds up to whole bytes: 13 samples of 1 bit need (13 + 7) / 8 = 2 bytes.
    const std::size_t rowBytes = (samplesPerRow * std::size_t(format.mDepth) + 7) / 8;
    std::vector<std::vector<unsigned char>> rows(std::size_t(format.mHeight), std::vector<unsigned char>(rowBytes, 0));
    for (int y = 0; y < format.mHeight; ++y)
        for (std::size_t s = 0; s < samplesPerRow; ++s)
        {
            const int value = format.mSamples[std::size_t(y) * samplesPerRow + s];
            std::vector<unsigned char>& row = rows[std::size_t(y)];
            if (format.mDepth == 16)
            {
                // PNG stores 16-bit samples high byte first.
                row[2 * s] = static_cast<unsigned char>(value >> 8);
                row[2 * s + 1] = static_cast<unsigned char>(value & 0xFF);
            }
            else if (format.mDepth == 8)
                row[s] = static_cast<unsigned char>(value);
            else
            {
                // Small samples fill a byte from its high end. At depth 2, sample 5 starts at bit
                // 10, which is byte 1 with a shift of 8 - 2 - 2 = 4.
                const std::size_t bit = s * std::size_t(format.mDepth);
                const int shift = 8 - format.mDepth - int(bit % 8);
                row[bit / 8] = static_cast<unsigned char>(row[bit / 8] | (value << shift));
            }
        }
    // These point into rows, which must stay alive and unchanged until png_write_png is done.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());

    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error jumps back here. The vectors are built before this point and only plain data
    // follows, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(format.mWidth), png_uint_32(format.mHeight), format.mDepth, format.mColorType,
                 format.mInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (format.mColorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_color palette[256];
        // The three channels differ, so mixed-up channels can be seen: entry 10 is red 10, green
        // 245, blue 5.
        for (int k = 0; k < 256; ++k)
            palette[k] = {png_byte(k), png_byte(255 - k), png_byte(k / 2)};
        // The palette has as many entries as the depth can index, 16 at depth 4.
        png_set_PLTE(png, info, palette, 1 << format.mDepth);
    }
    if (format.mTransparency)
    {
        // For a palette, one alpha value makes entry 0 transparent. For grey or RGB, the zeroed
        // colour names black as the transparent one.
        png_byte alphas[1] = {0};
        png_color_16 grey{};
        if (format.mColorType == PNG_COLOR_TYPE_PALETTE)
            png_set_tRNS(png, info, alphas, 1, nullptr);
        else
            png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose writes out what is still buffered, so a failure at that stage also counts.
    return std::fclose(file) == 0;
}

