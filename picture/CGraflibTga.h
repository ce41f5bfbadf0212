#pragma once

#include "picture/CGraflib.h"
#include "support/CFileIO.h"

// TGA pictures: reads types 1, 2, 3 (raw) and 9, 10, 11 (run-length) at 8, 16
// and 24 bits; writes run-length compressed files whole or row by row.
class CGraflibTga : public CGraflib
{
public:
    // NOTE: pictures whose block would exceed this many bytes (64 MiB) are refused.
    enum ETgaLimit
    {
        ETGALIMIT_MAX_BLOCK_BYTES = 1 << 26
    };

    CGraflibTga() = default;
    CGraflibTga(const CGraflibTga&) = delete;
    CGraflibTga& operator=(const CGraflibTga&) = delete;

    // Reads the named file, or with info the picture at info->mFilePos of info->mFile; false on any failure.
    bool Read(const char* name, SFileReadInfo* info) override;
    // Writes the whole picture compressed into file (if given) or a new file; 18 + packet bytes, 0 on failure.
    int Write(const char* name, CFileIO* file) override;
    // Not supported: returns false.
    bool OpenReadLine(const char* name) override;
    // Does nothing.
    void ReadLine(void* row) override;
    // Does nothing.
    void CloseReadLine() override;
    // Opens mLineFile (truncating) and writes header and colour table; false if it cannot.
    bool OpenWriteLine(const char* name) override;
    // Compresses one row of mWidth pixels and appends it to mLineFile.
    void WriteLine(void* row) override;
    // Closes mLineFile.
    void CloseWriteLine() override;

    CFileIO mLineFile;
};
