#pragma once

// Helpers shared by the mixer tests: a WAV writer for synthetic samples, and an
// independent model of what the mixer must output.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/common/TempDir.h"

inline void sPutLe(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// The bytes of a PCM WAV file; dataLenField overrides the data chunk's length field.
inline std::vector<std::uint8_t> MakeWav(int channels, int bits, int rate, const std::vector<std::uint8_t>& data,
                                         long dataLenField = -1, int formatTag = 1)
{
    std::vector<std::uint8_t> file;
    const std::uint32_t dataLen = static_cast<std::uint32_t>(dataLenField >= 0 ? dataLenField : static_cast<long>(data.size()));
    const int frameBytes = channels * bits / 8;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    sPutLe(file, static_cast<std::uint32_t>(36 + data.size()), 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    sPutLe(file, 16, 4);
    sPutLe(file, static_cast<std::uint32_t>(formatTag), 2);
    sPutLe(file, static_cast<std::uint32_t>(channels), 2);
    sPutLe(file, static_cast<std::uint32_t>(rate), 4);
    sPutLe(file, static_cast<std::uint32_t>(rate * frameBytes), 4);
    sPutLe(file, static_cast<std::uint32_t>(frameBytes), 2);
    sPutLe(file, static_cast<std::uint32_t>(bits), 2);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    sPutLe(file, dataLen, 4);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Little-endian bytes of 16-bit samples.
inline std::vector<std::uint8_t> Pcm16Bytes(const std::vector<Sint16>& samples)
{
    std::vector<std::uint8_t> bytes;
    for (Sint16 s : samples)
        sPutLe(bytes, static_cast<std::uint16_t>(s), 2);
    return bytes;
}

inline bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Interleaved 16-bit samples of a little-endian byte block.
inline std::vector<Sint16> Samples16(const Uint8* bytes, std::size_t len)
{
    std::vector<Sint16> samples(len / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<Sint16>(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return samples;
}

// The mixing rule written out independently: each source sample is scaled by
// volume/128 (truncated toward zero), added to the output, and the sum clipped
// to 16 bits after every addition.
inline void ModelMix(std::vector<int>& out, const std::vector<Sint16>& source, std::size_t from, std::size_t count,
                     int volume)
{
    for (std::size_t i = 0; i < count && i < out.size() && from + i < source.size(); ++i)
    {
        const int scaled = source[from + i] * volume / 128;
        out[i] = std::clamp(out[i] + scaled, -32768, 32767);
    }
}

// A deterministic test signal with large and small values of both signs.
inline std::vector<Sint16> TestSignal(std::size_t samples, int seed)
{
    std::vector<Sint16> s(samples);
    std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed) * 7919u;
    for (std::size_t i = 0; i < samples; ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = static_cast<Sint16>(static_cast<std::uint16_t>(x >> 16));
    }
    return s;
}
