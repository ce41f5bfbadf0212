#pragma once

#include <cstdint>
#include <vector>

// Deterministic building blocks for the sound generator. Every function uses
// only IEEE basic arithmetic, floor and ldexp, so any compiler, optimisation
// level or sanitizer gives the same numbers.
class CSynth
{
public:
    static constexpr int sSampleRate = 44100;
    static constexpr double sPi = 3.14159265358979323846;

    // sin(2 pi turns).
    static double SinTurns(double turns);
    // e to the power x.
    static double Exp(double x);
    // f moved by a number of equal-tempered semitones.
    static double Semitones(double f, double steps);
    // Coefficient of a one-pole low pass at cutoff Hz.
    static double LowPassCoefficient(double cutoff);
    // Per-sample factor of an exponential decay with time constant tau seconds.
    static double DecayFactor(double tau);
};

// White noise from a 32-bit xorshift generator, in [-1, 1).
class CNoise
{
public:
    explicit CNoise(std::uint32_t seed) : mState(seed == 0 ? 1u : seed) {}
    // The next noise value.
    double Next();
    // The next value in [0, 1).
    double Next01();

private:
    std::uint32_t mState;
};

// A stereo signal in floating point; frames are addressed modulo the length
// when the buffer is a loop, so tails of late events wrap to its start.
class CStereo
{
public:
    explicit CStereo(int frames, bool loop) : mLeft(frames, 0.0), mRight(frames, 0.0), mLoop(loop) {}
    // Adds one frame at index (wrapping for loops, dropped past the end otherwise).
    void Add(long index, double left, double right);
    // Scales the whole signal so that its largest magnitude is peak.
    void Normalise(double peak);
    // Fades the last frames linearly to silence.
    void FadeOut(int frames);
    // Number of frames.
    int Frames() const { return static_cast<int>(mLeft.size()); }
    // Interleaved signed 16-bit little-endian stereo bytes.
    std::vector<std::uint8_t> Pcm16() const;

    std::vector<double> mLeft;
    std::vector<double> mRight;
    bool mLoop;
};

// Writes a canonical 44-byte-header PCM WAV (44100 Hz, 16-bit, stereo); false on error.
bool WriteWav(const char* path, const std::vector<std::uint8_t>& pcm);
