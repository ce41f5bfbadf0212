#pragma once

#include <png.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

// Test pictures written to real files, independently of the picture library under test.
namespace picturefiles
{
// A temporary directory that is removed with its files at the end of the test.
class CTempDir
{
public:
    CTempDir()
    {
        char pattern[] = "/tmp/quorix-gfx-XXXXXX";
        mPath = mkdtemp(pattern);
    }
    ~CTempDir()
    {
        for (const std::string& f : mFiles)
            std::remove(f.c_str());
        rmdir(mPath.c_str());
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    // The full path of a file in the directory, remembered for removal.
    std::string File(const std::string& name)
    {
        mFiles.push_back(mPath + "/" + name);
        return mFiles.back();
    }

    std::string mPath;
    std::vector<std::string> mFiles;
};

// Writes an 8-bit-per-sample PNG of the given libpng colour type (grey, grey+alpha, RGB, RGBA),
// rows top first; returns false if it cannot.
inline bool WritePng(const std::string& path, int width, int height, int colourType,
                     const std::vector<unsigned char>& pixels)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t rowBytes = pixels.size() / height;
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + y * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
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
