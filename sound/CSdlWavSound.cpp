#include "sound/CSdlWavSound.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <iostream>
#include <string>

// The one format the mixer adds together: what the device is asked for.
static const int sMixFrequency = 44100;
static const Uint16 sMixFormat = AUDIO_S16LSB;
static const Uint8 sMixChannels = 2;
static const Uint32 sMixFrameBytes = 4;

static void sReportFailure(const char* path)
{
    std::cout << "***** Could not open " << path << ":" << SDL_GetError() << std::endl;
}

// Bytes in one frame of a format as the WAV loader reports it, or 0 if unknown.
static Uint32 sFrameBytes(const SDL_AudioSpec& spec)
{
    const Uint32 sampleBytes = (spec.format & 0xFF) / 8;
    return sampleBytes * spec.channels;
}

CSdlWavSound::~CSdlWavSound()
{
    Free();
}

void CSdlWavSound::Free()
{
    if (mBuf != nullptr)
        SDL_FreeWAV(mBuf);
    mBuf = nullptr;
    mLen = 0;
}

// A little-endian 32-bit word read from the stream's position.
static bool sReadLe32(SDL_RWops* stream, Uint32* value)
{
    Uint8 bytes[4];
    if (SDL_RWread(stream, bytes, 1, 4) != 4)
        return false;
    *value = static_cast<Uint32>(bytes[0]) | (static_cast<Uint32>(bytes[1]) << 8) |
             (static_cast<Uint32>(bytes[2]) << 16) | (static_cast<Uint32>(bytes[3]) << 24);
    return true;
}

// False (with SDL's error set) when the file's data chunk claims more bytes than
// the file holds. Everything else wrong with the file is left to SDL's loader,
// and the stream is back at its start afterwards.
// NOTE: classic SDL 1.2 refuses such a cut-short file, the compatibility layer
// over SDL 2 loads what is there; checked here so that every system refuses it.
static bool sDataChunkIsWhole(SDL_RWops* stream)
{
    const int fileSize = SDL_RWseek(stream, 0, RW_SEEK_END);
    char riff[12];
    bool whole = true;
    if (fileSize >= 12 && SDL_RWseek(stream, 0, RW_SEEK_SET) == 0 && SDL_RWread(stream, riff, 1, 12) == 12 &&
        std::memcmp(riff, "RIFF", 4) == 0 && std::memcmp(riff + 8, "WAVE", 4) == 0)
    {
        const Uint64 size = static_cast<Uint64>(fileSize);
        // Chunks follow each other, each padded to an even length; every step
        // moves at least 8 bytes on, so the walk ends within the file.
        Uint64 position = 12;
        while (position + 8 <= size)
        {
            char id[4];
            Uint32 length = 0;
            if (SDL_RWseek(stream, static_cast<int>(position), RW_SEEK_SET) < 0 || SDL_RWread(stream, id, 1, 4) != 4 ||
                !sReadLe32(stream, &length))
                break;
            if (std::memcmp(id, "data", 4) == 0)
            {
                const Uint64 held = size - position - 8;
                if (length > held)
                {
                    const std::string reason = "WAV data cut short: " + std::to_string(length) + " bytes announced, " +
                                               std::to_string(held) + " in the file";
                    SDL_SetError("%s", reason.c_str());
                    whole = false;
                }
                break;
            }
            position += 8 + static_cast<Uint64>(length) + (length & 1);
        }
    }
    if (SDL_RWseek(stream, 0, RW_SEEK_SET) != 0)
    {
        SDL_SetError("cannot read the file from its start");
        return false;
    }
    return whole;
}

bool CSdlWavSound::LoadWav(const char* path)
{
    Free();
    SDL_RWops* stream = SDL_RWFromFile(path, "rb");
    if (stream == nullptr)
    {
        sReportFailure(path);
        return false;
    }
    if (!sDataChunkIsWhole(stream))
    {
        SDL_RWclose(stream);
        sReportFailure(path);
        return false;
    }
    // The loader closes the stream itself (freesrc 1), also when it fails.
    if (SDL_LoadWAV_RW(stream, 1, &mSpec, &mBuf, &mLen) == nullptr)
    {
        mBuf = nullptr;
        mLen = 0;
        sReportFailure(path);
        return false;
    }

    // The mixer adds bytes in the device format, so anything else would be
    // heard as noise: convert it here, once, or refuse it.
    const Uint32 frameBytes = sFrameBytes(mSpec);
    // NOTE: rates outside 4 to 192 kHz are refused; they are no real sound
    // files and would ask for absurd amounts of memory when resampled.
    if (frameBytes == 0 || mSpec.freq < 4000 || mSpec.freq > 192000)
    {
        SDL_SetError("unusable sample format");
        Free();
        sReportFailure(path);
        return false;
    }
    mLen -= mLen % frameBytes;
    if (mSpec.format == sMixFormat && mSpec.channels == sMixChannels && mSpec.freq == sMixFrequency)
        return true;

    // SDL converts the sample format and the channels; it would leave a rate
    // that is not the mixing rate times a power of two unchanged, so the rate
    // is converted here.
    if (!ConvertFormat() || !ConvertRate())
    {
        Free();
        sReportFailure(path);
        return false;
    }
    return true;
}

