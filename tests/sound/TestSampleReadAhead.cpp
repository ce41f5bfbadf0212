/*
 * Checks that samples read in advance through CSampleReadAhead can stand in for those a mixer
 * loads from disk. The fixture writes small WAV files to a temporary directory, and the tests name
 * some of them to Start, then collect them with Take or through a mixer's LoadWav. What has been
 * read ahead is shared by the whole process, so the order of Start, Take and LoadWav decides each
 * result, and the fixture clears it after each test.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sound/CSampleReadAhead.h"
#include "sound/CSdlSound.h"
#include "sound/CSdlWavSound.h"
#include "tests/sound/SoundTestKit.h"

// Samples read on a thread and handed to the mixer: the same data as the mixer
// reading them itself, each naming handed out once, and every failure left to
// the mixer, which prints it as before.
namespace
{

// The bytes and the format a sample holds.
struct SHeld
{
    // A copy, so it stays valid whatever later happens to the sample's own buffer.
    std::vector<Uint8> mData;
    int mFreq = 0;
    Uint16 mFormat = 0;
    Uint8 mChannels = 0;
};

SHeld sHeld(const CSdlWavSound& sample)
{
    SHeld held;
    // A sample without a buffer gives empty data instead of a copy from a null pointer.
    if (sample.mBuf != nullptr)
        held.mData.assign(sample.mBuf, sample.mBuf + sample.mLen);
    held.mFreq = sample.mSpec.freq;
    held.mFormat = sample.mSpec.format;
    held.mChannels = sample.mSpec.channels;
    return held;
}

void sExpectSame(const SHeld& a, const SHeld& b, const std::string& what)
{
    EXPECT_EQ(a.mData, b.mData) << what;
    EXPECT_EQ(a.mFreq, b.mFreq) << what;
    EXPECT_EQ(a.mFormat, b.mFormat) << what;
    EXPECT_EQ(a.mChannels, b.mChannels) << what;
}

// What a mixer's LoadWav printed, and the sound number it gave.
struct SLoad
{
    int mNumber = 0;
    std::string mText;
};

// Catches what LoadWav prints by pointing std::cout at a local buffer. The old buffer must be put
// back before returning, since std::cout would otherwise keep pointing at a destroyed stream.
SLoad sLoad(CSdlSound* sound, const std::string& path)
{
    std::ostringstream text;
    std::streambuf* previous = std::cout.rdbuf(text.rdbuf());
    SLoad load;
    load.mNumber = sound->LoadWav(path.c_str());
    std::cout.rdbuf(previous);
    load.mText = text.str();
    return load;
}

class CSampleReadAheadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
        // files.
        ASSERT_FALSE(mDir.mPath.empty());
        mNative = mDir.File("native.wav");
        mConverted = mDir.File("converted.wav");
        mCut = mDir.File("cut.wav");
        // Only the path is set; no file is written there.
        mMissing = mDir.File("missing.wav");
        ASSERT_TRUE(WriteFile(mNative, MakeWav(2, 16, 44100, Pcm16Bytes(TestSignal(3000, 1)))));
        // 8-bit mono at 22050 Hz: converted to the mixing format while read.
        std::vector<std::uint8_t> bytes;
        // The cast keeps the low byte, so the values wrap: i = 7 gives 259, stored as 3.
        for (int i = 0; i < 1500; ++i)
            bytes.push_back(static_cast<std::uint8_t>(37 * i));
        ASSERT_TRUE(WriteFile(mConverted, MakeWav(1, 8, 22050, bytes)));
        // The data chunk announces more bytes than the file holds.
        ASSERT_TRUE(WriteFile(mCut, MakeWav(2, 16, 44100, Pcm16Bytes(TestSignal(100, 2)), 4000)));
    }
    // Nothing read ahead stays behind for the next test.
    void TearDown() override { CSampleReadAhead::Start({}); }

    CTempDir mDir;
    std::string mNative, mConverted, mCut, mMissing;
};

TEST_F(CSampleReadAheadTest, GivesEachNamingTheSameDataAsReadingTheFile)
{
    // mNative is named twice and so must be handed out twice. The loop takes the files in a
    // different order from the one they were named in.
    CSampleReadAhead::Start({mNative, mConverted, mNative});
    for (const std::string& path : {mConverted, mNative, mNative})
    {
        CSdlWavSound ahead;
        // Nothing here waits for the reading thread, so Take itself has to cope with a read that
        // is still going on.
        ASSERT_TRUE(CSampleReadAhead::Take(path, &ahead)) << path;
        CSdlWavSound direct;
        ASSERT_TRUE(direct.LoadWav(path.c_str())) << path;
        // Two empty samples would compare equal, so the reference must hold data.
        ASSERT_GT(direct.mLen, 0u);
        sExpectSame(sHeld(ahead), sHeld(direct), path);
    }
    CSdlWavSound again;
    EXPECT_FALSE(CSampleReadAhead::Take(mNative, &again)) << "named twice, taken twice";
    EXPECT_FALSE(CSampleReadAhead::Take(mConverted, &again)) << "named once, taken once";
    EXPECT_EQ(again.mBuf, nullptr);
}

TEST_F(CSampleReadAheadTest, FailuresAreLeftToTheMixerWhichPrintsThemAsBefore)
{
    for (const std::string& path : {mMissing, mCut})
    {
        // The reference mixer runs before this path is named to Start, so its message comes from
        // its own attempt to read the file.
        CSdlSound alone;
        const SLoad direct = sLoad(&alone, path);
        ASSERT_EQ(direct.mNumber, -1) << path;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        ASSERT_EQ(direct.mText.rfind("***** Could not open " + path + ":", 0), 0u) << direct.mText;

        CSampleReadAhead::Start({path, mNative});
        CSdlWavSound ahead;
        EXPECT_FALSE(CSampleReadAhead::Take(path, &ahead)) << path;
        EXPECT_EQ(ahead.mBuf, nullptr) << "a failed read leaves the sample alone";

        // Started again so that the mixer meets a failed read no earlier Take has touched.
        CSampleReadAhead::Start({path, mNative});
        CSdlSound mixer;
        const SLoad failed = sLoad(&mixer, path);
        EXPECT_EQ(failed.mNumber, -1);
        EXPECT_EQ(failed.mText, direct.mText) << "the same line, printed by the mixer";
        const SLoad loaded = sLoad(&mixer, mNative);
        // The failed load used up no number, so the first sample that loads gets 0.
        EXPECT_EQ(loaded.mNumber, 0);
        EXPECT_EQ(loaded.mText, "");
    }
}

TEST_F(CSampleReadAheadTest, TheMixerTakesWhatWasReadAheadAndReadsTheRestItself)
{
    // Loaded before Start on purpose: afterwards this mixer would take the read-ahead sample meant
    // for the other one.
    CSdlSound direct;
    ASSERT_EQ(sLoad(&direct, mNative).mNumber, 0);
    ASSERT_EQ(sLoad(&direct, mConverted).mNumber, 1);

    CSampleReadAhead::Start({mNative});
    CSdlSound mixer;
    EXPECT_EQ(sLoad(&mixer, mNative).mNumber, 0);
    EXPECT_EQ(sLoad(&mixer, mConverted).mNumber, 1) << "not read ahead: read by the mixer";
    for (int number : {0, 1})
    {
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(mixer.Sample(number), nullptr);
        sExpectSame(sHeld(*mixer.Sample(number)), sHeld(*direct.Sample(number)), std::to_string(number));
    }
    CSdlWavSound left;
    // Equal data alone would not show where it came from; the refused Take shows that the mixer
    // used up the one copy.
    EXPECT_FALSE(CSampleReadAhead::Take(mNative, &left)) << "the mixer took it";
}

TEST_F(CSampleReadAheadTest, OnlyTheFilesOfTheLatestStartAreHandedOut)
{
    CSdlWavSound sample;
    // Holds after other tests only because the fixture's teardown starts an empty list.
    EXPECT_FALSE(CSampleReadAhead::Take(mNative, &sample)) << "nothing was started";
    CSampleReadAhead::Start({mNative});
    EXPECT_FALSE(CSampleReadAhead::Take(mConverted, &sample)) << "not among the files read ahead";
    // A new Start replaces the earlier list rather than adding to it, even though mNative was
    // never taken.
    CSampleReadAhead::Start({mConverted});
    EXPECT_FALSE(CSampleReadAhead::Take(mNative, &sample)) << "dropped by the later start";
    ASSERT_TRUE(CSampleReadAhead::Take(mConverted, &sample));
    EXPECT_GT(sample.mLen, 0u);
}

} // namespace
