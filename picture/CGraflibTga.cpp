/*
 * Reads and writes TGA pictures, with run-length packets as the packed form. Read finds the file
 * and its true extent, then sReadPicture checks the header, loads an optional colour table and
 * brings the pixels into mData, top row first. Writing goes the other way: sBuildHeader judges the
 * picture's fields, sWriteHead puts out header and palette, and a shared compressor packs the
 * rows. Whole pictures go through Write; row by row the order is OpenWriteLine, WriteLine for each
 * row, CloseWriteLine.
 */
#include "picture/CGraflibTga.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "picture/CTgaKompressor.h"

static constexpr int sHeaderBytes = 18;
// 256 entries of three bytes. A palette block has this size whatever the length of the file's
// table.
static constexpr int sPaletteBytes = 768;

// The system's words for the error of the open that just failed.
static std::string sOpenError(int error)
{
    // A failed open may leave errno at 0, whose text would not describe a failure, so ENOENT
    // stands in.
    return std::strerror(error != 0 ? error : ENOENT);
}

// Low byte first, whatever the machine's own order: the bytes 0x80 0x02 give 640.
static int sLittle16(const unsigned char* bytes)
{
    return int(bytes[0]) | (int(bytes[1]) << 8);
}

// Bits above the sixteenth are lost, which is why sBuildHeader refuses sizes over 0xFFFF
// beforehand.
static void sPutLittle16(unsigned char* bytes, int value)
{
    bytes[0] = static_cast<unsigned char>(value & 0xFF);
    bytes[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// The 15/16-bit colour table entry A RRRRR GGGGG BBBBB as blue, green, red bytes.
static void sExpand555(const unsigned char* entry, unsigned char* bgr)
{
    const int value = sLittle16(entry);
    const int channels[3] = {value & 0x1F, (value >> 5) & 0x1F, (value >> 10) & 0x1F};
    // Repeating the top bits in the low ones stretches 0..31 over the whole of 0..255: 31 becomes
    // 248 | 7 = 255 and 16 becomes 128 | 4 = 132. The top bit of the entry is ignored.
    for (int c = 0; c < 3; ++c)
        bgr[c] = static_cast<unsigned char>((channels[c] << 3) | (channels[c] >> 2));
}

// Unpacks run-length packets of pixelBytes-byte pixels from source into out until
// pixels are decoded or the source is used up; never reads or writes past either
// block. Returns the number of pixels decoded.
static std::size_t sDecodePackets(const unsigned char* source, std::size_t sourceBytes, unsigned char* out,
                                  std::size_t pixels, std::size_t pixelBytes)
{
    std::size_t done = 0;
    std::size_t at = 0;
    while (done < pixels && at < sourceBytes)
    {
        const unsigned header = source[at++];
        // The low seven bits hold the count less one, the high bit tells a repeated pixel from
        // literal ones. 0x82 repeats the next pixel 3 times, while 0x02 is followed by 3 separate
        // pixels.
        std::size_t count = (header & 0x7Fu) + 1;
        if (count > pixels - done)
            count = pixels - done; // a packet past the end of the picture is cut there
        unsigned char* target = out + done * pixelBytes;
        if ((header & 0x80u) != 0)
        {
            // Without a complete pixel to repeat, decoding ends and the caller learns the
            // shortfall from the returned count.
            if (sourceBytes - at < pixelBytes)
                break;
            const unsigned char* value = source + at;
            at += pixelBytes;
            if (pixelBytes == 1)
                std::memset(target, value[0], count);
            else if (pixelBytes == 3)
            {
                for (std::size_t k = 0; k < count; ++k, target += 3)
                {
                    target[0] = value[0];
                    target[1] = value[1];
                    target[2] = value[2];
                }
            }
            else
            {
                for (std::size_t k = 0; k < count; ++k, target += pixelBytes)
                    std::memcpy(target, value, pixelBytes);
            }
            done += count;
        }
        else
        {
            // Counts whole pixels only, so a pixel cut off by the end of the source is not copied.
            const std::size_t available = (sourceBytes - at) / pixelBytes;
            const std::size_t taken = count < available ? count : available;
            std::memcpy(target, source + at, taken * pixelBytes);
            // Advances by the full packet even when it was cut. This can pass the end of the
            // source only if the picture is full or the packet fell short, and both end the loop
            // before at is used again.
            at += ((header & 0x7Fu) + 1) * pixelBytes;
            done += taken;
            if (taken < count)
                break;
        }
    }
    return done;
}

// Fills a colour table from the file's entries: entries with an index beyond 255
// are dropped, missing ones stay black. false for entry sizes we cannot convert.
static bool sBuildPalette(const unsigned char* table, int first, int length, int entryBits, unsigned char* palette)
{
    // Rounds up to whole bytes, so 15-bit entries take two bytes like 16-bit ones.
    const int entryBytes = (entryBits + 7) / 8;
    if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
        return false;
    std::memset(palette, 0, sPaletteBytes);
    for (int i = 0; i < length; ++i)
    {
        const int index = first + i;
        // The table may start at any index. With first = 250 and 10 entries, the first six fill
        // 250 to 255 and the other four are dropped.
        if (index >= 256)
            break;
        const unsigned char* entry = table + static_cast<std::size_t>(i) * entryBytes;
        unsigned char* target = palette + 3 * index;
        if (entryBytes == 2)
            sExpand555(entry, target);
        else
            std::memcpy(target, entry, 3); // blue, green, red; a 32-bit entry's alpha is dropped
    }
    return true;
}

// Reads a picture of byteCount bytes from file's current position; false with *why set.
static bool sReadPicture(CGraflibTga* picture, CFileIO* file, std::int64_t byteCount, unsigned char* callerBuffer,
                         std::string* why)
{
    // The text in why is set ahead of each test, so that a plain return false already carries its
    // reason. A new check has to set its own text first.
    unsigned char header[sHeaderBytes];
    *why = "TGA: " + std::to_string(byteCount) + " bytes cannot hold the 18-byte header";
    if (byteCount < sHeaderBytes)
        return false;
    std::memset(header, 0, sizeof(header));
    file->ReadBytes(header, sHeaderBytes);
    *why = "TGA: the file ends inside the 18-byte header";
    if (file->IsEof())
        return false;

    // Size and depth go straight into the picture, so a refused file can leave these fields
    // changed although mData was not replaced.
    const int idLength = header[0];
    const int mapType = header[1];
    const int imageType = header[2];
    const int mapFirst = sLittle16(header + 3);
    const int mapLength = sLittle16(header + 5);
    const int mapEntryBits = header[7];
    // Width and height are unsigned 16-bit fields in the format.
    picture->mWidth = sLittle16(header + 12);
    picture->mHeight = sLittle16(header + 14);
    picture->mBits = header[16];
    const int descriptor = header[17];

    const std::string size = std::to_string(picture->mWidth) + " x " + std::to_string(picture->mHeight);
    *why = "TGA: image type " + std::to_string(imageType) + " is not one of 1, 2, 3, 9, 10, 11";
    if (imageType != 1 && imageType != 2 && imageType != 3 && imageType != 9 && imageType != 10 && imageType != 11)
        return false;
    // Types 9 to 11 are the packed forms of 1 to 3, so type 10 has base type 2. Eight bits go with
    // types 1 and 3, while 16 and 24 bits go with type 2.
    const bool packed = imageType >= 9;
    const int baseType = packed ? imageType - 8 : imageType;
    const int bits = picture->mBits;
    const bool accepted = (bits == 8 && baseType != 2) || ((bits == 16 || bits == 24) && baseType == 2);
    *why = "TGA: " + std::to_string(bits) + " bits per pixel with image type " + std::to_string(imageType) +
           " are not read";
    if (!accepted)
        return false;
    *why = "TGA: the header gives a picture of " + size + " pixels";
    if (picture->mWidth <= 0 || picture->mHeight <= 0)
        return false;

    const std::size_t pixelBytes = static_cast<std::size_t>(bits) / 8;
    const std::size_t pixels = static_cast<std::size_t>(picture->mWidth) * static_cast<std::size_t>(picture->mHeight);
    const std::size_t blockBytes = pixels * pixelBytes;
    *why = "TGA: a picture of " + size + " pixels is larger than this reader holds";
    // Tested before any pixel memory is allocated, because the header alone can claim a huge
    // picture.
    if (blockBytes > CGraflibTga::ETGALIMIT_MAX_BLOCK_BYTES)
        return false;

    // Counts the bytes not yet consumed; each part of the file is checked against it before being
    // read.
    std::int64_t left = byteCount - sHeaderBytes;
    // The image ID field sits between header and colour table.
    *why = "TGA: the file ends inside the image ID field";
    if (idLength > left)
        return false;
    file->SkipBytes(idLength);
    left -= idLength;

    unsigned char* palette = nullptr;
    // The table is read for 16 and 24-bit pictures too, because the pixels start behind it, but it
    // becomes a palette for 8 bits alone.
    if (mapType == 1)
    {
        const std::int64_t tableBytes = std::int64_t(mapLength) * ((mapEntryBits + 7) / 8);
        *why = "TGA: the file ends inside the colour table";
        if (tableBytes > left)
            return false;
        // The extra byte keeps the block non-empty for a table of length 0. The size fits the int
        // below: at most 65535 entries of 32 bytes.
        unsigned char* table = new unsigned char[static_cast<std::size_t>(tableBytes) + 1];
        file->ReadBytes(table, static_cast<int>(tableBytes));
        left -= tableBytes;
        if (file->IsEof() && tableBytes > 0)
        {
            delete[] table;
            return false;
        }
        if (bits == 8)
        {
            // Until it is handed to the picture near the end, this block belongs to the function,
            // and each failure return from here on has to delete it.
            palette = new unsigned char[sPaletteBytes];
            if (!sBuildPalette(table, mapFirst, mapLength, mapEntryBits, palette))
            {
                *why = "TGA: colour table entries of " + std::to_string(mapEntryBits) + " bits are not read";
                delete[] table;
                delete[] palette;
                return false;
            }
        }
        delete[] table;
    }

    unsigned char* block = nullptr;
    if (!packed)
    {
        // A file short of pixel data still gives a whole block; the missing part is black.
        block = new unsigned char[blockBytes];
        const std::size_t wanted = static_cast<std::size_t>(left) < blockBytes ? static_cast<std::size_t>(left)
                                                                                : blockBytes;
        // Just the tail beyond the available bytes is cleared; the read below is meant to fill the
        // rest.
        std::memset(block + wanted, 0, blockBytes - wanted);
        file->ReadBytes(block, static_cast<int>(wanted));
    }
    else
    {
        // Every packet of 1 + pixelBytes bytes gives at most 128 pixels: a header
        // claiming more than its bytes could ever fill is not this picture.
        const std::size_t maxPixels = (static_cast<std::size_t>(left) / (1 + pixelBytes) + 1) * 128;
        // With 40 bytes left and 3 bytes per pixel, at most (40 / 4 + 1) * 128 = 1408 pixels are
        // believed. The check comes before the pixel block is allocated.
        if (pixels > maxPixels)
        {
            *why = "TGA: the file ends early (" + std::to_string(left) + " bytes of packets cannot give " + size +
                   " pixels)";
            delete[] palette;
            return false;
        }
        // Packed data can at most double the raw size (plus one header byte per
        // pixel for 8 bits); more bytes than that cannot belong to the picture.
        const std::int64_t useful = static_cast<std::int64_t>(blockBytes + pixels);
        // For 100 pixels of 8 bits the limit is 100 + 100 = 200 bytes, however much data follows
        // the picture.
        const std::size_t packedBytes = static_cast<std::size_t>(left < useful ? left : useful);
        // Zeroed, so that bytes a short read did not deliver decode as literal packets of one
        // black pixel.
        unsigned char* packets = new unsigned char[packedBytes + 1]();
        file->ReadBytes(packets, static_cast<int>(packedBytes));
        // A caller's buffer must hold width * height * pixelBytes bytes. It is used for packed
        // pictures alone; uncompressed ones get a new block, so callers should take the pixels
        // from mData.
        block = callerBuffer != nullptr ? callerBuffer : new unsigned char[blockBytes];
        const std::size_t done = sDecodePackets(packets, packedBytes, block, pixels, pixelBytes);
        // Pixels the packets did not supply become black, as in the uncompressed case.
        std::memset(block + done * pixelBytes, 0, blockBytes - done * pixelBytes);
        delete[] packets;
    }

    // Assigned before the two adjustments below, which work on the picture's own fields.
    picture->mData = block;
    if (palette != nullptr)
        picture->mPalette = palette;
    if (bits == 24)
        picture->SwapRedBlue();
    // With both origin bits clear the rows are stored bottom to top and need turning. Files from
    // sBuildHeader carry 0x20 and keep their order.
    if ((descriptor & 0x30) == 0)
        picture->Yflip();
    why->clear();
    return true;
}

// Without info the whole file called name is read. With info the picture may lie inside a larger
// file, at mFilePos and mSize bytes long, and name matters only if mFile is null. Failures return
// false with the reason stored through FailRead.
bool CGraflibTga::Read(const char* name, SFileReadInfo* info)
{
    ClearReadError();
    CFileIO own;
    CFileIO* file = nullptr;
    bool opened = false;
    std::int64_t byteCount = 0;
    std::int64_t start = 0;
    unsigned char* callerBuffer = nullptr;
    if (info != nullptr)
    {
        file = info->mFile;
        if (file == nullptr)
        {
            if (name == nullptr)
                return FailRead("no file name");
            errno = 0;
            if (!own.OpenFileRead(name, std::ios::binary))
                return FailRead(sOpenError(errno));
            file = &own;
            opened = true;
        }
        byteCount = info->mSize;
        start = info->mFilePos;
        callerBuffer = info->mBuffer;
    }
    else
    {
        bool ok = false;
        if (name == nullptr)
            return FailRead("no file name");
        errno = 0;
        byteCount = own.GetFileSize(name, &ok);
        if (!ok)
            return FailRead(sOpenError(errno));
        errno = 0;
        if (!own.OpenFileRead(name, std::ios::binary))
            return FailRead(sOpenError(errno));
        file = &own;
        opened = true;
    }

    // Trust the stated size only as far as the file really reaches.
    bool success = false;
    std::string why = "TGA: the picture's position lies outside the file";
    file->Clear();
    file->SetReadPos2(0, std::ios::end);
    const std::int64_t end = file->GetReadPos();
    // SetReadPos takes an int, hence the limit on start ahead of the cast.
    if (start <= INT_MAX && end >= start && file->SetReadPos(static_cast<int>(start)))
    {
        // A stated size of 500 at position 900 of a 1000-byte file is cut to 100.
        if (byteCount > end - start)
            byteCount = end - start;
        success = sReadPicture(this, file, byteCount, callerBuffer, &why);
    }
    // A file passed in by the caller stays open, with its read position moved.
    if (opened)
        file->CloseFile();
    return success ? true : FailRead(why);
}

// Header bytes for the current fields; false if the fields cannot be written.
static bool sBuildHeader(const CGraflibTga& picture, unsigned char* header)
{
    if ((picture.mBits != 8 && picture.mBits != 16 && picture.mBits != 24) || picture.mWidth <= 0 ||
        picture.mHeight <= 0 || picture.mWidth > 0xFFFF || picture.mHeight > 0xFFFF)
        return false;
    // An 8-bit picture becomes type 9 when it has a palette and type 11 otherwise; 16 and 24 bits
    // become type 10. All three are packed types, so the pixels must go through a compressor.
    const bool palette = picture.mBits == 8 && picture.mPalette != nullptr;
    std::memset(header, 0, sHeaderBytes);
    header[1] = palette ? 1 : 0;
    header[2] = static_cast<unsigned char>(picture.mBits == 8 ? (palette ? 9 : 11) : 10);
    sPutLittle16(header + 5, palette ? 256 : 0);
    header[7] = palette ? 24 : 0;
    sPutLittle16(header + 12, picture.mWidth);
    sPutLittle16(header + 14, picture.mHeight);
    header[16] = static_cast<unsigned char>(picture.mBits);
    // Marks the top row as first, matching the order in which rows are taken from mData.
    header[17] = 0x20;
    return true;
}

// Gives the compressor for the pixel size, or nullptr for other depths. The objects are static and
// shared by all pictures, so callers must not delete them.
static CTgaKompbase* sCompressorFor(int bits)
{
    static CTgaKompressor<unsigned char> sBytes;
    static CTgaKompressor<unsigned short> sWords;
    static CTgaKompressor<CPixel24> sTriples;
    switch (bits)
    {
    case 8: return &sBytes;
    case 16: return &sWords;
    case 24: return &sTriples;
    default: return nullptr;
    }
}

static bool sWriteHead(const CGraflibTga& picture, CFileIO* file)
{
    unsigned char header[sHeaderBytes];
    if (!sBuildHeader(picture, header))
        return false;
    file->WriteBytes(header, sHeaderBytes);
    // The palette follows the header directly, because the ID length in the header is left at 0.
    if (header[1] == 1)
        file->WriteBytes(picture.mPalette, sPaletteBytes);
    return true;
}

// Writes the picture packed, to the caller's open file or else to a new one called name. A result
// of 0 means that nothing was written.
int CGraflibTga::Write(const char* name, CFileIO* file)
{
    unsigned char header[sHeaderBytes];
    // Checked before the file is opened, so a picture that cannot be written does not touch an
    // existing file.
    if (mData == nullptr || !sBuildHeader(*this, header) ||
        static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight) * (static_cast<std::size_t>(mBits) / 8) >
            ETGALIMIT_MAX_BLOCK_BYTES)
        return 0;
    CFileIO own;
    if (file == nullptr)
    {
        if (name == nullptr || !own.OpenFileWrite(name, std::ios::binary))
            return 0;
        file = &own;
    }
    sWriteHead(*this, file);

    // Rows are compressed a batch at a time into a buffer sized for the worst case.
    CTgaKompbase* compressor = sCompressorFor(mBits);
    const std::size_t rowBytes = static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mBits / 8);
    // In the worst case each pixel has its own header byte, and 1 + pixelBytes is at most 2 *
    // pixelBytes.
    const std::size_t worstRow = 2 * rowBytes;
    // A row of 640 pixels at 24 bits has a worst case of 3840 bytes, which gives 68 rows to a
    // batch. A very wide row can give 0, which is raised to 1.
    int batch = static_cast<int>((std::size_t(1) << 18) / worstRow);
    if (batch < 1)
        batch = 1;
    unsigned char* buffer = new unsigned char[worstRow * static_cast<std::size_t>(batch)];
    std::int64_t total = 0;
    for (int y = 0; y < mHeight; y += batch)
    {
        // The last batch takes what remains: 480 rows in batches of 68 leave 4.
        const int rows = mHeight - y < batch ? mHeight - y : batch;
        const int bytes = compressor->Compress(mData + static_cast<std::size_t>(y) * rowBytes, buffer, mWidth, rows, 0);
        file->WriteBytes(buffer, bytes);
        total += bytes;
    }
    delete[] buffer;
    // A caller's file is left open, so that more can be written behind the picture.
    if (file == &own)
        own.CloseFile();
    return static_cast<int>(sHeaderBytes + total);
}

