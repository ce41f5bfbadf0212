// Picture code against the stb single-file libraries as a yardstick: TGA
// run-length encoding and decoding, box-filter reduction, PNG reading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "picture/CGraflibPng.h"
#include "picture/CGraflibTga.h"
#include "picture/CTgaKompressor.h"
#include "picture/PnglibInterface.h"

#ifdef QUORIX_HAVE_STB
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>
#endif

// Measures how fast the picture classes and stb handle one shared test image. The pixels are built
// once, on a first call that falls outside the timed code, and then handed to each benchmark
// directly, as a copy or through a loaded picture. The reading benchmarks write their input file
// once before the loop, so only opening, decoding and freeing are timed, and remove it afterwards.
// The stb half is compiled only with QUORIX_HAVE_STB and repeats the same jobs on the same pixels,
// so that its rows can be read beside the others.
static constexpr int sSize = 1024;

// A 1024 x 1024 24-bit picture like a game screen: flat areas, banded
// gradients and a patch of noise.
static const std::vector<unsigned char>& sPicture()
{
    // Filled on the first call and shared by reference afterwards; a caller that needs a writable
    // pointer makes its own copy.
    static std::vector<unsigned char> sPixels;
    if (!sPixels.empty())
        return sPixels;
    sPixels.resize(std::size_t(sSize) * sSize * 3);
    // The fixed seed makes the noise identical in every run, so timings from different runs
    // compare the same work.
    std::uint32_t state = 12345;
    for (int y = 0; y < sSize; ++y)
        for (int x = 0; x < sSize; ++x)
        {
            unsigned char* p = &sPixels[(std::size_t(y) * sSize + std::size_t(x)) * 3];
            if (y < 300)
            {
                p[0] = 10;
                p[1] = 20;
                p[2] = 60;
            }
            else if (y < 700)
            {
                // The divisions set the run lengths: red changes every 8 pixels and blue every 16,
                // so runs here are at most 8 pixels long. Nothing overflows a byte: the largest
                // values are 1023 / 8 = 127, 699 / 4 = 174 and (1023 + 699) / 16 = 107.
                p[0] = static_cast<unsigned char>(x / 8);
                p[1] = static_cast<unsigned char>(y / 4);
                p[2] = static_cast<unsigned char>((x + y) / 16);
            }
            else
            {
                // Steps for the flat pixels of these rows as well, so the noise at a given place
                // does not depend on where the noisy patch begins. The unsigned arithmetic wraps
                // by design.
                state = state * 1664525u + 1013904223u;
                const bool noisy = x > 600;
                p[0] = noisy ? static_cast<unsigned char>(state >> 24) : 200;
                p[1] = noisy ? static_cast<unsigned char>(state >> 16) : 180;
                p[2] = noisy ? static_cast<unsigned char>(state >> 8) : 40;
            }
        }
    return sPixels;
}

// The process id keeps two runs at the same time apart, and the suffix keeps the benchmarks of one
// run apart.
static std::string sTempName(const char* suffix)
{
    return "/tmp/quorix-bench-" + std::to_string(getpid()) + suffix;
}

// Replaces the picture's pixels with a fresh copy of the test image. The old block is freed first,
// so mData must be null or come from new[]; this lets the reduction benchmark call it again on the
// same object. The benchmarks free the last block themselves.
static void sLoad(CGraflib& picture)
{
    const auto& pixels = sPicture();
    delete[] picture.mData;
    picture.mData = new unsigned char[pixels.size()];
    std::memcpy(picture.mData, pixels.data(), pixels.size());
    picture.mWidth = sSize;
    picture.mHeight = sSize;
    picture.mBits = 24;
}

static void BM_TgaEncodeMemory_Quorix(benchmark::State& state)
{
    CTgaKompressor<CPixel24> compressor;
    std::vector<unsigned char> source = sPicture();
    // Run-length coding can make noise larger. Even a header byte for every 3-byte pixel would
    // give only 4/3 of the source size, so twice the size leaves room.
    std::vector<unsigned char> out(source.size() * 2);
    for (auto _ : state)
    {
        int bytes = compressor.Compress(source.data(), out.data(), sSize, sSize, 0);
        benchmark::DoNotOptimize(bytes);
    }
    // Throughput counts the raw pixels, 1024 * 1024 * 3 = 3145728 bytes a pass, not the compressed
    // output, so encoders that pack differently still compare.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_TgaEncodeMemory_Quorix)->Unit(benchmark::kMillisecond);

static void BM_TgaWriteFile_Quorix(benchmark::State& state)
{
    CGraflibTga picture;
    sLoad(picture);
    const std::string name = sTempName(".tga");
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.Write(name.c_str(), nullptr));
    std::remove(name.c_str());
    delete[] picture.mData;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sPicture().size()));
}
BENCHMARK(BM_TgaWriteFile_Quorix)->Unit(benchmark::kMillisecond);

