/*
 * Converts an uncompressed picture block in memory: flips, byte swaps, a quarter turn, widening to
 * 24 or 32 bits, and splitting or joining planes and alpha. Most conversions take their length
 * from sPixelCount, which is 0 for a null block or a size that is not positive. Those that change
 * the pixel layout fill a new array, free the old mData and then update the depth or size, so a
 * pointer taken from mData earlier no longer holds. Because they free mData with array delete, a
 * picture sitting in a caller's buffer has to go through CopyBlockIfAt first.
 */
#include "picture/CGraflib.h"

#include <cstddef>
#include <cstring>
#include <iostream>
#include <utility>

#include "support/CFileIO.h"

// Pixel count and bytes per pixel of the current fields; 0 when a field is unusable,
// so that every conversion below does nothing on an empty or inconsistent picture.
static std::size_t sPixelCount(const CDataRect& rect)
{
    if (rect.mData == nullptr || rect.mWidth <= 0 || rect.mHeight <= 0)
        return 0;
    // Both sides are widened before multiplying, because a product such as 50000 x 50000 does not
    // fit in an int.
    return static_cast<std::size_t>(rect.mWidth) * static_cast<std::size_t>(rect.mHeight);
}

const std::string& CGraflib::GetReadError() const
{
    return mReadError;
}

void CGraflib::ClearReadError()
{
    mReadError.clear();
}

bool CGraflib::FailRead(const std::string& why)
{
    mReadError = why;
    return false;
}

void CGraflib::ShowInfo() {}

void CGraflib::ShowError(CGraflibException e)
{
    static const char* const sTexts[] = {"UNKNOWN ERROR", "OPENREAD ERROR", "OPENWRITE ERROR"};
    // Codes outside the table are shown as unknown rather than indexing past it.
    const int index = (e.mCode >= 0 && e.mCode <= 2) ? e.mCode : 0;
    // A null text is replaced by an empty one, since streaming a null char pointer is undefined.
    std::cout << sTexts[index] << " File=" << (e.mText != nullptr ? e.mText : "") << std::endl;
}

void CGraflib::Yflip()
{
    if (sPixelCount(*this) == 0 || mBits <= 0)
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(mBits) * static_cast<std::size_t>(mWidth) / 8;
    unsigned char* row = new unsigned char[rowBytes];
    // With 5 rows i runs over 1 and 0, exchanging rows 1 and 3, then 0 and 4; the middle row
    // stays. A single row gives no pass.
    for (int i = mHeight / 2 - 1; i >= 0; --i)
    {
        unsigned char* upper = mData + static_cast<std::size_t>(i) * rowBytes;
        unsigned char* lower = mData + static_cast<std::size_t>(mHeight - 1 - i) * rowBytes;
        std::memcpy(row, upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, row, rowBytes);
    }
    delete[] row;
}

void CGraflib::SwapRedBlue()
{
    // mBits is not consulted: the walk takes three bytes per pixel, so the picture must be 24 bits
    // deep.
    const std::size_t count = sPixelCount(*this);
    unsigned char* pixel = mData;
    for (std::size_t k = 0; k < count; ++k, pixel += 3)
        std::swap(pixel[0], pixel[2]);
}

void CGraflib::SwapWords()
{
    if (mBits != 16)
    {
        std::cout << "*****  CGraflib::SwapWords Error: mBits=" << mBits << std::endl;
        return;
    }
    const std::size_t count = sPixelCount(*this);
    unsigned char* word = mData;
    for (std::size_t k = 0; k < count; ++k, word += 2)
        std::swap(word[0], word[1]);
}

void CGraflib::SwapWords(void* data, int count)
{
    // count is in words, not bytes; zero or less changes nothing.
    unsigned char* word = static_cast<unsigned char*>(data);
    for (int k = 0; k < count; ++k, word += 2)
        std::swap(word[0], word[1]);
}

// Flipping the top bit is the same as adding or subtracting 0x8000 modulo 65536;
// it works on the bytes of the block, whose word order is the file's.
static void sFlipWordSign(CDataRect& rect)
{
    // A negative depth would turn into a huge size_t in the product below.
    if (rect.mBits <= 0)
        return;
    const std::size_t bytes = sPixelCount(rect) * static_cast<std::size_t>(rect.mBits) / 8;
    std::uint16_t word = 0;
    // Written as k + 1 < bytes so that an empty block does not wrap below zero and an odd last
    // byte is left alone.
    for (std::size_t k = 0; k + 1 < bytes; k += 2)
    {
        std::memcpy(&word, rect.mData + k, 2);
        // 0x0001 becomes 0x8001 and a second pass restores it, which is why the signed and
        // unsigned shifts can share this function. The word is in the machine's own order, so on a
        // little-endian machine the second byte of each pair changes.
        word = static_cast<std::uint16_t>(word ^ 0x8000u);
        std::memcpy(rect.mData + k, &word, 2);
    }
}

