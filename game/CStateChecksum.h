#pragma once

#include <cstdint>
#include <cstring>

class CVectorUnit;

// FNV-1a (32 bits) over fixed-width values only, each fed as its little-endian
// bytes, so that every build (32- or 64-bit, any byte order) sums one state alike.
class CStateChecksum
{
public:
    void Add32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            mHash = (mHash ^ ((value >> (8 * i)) & 0xFF)) * 16777619u;
    }
    void AddInt(std::int32_t value) { Add32(static_cast<std::uint32_t>(value)); }
    void AddFloat(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        Add32(bits);
    }
    // Status, position and rotation.
    void AddUnit(const CVectorUnit& unit);

    std::uint32_t mHash = 2166136261u;
};
