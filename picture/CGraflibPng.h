#pragma once

#include "picture/CGraflib.h"

// What Read makes of a PNG file's pixels.
enum EPngPixels
{
    EPNGPIXELS_STORED, // the samples as the file stores them: palette indices, no transparency chunk
    EPNGPIXELS_SHOWN,  // the picture as shown: palette colours (grey for an all-grey palette), and
                       // a transparency chunk as alpha (grey becomes grey+alpha, RGB becomes RGBA)
};

// PNG pictures, read and written whole through the libpng adapter.
// NOTE: 1, 2, 4 and 16-bit samples come out as 8 bits in either mode (16 keep their high byte).
class CGraflibPng : public CGraflib
{
public:
    // A reader giving the samples as stored unless told otherwise.
    explicit CGraflibPng(EPngPixels pixels = EPNGPIXELS_STORED);
    // Reads the whole file (info is ignored); throws CGraflibException {1, name} if it cannot be opened.
    bool Read(const char* name, SFileReadInfo* info) override;
    // Writes 8 bits grey, 16 bits grey, 24 bits RGB, 32 bits RGBA to name; file is ignored; returns 0.
    int Write(const char* name, CFileIO* file) override;
    // Not supported for PNG: returns false.
    bool OpenReadLine(const char* name) override;
    // Does nothing.
    void ReadLine(void* row) override;
    // Does nothing.
    void CloseReadLine() override;
    // Not supported for PNG: returns false.
    bool OpenWriteLine(const char* name) override;
    // Does nothing.
    void WriteLine(void* row) override;
    // Does nothing.
    void CloseWriteLine() override;

private:
    EPngPixels mPixels;
};