// CGraflib::CopyScaled2 therefore cannot use a TGA as its source, though it can as its target.
bool CGraflibTga::OpenReadLine(const char* /*name*/)
{
    return false;
}

void CGraflibTga::ReadLine(void* /*row*/) {}

void CGraflibTga::CloseReadLine() {}

// Width, height, depth and any palette must be set beforehand, since the header is written here.
// It promises mHeight rows and nothing counts them, so the caller has to deliver exactly that
// many, top row first.
bool CGraflibTga::OpenWriteLine(const char* name)
{
    unsigned char header[sHeaderBytes];
    if (name == nullptr || !sBuildHeader(*this, header) || !mLineFile.OpenFileWrite(name, std::ios::binary))
        return false;
    return sWriteHead(*this, &mLineFile);
}

// Packs one row on its own, so no packet runs across two rows. The depth and width must be the
// same as when the header was written, and a null row is skipped without output.
void CGraflibTga::WriteLine(void* row)
{
    CTgaKompbase* compressor = sCompressorFor(mBits);
    if (compressor == nullptr || row == nullptr || mWidth <= 0)
        return;
    unsigned char* buffer = new unsigned char[static_cast<std::size_t>(mWidth) * 2 * static_cast<std::size_t>(mBits / 8)];
    const int bytes = compressor->Compress(row, buffer, mWidth, 1, 0);
    mLineFile.WriteBytes(buffer, bytes);
    delete[] buffer;
}

void CGraflibTga::CloseWriteLine()
{
    mLineFile.CloseFile();
}
