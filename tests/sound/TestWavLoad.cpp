/*
 * Builds WAV files in memory, writes them to a temporary directory and checks what
 * CSdlWavSound::LoadWav returns and leaves in mBuf, mLen and mSpec. Constant levels and ramps are
 * used where samples are converted, because their expected values can be computed; the other tests
 * compare bytes directly. A refused file must leave the object empty and print one line, while an
 * accepted file with extra chunks must print nothing. WavWithChunks supplies files whose data
 * chunk does not sit at the usual offset.
 */
#include <gtest/gtest.h>

#include "sound/CSdlWavSound.h"
#include "tests/sound/SoundTestKit.h"

// Loading real WAV files from a temporary directory: the mixing format passes
// through unchanged, other formats are converted, broken files are refused.
namespace
{
struct SFormatCase
{
    int mChannels;
    int mBits;
    int mRate;
};

// A constant level in a file's own format: 8-bit 0xC0 and 16-bit 16384 are
// the same level, which must survive any conversion.
std::vector<std::uint8_t> ConstantData(const SFormatCase& format, int frames)
{
    // The data holds frames * channels samples, so a stereo case gets two values per frame. Any
    // bit depth other than 8 is written as 16-bit.
    std::vector<std::uint8_t> data;
    for (int i = 0; i < frames * format.mChannels; ++i)
    {
        // 8-bit WAV samples are unsigned with silence at 128. 0xC0 is 192, which is 64 above the
        // middle, and 64 * 256 = 16384.
        if (format.mBits == 8)
            data.push_back(0xC0);
        else
            sPutLe(data, 16384, 2);
    }
    return data;
}

// A WAV file with extra chunks: `before` between the format and the data chunk,
// `after` behind the data; each {id, payload}, padded to an even length, with
// the RIFF length counting them all.
using TChunk = std::pair<std::string, std::vector<std::uint8_t>>;
std::vector<std::uint8_t> WavWithChunks(const std::vector<std::uint8_t>& pcm, const std::vector<TChunk>& before,
                                        const std::vector<TChunk>& after)
{
    const std::vector<std::uint8_t> plain = MakeWav(2, 16, 44100, pcm);
    // The length field holds the payload size without the padding byte. A payload of 3 bytes
    // therefore says 3 but takes 4 + 4 + 3 + 1 = 12 bytes in the file; without the padding the
    // next chunk would start at an odd offset.
    const auto put = [](std::vector<std::uint8_t>& out, const TChunk& chunk) {
        out.insert(out.end(), chunk.first.begin(), chunk.first.end());
        sPutLe(out, static_cast<std::uint32_t>(chunk.second.size()), 4);
        out.insert(out.end(), chunk.second.begin(), chunk.second.end());
        if (chunk.second.size() % 2 != 0)
            out.push_back(0);
    };
    // 36 bytes are the 12-byte RIFF header plus the format chunk, 8 bytes of id and length and 16
    // of content.
    std::vector<std::uint8_t> file(plain.begin(), plain.begin() + 36);  // RIFF header and format chunk
    for (const TChunk& chunk : before)
        put(file, chunk);
    file.insert(file.end(), plain.begin() + 36, plain.end());  // the data chunk
    for (const TChunk& chunk : after)
        put(file, chunk);
    // The RIFF length leaves out its own id and length field, which are 8 bytes. It must be
    // computed after the last chunk is in place, since the value copied from the plain file does
    // not count the extra chunks.
    const std::uint32_t riffLength = static_cast<std::uint32_t>(file.size() - 8);
    // The length goes to offsets 4 to 7, low byte first: 1000 is stored as E8 03 00 00.
    for (int i = 0; i < 4; ++i)
        file[4 + i] = static_cast<std::uint8_t>((riffLength >> (8 * i)) & 0xFF);
    return file;
}

TEST(WavLoad, TheMixingFormatIsKeptByteForByte)
{
    CTempDir dir;
    const std::vector<std::uint8_t> data = Pcm16Bytes(TestSignal(4002, 1));
    ASSERT_TRUE(WriteFile(dir.File("native.wav"), MakeWav(2, 16, 44100, data)));
    CSdlWavSound sample;
    ASSERT_TRUE(sample.LoadWav(dir.File("native.wav").c_str()));
    // The size must stop the test when it is wrong, because std::equal below reads data.size()
    // bytes from mBuf without knowing where it ends.
    ASSERT_EQ(sample.mLen, data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), sample.mBuf));
    EXPECT_EQ(sample.mSpec.freq, 44100);
    EXPECT_EQ(sample.mSpec.format, AUDIO_S16LSB);
    EXPECT_EQ(sample.mSpec.channels, 2);
}

