#include "picture/PnglibInterface.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "picture/CGraflibTga.h"
#include "support/PlatformFiles.h"

void (*PngStatusFunction)(int) = nullptr; // NOLINT(readability-identifier-naming): the adapter's public name

// What the header chunk says, looked at before libpng allocates anything.
struct SPngHeaderPeek
{
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
    int mDepth = 0;
    int mColorType = 0;
    std::uint64_t mFileBytes = 0; // bytes from the read position to the end of the file
};

static std::uint32_t sBigEndian32(const unsigned char* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

// Reads the IHDR fields at the file's current position (signatureBytes of the
// PNG already consumed) and seeks back. false, with *why set, if they are not there.
static bool sPeekHeader(FILE* file, int signatureBytes, SPngHeaderPeek* peek, std::string* why)
{
    constexpr int headerEnd = 26; // signature 8, chunk length 4, type 4, width 4, height 4, depth 1, colour 1
    static const unsigned char sSignature[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
    *why = "PNG: the file cannot be positioned";
    if (signatureBytes < 0 || signatureBytes > 8)
        return false;
    const long start = std::ftell(file);
    if (start < 0)
        return false;
    unsigned char bytes[headerEnd] = {};
    const std::size_t wanted = static_cast<std::size_t>(headerEnd - signatureBytes);
    const std::size_t got = std::fread(bytes + signatureBytes, 1, wanted, file);
    const bool sized = std::fseek(file, 0, SEEK_END) == 0;
    const long end = sized ? std::ftell(file) : -1;
    if (std::fseek(file, start, SEEK_SET) != 0 || end < start)
        return false;
    peek->mFileBytes = std::uint64_t(end - start);
    // libpng refuses the same files; saying which part is wrong is the point here.
    if (std::memcmp(bytes + signatureBytes, sSignature + signatureBytes, std::size_t(8 - signatureBytes)) != 0 &&
        got >= std::size_t(8 - signatureBytes))
    {
        *why = "PNG: not a PNG file (its first 8 bytes are not the PNG signature)";
        return false;
    }
    if (got != wanted)
    {
        *why = "PNG: the file ends inside its header (" + std::to_string(peek->mFileBytes) + " bytes)";
        return false;
    }
    // libpng insists on IHDR, 13 bytes long, as the first chunk; anything else it rejects.
    if (sBigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0)
    {
        *why = "PNG: the first chunk is not a 13-byte IHDR header";
        return false;
    }
    peek->mWidth = sBigEndian32(bytes + 16);
    peek->mHeight = sBigEndian32(bytes + 20);
    peek->mDepth = bytes[24];
    peek->mColorType = bytes[25];
    return true;
}

// Channels of a PNG colour type after our transforms; 0 for an unknown type.
static int sChannels(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 0;
    }
}

static void sReleaseRead(SPngReadState* state)
{
    if (state->mPng != nullptr)
        png_destroy_read_struct(&state->mPng, state->mInfo != nullptr ? &state->mInfo : nullptr, nullptr);
    state->mPng = nullptr;
    state->mInfo = nullptr;
    delete[] state->mRows;
    delete[] state->mPixels;
    state->mRows = nullptr;
    state->mPixels = nullptr;
}

// libpng's error: printed to standard error as libpng's own handler does, and kept
// as the reason of the failed read before the jump back into read_png.
static void sReadError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<SPngReadState*>(png_get_error_ptr(png));
    FILE* file = static_cast<FILE*>(png_get_io_ptr(png));
    std::fprintf(stderr, "libpng error: %s\n", message);
    if (file != nullptr && std::feof(file) != 0)
        state->mError = std::string("PNG: the file ends early (libpng: ") + message + ")";
    else
        state->mError = std::string("PNG: libpng: ") + message;
    png_longjmp(png, 1);
}

