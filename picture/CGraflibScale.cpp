// The reducers and the fixed-point box filter of CGraflib.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>

#include "picture/CGraflib.h"

// Averages 2x2 blocks of one channel into out, from the row at rows and the one rowOffset bytes
// after it. The sum is cut, not rounded: 10, 11, 11, 11 give 43 / 4 = 10. With an odd pixel count
// the last column is dropped, so 5 pixels give 2.
void CGraflib::DownScaleLine2(void* rows, void* out, int pixels, int rowOffset, int channel)
{
    const int pixelBytes = mBits / 8;
    if ((mBits != 8 && mBits != 16 && mBits != 24 && mBits != 32) || pixels < 2 || channel < 0 ||
        channel >= pixelBytes)
        return;
    const unsigned char* first = static_cast<const unsigned char*>(rows);
    const unsigned char* second = first + rowOffset;
    unsigned char* target = static_cast<unsigned char*>(out);
    const int count = pixels / 2;
    // A 16-bit pixel is averaged as one number and channel plays no part, so the overload below
    // does this work twice. The second pass gives the same result as long as out does not overlap
    // rows.
    if (mBits == 16)
    {
        for (int k = 0; k < count; ++k)
        {
            std::uint16_t w[4];
            // Copying the bytes avoids any demand on the alignment of rows; one call fetches two
            // neighbouring pixels.
            std::memcpy(&w[0], first + 4 * k, 4);
            std::memcpy(&w[2], second + 4 * k, 4);
            const std::uint16_t mean =
                static_cast<std::uint16_t>((unsigned(w[0]) + w[1] + w[2] + w[3]) / 4);
            std::memcpy(target + 2 * k, &mean, 2);
        }
        return;
    }
    const int pair = 2 * pixelBytes;
    const unsigned char* a = first + channel;
    const unsigned char* c = second + channel;
    unsigned char* t = target + channel;
    // Both row pointers advance by two pixels while the target advances by one. The index
    // pixelBytes reaches the same channel of the right-hand neighbour.
    for (int k = 0; k < count; ++k, a += pair, c += pair, t += pixelBytes)
        *t = static_cast<unsigned char>((unsigned(a[0]) + a[pixelBytes] + c[0] + c[pixelBytes]) / 4);
}

// Takes the source width from mWidth, so that field must still hold the unreduced width during the
// call.
void CGraflib::DownScaleLine2(void* rows, void* out, int rowOffset)
{
    for (int channel = 0; channel < mBits / 8; ++channel)
        DownScaleLine2(rows, out, mWidth, rowOffset, channel);
}

// Averages 4x4 blocks of one channel, for 24-bit pictures alone; other depths leave out untouched.
// Four rows spaced rowOffset bytes apart must be readable, and up to three pixels at the right
// edge are dropped.
void CGraflib::DownScaleLine4(void* rows, void* out, int pixels, int rowOffset, int channel)
{
    if (mBits != 24 || pixels < 4 || channel < 0 || channel > 2)
        return;
    const unsigned char* base = static_cast<const unsigned char*>(rows) + channel;
    unsigned char* target = static_cast<unsigned char*>(out) + channel;
    const int count = pixels / 4;
    for (int k = 0; k < count; ++k)
    {
        unsigned sum = 0;
        for (int row = 0; row < 4; ++row)
        {
            // Four pixels of three bytes make the step of 12, and offsets 0, 3, 6 and 9 pick the
            // same channel in each. The largest sum is 16 * 255 = 4080, so dividing by 16 fits a
            // byte.
            const unsigned char* p = base + static_cast<std::ptrdiff_t>(row) * rowOffset + 12 * k;
            sum += unsigned(p[0]) + p[3] + p[6] + p[9];
        }
        target[3 * k] = static_cast<unsigned char>(sum / 16);
    }
}

void CGraflib::DownScaleLine4(void* rows, void* out, int rowOffset)
{
    for (int channel = 0; channel < 3; ++channel)
        DownScaleLine4(rows, out, mWidth, rowOffset, channel);
}

// Replaces the block by one of half the width and height, rounded down: 5 x 3 becomes 2 x 1, and
// the odd last row and column are lost. On false the picture is unchanged.
bool CGraflib::HalveInPlace()
{
    if (mData == nullptr || mWidth < 2 || mHeight < 2 || (mBits != 8 && mBits != 16 && mBits != 24 && mBits != 32))
        return false;
    const std::size_t bytes = static_cast<std::size_t>(mBits / 8);
    const int newWidth = mWidth / 2;
    const int newHeight = mHeight / 2;
    const std::size_t sourceRow = static_cast<std::size_t>(mWidth) * bytes;
    const std::size_t targetRow = static_cast<std::size_t>(newWidth) * bytes;
    unsigned char* out = new unsigned char[targetRow * static_cast<std::size_t>(newHeight)];
    // The size fields are changed after this loop because DownScaleLine2 reads mWidth as the
    // source width. Target row r is made from source rows 2r and 2r + 1, which both exist since
    // newHeight is mHeight / 2.
    for (int row = 0; row < newHeight; ++row)
        DownScaleLine2(mData + 2 * static_cast<std::size_t>(row) * sourceRow, out + row * targetRow,
                       static_cast<int>(sourceRow));
    // The old block must have come from new[], and it can go now that each target row has been
    // made.
    delete[] mData;
    mData = out;
    mWidth = newWidth;
    mHeight = newHeight;
    return true;
}