void CGraflib::ShiftWordsSigned()
{
    sFlipWordSign(*this);
}

void CGraflib::ShiftWordsUnsigned()
{
    sFlipWordSign(*this);
}

void CGraflib::SplitBitplanes(char** first, char** second, char** third)
{
    // At another depth the three output pointers are not written, so the caller must set them
    // beforehand to tell the cases apart.
    if (mBits != 24)
        return;
    const std::size_t count = sPixelCount(*this);
    char* planes[3] = {new char[count], new char[count], new char[count]};
    const unsigned char* pixel = mData;
    for (std::size_t k = 0; k < count; ++k, pixel += 3)
    {
        planes[0][k] = static_cast<char>(pixel[0]);
        planes[1][k] = static_cast<char>(pixel[1]);
        planes[2][k] = static_cast<char>(pixel[2]);
    }
    *first = planes[0];
    *second = planes[1];
    *third = planes[2];
}

void CGraflib::JoinBitplanes(char* first, char* second, char* third)
{
    if (mBits != 24 || first == nullptr || second == nullptr || third == nullptr)
        return;
    // Worked out from the sizes instead of sPixelCount because mData may still be null: this call
    // can give a picture its first block.
    const std::size_t count = static_cast<std::size_t>(mWidth > 0 ? mWidth : 0) *
                              static_cast<std::size_t>(mHeight > 0 ? mHeight : 0);
    unsigned char* block = new unsigned char[count * 3];
    unsigned char* pixel = block;
    for (std::size_t k = 0; k < count; ++k, pixel += 3)
    {
        pixel[0] = static_cast<unsigned char>(first[k]);
        pixel[1] = static_cast<unsigned char>(second[k]);
        pixel[2] = static_cast<unsigned char>(third[k]);
    }
    delete[] mData;
    mData = block;
}

bool CGraflib::InterleaveAlpha(CGraflib* alpha)
{
    // Everything is checked before the first change, so false leaves both pictures as they were.
    // The alpha picture is only read and stays with its owner.
    if (alpha == nullptr || mBits != 24 || alpha->mBits != 8 || alpha->mWidth != mWidth ||
        alpha->mHeight != mHeight || sPixelCount(*this) == 0 || alpha->mData == nullptr)
        return false;
    const std::size_t count = sPixelCount(*this);
    unsigned char* block = new unsigned char[count * 4];
    const unsigned char* source = mData;
    unsigned char* target = block;
    for (std::size_t k = 0; k < count; ++k, source += 3, target += 4)
    {
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
        target[3] = alpha->mData[k];
    }
    delete[] mData;
    mData = block;
    mBits = 32;
    return true;
}

void CGraflib::Rotate90()
{
    // Pixels are moved as whole bytes, so only these depths can be turned.
    if (mBits != 8 && mBits != 16 && mBits != 24 && mBits != 32)
        return;
    const std::size_t count = sPixelCount(*this);
    if (count == 0)
        return;
    const std::size_t pixelBytes = static_cast<std::size_t>(mBits) / 8;
    const std::size_t oldWidth = static_cast<std::size_t>(mWidth);
    const std::size_t oldHeight = static_cast<std::size_t>(mHeight);
    unsigned char* block = new unsigned char[count * pixelBytes];
    // New row j, column i = old row i, column W - 1 - j.
    for (std::size_t j = 0; j < oldWidth; ++j)
    {
        unsigned char* target = block + j * oldHeight * pixelBytes;
        // Starts at the top of an old column, the rightmost for j = 0, and steps down one old row
        // per pixel. In a picture 3 wide and 2 high, old row 0, column 2 lands at row 0, column 0,
        // and old row 1, column 2 next to it.
        const unsigned char* source = mData + (oldWidth - 1 - j) * pixelBytes;
        for (std::size_t i = 0; i < oldHeight; ++i)
        {
            std::memcpy(target, source, pixelBytes);
            target += pixelBytes;
            source += oldWidth * pixelBytes;
        }
    }
    delete[] mData;
    mData = block;
    std::swap(mWidth, mHeight);
}

// An 8-bit picture as RGB: grey, or the colour table's entry (blue, green, red) when there is one.
static unsigned char* sWidenBytes(const CDataRect& rect, std::size_t count)
{
    unsigned char* out = new unsigned char[count * 3];
    for (std::size_t i = 0; i < count; ++i)
    {
        unsigned char* pixel = out + 3 * i;
        if (rect.mPalette != nullptr)
        {
            // An index is at most 255, so the three bytes read stay within a 768-byte table.
            const unsigned char* entry = rect.mPalette + 3 * static_cast<std::size_t>(rect.mData[i]);
            pixel[0] = entry[2];
            pixel[1] = entry[1];
            pixel[2] = entry[0];
        }
        else
        {
            pixel[0] = pixel[1] = pixel[2] = rect.mData[i];
        }
    }
    return out;
}