TEST(WavLoad, OtherFormatsAreConvertedToTheMixingFormat)
{
    // 22050 and 11025 divide 44100 evenly, while 8000 and 48000 do not. The list thus covers
    // simple and fractional ratios, and one rate above the target.
    const SFormatCase cases[] = {
        {1, 8, 22050}, {1, 16, 44100}, {2, 8, 44100}, {2, 16, 22050}, {1, 16, 11025}, {2, 16, 48000}, {1, 8, 8000},
    };
    CTempDir dir;
    for (const SFormatCase& c : cases)
    {
        const std::string label =
            std::to_string(c.mChannels) + "ch " + std::to_string(c.mBits) + "bit " + std::to_string(c.mRate) + "Hz";
        // Integer division drops a fraction here: 11025 / 4 gives 2756 frames, not 2756.25. The 2
        // percent tolerance on the length below absorbs this.
        const int frames = c.mRate / 4;  // a quarter second
        const std::string path = dir.File("f" + std::to_string(c.mChannels) + "_" + std::to_string(c.mBits) + "_" +
                                          std::to_string(c.mRate) + ".wav");
        ASSERT_TRUE(WriteFile(path, MakeWav(c.mChannels, c.mBits, c.mRate, ConstantData(c, frames))));
        CSdlWavSound sample;
        ASSERT_TRUE(sample.LoadWav(path.c_str())) << label;
        // mSpec.freq describes the file while mBuf already holds samples at 44100 Hz, so a playing
        // time must not be computed from mLen and mSpec.freq.
        EXPECT_EQ(sample.mSpec.freq, c.mRate) << label << ": the file's own format stays on record";

        // A quarter second of 44100 Hz stereo 16-bit, give or take the converter's rounding.
        const double expectedBytes = 44100.0 / 4.0 * 4.0;
        EXPECT_EQ(sample.mLen % 4, 0u) << label;
        EXPECT_NEAR(static_cast<double>(sample.mLen), expectedBytes, expectedBytes * 0.02) << label;

        const std::vector<Sint16> samples = Samples16(sample.mBuf, sample.mLen);
        // Counting the samples that are off gives one failure per file instead of one per sample.
        // The first and last tenth are left out, so effects of the conversion at the ends do not
        // count.
        std::size_t off = 0;
        for (std::size_t i = samples.size() / 10; i < samples.size() * 9 / 10; ++i)
            off += std::abs(samples[i] - 16384) > 2 ? 1 : 0;
        EXPECT_EQ(off, 0u) << label << ": the level must be kept, not read as raw bytes";
    }
}