bool CSdlWavSound::ConvertFormat()
{
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, mSpec.format, mSpec.channels, mSpec.freq, sMixFormat, sMixChannels, mSpec.freq) < 0)
        return false;
    if (cvt.needed == 0)
        return true;
    if (cvt.len_mult <= 0 || mLen > static_cast<Uint32>(INT_MAX / cvt.len_mult))
    {
        SDL_SetError("sample too long to convert");
        return false;
    }
    // The converter works in place in a block len * len_mult long; it is taken
    // from SDL's allocator so that SDL_FreeWAV releases it like loaded data.
    const std::size_t blockLen = static_cast<std::size_t>(mLen) * static_cast<std::size_t>(cvt.len_mult);
    Uint8* block = static_cast<Uint8*>(SDL_malloc(blockLen == 0 ? 1 : blockLen));
    if (block == nullptr)
    {
        SDL_SetError("out of memory");
        return false;
    }
    if (mLen > 0)
        std::memcpy(block, mBuf, mLen);
    cvt.buf = block;
    cvt.len = static_cast<int>(mLen);
    const int converted = SDL_ConvertAudio(&cvt);
    SDL_FreeWAV(mBuf);
    mBuf = block;
    if (converted < 0 || cvt.len_cvt < 0 || static_cast<std::size_t>(cvt.len_cvt) > blockLen)
    {
        SDL_SetError("sample conversion failed");
        return false;
    }
    mLen = static_cast<Uint32>(cvt.len_cvt);
    mLen -= mLen % sMixFrameBytes;
    return true;
}

bool CSdlWavSound::ConvertRate()
{
    const Uint64 rate = static_cast<Uint64>(mSpec.freq);
    if (rate == static_cast<Uint64>(sMixFrequency))
        return true;
    const Uint64 inFrames = mLen / sMixFrameBytes;
    const Uint64 outFrames = inFrames * sMixFrequency / rate;
    if (outFrames > 0xFFFFFFFFull / sMixFrameBytes)
    {
        SDL_SetError("sample too long to convert");
        return false;
    }
    const Uint32 outLen = static_cast<Uint32>(outFrames * sMixFrameBytes);
    Uint8* block = static_cast<Uint8*>(SDL_malloc(outLen == 0 ? 1 : outLen));
    if (block == nullptr)
    {
        SDL_SetError("out of memory");
        return false;
    }
    // Linear interpolation between neighbouring frames, in integers: output
    // frame j lies at input position j * rate / 44100.
    const auto sampleAt = [this](Uint64 frame, int channel) {
        const Uint8* p = mBuf + frame * sMixFrameBytes + static_cast<Uint64>(channel) * 2;
        return static_cast<Sint64>(static_cast<Sint16>(static_cast<Uint16>(p[0] | (p[1] << 8))));
    };
    for (Uint64 j = 0; j < outFrames; ++j)
    {
        const Uint64 position = j * rate;
        const Uint64 index = position / sMixFrequency;
        const Sint64 fraction = static_cast<Sint64>(position % sMixFrequency);
        const Uint64 next = index + 1 < inFrames ? index + 1 : index;
        for (int channel = 0; channel < 2; ++channel)
        {
            const Sint64 a = sampleAt(index, channel);
            const Sint64 b = sampleAt(next, channel);
            const Sint64 value = a + (b - a) * fraction / sMixFrequency;
            const Uint16 word = static_cast<Uint16>(static_cast<Sint16>(value));
            Uint8* out = block + j * sMixFrameBytes + static_cast<Uint64>(channel) * 2;
            out[0] = static_cast<Uint8>(word & 0xFF);
            out[1] = static_cast<Uint8>(word >> 8);
        }
    }
    SDL_FreeWAV(mBuf);
    mBuf = block;
    mLen = outLen;
    return true;
}