// Halves a picture from file to file while holding just two source rows in memory. It needs a
// source class that can read by line and a target class that can write by line.
bool CGraflib::CopyScaled2(CGraflib* target, const char* sourceName, const char* targetName)
{
    if (target == nullptr || !OpenReadLine(sourceName))
        return false;
    // Set before OpenWriteLine because a target may write its header from these fields, as
    // CGraflibTga does. They stay changed even when the open fails.
    target->mWidth = mWidth / 2;
    target->mHeight = mHeight / 2;
    target->mBits = mBits;
    if (mWidth <= 0 || mHeight <= 0 || mBits <= 0 || !target->OpenWriteLine(targetName))
    {
        // The source is already open at this point, so this failure path has to close it.
        CloseReadLine();
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mBits) / 8;
    unsigned char* source = new unsigned char[2 * rowBytes];
    unsigned char* reduced = new unsigned char[rowBytes];
    // Each target row consumes two source rows in file order. With 5 source rows the target has 2,
    // and the fifth is not read.
    for (int y = 0; y < target->mHeight; ++y)
    {
        ReadLine(source);
        ReadLine(source + rowBytes);
        DownScaleLine2(source, reduced, static_cast<int>(rowBytes));
        target->WriteLine(reduced);
    }
    CloseReadLine();
    target->CloseWriteLine();
    delete[] source;
    delete[] reduced;
    return true;
}

// The box filter for one destination pixel. Footprint [x0, x1) x [y0, y1) in
// source pixels with N fractional bits; stride is the source row in pixels.
template <int N, int C, class T>
static inline void sBoxPixel(const T* source, int width, int height, std::int64_t x0, std::int64_t x1,
                             std::int64_t y0, std::int64_t y1, std::int64_t area, T* out)
{
    constexpr std::int64_t one = std::int64_t(1) << N;
    std::int64_t sum[C] = {};
    // When the footprint ends exactly on a pixel border, this index is one past the last pixel
    // touched. Such a pixel gets zero width below and is skipped, or the loop stops at the
    // picture's edge.
    const std::int64_t lastRow = y1 >> N;
    const std::int64_t lastColumn = x1 >> N;
    for (std::int64_t k = y0 >> N; k <= lastRow && k < height; ++k)
    {
        // The overlap of source row k with the footprint. With N = 2, a footprint from 0 to 10
        // covers rows 0 and 1 with 4 units each and row 2 with the remaining 2.
        const std::int64_t top = k * one > y0 ? k * one : y0;
        const std::int64_t bottom = (k + 1) * one < y1 ? (k + 1) * one : y1;
        const std::int64_t wy = bottom - top;
        if (wy <= 0)
            continue;
        const T* row = source + static_cast<std::size_t>(k) * static_cast<std::size_t>(width) * C;
        for (std::int64_t m = x0 >> N; m <= lastColumn && m < width; ++m)
        {
            const std::int64_t left = m * one > x0 ? m * one : x0;
            const std::int64_t right = (m + 1) * one < x1 ? (m + 1) * one : x1;
            const std::int64_t wx = right - left;
            if (wx <= 0)
                continue;
            // Scaled back to N fractional bits, so a fully covered pixel weighs 1 << N. Rounding
            // down can turn a tiny corner into weight 0.
            const std::int64_t weight = (wy * wx) >> N;
            const T* pixel = row + static_cast<std::size_t>(m) * C;
            for (int c = 0; c < C; ++c)
                sum[c] += weight * pixel[c];
        }
    }
    for (int c = 0; c < C; ++c)
    {
        // The mean with N fractional bits, rounded to nearest by its half bit. With N = 2, a sum
        // of 376 and an area of 20 give q = 75: 18 whole, half bit set, result 19.
        const std::int64_t q = (sum[c] * one) / area;
        std::int64_t value = (q >> N) + ((q & (one >> 1)) != 0 ? 1 : 0);
        // With an area from sSteps the weights add up to no more than that area, as each is
        // rounded down. The mean then stays within the sample range, and the clamp just guards the
        // cast.
        if (value < std::numeric_limits<T>::min())
            value = std::numeric_limits<T>::min();
        if (value > std::numeric_limits<T>::max())
            value = std::numeric_limits<T>::max();
        out[c] = static_cast<T>(value);
    }
}