static void BM_TgaReadFile_Quorix(benchmark::State& state)
{
    CGraflibTga picture;
    sLoad(picture);
    const std::string name = sTempName("-read.tga");
    picture.Write(name.c_str(), nullptr);
    // The loop reads into new objects, so the source pixels are no longer needed once the file
    // exists.
    delete[] picture.mData;
    for (auto _ : state)
    {
        CGraflibTga loaded;
        if (!loaded.Read(name.c_str(), nullptr))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(loaded.mData);
        delete[] loaded.mData;
    }
    std::remove(name.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sPicture().size()));
}
BENCHMARK(BM_TgaReadFile_Quorix)->Unit(benchmark::kMillisecond);

static void BM_DownScaleFix2_1024to256_Quorix(benchmark::State& state)
{
    CGraflibTga picture;
    // The reducer reports its factor on standard output; keep it out of the table.
    std::ostringstream discard;
    std::streambuf* saved = std::cout.rdbuf(discard.rdbuf());
    for (auto _ : state)
    {
        // The reload is kept out of the timing. It puts back the full 1024 x 1024 size and pixels,
        // so each pass starts from the same picture and reduces it by 4 on both sides.
        state.PauseTiming();
        sLoad(picture);
        state.ResumeTiming();
        benchmark::DoNotOptimize(picture.DownScaleFix2(256, 256));
    }
    // Must happen before discard is destroyed, or std::cout would be left with a dangling buffer.
    std::cout.rdbuf(saved);
    delete[] picture.mData;
}
BENCHMARK(BM_DownScaleFix2_1024to256_Quorix)->Unit(benchmark::kMillisecond);

static void BM_PngRead_Quorix(benchmark::State& state)
{
    std::vector<unsigned char> pixels = sPicture();
    const std::string name = sTempName(".png");
    write_png(name.c_str(), sSize, sSize, pixels.data());
    for (auto _ : state)
    {
        CGraflibPng loaded;
        if (!loaded.Read(name.c_str(), nullptr))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(loaded.mData);
        delete[] loaded.mData;
    }
    std::remove(name.c_str());
}
BENCHMARK(BM_PngRead_Quorix)->Unit(benchmark::kMillisecond);

// The same picture as a palette file with a transparency chunk, the kind a recompressor
// makes of a picture with few colours: read as stored (indices) and as shown (RGBA),
// which is what the texture loaders ask for.
static void BM_PngRead_Palette(benchmark::State& state)
{
    const std::vector<unsigned char>& source = sPicture();
    std::vector<unsigned char> indices(std::size_t(sSize) * sSize);
    // The exclusive or of red and green keeps the picture's structure: the flat top becomes 10 ^
    // 20 = 30, the flat part below 200 ^ 180 = 124, and the noise can give any value up to 255, so
    // the palette needs all 256 entries.
    for (std::size_t k = 0; k < indices.size(); ++k)
        indices[k] = static_cast<unsigned char>(source[3 * k] ^ source[3 * k + 1]);
    std::vector<png_bytep> rows;
    // The rows point into indices, which must not be resized before the file is written.
    for (int y = 0; y < sSize; ++y)
        rows.push_back(indices.data() + std::size_t(y) * sSize);
    png_color colours[256];
    png_byte alphas[256];
    for (int k = 0; k < 256; ++k)
    {
        colours[k] = {png_byte(k), png_byte(255 - k), png_byte(k / 2)};
        alphas[k] = png_byte(k < 64 ? 4 * k : 255);
    }
    SPngWriteFormat format;
    format.mWidth = sSize;
    format.mHeight = sSize;
    format.mColorType = PNG_COLOR_TYPE_PALETTE;
    format.mPalette = colours;
    format.mPaletteSize = 256;
    format.mPaletteAlpha = alphas;
    // Only the first 64 alphas are handed over; PNG treats palette entries beyond the transparency
    // chunk as opaque. Index 30 of the flat top thus gets alpha 120, while index 124 is opaque.
    format.mPaletteAlphaSize = 64;
    const std::string name = sTempName("-palette.png");
    if (write_pngRows(name.c_str(), format, rows.data()) != 1)
        state.SkipWithError("write failed");
    // The benchmark argument picks the mode: 0 reads the indices as stored, 1 the expanded
    // colours.
    const bool shown = state.range(0) != 0;
    for (auto _ : state)
    {
        CGraflibPng loaded(shown ? EPNGPIXELS_SHOWN : EPNGPIXELS_STORED);
        if (!loaded.Read(name.c_str(), nullptr))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(loaded.mData);
        delete[] loaded.mData;
    }
    std::remove(name.c_str());
}
BENCHMARK(BM_PngRead_Palette)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

