#pragma once

#include <cstdint>

class CFileIO;

// Where a picture sits inside a larger file that the caller already has open.
struct SFileReadInfo
{
    CFileIO* mFile = nullptr;           // open file, not owned; null: reader opens the name
    std::uint32_t mFilePos = 0;         // offset of the picture's header
    std::int32_t mSize = 0;             // bytes of header, colour table and pixels
    unsigned char* mBuffer = nullptr;   // caller's block for unpacked run-length pixels, or null
};