TEST(WavLoad, ResamplingKeepsTheTimeScaleOfTheSignal)
{
    // A slow ramp in stereo 16-bit: after resampling, output frame j must sit at
    // the file's time j / 44100 s, so its value is j * rate / 44100 * step.
    CTempDir dir;
    // The step must keep the longest ramp within 16 bits. At 48000 Hz there are 9600 frames, and
    // the last one is 9599 * 3 - 20000 = 8797.
    const int step = 3;
    for (int rate : {22050, 48000, 32000, 11025})
    {
        const int frames = rate / 5;
        std::vector<Sint16> ramp;
        for (int i = 0; i < frames; ++i)
        {
            // The left channel rises while the right one falls, so swapped or mixed channels
            // cannot pass.
            ramp.push_back(static_cast<Sint16>(i * step - 20000));
            ramp.push_back(static_cast<Sint16>(20000 - i * step));
        }
        const std::string path = dir.File("ramp" + std::to_string(rate) + ".wav");
        ASSERT_TRUE(WriteFile(path, MakeWav(2, 16, rate, Pcm16Bytes(ramp))));
        CSdlWavSound sample;
        ASSERT_TRUE(sample.LoadWav(path.c_str())) << rate;
        const std::vector<Sint16> out = Samples16(sample.mBuf, sample.mLen);
        // Each input lasts a fifth of a second, so every rate must give 8820 output frames. The
        // multiplication comes first because 44100 / rate in integers would lose the fraction.
        ASSERT_EQ(out.size() / 2, static_cast<std::size_t>(frames) * 44100 / rate) << rate;
        int worst = 0;
        for (std::size_t j = 0; j < out.size() / 2; ++j)
        {
            // t is a position in input frames and may lie between two of them. At 22050 Hz, output
            // frame 101 has t = 50.5, so left is 151.5 - 20000, cut to -19848.
            const double t = static_cast<double>(j) * rate / 44100.0;
            if (t > frames - 1)
                break;  // past the last input frame the end value is held
            const int left = static_cast<int>(t * step - 20000);
            const int right = static_cast<int>(20000 - t * step);
            worst = std::max({worst, std::abs(out[2 * j] - left), std::abs(out[2 * j + 1] - right)});
        }
        // One unit of difference is allowed because the expected values lose their fraction in the
        // cast to int.
        EXPECT_LE(worst, 1) << rate << " Hz";
    }
}

TEST(WavLoad, BrokenOrUnusableFilesAreRefusedWithAMessage)
{
    CTempDir dir;
    const std::vector<std::uint8_t> pcm = Pcm16Bytes(TestSignal(400, 2));
    const std::vector<std::uint8_t> good = MakeWav(2, 16, 44100, pcm);
    struct SBadCase
    {
        const char* mName;
        std::vector<std::uint8_t> mBytes;
        // False leaves the path without a file, which is a different case from a file of zero
        // bytes.
        bool mWrite;
    };
    const SBadCase cases[] = {
        {"missing.wav", {}, false},
        {"empty.wav", {}, true},
        {"text.wav", {'h', 'e', 'l', 'l', 'o', '\n'}, true},
        {"header-only.wav", std::vector<std::uint8_t>(good.begin(), good.begin() + 12), true},
        {"cut-in-data.wav", std::vector<std::uint8_t>(good.begin(), good.begin() + 44 + 100), true},
        {"one-byte-short.wav", std::vector<std::uint8_t>(good.begin(), good.end() - 1), true},
        {"cut-after-a-chunk.wav",
         [&pcm] {
             // The chunk in front pushes the data beyond offset 44, so a loader that assumes a
             // fixed header size would misjudge how much data is there. Cutting two bytes then
             // leaves the data chunk shorter than its stated length.
             std::vector<std::uint8_t> file = WavWithChunks(pcm, {{"LIST", {'a', 'b', 'c'}}}, {});
             file.resize(file.size() - 2);
             return file;
         }(),
         true},
        {"data-length-lies.wav", MakeWav(2, 16, 44100, pcm, 1 << 20), true},
        {"float-samples.wav", MakeWav(2, 32, 44100, pcm, -1, 3), true},
        {"no-channels.wav", MakeWav(0, 16, 44100, pcm), true},
        {"no-rate.wav", MakeWav(2, 16, 0, pcm), true},
        {"absurd-rate.wav", MakeWav(2, 16, 1, pcm), true},
    };
    for (const SBadCase& c : cases)
    {
        const std::string path = dir.File(c.mName);
        if (c.mWrite)
        {
            ASSERT_TRUE(WriteFile(path, c.mBytes));
        }
        CSdlWavSound sample;
        // No assertion stands between the start and the end of the capture, as a fatal one would
        // leave the test with stdout still captured.
        testing::internal::CaptureStdout();
        const bool loaded = sample.LoadWav(path.c_str());
        const std::string message = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(loaded) << c.mName;
        EXPECT_EQ(sample.mBuf, nullptr) << c.mName;
        EXPECT_EQ(sample.mLen, 0u) << c.mName;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(message.rfind("***** Could not open " + path + ":", 0), 0u) << c.mName << ": " << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << c.mName << ": one line";
        EXPECT_EQ(message.back(), '\n') << c.mName;
    }
}

