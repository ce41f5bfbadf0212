/*
 * Runs the sound generator into a temporary directory and compares its output with the committed
 * WAV files, then loads the committed files through CSdlWavSound and measures their samples. One
 * table of names, length limits and a loop flag drives the four tests. The order of its loop rows
 * matters, because the tempo test compares each loop with the one before it. The sample checks
 * work on interleaved stereo, so the previous value of the same channel lies two indices back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "sound/CSdlWavSound.h"
#include "tests/sound/SoundTestKit.h"

// The game's sound set under files/sounds/: made by tools/soundgen, loadable
// without conversion, free of clipping, and with loops that repeat seamlessly.
namespace
{
struct SSoundFile
{
    const char* mName;
    // Both limits are inclusive and are held against the playing time of the loaded samples, not
    // the file size.
    double mMinSeconds;
    double mMaxSeconds;
    bool mLoop;
};

const SSoundFile sFiles[] = {
    {"explosion1.wav", 0.2, 0.6, false}, {"explosion2.wav", 1.0, 2.0, false}, {"schuss2.wav", 0.03, 0.2, false},
    {"1_y.wav", 1.0, 4.0, true},         {"2_y.wav", 1.0, 4.0, true},         {"3_y.wav", 1.0, 4.0, true},
    {"4_y.wav", 1.0, 4.0, true},         {"5_y.wav", 1.0, 4.0, true},         {"6_y.wav", 1.0, 4.0, true},
    {"7_y.wav", 1.0, 4.0, true},         {"8_y.wav", 1.0, 4.0, true},         {"9_y.wav", 1.0, 4.0, true},
    {"10_y.wav", 1.0, 4.0, true},
};

std::string GamePath(const char* name)
{
    return std::string(QUORIX_SOURCE_DIR) + "/files/sounds/" + name;
}

TEST(SoundFiles, TheGeneratorRemakesEveryFileByteForByte)
{
    CTempDir dir;
    ASSERT_FALSE(dir.mPath.empty());
    // The single quotes keep a path with spaces together as one argument when the shell splits the
    // command.
    const std::string command = std::string("'") + QUORIX_SOUNDGEN + "' '" + dir.mPath.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const SSoundFile& f : sFiles)
    {
        const std::vector<std::uint8_t> committed = ReadFile(GamePath(f.mName));
        const std::vector<std::uint8_t> made = ReadFile(dir.File(f.mName));
        // Two empty vectors would compare as equal, so the committed file must have content before
        // the comparison means anything.
        ASSERT_FALSE(committed.empty()) << f.mName;
        EXPECT_EQ(made.size(), committed.size()) << f.mName;
        // The form with four iterators stops at the end of the shorter range. If one file is a
        // prefix of the other, only one iterator reaches its end and the check below fails.
        const auto diff = std::mismatch(made.begin(), made.end(), committed.begin(), committed.end());
        EXPECT_TRUE(diff.first == made.end() && diff.second == committed.end())
            << f.mName << " differs at byte " << (diff.first - made.begin());
    }
}

TEST(SoundFiles, EveryFileIsInTheMixingFormatAndNeverClips)
{
    for (const SSoundFile& f : sFiles)
    {
        CSdlWavSound sample;
        ASSERT_TRUE(sample.LoadWav(GamePath(f.mName).c_str())) << f.mName;
        EXPECT_EQ(sample.mSpec.freq, 44100) << f.mName;
        EXPECT_EQ(sample.mSpec.format, AUDIO_S16LSB) << f.mName;
        EXPECT_EQ(sample.mSpec.channels, 2) << f.mName;
        // A frame is 4 bytes, two channels of two bytes each, so 176400 bytes make one second.
        const double seconds = sample.mLen / 4.0 / 44100.0;
        EXPECT_GE(seconds, f.mMinSeconds) << f.mName;
        EXPECT_LE(seconds, f.mMaxSeconds) << f.mName;
        const std::vector<Sint16> s = Samples16(sample.mBuf, sample.mLen);
        // Both -32768 and -32767 count as full scale, which makes the limit the same on either
        // side of zero.
        EXPECT_EQ(std::count_if(s.begin(), s.end(), [](Sint16 v) { return v >= 32767 || v <= -32767; }), 0)
            << f.mName << " touches full scale";
        if (!f.mLoop)
        {
            // An effect starts and ends near silence: no click when it begins or stops.
            EXPECT_LE(std::abs(s[0]) + std::abs(s[1]), 64) << f.mName;
            EXPECT_LE(std::abs(s[s.size() - 1]) + std::abs(s[s.size() - 2]), 64) << f.mName;
        }
    }
}

TEST(SoundFiles, BeatLoopsAreSeamlessWholeBuffersGettingFaster)
{
    std::size_t previousLen = 0;
    for (const SSoundFile& f : sFiles)
    {
        if (!f.mLoop)
            continue;
        CSdlWavSound sample;
        ASSERT_TRUE(sample.LoadWav(GamePath(f.mName).c_str())) << f.mName;
        EXPECT_EQ(sample.mLen % 4096, 0u) << f.mName << ": whole device buffers, so the mixer leaves no gap";
        const std::vector<Sint16> s = Samples16(sample.mBuf, sample.mLen);
        for (int channel = 0; channel < 2; ++channel)
        {
            // The jump from the last frame back to the first is no larger than
            // the largest step inside the loop: the seam is not heard as a click.
            int largestStep = 0;
            // Starting at channel + 2 keeps i - 2 inside the vector and on the same channel.
            for (std::size_t i = static_cast<std::size_t>(channel) + 2; i < s.size(); i += 2)
                largestStep = std::max(largestStep, std::abs(s[i] - s[i - 2]));
            // With 8 samples, channel 1 compares s[1] with s[7], its first and last values.
            const int seam = std::abs(s[static_cast<std::size_t>(channel)] - s[s.size() - 2 + static_cast<std::size_t>(channel)]);
            // The factor 4 sets the limit at a quarter of the largest step: if that is 400, a seam
            // of 100 passes and 101 fails.
            EXPECT_LE(seam * 4, largestStep) << f.mName << " channel " << channel;
        }
        if (previousLen != 0)
        {
            EXPECT_LT(sample.mLen, previousLen) << f.mName << ": each level is faster than the one before";
        }
        previousLen = sample.mLen;
    }
}

TEST(SoundFiles, TheBeatStaysWellBelowTheEffects)
{
    // Loudness as heard through the mixer: the beat at 6/128, effects at 38/128.
    const auto heardRms = [](const char* name, double volume) {
        CSdlWavSound sample;
        // ASSERT_TRUE returns without a value, so it cannot be used in a lambda that yields a
        // double.
        EXPECT_TRUE(sample.LoadWav(GamePath(name).c_str())) << name;
        const std::vector<Sint16> s = Samples16(sample.mBuf, sample.mLen);
        double sum = 0.0;
        for (Sint16 v : s)
            sum += static_cast<double>(v) * v;
        return volume * std::sqrt(sum / static_cast<double>(s.size()));
    };
    const double explosion = heardRms("explosion1.wav", 38.0 / 128.0);
    for (const SSoundFile& f : sFiles)
    {
        if (f.mLoop)
        {
            // Below -6 dB means less than about half the explosion's level. The two volumes alone
            // give 20 * log10(6 / 38), about -16 dB, so a loop's own RMS may exceed the
            // explosion's by up to about 10 dB.
            EXPECT_LT(20.0 * std::log10(heardRms(f.mName, 6.0 / 128.0) / explosion), -6.0) << f.mName;
        }
    }
}
}  // namespace
