/*
 * Calls the mixing pass directly and compares each output buffer, sample by sample, with the model
 * from the kit. A test loads signals as WAV files, starts them as effects or music, then takes one
 * buffer per pass. Signal lengths are set against the buffer size, so that runs end inside a
 * buffer or exactly at its end. The loop tests turn on one piece of shared state, the current
 * music sample, which a loop looks up when its run ends.
 */
#include <gtest/gtest.h>

#include <climits>

#include "sound/CSdlSound.h"
#include "tests/sound/SoundTestKit.h"

// Mixing passes run here without a device, on samples loaded from real WAV
// files; every expected buffer comes from the independent model in the kit.
namespace
{
// 4096 bytes hold 2048 samples of 16 bits, or 1024 stereo frames. Signal lengths in the tests are
// multiples or fractions of this.
const int sBufferBytes = 4096;
const std::size_t sBufferSamples = sBufferBytes / 2;
const int sEffectVolume = 38;  // trunc(128 * 0.3)
const int sMusicVolume = 6;    // trunc(128 * 0.05)

class CMixerTest : public ::testing::Test
{
protected:
    // Loads interleaved stereo samples as the next sound number.
    int Load(const std::vector<Sint16>& samples)
    {
        const std::string path = mDir.File("s" + std::to_string(mFiles++) + ".wav");
        // EXPECT and not ASSERT, because a fatal check needs a function that returns void.
        EXPECT_TRUE(WriteFile(path, MakeWav(2, 16, 44100, Pcm16Bytes(samples))));
        return mMixer.LoadWav(path.c_str());
    }

    // One mixing pass over a silent buffer; its samples.
    std::vector<int> Pass()
    {
        // A fresh zeroed buffer for each pass, so the result holds only what this pass added. The
        // samples are widened to int to match the model's type.
        std::vector<Uint8> buffer(sBufferBytes, 0);
        mMixer.MixSounds(buffer.data(), sBufferBytes);
        const std::vector<Sint16> samples = Samples16(buffer.data(), buffer.size());
        return std::vector<int>(samples.begin(), samples.end());
    }

    static std::vector<int> Silence() { return std::vector<int>(sBufferSamples, 0); }

