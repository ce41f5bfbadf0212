#include "CSoundGen.h"

#include <cmath>

static const double sRate = CSynth::sSampleRate;

// Envelope edge: a linear rise over attack frames and a linear fall over the
// last release frames of an event n frames long, so no event starts or stops
// with a jump.
static double sEdges(long i, long n, long attack, long release)
{
    double g = 1.0;
    if (attack > 0 && i < attack)
        g *= static_cast<double>(i) / attack;
    if (release > 0 && n - i < release)
        g *= static_cast<double>(n - i) / release;
    return g;
}

// Left and right gains for a position from -1 (left) to 1 (right).
static double sPanLeft(double pan)
{
    return pan > 0.0 ? 1.0 - pan : 1.0;
}

static double sPanRight(double pan)
{
    return pan < 0.0 ? 1.0 + pan : 1.0;
}

// Frames an event lasts: until its decay has fallen by about 80 dB, at most limit.
static long sDecayFrames(double tau, long limit)
{
    const long n = static_cast<long>(tau * sRate * 9.2);
    return n < limit ? n : limit;
}

// A drum with a falling pitch: the body of kicks and explosions.
static void sThump(CStereo& out, long at, double gain, double fStart, double fEnd, double sweepTau, double tau,
                   double pan)
{
    const long n = sDecayFrames(tau, out.Frames());
    const double sweep = CSynth::DecayFactor(sweepTau);
    const double decay = CSynth::DecayFactor(tau);
    double sweepEnv = 1.0;
    double env = 1.0;
    double phase = 0.0;
    for (long i = 0; i < n; ++i)
    {
        const double f = fEnd + (fStart - fEnd) * sweepEnv;
        const double v = gain * env * sEdges(i, n, 44, n / 8) * CSynth::SinTurns(phase);
        out.Add(at + i, v * sPanLeft(pan), v * sPanRight(pan));
        phase += f / sRate;
        phase -= std::floor(phase);
        sweepEnv *= sweep;
        env *= decay;
    }
}

// Filtered noise; brightness falls from cutoffStart to cutoffEnd. Two
// generators, one per side, give the burst some width.
static void sNoiseBurst(CStereo& out, long at, double gain, double cutoffStart, double cutoffEnd, double cutoffTau,
                        double tau, long attack, double highPass, std::uint32_t seed, double width)
{
    const long n = sDecayFrames(tau, out.Frames());
    CNoise left(seed);
    CNoise right(seed * 2654435761u + 7u);
    const double decay = CSynth::DecayFactor(tau);
    const double cutoffDecay = CSynth::DecayFactor(cutoffTau);
    const double highCoefficient = highPass > 0.0 ? CSynth::LowPassCoefficient(highPass) : 0.0;
    double cutoffEnv = 1.0;
    double env = 1.0;
    double l1 = 0.0;
    double l2 = 0.0;
    double r1 = 0.0;
    double r2 = 0.0;
    double lLow = 0.0;
    double rLow = 0.0;
    double coefficient = 0.0;
    for (long i = 0; i < n; ++i)
    {
        // The cutoff is recomputed every 32 frames; in between it stays.
        if (i % 32 == 0)
            coefficient = CSynth::LowPassCoefficient(cutoffEnd + (cutoffStart - cutoffEnd) * cutoffEnv);
        const double nl = left.Next();
        const double nr = right.Next();
        const double inL = nl * (1.0 - width) + nr * width;
        const double inR = nr * (1.0 - width) + nl * width;
        // Two poles make the fall-off steeper: a darker, heavier noise.
        l1 += coefficient * (inL - l1);
        l2 += coefficient * (l1 - l2);
        r1 += coefficient * (inR - r1);
        r2 += coefficient * (r1 - r2);
        double vl = l2;
        double vr = r2;
        if (highCoefficient > 0.0)
        {
            lLow += highCoefficient * (vl - lLow);
            rLow += highCoefficient * (vr - rLow);
            vl -= lLow;
            vr -= rLow;
        }
        const double g = gain * env * sEdges(i, n, attack, n / 8);
        out.Add(at + i, g * vl, g * vr);
        env *= decay;
        cutoffEnv *= cutoffDecay;
    }
}