// Steps and area of a reduction with N fractional bits.
template <int N>
static void sSteps(int width, int height, int newWidth, int newHeight, std::int32_t* stepX, std::int32_t* stepY,
                   std::int32_t* area)
{
    *stepX = static_cast<std::int32_t>((std::int64_t(width) << N) / newWidth);
    *stepY = static_cast<std::int32_t>((std::int64_t(height) << N) / newHeight);
    *area = static_cast<std::int32_t>((std::int64_t(*stepX) * *stepY) >> N);
}

// Fills a tightly packed destination of newWidth x newHeight single samples from mData, row by
// row. The fields mWidth and mHeight must still describe the source.
template <int N, class TAcc, class TPixel>
void CGraflib::DownScalePicture(TPixel* destination, int newWidth, int newHeight)
{
    using TSample = typename TPixel::TSample;
    std::int32_t stepX = 0;
    std::int32_t stepY = 0;
    std::int32_t area = 0;
    // Steps are rounded down, so the footprints cannot run past the picture but may miss a sliver
    // at the far edge. With N = 2, going from 5 to 3 pixels gives a step of 20 / 3 = 6 and covers
    // 18 of 20 units.
    sSteps<N>(mWidth, mHeight, newWidth, newHeight, &stepX, &stepY, &area);
    // This return leaves the destination unwritten. DownScaleFix2 refuses enlargement, so its
    // steps and area are at least 1 << N and it does not end up here.
    if (area <= 0)
        return;
    const TSample* source = reinterpret_cast<const TSample*>(mData);
    TSample* out = reinterpret_cast<TSample*>(destination);
    for (int y = 0; y < newHeight; ++y)
    {
        const std::int64_t y0 = std::int64_t(y) * stepY;
        for (int x = 0; x < newWidth; ++x, ++out)
        {
            const std::int64_t x0 = std::int64_t(x) * stepX;
            sBoxPixel<N, 1>(source, mWidth, mHeight, x0, x0 + stepX, y0, y0 + stepY, area, out);
        }
    }
}

// Computes one destination pixel with all its channels. x and y choose the source footprint only;
// the result goes to wherever mDest points, so the caller has to move mDest along with them.
template <int N, class TAcc, class TPixel>
void CGraflib::GetScaledPicturePixel(SScaleParams<N, TPixel>* params, int x, int y)
{
    using TSample = typename TPixel::TSample;
    // Counts the samples in a pixel, which requires a pixel type without padding.
    constexpr int channels = sizeof(TPixel) / sizeof(TSample);
    if (params->mArea <= 0)
        return;
    const std::int64_t x0 = std::int64_t(x) * params->mStepX;
    const std::int64_t y0 = std::int64_t(y) * params->mStepY;
    sBoxPixel<N, channels>(reinterpret_cast<const TSample*>(mData), params->mSrcWidth, params->mSrcHeight, x0,
                           x0 + params->mStepX, y0, y0 + params->mStepY, params->mArea,
                           params->mDest->mSample);
}

// The sixteen members: four precisions for each of 8-bit, 16-bit, 24-bit and 32-bit pictures.
#define QUORIX_SCALE_MEMBERS(N)                                                                               \
    template void CGraflib::DownScalePicture<N, CPixel1fixT<N>, SPixel1i<unsigned char>>(                    \
        SPixel1i<unsigned char>*, int, int);                                                                   \
    template void CGraflib::DownScalePicture<N, CPixel1fixT<N>, SPixel1i<short>>(SPixel1i<short>*, int, int); \
    template void CGraflib::GetScaledPicturePixel<N, CPixel3fixT<N>, SPixel3i<unsigned char>>(               \
        SScaleParams<N, SPixel3i<unsigned char>>*, int, int);                                                  \
    template void CGraflib::GetScaledPicturePixel<N, CPixel4fixT<N>, SPixel4i<unsigned char>>(               \
        SScaleParams<N, SPixel4i<unsigned char>>*, int, int);
// The template bodies live in this source file, so other sources can link just the combinations
// instantiated here. A further precision or pixel type needs its own entry.
QUORIX_SCALE_MEMBERS(16)
QUORIX_SCALE_MEMBERS(8)
QUORIX_SCALE_MEMBERS(4)
QUORIX_SCALE_MEMBERS(2)
#undef QUORIX_SCALE_MEMBERS

