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
    png_infop mInfo = nullptr;       // info structure; after a read: size, channels, rows
    unsigned char* mPixels = nullptr; // the decoded block (array new), rows top to bottom
    png_bytep* mRows = nullptr;      // row pointers into mPixels (array new)
    std::string mError;              // after a failed read: which check or libpng message refused the file
};

// Optional progress hook, called with 1 after a whole file was decoded; null unless a user sets it.
extern void (*PngStatusFunction)(int); // NOLINT(readability-identifier-naming): the adapter's public name

// Decodes the whole file into libpng's memory (8 bits per sample), then closes the file.
// On any failure both handles of state are null afterwards and state->mError says why.
void read_png(FILE* file, int signatureBytes, SPngReadState* state);
// Releases both libpng structures of state, the row pointers and any pixels not taken.
void finish_read(SPngReadState* state);
// Writes 8-bit RGB from blue-green-red pixels; 1 on success, 0 on failure.
int write_png(const char* name, int width, int height, void* data);
// Writes grey samples of 8 or 16 bits (bytes 1 or 2, first byte high); 1 on success, 0 on failure.
int write_pngGrayscale(const char* name, int width, int height, void* data, int bytes);
// Writes 8-bit RGBA from red-green-blue-alpha pixels; 1 on success, 0 on failure.
int write_pngRgba(const char* name, int width, int height, void* data);
