// libFuzzer target: the TGA reader on arbitrary bytes, whole-file and through
// SFileReadInfo at an offset inside a larger file; what it reads is written back
// and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "picture/CGraflibTga.h"
#include "support/CFileIO.h"

static std::string sInput;
static std::string sOutput;
static volatile std::uint64_t sSink = 0;

static void sRemoveFiles()
{
    std::remove(sInput.c_str());
    std::remove(sOutput.c_str());
}

static void sWriteFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);
}

static void sSum(const CGraflib& picture)
{
    std::uint64_t sum = 0;
    const std::size_t bytes = std::size_t(picture.mWidth) * std::size_t(picture.mHeight) * std::size_t(picture.mBits / 8);
    for (std::size_t k = 0; k < bytes; ++k)
        sum += picture.mData[k];
    if (picture.mPalette != nullptr)
        for (int k = 0; k < 768; ++k)
            sum += picture.mPalette[k];
    sSink = sSink + sum;
}

static void sRelease(CGraflib& picture)
{
    delete[] picture.mData;
    delete[] picture.mPalette;
    picture.mData = nullptr;
    picture.mPalette = nullptr;
}

// Write what was read and read it again: the pixels must survive.
static void sRoundTrip(CGraflibTga& picture)
{
    const std::size_t bytes = std::size_t(picture.mWidth) * std::size_t(picture.mHeight) * std::size_t(picture.mBits / 8);
    if (bytes > (std::size_t(1) << 20))
        return;
    if (picture.mBits == 24)
        picture.SwapRedBlue(); // the writer takes blue, green, red
    const int written = picture.Write(sOutput.c_str(), nullptr);
    if (written < 18)
        std::abort();
    if (picture.mBits == 24)
        picture.SwapRedBlue();
    CGraflibTga again;
    if (!again.Read(sOutput.c_str(), nullptr) || again.mWidth != picture.mWidth || again.mHeight != picture.mHeight ||
        again.mBits != picture.mBits || std::memcmp(again.mData, picture.mData, bytes) != 0)
        std::abort();
    if ((picture.mPalette == nullptr) != (again.mPalette == nullptr) ||
        (picture.mPalette != nullptr && std::memcmp(picture.mPalette, again.mPalette, 768) != 0))
        std::abort();
    sRelease(again);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (sInput.empty())
    {
        const std::string base = "/tmp/quorix-fuzz-tga-" + std::to_string(getpid());
        sInput = base + ".in";
        sOutput = base + ".out.tga";
        std::atexit(sRemoveFiles);
    }
    sWriteFile(sInput, data, size);

    CGraflibTga picture;
    if (picture.Read(sInput.c_str(), nullptr))
    {
        sSum(picture);
        sRoundTrip(picture);
    }
    sRelease(picture);

    // The same bytes as a picture 3 bytes into the file, with a stated size of
    // the first byte times 64 (often more than is there).
    if (size > 3)
    {
        CFileIO file;
        if (file.OpenFileRead(sInput.c_str(), std::ios::binary))
        {
            SFileReadInfo info;
            info.mFile = &file;
            info.mFilePos = 3;
            info.mSize = int(data[0]) * 64;
            CGraflibTga inner;
            if (inner.Read(nullptr, &info))
                sSum(inner);
            sRelease(inner);
            file.CloseFile();
        }
    }
    return 0;
}
