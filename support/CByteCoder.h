#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Little-endian numbers into a byte string, and `var`s: unsigned numbers in
// 7-bit groups, lowest first, the top bit set while another group follows.
class CByteWriter
{
public:
    void U8(std::uint32_t v) { mBytes.push_back(static_cast<char>(v & 0xFF)); }
    void U16(std::uint32_t v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            U8(v >> (8 * i));
    }
    void F32(float f)
    {
        std::uint32_t v = 0;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Var(std::uint32_t v)
    {
        while (v >= 0x80)
        {
            U8((v & 0x7F) | 0x80);
            v >>= 7;
        }
        U8(v);
    }
    // A signed number as the var of (n << 1) ^ (n >> 31).
    void Signed(std::int32_t v) { Var((static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31)); }
    std::string mBytes;
};

// Reads from a byte range; after the first read past its end or of a badly
// encoded var every read gives 0 and mOk stays false.
class CByteReader
{
public:
    CByteReader(const unsigned char* data, std::size_t size) : mData(data), mSize(size) {}
    explicit CByteReader(const std::string& bytes)
        : mData(reinterpret_cast<const unsigned char*>(bytes.data())), mSize(bytes.size())
    {
    }
    std::uint32_t U8()
    {
        if (mPos >= mSize)
        {
            mOk = false;
            return 0;
        }
        return mData[mPos++];
    }
    std::uint32_t U16()
    {
        const std::uint32_t low = U8();
        return low | (U8() << 8);
    }
    std::uint32_t U32()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= U8() << (8 * i);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32()
    {
        const std::uint32_t v = U32();
        float f = 0.0f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    std::uint32_t Var()
    {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7)
        {
            const std::uint32_t byte = U8();
            // One encoding per value: no bits past 32, no empty last byte.
            if ((shift == 28 && byte > 0x0F) || (shift > 0 && byte == 0))
                mOk = false;
            v |= (byte & 0x7F) << shift;
            if ((byte & 0x80) == 0 || !mOk)
                return mOk ? v : 0;
        }
        mOk = false;
        return 0;
    }
    std::int32_t Signed()
    {
        const std::uint32_t v = Var();
        return static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1)));
    }
    bool AtEnd() const { return mPos == mSize; }
    const unsigned char* Here() const { return mData + mPos; }
    // Passes over n bytes the caller has read by Here().
    void Skip(std::size_t n) { mPos += n < Left() ? n : Left(); }
    std::size_t Left() const { return mSize - mPos; }
    bool mOk = true;

private:
    const unsigned char* mData;
    std::size_t mSize;
    std::size_t mPos = 0;
};
