#pragma once

// One 3-byte pixel; an array of it overlays a 24-bit block directly.
class CPixel24
{
public:
    bool operator==(const CPixel24& other) const
    {
        return mRed == other.mRed && mGreen == other.mGreen && mBlue == other.mBlue;
    }
    bool operator!=(const CPixel24& other) const { return !(*this == other); }

    // Exchanges the first and the third byte.
    void SwapRedBlue()
    {
        const unsigned char first = mRed;
        mRed = mBlue;
        mBlue = first;
    }
    // Stores the three bytes in this order.
    void Set(unsigned char r, unsigned char g, unsigned char b)
    {
        mRed = r;
        mGreen = g;
        mBlue = b;
    }
    // Bits 0-7 into the first byte, 8-15 into the second, 16-23 into the third.
    void Set(unsigned int value)
    {
        mRed = static_cast<unsigned char>(value & 0xFFu);
        mGreen = static_cast<unsigned char>((value >> 8) & 0xFFu);
        mBlue = static_cast<unsigned char>((value >> 16) & 0xFFu);
    }
    // Sum of the three bytes, 0 to 765.
    int Brightness() const { return int(mRed) + int(mGreen) + int(mBlue); }

    unsigned char mRed;
    unsigned char mGreen;
    unsigned char mBlue;
};

static_assert(sizeof(CPixel24) == 3, "CPixel24 must overlay a 24-bit block");