// PNG grey+alpha byte pairs as RGBA.
static unsigned char* sWidenGreyAlpha(const unsigned char* source, std::size_t count)
{
    unsigned char* out = new unsigned char[count * 4];
    for (std::size_t i = 0; i < count; ++i)
    {
        out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = source[2 * i];
        out[4 * i + 3] = source[2 * i + 1];
    }
    return out;
}

// TGA little-endian words A RRRRR GGGGG BBBBB as RGB; five bits widen to eight by repeating the top bits.
static unsigned char* sWiden555(const unsigned char* source, std::size_t count)
{
    unsigned char* out = new unsigned char[count * 3];
    for (std::size_t i = 0; i < count; ++i)
    {
        // Built from single bytes, low one first, so the result does not depend on the machine's
        // byte order.
        const unsigned word = static_cast<unsigned>(source[2 * i]) | (static_cast<unsigned>(source[2 * i + 1]) << 8);
        // The masks drop bit 15, so A has no effect on the result.
        const unsigned channels[3] = {(word >> 10) & 31u, (word >> 5) & 31u, word & 31u};
        // 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132; a bare shift would leave full
        // brightness at 248.
        for (int c = 0; c < 3; ++c)
            out[3 * i + c] = static_cast<unsigned char>((channels[c] << 3) | (channels[c] >> 2));
    }
    return out;
}

bool CGraflib::WidenToTrueColour(int fileType)
{
    if (mBits == 24 || mBits == 32)
        return true;
    const std::size_t count = sPixelCount(*this);
    if ((mBits != 8 && mBits != 16) || count == 0)
        return false;
    unsigned char* out = nullptr;
    int bits = 24;
    // The palette decides how 8 bits widen, and fileType matters only for 16: a type other than
    // PNG is read as 5-5-5 words. mPalette is not freed here and remains the owner's to release.
    if (mBits == 8)
        out = sWidenBytes(*this, count);
    else if (fileType == EFILETYPE_PNG)
    {
        out = sWidenGreyAlpha(mData, count);
        bits = 32;
    }
    else
        out = sWiden555(mData, count);
    delete[] mData;
    mData = out;
    mBits = bits;
    return true;
}

bool CGraflib::HasNonZeroByte() const
{
    // Counts pixels, not bytes: an 8-bit picture is covered whole, a deeper one only in its first
    // part. An empty picture gives false.
    const std::size_t count = sPixelCount(*this);
    for (std::size_t i = 0; i < count; ++i)
        if (mData[i] != 0)
            return true;
    return false;
}

void CGraflib::CopyBlockIfAt(const unsigned char* buffer)
{
    if (buffer == nullptr || mData != buffer || mBits <= 0)
        return;
    const std::size_t bytes = sPixelCount(*this) * static_cast<std::size_t>(mBits / 8);
    // At least one byte is allocated, so even with an empty size mData leaves the caller's buffer.
    unsigned char* own = new unsigned char[bytes > 0 ? bytes : 1];
    std::memcpy(own, mData, bytes);
    // The old address is dropped without delete because it belongs to the caller.
    mData = own;
}

void CGraflib::FreeBlocks()
{
    delete[] mData;
    delete[] mPalette;
    // The nulls make a second call harmless and bring sPixelCount to 0, although the size fields
    // keep their values.
    mData = nullptr;
    mPalette = nullptr;
}

unsigned char* CGraflib::JoinAlpha(unsigned char* pixels, int bits, unsigned char* alpha, int count)
{
    unsigned char* result = nullptr;
    if (bits == 24)
    {
        // A negative count is taken as 0; pixels is still freed and a new, empty block returned.
        result = new unsigned char[static_cast<std::size_t>(count > 0 ? count : 0) * 4];
        for (int i = 0; i < count; ++i)
        {
            // Source bytes 10, 20, 30 with alpha 40 become 30, 20, 10, 40.
            result[4 * i] = pixels[3 * i + 2];
            result[4 * i + 1] = pixels[3 * i + 1];
            result[4 * i + 2] = pixels[3 * i];
            result[4 * i + 3] = alpha[i];
        }
        delete[] pixels;
    }
    else
    {
        // Null is returned on this path, which means that pixels is still valid and still the
        // caller's; it must already hold four bytes per pixel.
        for (int i = 0; i < count; ++i)
            pixels[4 * i + 3] = alpha[i];
    }
    delete[] alpha;
    return result;
}