// Fills a whole multi-channel destination with GetScaledPicturePixel, row by row.
template <int N, class TAcc, class TPixel>
static void sScaleMulti(CGraflib* picture, TPixel* destination, int newWidth, int newHeight)
{
    SScaleParams<N, TPixel> params{};
    params.mSrcWidth = picture->mWidth;
    params.mSrcHeight = picture->mHeight;
    // Steps and area are the same for the whole picture and are worked out once, ahead of the
    // loops.
    sSteps<N>(picture->mWidth, picture->mHeight, newWidth, newHeight, &params.mStepX, &params.mStepY,
              &params.mArea);
    params.mDest = destination;
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x, ++params.mDest)
            picture->GetScaledPicturePixel<N, TAcc, TPixel>(&params, x, y);
}


// Shrinks the picture to any smaller or equal size and replaces its block. The returned pointer is
// mData itself, so the picture keeps using it and the caller must not delete it. After nullptr the
// picture is as it was.
unsigned char* CGraflib::DownScaleFix2(int newWidth, int newHeight)
{
    if (mBits != 8 && mBits != 16 && mBits != 24 && mBits != 32)
    {
        std::cout << "***** unsupported bitcount:" << mBits << std::endl;
        return nullptr;
    }
    // A target of zero pixels or larger than the picture has no box to average.
    if (mData == nullptr || newWidth < 1 || newHeight < 1 || newWidth > mWidth || newHeight > mHeight)
    {
        std::cout << "***** DownScaleFix2: invalid size " << newWidth << "x" << newHeight << " of " << mWidth
                  << "x" << mHeight << std::endl;
        return nullptr;
    }
    const double factor = (double(mWidth) / newWidth) * (double(mHeight) / newHeight);
    // The larger the reduction, the fewer fractional bits. From 4000 x 3000 to 400 x 300 the
    // factor is 100, which selects 8 bits; halving both sides gives 4 and selects 16.
    const int precision = factor < 16 ? 16 : factor < 256 ? 8 : factor < 1024 ? 4 : 2;
    const std::size_t count = static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight);
    // Sized by mBits / 8 per pixel, which the pixel structs used below must match exactly.
    unsigned char* block = new unsigned char[count * static_cast<std::size_t>(mBits / 8)];

    switch (mBits)
    {
    case 8:
    {
        auto* out = reinterpret_cast<SPixel1i<unsigned char>*>(block);
        switch (precision)
        {
        case 16: DownScalePicture<16, CPixel1fixT<16>>(out, newWidth, newHeight); break;
        case 8: DownScalePicture<8, CPixel1fixT<8>>(out, newWidth, newHeight); break;
        case 4: DownScalePicture<4, CPixel1fixT<4>>(out, newWidth, newHeight); break;
        default: DownScalePicture<2, CPixel1fixT<2>>(out, newWidth, newHeight); break;
        }
        break;
    }
    case 16:
    {
        auto* out = reinterpret_cast<SPixel1i<short>*>(block);
        switch (precision)
        {
        case 16: DownScalePicture<16, CPixel1fixT<16>>(out, newWidth, newHeight); break;
        case 8: DownScalePicture<8, CPixel1fixT<8>>(out, newWidth, newHeight); break;
        case 4: DownScalePicture<4, CPixel1fixT<4>>(out, newWidth, newHeight); break;
        default: DownScalePicture<2, CPixel1fixT<2>>(out, newWidth, newHeight); break;
        }
        break;
    }
    case 24:
    {
        std::cout << "ScaleFakt=" << static_cast<float>(factor) << std::endl;
        auto* out = reinterpret_cast<SPixel3i<unsigned char>*>(block);
        switch (precision)
        {
        case 16: sScaleMulti<16, CPixel3fixT<16>>(this, out, newWidth, newHeight); break;
        case 8: sScaleMulti<8, CPixel3fixT<8>>(this, out, newWidth, newHeight); break;
        case 4: sScaleMulti<4, CPixel3fixT<4>>(this, out, newWidth, newHeight); break;
        default: sScaleMulti<2, CPixel3fixT<2>>(this, out, newWidth, newHeight); break;
        }
        break;
    }
    // Reached by 32 bits alone, since the check at the top let no other depth through.
    default:
    {
        auto* out = reinterpret_cast<SPixel4i<unsigned char>*>(block);
        switch (precision)
        {
        case 16: sScaleMulti<16, CPixel4fixT<16>>(this, out, newWidth, newHeight); break;
        case 8: sScaleMulti<8, CPixel4fixT<8>>(this, out, newWidth, newHeight); break;
        case 4: sScaleMulti<4, CPixel4fixT<4>>(this, out, newWidth, newHeight); break;
        default: sScaleMulti<2, CPixel4fixT<2>>(this, out, newWidth, newHeight); break;
        }
        break;
    }
    }
    // Freed after scaling because the filters read from mData; the size fields follow for the same
    // reason.
    delete[] mData;
    mData = block;
    mWidth = newWidth;
    mHeight = newHeight;
    return block;
}