void read_png(FILE* file, int signatureBytes, SPngReadState* state)
{
    state->mError.clear();
    state->mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, state, sReadError, nullptr);
    if (state->mPng == nullptr)
    {
        state->mError = "PNG: libpng could not set up a read structure";
        std::fclose(file);
        return;
    }
    state->mInfo = png_create_info_struct(state->mPng);
    if (state->mInfo == nullptr)
    {
        state->mError = "PNG: libpng could not set up an info structure";
        std::fclose(file);
        sReleaseRead(state);
        return;
    }
    // Refuse before libpng allocates rows for a header that promises more than we
    // would ever hold; the block limit is shared with the TGA reader.
    // Deflate packs at most 1032 bytes into one, so a file too short to hold the
    // stated samples is refused here rather than after allocating for them.
    SPngHeaderPeek peek;
    std::string why;
    const bool peeked = sPeekHeader(file, signatureBytes, &peek, &why);
    const int channels = peeked ? sChannels(peek.mColorType) : 0;
    const std::uint64_t blockBytes = std::uint64_t(peek.mWidth) * peek.mHeight * std::uint64_t(channels);
    const std::uint64_t rowTable = std::uint64_t(peek.mHeight) * sizeof(png_bytep);
    const std::uint64_t fileSamples = std::uint64_t(peek.mWidth) * peek.mHeight * std::uint64_t(channels) *
                                      std::uint64_t(peek.mDepth) / 8;
    const std::string size = std::to_string(peek.mWidth) + " x " + std::to_string(peek.mHeight);
    if (peeked && channels == 0)
        why = "PNG: colour type " + std::to_string(peek.mColorType) + " is not a PNG colour type";
    else if (peeked && blockBytes == 0)
        why = "PNG: the header gives a picture of " + size + " pixels";
    else if (peeked && blockBytes + rowTable > CGraflibTga::ETGALIMIT_MAX_BLOCK_BYTES)
        why = "PNG: a picture of " + size + " pixels is larger than this reader holds";
    else if (peeked && fileSamples > peek.mFileBytes * 1100)
        why = "PNG: the file ends early (" + std::to_string(peek.mFileBytes) + " bytes cannot hold " + size +
              " pixels)";
    else if (peeked)
        why.clear();
    if (!why.empty())
    {
        state->mError = why;
        std::fclose(file);
        sReleaseRead(state);
        return;
    }
    // One block for the whole picture, rows pointing into it: libpng decodes in
    // place, with no row allocations and no copy afterwards. After the transforms
    // below every row holds exactly width x channels bytes.
    const std::size_t rowBytes = std::size_t(peek.mWidth) * std::size_t(channels);
    state->mPixels = new unsigned char[blockBytes];
    state->mRows = new png_bytep[peek.mHeight];
    for (std::uint32_t i = 0; i < peek.mHeight; ++i)
        state->mRows[i] = state->mPixels + std::size_t(i) * rowBytes;
    if (setjmp(png_jmpbuf(state->mPng)))
    {
        sReleaseRead(state);
        std::fclose(file);
        return;
    }
    png_set_rows(state->mPng, state->mInfo, state->mRows);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC-32 is still checked; the stream's second checksum over
    // the same bytes costs a tenth of the decoding time and adds nothing.
    png_set_option(state->mPng, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_init_io(state->mPng, file);
    png_set_sig_bytes(state->mPng, signatureBytes);
    // One byte per sample: 16-bit samples keep their high byte, 1/2/4-bit grey is
    // scaled to 0..255 and palette indices are unpacked (the palette is not applied).
    if (peek.mColorType == PNG_COLOR_TYPE_GRAY && peek.mDepth < 8)
        png_set_expand_gray_1_2_4_to_8(state->mPng);
    png_read_png(state->mPng, state->mInfo, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_PACKING, nullptr);
    std::fclose(file);
    if (PngStatusFunction != nullptr)
        PngStatusFunction(1);
}

void finish_read(SPngReadState* state)
{
    sReleaseRead(state);
}

int write_pngRows(const char* name, const SPngWriteFormat& format, png_bytep* rows)
{
    if (name == nullptr || rows == nullptr || format.mWidth <= 0 || format.mHeight <= 0)
        return 0;
    FILE* file = OpenFileUtf8(name, "wb");
    if (file == nullptr)
        return 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
    {
        std::fclose(file);
        return 0;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        std::fclose(file);
        png_destroy_write_struct(&png, nullptr);
        return 0;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        std::fclose(file);
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_rows(png, info, rows);
    png_set_IHDR(png, info, static_cast<png_uint_32>(format.mWidth), static_cast<png_uint_32>(format.mHeight),
                 format.mDepth, format.mColorType, format.mInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (format.mPalette != nullptr)
        png_set_PLTE(png, info, format.mPalette, format.mPaletteSize);
    if (format.mPaletteAlpha != nullptr || format.mTransparent != nullptr)
        png_set_tRNS(png, info, format.mPaletteAlpha, format.mPaletteAlphaSize, format.mTransparent);
    png_init_io(png, file);
    png_write_png(png, info, format.mTransforms, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 ? 1 : 0;
}

// Whole-picture writers: rows of width x pixelBytes bytes, one after the other in data.
static int sWrite(const char* name, int width, int height, void* data, int pixelBytes, int depth, int colorType,
                  int transforms)
{
    if (name == nullptr || data == nullptr || width <= 0 || height <= 0)
        return 0;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(pixelBytes);
    auto** rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * static_cast<std::size_t>(height)));
    if (rows == nullptr)
        return 0;
    for (int i = 0; i < height; ++i)
        rows[i] = static_cast<png_bytep>(data) + static_cast<std::size_t>(i) * rowBytes;
    SPngWriteFormat format;
    format.mWidth = width;
    format.mHeight = height;
    format.mDepth = depth;
    format.mColorType = colorType;
    format.mTransforms = transforms;
    const int result = write_pngRows(name, format, rows);
    std::free(rows);
    return result;
}

int write_png(const char* name, int width, int height, void* data)
{
    return sWrite(name, width, height, data, 3, 8, PNG_COLOR_TYPE_RGB, PNG_TRANSFORM_BGR);
}

int write_pngGrayscale(const char* name, int width, int height, void* data, int bytes)
{
    if (bytes != 1 && bytes != 2)
        return 0;
    return sWrite(name, width, height, data, bytes, 8 * bytes, PNG_COLOR_TYPE_GRAY, PNG_TRANSFORM_BGR);
}

int write_pngRgba(const char* name, int width, int height, void* data)
{
    return sWrite(name, width, height, data, 4, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_TRANSFORM_IDENTITY);
}
