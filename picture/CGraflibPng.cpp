/*
 * Loads a PNG file into the picture's own pixel block and writes that block back out, leaving
 * decoding and encoding to the libpng adapter. Read opens the file, lets read_png decode it,
 * checks the layout of the rows, then takes over the block and sets size and depth from it. A file
 * that cannot be opened ends in an exception, a failed decoding in false with a stored error text.
 * Access line by line is refused, so callers work on whole pictures.
 */
#include "picture/CGraflibPng.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "picture/PnglibInterface.h"
#include "support/GlobalDebug.h"
#include "support/PlatformFiles.h"

bool CGraflibPng::Read(const char* name, SFileReadInfo* /*info*/)
{
    GlobalDebug("CGraflibPng::Read START File=", name, 10);
    ClearReadError();
    errno = 0;
    FILE* file = name != nullptr ? OpenFileUtf8(name, "rb") : nullptr;
    // Saved at once, because the logging below may change errno before strerror gets it.
    const int openError = errno;
    GlobalDebug("  open ok", 10);
    if (file == nullptr)
    {
        FailRead(name == nullptr ? "no file name" : std::strerror(openError != 0 ? openError : ENOENT));
        throw CGraflibException(1, name);
    }

    SPngReadState state;
    read_png(file, 0, &state);
    GlobalDebug("  read_png ok", 10);
    // read_png has closed the file and released everything when it failed.
    if (state.mPng == nullptr || state.mInfo == nullptr)
        return FailRead(state.mError);

    const png_uint_32 width = png_get_image_width(state.mPng, state.mInfo);
    const png_uint_32 height = png_get_image_height(state.mPng, state.mInfo);
    const int channels = png_get_channels(state.mPng, state.mInfo);
    // The length of a row without padding: 100 pixels of 3 channels make 300 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // The transforms promise one byte per sample in the rows read_png prepared;
    // anything else is refused rather than trusted.
    if (png_get_rows(state.mPng, state.mInfo) != state.mRows || state.mPixels == nullptr || width == 0 ||
        height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || channels < 1 || channels > 4 ||
        png_get_bit_depth(state.mPng, state.mInfo) != 8 || png_get_rowbytes(state.mPng, state.mInfo) != rowBytes)
    {
        finish_read(&state);
        return FailRead("PNG: the decoded rows do not hold one byte per sample");
    }

    mWidth = static_cast<std::int32_t>(width);
    mHeight = static_cast<std::int32_t>(height);
    mBits = 8 * channels;
    mData = state.mPixels;
    // mData holds the block from here on, so it is taken out of the state before finish_read runs.
    state.mPixels = nullptr;
    std::stringstream text;
    text << " W=" << mWidth << " H=" << mHeight << " Bits=" << mBits;
    GlobalDebug(text, 10);
    finish_read(&state);
    GlobalDebug("CGraflibPng::Read OK", name, 10);
    return true;
}

// A depth other than 8, 16, 24 or 32 writes nothing and gives 0 as well.
int CGraflibPng::Write(const char* name, CFileIO* /*file*/)
{
    switch (mBits)
    {
    case 8: write_pngGrayscale(name, mWidth, mHeight, mData, 1); break;
    case 16: write_pngGrayscale(name, mWidth, mHeight, mData, 2); break;
    case 24: write_png(name, mWidth, mHeight, mData); break;
    case 32: write_pngRgba(name, mWidth, mHeight, mData); break;
    default: break;
    }
    return 0;
}

// With a PNG as its source, CGraflib::CopyScaled2 stops at this false.
bool CGraflibPng::OpenReadLine(const char* /*name*/)
{
    return false;
}

void CGraflibPng::ReadLine(void* /*row*/) {}

void CGraflibPng::CloseReadLine() {}

bool CGraflibPng::OpenWriteLine(const char* /*name*/)
{
    return false;
}

void CGraflibPng::WriteLine(void* /*row*/) {}

void CGraflibPng::CloseWriteLine() {}