#ifdef QUORIX_HAVE_STB
// Callback for stb's writer, which delivers the file in pieces; context is the vector that
// collects them in order.
static void sAppend(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    const auto* bytes = static_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

static void BM_TgaEncodeMemory_Stb(benchmark::State& state)
{
    const auto& source = sPicture();
    std::vector<unsigned char> out;
    out.reserve(source.size() * 2);
    for (auto _ : state)
    {
        // Keeps the capacity reserved above, so later passes do not measure allocation.
        out.clear();
        stbi_write_tga_to_func(sAppend, &out, sSize, sSize, 3, source.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_TgaEncodeMemory_Stb)->Unit(benchmark::kMillisecond);

static void BM_TgaWriteFile_Stb(benchmark::State& state)
{
    const auto& source = sPicture();
    const std::string name = sTempName("-stb.tga");
    for (auto _ : state)
        benchmark::DoNotOptimize(stbi_write_tga(name.c_str(), sSize, sSize, 3, source.data()));
    std::remove(name.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}
BENCHMARK(BM_TgaWriteFile_Stb)->Unit(benchmark::kMillisecond);

static void BM_TgaReadFile_Stb(benchmark::State& state)
{
    CGraflibTga picture;
    sLoad(picture);
    const std::string name = sTempName("-read-stb.tga");
    // Written by CGraflibTga, as in BM_TgaReadFile_Quorix, so both readers decode the same
    // encoding.
    picture.Write(name.c_str(), nullptr);
    delete[] picture.mData;
    for (auto _ : state)
    {
        int w = 0;
        int h = 0;
        int n = 0;
        // The last 0 asks for as many channels as the file has. The block belongs to stb and goes
        // back through stbi_image_free.
        unsigned char* data = stbi_load(name.c_str(), &w, &h, &n, 0);
        if (data == nullptr)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data);
        stbi_image_free(data);
    }
    std::remove(name.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sPicture().size()));
}
BENCHMARK(BM_TgaReadFile_Stb)->Unit(benchmark::kMillisecond);

static void BM_DownScale_1024to256_StbBox(benchmark::State& state)
{
    const auto& source = sPicture();
    std::vector<unsigned char> out(256 * 256 * 3);
    for (auto _ : state)
    {
        // A stride of 0 means tightly packed rows. With the box filter each result pixel is the
        // mean of a 4 x 4 block, and the linear colour space averages the samples without gamma
        // conversion. The source is left unchanged, so no reload is needed between passes.
        stbir_resize_uint8_generic(source.data(), sSize, sSize, 0, out.data(), 256, 256, 0, 3, STBIR_ALPHA_CHANNEL_NONE,
                                   0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_COLORSPACE_LINEAR, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DownScale_1024to256_StbBox)->Unit(benchmark::kMillisecond);

static void BM_PngRead_Stb(benchmark::State& state)
{
    std::vector<unsigned char> pixels = sPicture();
    const std::string name = sTempName("-stb.png");
    // Uses the same writer as BM_PngRead_Quorix, so the two readers get equally compressed data.
    write_png(name.c_str(), sSize, sSize, pixels.data());
    for (auto _ : state)
    {
        int w = 0;
        int h = 0;
        int n = 0;
        unsigned char* data = stbi_load(name.c_str(), &w, &h, &n, 0);
        if (data == nullptr)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(data);
        stbi_image_free(data);
    }
    std::remove(name.c_str());
}
BENCHMARK(BM_PngRead_Stb)->Unit(benchmark::kMillisecond);
#endif