TEST(WavLoad, ChunksAroundAWholeDataChunkAreSkipped)
{
    CTempDir dir;
    const std::vector<std::uint8_t> pcm = Pcm16Bytes(TestSignal(600, 5));
    struct SChunkCase
    {
        const char* mName;
        std::vector<TChunk> mBefore;
        std::vector<TChunk> mAfter;
        std::vector<std::uint8_t> mTail;  // raw bytes at the very end
    };
    const SChunkCase cases[] = {
        {"chunk-before.wav", {{"LIST", {'I', 'N', 'F', 'O'}}}, {}, {}},
        {"two-chunks-before.wav", {{"fact", {1, 0, 0, 0}}, {"junk", std::vector<std::uint8_t>(18, 0xEE)}}, {}, {}},
        {"chunk-after.wav", {}, {{"LIST", std::vector<std::uint8_t>(40, 'x')}}, {}},
        // Only the data chunk's own length is held against the file.
        {"cut-chunk-after.wav", {}, {}, {'j', 'u', 'n', 'k', 0xFF, 0, 0, 0}},
    };
    for (const SChunkCase& c : cases)
    {
        std::vector<std::uint8_t> file = WavWithChunks(pcm, c.mBefore, c.mAfter);
        // The tail is added after the RIFF length was set, so that length does not count it. In
        // the last case these 8 bytes announce a chunk of 255 bytes, none of which follow.
        file.insert(file.end(), c.mTail.begin(), c.mTail.end());
        ASSERT_TRUE(WriteFile(dir.File(c.mName), file));
        CSdlWavSound sample;
        testing::internal::CaptureStdout();
        const bool loaded = sample.LoadWav(dir.File(c.mName).c_str());
        const std::string message = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << c.mName << ": " << message;
        // A skipped chunk is no reason for a message: a successful load stays silent.
        EXPECT_EQ(message, "") << c.mName;
        ASSERT_EQ(sample.mLen, pcm.size()) << c.mName;
        EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), sample.mBuf)) << c.mName;
    }
}

TEST(WavLoad, LoadingAgainReplacesTheData)
{
    CTempDir dir;
    const std::vector<std::uint8_t> first = Pcm16Bytes(TestSignal(800, 3));
    const std::vector<std::uint8_t> second = Pcm16Bytes(TestSignal(300, 4));
    ASSERT_TRUE(WriteFile(dir.File("a.wav"), MakeWav(2, 16, 44100, first)));
    ASSERT_TRUE(WriteFile(dir.File("b.wav"), MakeWav(2, 16, 44100, second)));
    CSdlWavSound sample;
    ASSERT_TRUE(sample.LoadWav(dir.File("a.wav").c_str()));
    // Both loads use the same object, so length and bytes must come from the second file alone,
    // with nothing of the first left over.
    ASSERT_TRUE(sample.LoadWav(dir.File("b.wav").c_str()));
    ASSERT_EQ(sample.mLen, second.size());
    EXPECT_TRUE(std::equal(second.begin(), second.end(), sample.mBuf));
}
}  // namespace
