#pragma once

#include <string>

#include "picture/CDataRect.h"
#include "picture/CGraflibException.h"
#include "picture/CPixel24.h"
#include "picture/SFileReadInfo.h"
#include "picture/SScaleParams.h"

class CFileIO;

// The abstract picture: a pixel block plus the file operations each format
// implements and in-place conversions. Free of any display state.
class CGraflib : public CDataRect
{
public:
    // Loads the named file (or the picture inside info's open file); a block held before is not released.
    virtual bool Read(const char* name, SFileReadInfo* info) = 0;
    // Stores the picture into file if given and open, else into a new file of that name.
    virtual int Write(const char* name, CFileIO* file) = 0;
    // Starts reading row by row; false when the format cannot.
    virtual bool OpenReadLine(const char* name) = 0;
    // Reads the next row into row.
    virtual void ReadLine(void* row) = 0;
    // Ends reading row by row.
    virtual void CloseReadLine() = 0;
    // Starts writing row by row with the fields as header.
    virtual bool OpenWriteLine(const char* name) = 0;
    // Writes the next row from row.
    virtual void WriteLine(void* row) = 0;
    // Ends writing row by row.
    virtual void CloseWriteLine() = 0;

    // Releases nothing (the owner frees mData and mPalette); virtual so that
    // deleting a reader through this class is well defined.
    virtual ~CGraflib() = default;

    // A new, empty reader (all picture fields zero) for a file type of CFileIO::GuessFileFormat:
    // EFILETYPE_PNG or EFILETYPE_TGA; null for any other type. The caller deletes it.
    static CGraflib* NewReader(int fileType);
    // The same, for pictures to be shown: a PNG reader applies the palette and the
    // transparency chunk (see EPNGPIXELS_SHOWN); a TGA reader is as above, its colour
    // map in mPalette for WidenToTrueColour.
    static CGraflib* NewShownReader(int fileType);

    // Why the latest Read failed, in words: the check that refused the file, or the
    // system's error for a file that cannot be opened. Empty after a good read.
    const std::string& GetReadError() const;

    // Does nothing.
    void ShowInfo();
    // Writes the code's text, " File=", the exception's text and a line end to standard output.
    void ShowError(CGraflibException e);

    // Turns the picture upside down.
    void Yflip();
    // Exchanges byte 0 and byte 2 of every 3-byte pixel.
    void SwapRedBlue();
    // Exchanges the bytes of each 16-bit pixel; reports other depths on standard output.
    void SwapWords();
    // Exchanges the bytes of count 16-bit words at data.
    void SwapWords(void* data, int count);
    // Subtracts 0x8000 modulo 65536 from every 16-bit word of the block.
    void ShiftWordsSigned();
    // Adds 0x8000 modulo 65536 to every 16-bit word: undoes ShiftWordsSigned.
    void ShiftWordsUnsigned();
    // 24 bits: three new planes of mWidth x mHeight bytes (the caller's); other depths: nothing.
    void SplitBitplanes(char** first, char** second, char** third);
    // 24 bits: replaces the block by the interleaved planes; other depths: nothing.
    void JoinBitplanes(char* first, char* second, char* third);
    // 24-bit picture plus an 8-bit alpha picture of the same size: becomes 32 bits.
    bool InterleaveAlpha(CGraflib* alpha);
    // Quarter turn counter-clockwise as seen on screen; width and height exchange.
    void Rotate90();

    // Widens an 8- or 16-bit picture of the given file type (EFILETYPE_PNG or _TGA) to
    // 24 or 32 bits: grey or colour-table indices to RGB, PNG grey+alpha to RGBA, TGA
    // 5-5-5 words to RGB. 24 and 32 bits stay; false (unchanged) for any other depth.
    bool WidenToTrueColour(int fileType);
    // True when any of the first mWidth x mHeight bytes of the block is not 0.
    bool HasNonZeroByte() const;
    // A picture read into a caller's buffer (the same address as buffer) gets a block of
    // its own, so that conversions and the owner's release never free the caller's memory.
    void CopyBlockIfAt(const unsigned char* buffer);
    // Frees mData and mPalette and sets both to null.
    void FreeBlocks();
    // Joins count pixels with count alpha bytes. bits 24: a new block of 4-byte pixels
    // (the source's third, second and first byte, then alpha) is returned and pixels is
    // freed; other depths: alpha goes into the fourth byte of the 4-byte pixels in place
    // and null is returned. alpha is freed in both cases.
    static unsigned char* JoinAlpha(unsigned char* pixels, int bits, unsigned char* alpha, int count);

    // Averages 2x2 blocks of one channel of two rows (rowOffset bytes apart) into out.
    void DownScaleLine2(void* rows, void* out, int pixels, int rowOffset, int channel);
    // The same for every channel, pixels = mWidth.
    void DownScaleLine2(void* rows, void* out, int rowOffset);
    // Averages 4x4 blocks of one channel of four 24-bit rows into out.
    void DownScaleLine4(void* rows, void* out, int pixels, int rowOffset, int channel);
    // The same for the three channels, pixels = mWidth.
    void DownScaleLine4(void* rows, void* out, int rowOffset);
    // Streams a half-size copy of the source file into the target file; false if either side cannot open.
    bool CopyScaled2(CGraflib* target, const char* sourceName, const char* targetName);
    // Shrinks the picture in place with a box filter; returns the new block, null on failure.
    unsigned char* DownScaleFix2(int newWidth, int newHeight);
    // Halves a picture of at least 2 x 2 pixels in both directions, row pair by row pair
    // with DownScaleLine2; an odd last row or column is dropped. false (unchanged) otherwise.
    bool HalveInPlace();

    // One-channel box filter of the whole picture into destination.
    template <int N, class TAcc, class TPixel>
    void DownScalePicture(TPixel* destination, int newWidth, int newHeight);
    // One multi-channel destination pixel (x, y), stored at params->mDest.
    template <int N, class TAcc, class TPixel>
    void GetScaledPicturePixel(SScaleParams<N, TPixel>* params, int x, int y);

protected:
    // Readers call these: Read starts with a clear record and a failure says why.
    void ClearReadError();
    // Records why; returns false so that a reader can return it directly.
    bool FailRead(const std::string& why);

private:
    std::string mReadError;
};
