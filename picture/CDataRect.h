#pragma once

#include <cstdint>

// One uncompressed picture block with its size. Rows run top to bottom, pixels
// left to right, no gap between rows. NOTE: no destructor on purpose; the owner
// releases mData and mPalette with array delete.
class CDataRect
{
public:
    unsigned char* mData = nullptr;    // pixel block (array new), null while empty
    unsigned char* mPalette = nullptr; // 256 entries blue, green, red (768 bytes) or null
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mBits = 0; // 8, 16, 24 or 32
};