// A tone of a few harmonics with a soft attack, decay and release.
static void sTone(CStereo& out, long at, double gain, double f, long n, double tau, const double* harmonics,
                  int harmonicCount, double pan)
{
    const double decay = CSynth::DecayFactor(tau);
    double env = 1.0;
    double phase = 0.0;
    for (long i = 0; i < n; ++i)
    {
        double v = 0.0;
        for (int h = 0; h < harmonicCount; ++h)
            v += harmonics[h] * CSynth::SinTurns(phase * (h + 1));
        v *= gain * env * sEdges(i, n, 130, 440);
        out.Add(at + i, v * sPanLeft(pan), v * sPanRight(pan));
        phase += f / sRate;
        phase -= std::floor(phase);
        env *= decay;
    }
}

CStereo CSoundGen::Explosion1()
{
    CStereo out(static_cast<int>(0.5 * sRate), false);
    sNoiseBurst(out, 0, 1.6, 7000.0, 250.0, 0.09, 0.085, 22, 0.0, 11u, 0.3);
    sNoiseBurst(out, 0, 0.5, 9000.0, 3000.0, 0.02, 0.018, 10, 1200.0, 12u, 0.5);
    sThump(out, 0, 0.9, 160.0, 42.0, 0.035, 0.09, 0.0);
    out.FadeOut(880);
    out.Normalise(0.89);
    return out;
}

CStereo CSoundGen::Explosion2()
{
    CStereo out(static_cast<int>(1.6 * sRate), false);
    // The crack of the hull, then a long dark roar and a falling sub thump.
    sNoiseBurst(out, 0, 0.7, 10000.0, 4000.0, 0.03, 0.03, 10, 1500.0, 21u, 0.5);
    sNoiseBurst(out, 0, 2.2, 3500.0, 160.0, 0.32, 0.38, 130, 0.0, 22u, 0.35);
    sThump(out, 0, 1.0, 110.0, 27.0, 0.12, 0.42, 0.0);
    // A second, later rumble for weight.
    sNoiseBurst(out, static_cast<long>(0.09 * sRate), 1.1, 1200.0, 120.0, 0.4, 0.45, 440, 0.0, 23u, 0.4);
    // Crackle: short bright pops, thinning out over the first second.
    CNoise dice(24u);
    for (int k = 0; k < 26; ++k)
    {
        const double t = 0.05 + 1.0 * dice.Next01() * dice.Next01();
        const double gain = 0.35 * (1.0 - t);
        const double pan = dice.Next();
        CStereo pop(static_cast<int>(0.05 * sRate), false);
        sNoiseBurst(pop, 0, gain, 8000.0, 2000.0, 0.01, 0.006, 8, 900.0, 100u + static_cast<std::uint32_t>(k), 0.0);
        const long at = static_cast<long>(t * sRate);
        for (int i = 0; i < pop.Frames(); ++i)
        {
            const double m = 0.5 * (pop.mLeft[static_cast<std::size_t>(i)] + pop.mRight[static_cast<std::size_t>(i)]);
            out.Add(at + i, m * sPanLeft(pan), m * sPanRight(pan));
        }
    }
    out.FadeOut(2205);
    out.Normalise(0.89);
    return out;
}

