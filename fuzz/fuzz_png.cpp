// libFuzzer target: the PNG reader on arbitrary bytes; whatever it accepts is
// summed so that every copied byte is really read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>



#include "picture/CGraflibPng.h"

static std::string sInput;
static volatile std::uint64_t sSink = 0;

static void sRemoveFile()
{
    std::remove(sInput.c_str());
}


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (sInput.empty())
    {
        sInput = "/tmp/quorix-fuzz-png-" + std::to_string(getpid()) + ".png";
        std::atexit(sRemoveFile);
    }
    FILE* file = std::fopen(sInput.c_str(), "wb");
    if (file == nullptr)
        std::abort();
    if (size > 0)
        std::fwrite(data, 1, size, file);
    std::fclose(file);

    CGraflibPng picture;
    try
    {
        if (picture.Read(sInput.c_str(), nullptr))
        {
            if (picture.mWidth <= 0 || picture.mHeight <= 0 || picture.mBits % 8 != 0 || picture.mBits > 32)
                std::abort();
            const std::size_t bytes =
                std::size_t(picture.mWidth) * std::size_t(picture.mHeight) * std::size_t(picture.mBits / 8);
            std::uint64_t sum = 0;
            for (std::size_t k = 0; k < bytes; ++k)
                sum += picture.mData[k];
            sSink = sSink + sum;
        }
    }
    catch (const CGraflibException&)
    {
    }
    delete[] picture.mData;
    return 0;
}
