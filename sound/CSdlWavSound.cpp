#include "sound/CSdlWavSound.h"

#include <climits>
#include <cstddef>
#include <cstring>
#include <iostream>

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

bool CSdlWavSound::LoadWav(const char* path)
{
    Free();
    SDL_RWops* stream = SDL_RWFromFile(path, "rb");
    if (stream == nullptr)
    {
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
    if (frameBytes == 0 || mSpec.freq <= 0)
    {
        SDL_SetError("unusable sample format");
        Free();
        sReportFailure(path);
        return false;
    }
    mLen -= mLen % frameBytes;
    if (mSpec.format == sMixFormat && mSpec.channels == sMixChannels && mSpec.freq == sMixFrequency)
        return true;

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, mSpec.format, mSpec.channels, mSpec.freq, sMixFormat, sMixChannels,
                          sMixFrequency) < 0)
    {
        Free();
        sReportFailure(path);
        return false;
    }
    if (cvt.needed == 0)
        return true;
    if (cvt.len_mult <= 0 || mLen > static_cast<Uint32>(INT_MAX / cvt.len_mult))
    {
        SDL_SetError("sample too long to convert");
        Free();
        sReportFailure(path);
        return false;
    }
    // The converter works in place in a block len * len_mult long; it is taken
    // from SDL's allocator so that SDL_FreeWAV can release it like loaded data.
    const std::size_t blockLen = static_cast<std::size_t>(mLen) * static_cast<std::size_t>(cvt.len_mult);
    Uint8* block = static_cast<Uint8*>(SDL_malloc(blockLen == 0 ? 1 : blockLen));
    if (block == nullptr)
    {
        SDL_SetError("out of memory");
        Free();
        sReportFailure(path);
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
        Free();
        sReportFailure(path);
        return false;
    }
    mLen = static_cast<Uint32>(cvt.len_cvt);
    mLen -= mLen % sMixFrameBytes;
    return true;
}