    CTempDir mDir;
    CSdlSound mMixer;
    int mFiles = 0;
};

TEST_F(CMixerTest, InstancesAreSummedAndClippedSampleBySample)
{
    const std::vector<Sint16> signal = TestSignal(sBufferSamples, 1);
    const int number = Load(signal);
    ASSERT_EQ(number, 0);
    // One full-scale sample at effect volume is 32767 * 38 / 128 = 9727. Two of them stay within
    // 16 bits, while four can already pass the limit with 38908.
    for (int count : {1, 2, 4, 7})
    {
        for (int i = 0; i < count; ++i)
            mMixer.PlayWav(number);
        ASSERT_EQ(mMixer.PlayingCount(), static_cast<std::size_t>(count));
        std::vector<int> expected = Silence();
        for (int i = 0; i < count; ++i)
            ModelMix(expected, signal, 0, sBufferSamples, sEffectVolume);
        if (count == 7)
        {
            // The data must really reach the limits for this case to mean anything.
            ASSERT_NE(std::count(expected.begin(), expected.end(), 32767), 0);
            ASSERT_NE(std::count(expected.begin(), expected.end(), -32768), 0);
        }
        EXPECT_EQ(Pass(), expected) << count << " instances";
        EXPECT_EQ(mMixer.PlayingCount(), 0u) << "a sample one buffer long ends in its pass";
    }
}

TEST_F(CMixerTest, AnInstanceEndingInsideTheBufferLeavesTheOthersWhole)
{
    const std::vector<Sint16> shortSignal = TestSignal(200, 2);
    // 5000 samples take three passes: 2048, 2048 and 904 followed by silence.
    const std::vector<Sint16> longSignal = TestSignal(5000, 3);
    const int shortNumber = Load(shortSignal);
    const int longNumber = Load(longSignal);
    // Swaps the places in the play list, so the instance that ends stands once before and once
    // after the one that plays on.
    for (bool shortFirst : {true, false})
    {
        mMixer.PlayWav(shortFirst ? shortNumber : longNumber);
        mMixer.PlayWav(shortFirst ? longNumber : shortNumber);

        std::vector<int> expected = Silence();
        ModelMix(expected, shortFirst ? shortSignal : longSignal, 0, sBufferSamples, sEffectVolume);
        ModelMix(expected, shortFirst ? longSignal : shortSignal, 0, sBufferSamples, sEffectVolume);
        EXPECT_EQ(Pass(), expected) << "short first: " << shortFirst;
        EXPECT_EQ(mMixer.PlayingCount(), 1u) << "the short sample is removed in the pass it ends";

        // The short sample is gone by now, so the long one must continue exactly where the shared
        // pass left it.
        for (std::size_t from = sBufferSamples; from < longSignal.size(); from += sBufferSamples)
        {
            expected = Silence();
            ModelMix(expected, longSignal, from, sBufferSamples, sEffectVolume);
            EXPECT_EQ(Pass(), expected) << "from " << from;
        }
        EXPECT_EQ(mMixer.PlayingCount(), 0u);
    }
}

TEST_F(CMixerTest, AnEmptySampleIsRemovedOrRestartedWithoutSound)
{
    // Half a frame of data: no whole frame to play.
    const int empty = Load({1234});
    ASSERT_EQ(empty, 0);
    ASSERT_EQ(mMixer.Sample(empty)->mLen, 0u);

    mMixer.PlayWav(empty);
    EXPECT_EQ(Pass(), Silence());
    EXPECT_EQ(mMixer.PlayingCount(), 0u);

    // A restart of an empty loop supplies no data, yet the pass must still come to an end. The
    // instance stays listed until the music is cleared.
    mMixer.PlayMusic(empty);
    EXPECT_EQ(Pass(), Silence());
    EXPECT_EQ(mMixer.PlayingCount(), 1u) << "a loop restarts while its sample is the music";
    mMixer.StopMusic();
    EXPECT_EQ(Pass(), Silence());
    EXPECT_EQ(mMixer.PlayingCount(), 0u);
}

TEST_F(CMixerTest, TheLoopTakesTheNewMusicAtItsSeamAfterASilentRemainder)
{
    // The first sample lasts one and a half buffers, so its seam falls in the middle of the second
    // pass.
    const std::vector<Sint16> first = TestSignal(3 * sBufferSamples / 2, 4);
    const std::vector<Sint16> second = TestSignal(2 * sBufferSamples, 5);
    const int a = Load(first);
    const int b = Load(second);
    mMixer.PlayMusic(a);

    std::vector<int> expected = Silence();
    ModelMix(expected, first, 0, sBufferSamples, sMusicVolume);
    EXPECT_EQ(Pass(), expected);

    // Only the current music changes here. The running loop plays its old sample to the end and
    // picks up the new one at its next start.
    mMixer.NewMusic(b);
    EXPECT_EQ(mMixer.PlayingCount(), 1u) << "NewMusic starts no instance";
    expected = Silence();
    ModelMix(expected, first, sBufferSamples, sBufferSamples / 2, sMusicVolume);
    EXPECT_EQ(Pass(), expected) << "the old run ends, the rest of the buffer is silent";

    // The new sample is exactly two buffers long: it restarts at the end of
    // its second buffer without any gap.
    for (int round = 0; round < 2; ++round)
    {
        // The zero is written as a size_t because all values in the braced list must have the same
        // type.
        for (std::size_t from : {std::size_t{0}, sBufferSamples})
        {
            expected = Silence();
            ModelMix(expected, second, from, sBufferSamples, sMusicVolume);
            EXPECT_EQ(Pass(), expected) << "round " << round << " from " << from;
        }
    }
    EXPECT_EQ(mMixer.PlayingCount(), 1u);
}

TEST_F(CMixerTest, StopMusicEndsTheLoopAtTheEndOfItsRun)
{
    const std::vector<Sint16> beat = TestSignal(3 * sBufferSamples / 2, 6);
    const int a = Load(beat);
    mMixer.PlayMusic(a);
    // Clears the music but leaves the instance alone, so the whole beat is still heard: 2048
    // samples in the first pass and 1024 in the second. With no music set at its end, the loop is
    // removed.
    mMixer.StopMusic();
    std::vector<int> expected = Silence();
    ModelMix(expected, beat, 0, sBufferSamples, sMusicVolume);
    EXPECT_EQ(Pass(), expected);
    EXPECT_EQ(mMixer.PlayingCount(), 1u);
    expected = Silence();
    // Asks for a full buffer, but the model stops at the end of the source and the rest stays
    // silent.
    ModelMix(expected, beat, sBufferSamples, sBufferSamples, sMusicVolume);
    EXPECT_EQ(Pass(), expected);
    EXPECT_EQ(mMixer.PlayingCount(), 0u);
}

TEST_F(CMixerTest, StopMusicThenPlayMusicBeforeTheSeamGivesTwoLoops)
{
    const std::vector<Sint16> oldBeat = TestSignal(3 * sBufferSamples / 2, 7);
    const std::vector<Sint16> newBeat = TestSignal(sBufferSamples, 8);
    const int a = Load(oldBeat);
    const int b = Load(newBeat);
    mMixer.PlayMusic(a);
    Pass();
    // PlayMusic acts only when no music is set, so it needs this call first. The old loop still
    // has 1024 samples to go and remains in the list beside the new one.
    mMixer.StopMusic();
    mMixer.PlayMusic(b);
    EXPECT_EQ(mMixer.PlayingCount(), 2u) << "the new loop starts at once";

    std::vector<int> expected = Silence();
    ModelMix(expected, oldBeat, sBufferSamples, sBufferSamples, sMusicVolume);
    ModelMix(expected, newBeat, 0, sBufferSamples, sMusicVolume);
    EXPECT_EQ(Pass(), expected);

    // Both runs ended in that pass and both restarted with the new music.
    for (int round = 0; round < 3; ++round)
    {
        expected = Silence();
        // Mixed twice and not once at double volume, because each instance is truncated by itself:
        // a sample of 100 gives 100 * 6 / 128 = 4 twice, so 8, while a volume of 12 would give 9.
        ModelMix(expected, newBeat, 0, sBufferSamples, sMusicVolume);
        ModelMix(expected, newBeat, 0, sBufferSamples, sMusicVolume);
        EXPECT_EQ(Pass(), expected) << "round " << round;
        EXPECT_EQ(mMixer.PlayingCount(), 2u);
    }
}

TEST_F(CMixerTest, PlayMusicDoesNothingWhileAMusicSampleIsSet)
{
    const std::vector<Sint16> beatA = TestSignal(sBufferSamples, 9);
    const std::vector<Sint16> beatB = TestSignal(sBufferSamples, 10);
    const int a = Load(beatA);
    const int b = Load(beatB);

    mMixer.PlayMusic(a);
    // Neither another sample nor the same one again may add a second loop.
    mMixer.PlayMusic(b);
    mMixer.PlayMusic(a);
    EXPECT_EQ(mMixer.PlayingCount(), 1u);
    std::vector<int> expected = Silence();
    ModelMix(expected, beatA, 0, sBufferSamples, sMusicVolume);
    EXPECT_EQ(Pass(), expected);

    // NewMusic without a loop only records the sample: no beat until StopMusic.
    mMixer.StopMusic();
    // Lets the stopped loop reach its end; the beat is one buffer long, so a single pass removes
    // it.
    Pass();
    ASSERT_EQ(mMixer.PlayingCount(), 0u);
    // Sets the music while nothing plays. This alone is enough to block the PlayMusic that
    // follows.
    mMixer.NewMusic(a);
    mMixer.PlayMusic(b);
    EXPECT_EQ(mMixer.PlayingCount(), 0u);
    EXPECT_EQ(Pass(), Silence());
    mMixer.StopMusic();
    mMixer.PlayMusic(b);
    expected = Silence();
    ModelMix(expected, beatB, 0, sBufferSamples, sMusicVolume);
    EXPECT_EQ(Pass(), expected);
}

TEST_F(CMixerTest, NumbersOutsideTheTableAreIgnored)
{
    const std::vector<Sint16> beat = TestSignal(sBufferSamples, 11);
    const int a = Load(beat);
    ASSERT_EQ(mMixer.SampleCount(), 1);
    // With one sample loaded only 0 is valid, so 1 is the first number past the table.
    for (int number : {-1, 1, 2, 14, 1000, INT_MIN, INT_MAX})
    {
        mMixer.PlayWav(number);
        // A refused number must not be recorded as the music either, or the PlayMusic(a) after the
        // loop would do nothing.
        mMixer.PlayMusic(number);
        EXPECT_EQ(mMixer.PlayingCount(), 0u) << number;
    }
    mMixer.PlayMusic(a);
    for (int number : {-1, 1, INT_MIN, INT_MAX})
        mMixer.NewMusic(number);
    // The loop still restarts with its own sample: the bad numbers changed nothing.
    for (int round = 0; round < 2; ++round)
    {
        std::vector<int> expected = Silence();
        ModelMix(expected, beat, 0, sBufferSamples, sMusicVolume);
        EXPECT_EQ(Pass(), expected) << "round " << round;
    }
}

TEST_F(CMixerTest, InstancesAtEqualPositionsAreRemovedTogetherAndNoOthers)
{
    const std::vector<Sint16> effect = TestSignal(3 * sBufferSamples / 2, 12);
    const int a = Load(effect);
    mMixer.PlayWav(a);
    mMixer.PlayWav(a);
    // Moves the first two instances to sample 2048, while the third will start at 0. All three
    // share one sample, so only the position tells them apart.
    Pass();
    mMixer.PlayWav(a);
    ASSERT_EQ(mMixer.PlayingCount(), 3u);

    std::vector<int> expected = Silence();
    ModelMix(expected, effect, sBufferSamples, sBufferSamples, sEffectVolume);
    ModelMix(expected, effect, sBufferSamples, sBufferSamples, sEffectVolume);
    ModelMix(expected, effect, 0, sBufferSamples, sEffectVolume);
    EXPECT_EQ(Pass(), expected);
    EXPECT_EQ(mMixer.PlayingCount(), 1u) << "both first instances end here; the later one plays on";

    expected = Silence();
    ModelMix(expected, effect, sBufferSamples, sBufferSamples, sEffectVolume);
    EXPECT_EQ(Pass(), expected);
    EXPECT_EQ(mMixer.PlayingCount(), 0u);
}

TEST_F(CMixerTest, AFailedLoadMovesTheLaterNumbersDown)
{
    const std::vector<Sint16> effect = TestSignal(sBufferSamples, 13);
    const int a = Load(effect);
    // The failed load reports on standard output, which is captured to check the text.
    testing::internal::CaptureStdout();
    const int missing = mMixer.LoadWav(mDir.File("missing.wav").c_str());
    const std::string message = testing::internal::GetCapturedStdout();
    const int b = Load(TestSignal(sBufferSamples, 14));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(missing, -1);
    // A failed load takes up no number, so code that counts on fixed numbers is off by one after
    // it.
    EXPECT_EQ(b, 1);
    EXPECT_EQ(mMixer.SampleCount(), 2);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(message.rfind("***** Could not open " + mDir.File("missing.wav") + ":", 0), 0u) << message;
}
}  // namespace