CStereo CSoundGen::Shot()
{
    CStereo out(static_cast<int>(0.11 * sRate), false);
    // A quick falling chirp, round rather than buzzy, with a breath of noise.
    const long n = out.Frames();
    const double sweep = CSynth::DecayFactor(0.028);
    const double decay = CSynth::DecayFactor(0.032);
    double sweepEnv = 1.0;
    double env = 1.0;
    double phase = 0.0;
    for (long i = 0; i < n; ++i)
    {
        const double f = 330.0 + (1500.0 - 330.0) * sweepEnv;
        const double v = env * sEdges(i, n, 66, 220) *
                         (CSynth::SinTurns(phase) + 0.22 * CSynth::SinTurns(2.0 * phase) +
                          0.06 * CSynth::SinTurns(3.0 * phase));
        out.Add(i, v, v);
        phase += f / sRate;
        phase -= std::floor(phase);
        sweepEnv *= sweep;
        env *= decay;
    }
    sNoiseBurst(out, 0, 0.25, 6000.0, 2500.0, 0.01, 0.006, 22, 800.0, 31u, 0.2);
    // Heard hundreds of times a game: kept below the explosions.
    out.Normalise(0.6);
    return out;
}

// Per-level arrangement of the background loop. Steps are sixteenths of one bar.
struct SBeatLevel
{
    double mBpm;
    double mRootSemitones;  // above A1 (55 Hz)
    const char* mKick;
    const char* mSnare;
    const char* mHat;        // 'x' closed, 'o' open
    int mBassStyle;          // 0 long notes, 1 eighths, 2 driving eighths, 3 sixteenths
    const char* mBlip;       // 'a' high alarm tone, 'b' the tritone below it
    double mPad;             // gain of the sustained drone
};

static const SBeatLevel sLevels[CSoundGen::sBeatCount] = {
    {92, 0, "x.......x.......", "................", "..x...x...x...x.", 0, "................", 0.30},
    {100, 0, "x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", 0, "................", 0.24},
    {106, 2, "x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", 1, "................", 0.18},
    {112, 3, "x.....x.x.......", "....x.......x...", "xxxxxxxxxxxxxxxx", 1, "................", 0.12},
    {120, 3, "x...x...x...x...", "....x.......x...", "xxxxxxxxxxxxxxxx", 2, "................", 0.08},
    {128, 5, "x...x...x...x...", "....x.......x...", "xxoxxxoxxxoxxxox", 2, "................", 0.0},
    {136, 5, "x...x...x...x.x.", "....x.......x..x", "xxoxxxoxxxoxxxox", 2, "......a.......a.", 0.0},
    {144, 7, "x...x..xx...x.x.", "....x.......x.xx", "xxoxxxoxxxoxxxox", 3, "..a...b...a...b.", 0.0},
    {152, 8, "x.x.x...x.x.x.x.", "....x..x....x.xx", "xxoxxxoxxxoxxxox", 3, "a.b.a.b.a.b.a.b.", 0.0},
    {164, 10, "x.x.x.x.x.x.x.xx", "....x..x....xxxx", "xxoxxxoxxxoxxxox", 3, "abababababababab", 0.0},
};

// Bass lines in semitones above the root, one entry per step.
static const int sRest = -99;
static const int sBassLines[4][16] = {
    {0, sRest, sRest, sRest, sRest, sRest, sRest, sRest, -5, sRest, sRest, sRest, sRest, sRest, sRest, sRest},
    {0, sRest, 0, sRest, 12, sRest, 0, sRest, 0, sRest, 0, sRest, 7, sRest, 5, sRest},
    {0, sRest, 12, sRest, 0, sRest, 10, sRest, 0, sRest, 12, sRest, 7, sRest, 5, sRest},
    {0, 0, 12, 0, 0, 10, 0, 12, 0, 0, 7, 0, 3, 0, 12, 0},
};

