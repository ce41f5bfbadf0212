#pragma once

#include "picture/CGraflib.h"

// PNG pictures, read and written whole through the libpng adapter.
class CGraflibPng : public CGraflib
{
public:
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
};
