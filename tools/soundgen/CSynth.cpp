/*
 * Supplies the arithmetic, noise, stereo buffer and WAV output from which sounds are built. Events
 * are summed into a CStereo with Add, levelled with Normalise, turned into bytes by Pcm16 and
 * written by WriteWav. Pitch steps, filter coefficients and decay factors all go through Exp, so a
 * change there alters every one of them.
 */
#include "CSynth.h"

#include <cmath>
#include <cstdio>

double CSynth::SinTurns(double turns)
{
    // floor rounds downwards, so negative input lands in [0, 1) too: -0.25 becomes 0.75.
    double t = turns - std::floor(turns);
    // Fold into a quarter turn around zero, where the series converges fast.
    if (t >= 0.75)
        t -= 1.0;
    else if (t >= 0.25)
        t = 0.5 - t;
    const double x = 2.0 * sPi * t;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int k = 1; k <= 7; ++k)
    {
        // Each Taylor term comes from the one before: k = 1 turns x into -x^3/6. After folding,
        // 0.4 turns is computed as 0.1, which has the same sine.
        term = -term * x2 / static_cast<double>((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

double CSynth::Exp(double x)
{
    static const double sLn2 = 0.69314718055994530942;
    if (x < -700.0)
        return 0.0;
    // Splits x into n halvings or doublings and a rest of at most about 0.35, where the series is
    // short. For x = 1, n is 1 and r about 0.307; the sum 1.359 doubled gives 2.718.
    const double n = std::floor(x / sLn2 + 0.5);
    const double r = x - n * sLn2;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 14; ++k)
    {
        term = term * r / static_cast<double>(k);
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(n));
}

double CSynth::Semitones(double f, double steps)
{
    return f * Exp(steps * 0.69314718055994530942 / 12.0);
}

double CSynth::LowPassCoefficient(double cutoff)
{
    return 1.0 - Exp(-2.0 * sPi * cutoff / sSampleRate);
}

double CSynth::DecayFactor(double tau)
{
    return Exp(-1.0 / (tau * sSampleRate));
}

double CNoise::Next()
{
    // The three shifts and their order define the sequence. A zero state would stay zero for good,
    // which is why the constructor replaces seed 0.
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return static_cast<double>(static_cast<std::int32_t>(mState)) / 2147483648.0;
}

double CNoise::Next01()
{
    return 0.5 * (Next() + 1.0);
}

void CStereo::Add(long index, double left, double right)
{
    const long frames = static_cast<long>(mLeft.size());
    // % keeps the sign of the index, so the second step is needed for negative ones: -1 in 100
    // frames becomes 99.
    if (mLoop)
        index = ((index % frames) + frames) % frames;
    else if (index < 0 || index >= frames)
        return;
    mLeft[static_cast<std::size_t>(index)] += left;
    mRight[static_cast<std::size_t>(index)] += right;
}

void CStereo::Normalise(double peak)
{
    double largest = 0.0;
    for (std::size_t i = 0; i < mLeft.size(); ++i)
        largest = std::fmax(largest, std::fmax(std::fabs(mLeft[i]), std::fabs(mRight[i])));
    // A silent or empty buffer stays as it is; the division below would be by zero.
    if (largest <= 0.0)
        return;
    const double gain = peak / largest;
    for (std::size_t i = 0; i < mLeft.size(); ++i)
    {
        mLeft[i] *= gain;
        mRight[i] *= gain;
    }
}

void CStereo::FadeOut(int frames)
{
    const int total = Frames();
    for (int i = 0; i < frames && i < total; ++i)
    {
        // Counts back from the end: with frames = 4 the last frame gets 0, then 0.25, 0.5 and
        // 0.75.
        const double gain = static_cast<double>(i) / frames;
        const std::size_t at = static_cast<std::size_t>(total - 1 - i);
        mLeft[at] *= gain;
        mRight[at] *= gain;
    }
}

static std::int16_t sToPcm(double v)
{
    // Rounds to the nearest step, then limits before the cast, since converting an out-of-range
    // double to an integer is undefined.
    double s = std::floor(v * 32767.0 + 0.5);
    if (s > 32767.0)
        s = 32767.0;
    if (s < -32768.0)
        s = -32768.0;
    return static_cast<std::int16_t>(s);
}

std::vector<std::uint8_t> CStereo::Pcm16() const
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(mLeft.size() * 4);
    for (std::size_t i = 0; i < mLeft.size(); ++i)
    {
        for (double v : {mLeft[i], mRight[i]})
        {
            const std::uint16_t word = static_cast<std::uint16_t>(sToPcm(v));
            bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(word >> 8));
        }
    }
    return bytes;
}

static void sPut32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

static void sPut16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

bool WriteWav(const char* path, const std::vector<std::uint8_t>& pcm)
{
    std::vector<std::uint8_t> file;
    const std::uint32_t dataLen = static_cast<std::uint32_t>(pcm.size());
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 is 36.
    sPut32(file, 36 + dataLen);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    sPut32(file, 16);
    sPut16(file, 1);                        // PCM
    sPut16(file, 2);                        // channels
    sPut32(file, CSynth::sSampleRate);      // frames per second
    sPut32(file, CSynth::sSampleRate * 4);  // bytes per second
    sPut16(file, 4);                        // bytes per frame
    sPut16(file, 16);                       // bits per sample
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    sPut32(file, dataLen);
    file.insert(file.end(), pcm.begin(), pcm.end());

    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors from the final flush.
    return std::fclose(out) == 0 && written;
}
