#pragma once

#include <cstdio>
#include <string>

#include <png.h>

// The only code that talks to libpng: whole-file reading and writing.

// Shared by CGraflibPng::Read, read_png and finish_read.
// libpng decodes straight into mPixels through mRows; a reader that keeps the
// pixels takes mPixels and sets it to null before finish_read.
struct SPngReadState
{
    png_structp mPng = nullptr;      // read structure, null when none
    png_infop mInfo = nullptr;       // info structure; after a read: size and header fields
    unsigned char* mPixels = nullptr; // the decoded block (array new), rows top to bottom
    png_bytep* mRows = nullptr;      // row pointers into mPixels (array new)
    int mChannels = 0;               // after a read: bytes per pixel in mPixels (1 to 4)
    bool mShownColours = false;      // asked for by the caller: decode colours as shown, not samples as stored
    std::string mError;              // after a failed read: which check or libpng message refused the file
};

// The layout write_pngRows stores: libpng's bit depth and colour type, Adam7 interlacing,
// the colour table of a palette picture and an optional transparency chunk.
struct SPngWriteFormat
{
    int mWidth = 0;
    int mHeight = 0;
    int mDepth = 8;                             // bits per sample: 1, 2, 4, 8 or 16
    int mColorType = PNG_COLOR_TYPE_RGB;
    int mTransforms = PNG_TRANSFORM_IDENTITY;   // e.g. PNG_TRANSFORM_BGR for blue-green-red rows
    bool mInterlaced = false;
    const png_color* mPalette = nullptr;        // palette pictures: the colour table
    int mPaletteSize = 0;
    const png_byte* mPaletteAlpha = nullptr;    // transparency of the first palette entries, or null
    int mPaletteAlphaSize = 0;
    const png_color_16* mTransparent = nullptr; // the one transparent grey or RGB value, or null
};

// Optional progress hook, called with 1 after a whole file was decoded; null unless a user sets it.
extern void (*PngStatusFunction)(int); // NOLINT(readability-identifier-naming): the adapter's public name

// Decodes the whole file into state->mPixels (8 bits per sample), then closes the file.
// As stored: palette files give their indices, a transparency chunk is ignored.
// With state->mShownColours: the palette is applied (grey when every entry is grey) and a
// transparency chunk becomes an alpha channel, so the pixels are the picture as shown.
// On any failure both handles of state are null afterwards and state->mError says why.
void read_png(FILE* file, int signatureBytes, SPngReadState* state);
// Releases both libpng structures of state, the row pointers and any pixels not taken.
void finish_read(SPngReadState* state);
// Writes height rows laid out as format says (packed samples, 16-bit ones high byte
// first); the one place that writes PNG files. 1 on success, 0 on failure.
int write_pngRows(const char* name, const SPngWriteFormat& format, png_bytep* rows);
// Writes 8-bit RGB from blue-green-red pixels; 1 on success, 0 on failure.
int write_png(const char* name, int width, int height, void* data);
// Writes grey samples of 8 or 16 bits (bytes 1 or 2, first byte high); 1 on success, 0 on failure.
int write_pngGrayscale(const char* name, int width, int height, void* data, int bytes);
// Writes 8-bit RGBA from red-green-blue-alpha pixels; 1 on success, 0 on failure.
int write_pngRgba(const char* name, int width, int height, void* data);
