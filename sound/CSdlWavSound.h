#pragma once

#include <SDL.h>

// One loaded sample, held in the device's mixing format (44100 Hz, signed
// 16-bit little-endian, stereo) whatever format the file was stored in.
class CSdlWavSound
{
public:
    CSdlWavSound() = default;
    CSdlWavSound(const CSdlWavSound&) = delete;
    CSdlWavSound& operator=(const CSdlWavSound&) = delete;
    // Releases the data if it is still held.
    ~CSdlWavSound();

    // Fills the sample from a WAV file, converting it to the mixing format;
    // false (after a "***** Could not open " line) when it cannot be read or converted.
    bool LoadWav(const char* path);
    // Releases the data (SDL_FreeWAV); the sample is empty afterwards.
    void Free();

    SDL_AudioSpec mSpec{};  // format the file was stored in, as the WAV loader reported it
    Uint32 mLen = 0;        // length of the data in bytes, a whole number of stereo frames
    Uint8* mBuf = nullptr;  // the data, null until loaded; released with SDL_FreeWAV

private:
    // Turns the data into 16-bit little-endian stereo at the file's own rate.
    bool ConvertFormat();
    // Resamples 16-bit stereo data from the file's rate to 44100 Hz.
    bool ConvertRate();
};