CStereo CSoundGen::Beat(int level)
{
    const SBeatLevel& l = sLevels[level];
    const double barFrames = 4.0 * 60.0 * sRate / l.mBpm;
    const int buffers = static_cast<int>(std::floor(barFrames / sBufferFrames + 0.5));
    const int frames = buffers * sBufferFrames;
    CStereo out(frames, true);
    const double step = frames / 16.0;
    const double intensity = level / static_cast<double>(sBeatCount - 1);
    const double root = CSynth::Semitones(55.0, l.mRootSemitones);

    for (int s = 0; s < 16; ++s)
    {
        const long at = static_cast<long>(std::floor(s * step + 0.5));
        const std::uint32_t seed = 1000u * static_cast<std::uint32_t>(level + 1) + static_cast<std::uint32_t>(s);
        if (l.mKick[s] == 'x')
        {
            const double accent = (s % 4 == 0) ? 1.0 : 0.8;
            sThump(out, at, 0.95 * accent, 150.0 + 40.0 * intensity, 48.0, 0.03, 0.16 - 0.05 * intensity, 0.0);
        }
        if (l.mSnare[s] == 'x')
        {
            const double main = (s == 4 || s == 12) ? 1.0 : 0.55;
            const double gain = (0.30 + 0.25 * intensity) * main;
            sThump(out, at, 0.5 * gain, 230.0, 180.0, 0.02, 0.05, 0.0);
            sNoiseBurst(out, at, 1.5 * gain, 7000.0, 3500.0, 0.05, 0.07 + 0.03 * (1.0 - intensity), 22, 900.0,
                        seed, 0.4);
        }
        if (l.mHat[s] != '.')
        {
            const bool open = l.mHat[s] == 'o';
            const double accent = (s % 2 == 0) ? 1.0 : 0.6;
            const double gain = (0.22 + 0.12 * intensity) * accent;
            const double pan = (s % 2 == 0) ? 0.3 : -0.3;
            CStereo hat(static_cast<int>(0.4 * sRate), false);
            sNoiseBurst(hat, 0, gain, 12000.0, 9000.0, 0.05, open ? 0.09 : 0.022, 22, 6500.0, seed + 500u, 0.2);
            for (int i = 0; i < hat.Frames(); ++i)
                out.Add(at + i, hat.mLeft[static_cast<std::size_t>(i)] * sPanLeft(pan),
                        hat.mRight[static_cast<std::size_t>(i)] * sPanRight(pan));
        }
        const int note = sBassLines[l.mBassStyle][s];
        if (note != sRest)
        {
            static const double sBassHarmonics[] = {1.0, 0.45, 0.2, 0.08};
            const int length = l.mBassStyle == 0 ? 8 : (l.mBassStyle == 3 ? 1 : 2);
            const long n = static_cast<long>(length * step * 0.92);
            const double tau = l.mBassStyle == 0 ? 0.8 : 0.18;
            sTone(out, at, 0.42, CSynth::Semitones(root, note), n, tau, sBassHarmonics, 4, 0.0);
        }
        if (l.mBlip[s] != '.')
        {
            static const double sBlipHarmonics[] = {1.0, 0.0, 0.3};
            const double f = CSynth::Semitones(root * 16.0, l.mBlip[s] == 'a' ? 0.0 : -6.0);
            const long n = static_cast<long>(step * 0.8);
            const double pan = l.mBlip[s] == 'a' ? -0.5 : 0.5;
            sTone(out, at, 0.10 + 0.06 * intensity, f, n, 0.07, sBlipHarmonics, 3, pan);
        }
    }

    if (l.mPad > 0.0)
    {
        // A drone on the root and the fifth with a slow swell; whole numbers of
        // cycles per loop keep it continuous across the seam.
        const double seconds = frames / sRate;
        const double notes[] = {root * 2.0, CSynth::Semitones(root * 2.0, 7.0), root * 4.0};
        for (int k = 0; k < 3; ++k)
        {
            const double cycles = std::floor(notes[k] * seconds + 0.5);
            for (long i = 0; i < frames; ++i)
            {
                const double t = static_cast<double>(i) / frames;
                const double swell = 0.65 + 0.35 * CSynth::SinTurns(t + 0.25 * k);
                const double g = l.mPad * swell * (k == 2 ? 0.4 : 1.0);
                out.Add(i, g * CSynth::SinTurns(cycles * t), g * CSynth::SinTurns((cycles + 1.0) * t));
            }
        }
    }
    out.Normalise(0.79);
    return out;
}
