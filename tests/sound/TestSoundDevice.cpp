/*
 * Drives the mixer through SDL's own audio callback instead of calling the mixing pass by hand.
 * Captured runs record the stream to a file, find where sound begins and compare it with the kit's
 * model; the others watch the number of playing instances over time. The audio driver is chosen
 * through environment variables, which must be set before SDL opens its audio. The callback runs
 * on another thread, so the tests wait for a condition or a delay before they check.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "sound/CSdlSound.h"
#include "tests/common/TestEnvironment.h"
#include "tests/sound/SoundTestKit.h"

// The mixer on SDL's real audio device: the disk driver writes the mixed
// stream to a file, the dummy driver runs the callback in real time. Each
// test runs in its own process, so the driver can be chosen per test.
namespace
{
// The position in this table is the sound number used in the tests: 0 to 2 are effects and 3 to 13
// are beats. The file 4_y.wav appears twice, as 6 and 7, so dropping one would shift the numbers
// after it.
const char* const sGameSounds[] = {
    "files/sounds/explosion1.wav", "files/sounds/explosion2.wav", "files/sounds/schuss2.wav",
    "files/sounds/1_y.wav",        "files/sounds/2_y.wav",        "files/sounds/3_y.wav",
    "files/sounds/4_y.wav",        "files/sounds/4_y.wav",        "files/sounds/5_y.wav",
    "files/sounds/6_y.wav",        "files/sounds/7_y.wav",        "files/sounds/8_y.wav",
    "files/sounds/9_y.wav",        "files/sounds/10_y.wav",
};
const std::size_t sBufferBytes = 4096;

// Gives -1 while the file does not exist, so a wait for a minimum size simply goes on.
long FileSize(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// Waits (at most about ten seconds) until done() holds; whether it did.
template <typename F>
bool WaitFor(F done)
{
    for (int i = 0; i < 2000; ++i)
    {
        if (done())
            return true;
        SDL_Delay(5);
    }
    // Checks once more, as the condition may have come true during the last delay.
    return done();
}

void LoadGameSounds(CSdlSound& mixer)
{
    // A failed check leaves only this function; the calling test runs on.
    for (int i = 0; i < 14; ++i)
        ASSERT_EQ(mixer.LoadWav((std::string(QUORIX_SOURCE_DIR) + "/" + sGameSounds[i]).c_str()), i);
}

// Output captured by the disk driver while body runs on a started mixer.
template <typename F>
std::vector<Sint16> CaptureOnDisk(F body)
{
    CTempDir dir;
    const std::string raw = dir.File("out.raw");
    SetTestVariable("SDL_AUDIODRIVER", "disk");
    SetTestVariable("SDL_DISKAUDIOFILE", raw.c_str());
    SetTestVariable("SDL_DISKAUDIODELAY", "2");
    // SDL picks its driver here, so the variables above have to be in place already.
    EXPECT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    {
        // The inner block destroys the mixer before SDL_Quit shuts the audio down.
        CSdlSound mixer;
        EXPECT_TRUE(mixer.InitAudio());
        LoadGameSounds(mixer);
        mixer.StartPlaying();
        // Four buffers on disk show that the callback is running before the body starts a sound.
        EXPECT_TRUE(WaitFor([&] { return FileSize(raw) >= static_cast<long>(4 * sBufferBytes); }));
        body(mixer, raw);
        mixer.Finish();
        EXPECT_EQ(mixer.SampleCount(), 0);
        EXPECT_EQ(mixer.PlayingCount(), 0u);
    }
    SDL_Quit();
    // Read only after SDL_Quit, when the driver no longer writes to the file.
    const std::vector<std::uint8_t> bytes = ReadFile(raw);
    EXPECT_EQ(bytes.size() % sBufferBytes, 0u);
    return Samples16(bytes.data(), bytes.size());
}

// Index of the first sample of the first buffer that is not silent, or the size.
std::size_t FirstSoundingBuffer(const std::vector<Sint16>& out)
{
    // Returns the start of the buffer and not the first sample that differs from zero. A sound
    // begins on a buffer boundary but may itself open with zeros, and these belong to the
    // comparison.
    const std::size_t perBuffer = sBufferBytes / 2;
    for (std::size_t at = 0; at < out.size(); at += perBuffer)
    {
        for (std::size_t i = at; i < at + perBuffer && i < out.size(); ++i)
            if (out[i] != 0)
                return at;
    }
    return out.size();
}

TEST(SoundDevice, TheDiskDriverCapturesTheShotAtEffectVolume)
{
    std::vector<Sint16> shot;
    const std::vector<Sint16> out = CaptureOnDisk([&](CSdlSound& mixer, const std::string& raw) {
        // Copied while the mixer still holds the sample, because Finish empties the table before
        // the comparison.
        shot = Samples16(mixer.Sample(2)->mBuf, mixer.Sample(2)->mLen);
        mixer.PlayWav(2);
        EXPECT_TRUE(WaitFor([&] { return mixer.PlayingCount() == 0; }));
        // Waits for two more buffers after the shot has ended, so the recording also contains the
        // silence that is checked last.
        const long written = FileSize(raw);
        EXPECT_TRUE(WaitFor([&] { return FileSize(raw) >= written + static_cast<long>(2 * sBufferBytes); }));
    });
    ASSERT_FALSE(shot.empty());
    const std::size_t start = FirstSoundingBuffer(out);
    ASSERT_LT(start, out.size()) << "nothing was heard";
    // Keeps the iterators below within the recording.
    ASSERT_LE(start + shot.size(), out.size());

    std::vector<int> expected(shot.size(), 0);
    ModelMix(expected, shot, 0, shot.size(), 38);
    const std::vector<int> heard(out.begin() + static_cast<long>(start),
                                 out.begin() + static_cast<long>(start + shot.size()));
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<long>(start + shot.size()), out.end(),
                            [](Sint16 s) { return s == 0; }))
        << "the shot plays once and nothing follows it";
}

TEST(SoundDevice, TheBeatLoopsWithoutAGapAtItsSeam)
{
    std::vector<Sint16> beat;
    const std::vector<Sint16> out = CaptureOnDisk([&](CSdlSound& mixer, const std::string& raw) {
        beat = Samples16(mixer.Sample(3)->mBuf, mixer.Sample(3)->mLen);
        const long before = FileSize(raw);
        mixer.PlayMusic(3);
        // The music already is sample 3, so this must not disturb the running loop or start
        // another.
        mixer.NewMusic(3);
        // Three beat lengths in bytes, at 2 bytes a sample, leave room for the two full rounds
        // compared below even though the beat starts somewhat after the size was taken.
        EXPECT_TRUE(WaitFor([&] { return FileSize(raw) >= before + static_cast<long>(3 * beat.size() * 2); }));
    });
    ASSERT_FALSE(beat.empty());
    ASSERT_EQ(beat.size() % (sBufferBytes / 2), 0u) << "a loop of whole buffers restarts without a gap";
    const std::size_t start = FirstSoundingBuffer(out);
    ASSERT_LE(start + 2 * beat.size(), out.size());

    std::vector<int> expected(beat.size(), 0);
    ModelMix(expected, beat, 0, beat.size(), 6);
    for (std::size_t round = 0; round < 2; ++round)
    {
        const auto from = out.begin() + static_cast<long>(start + round * beat.size());
        EXPECT_EQ(std::vector<int>(from, from + static_cast<long>(beat.size())), expected) << "round " << round;
    }
}

TEST(SoundDevice, NothingIsMixedWhilePaused)
{
    SetTestVariable("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    CSdlSound mixer;
    ASSERT_TRUE(mixer.InitAudio());
    LoadGameSounds(mixer);
    mixer.PlayWav(2);
    // Long enough for a running device to call back many times, so an unchanged count means that
    // nothing was mixed.
    SDL_Delay(300);
    EXPECT_EQ(mixer.PlayingCount(), 1u) << "the device opens paused";
    mixer.StartPlaying();
    EXPECT_TRUE(WaitFor([&] { return mixer.PlayingCount() == 0; }));
    // Pauses the device again; the effect started next is listed but must not advance.
    mixer.StopPlaying();
    mixer.PlayWav(0);
    SDL_Delay(300);
    EXPECT_EQ(mixer.PlayingCount(), 1u);
    mixer.Finish();
    SDL_Quit();
}

TEST(SoundDevice, AnUnavailableDeviceIsReported)
{
    // SDL_Init is not called first, so the failure has to come from InitAudio itself.
    SetTestVariable("SDL_AUDIODRIVER", "no-such-driver");
    CSdlSound mixer;
    testing::internal::CaptureStdout();
    const bool opened = mixer.InitAudio();
    const std::string message = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(opened);
    EXPECT_EQ(message.rfind("***** Couldn't open audio: ", 0), 0u) << message;
    // Longer than the prefix plus a newline, so some reason must stand between them.
    EXPECT_GT(message.size(), std::string("***** Couldn't open audio: \n").size()) << "with SDL's reason";
    EXPECT_EQ(message.back(), '\n');
    SDL_Quit();
}

// The main thread keeps changing the play list and the music sample while the
// callback mixes on the audio thread; under ThreadSanitizer any change made
// outside the audio lock is reported.
TEST(SoundDevice, MainThreadChangesMeetTheCallbackOnlyUnderTheLock)
{
    SetTestVariable("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    CSdlSound mixer;
    ASSERT_TRUE(mixer.InitAudio());
    LoadGameSounds(mixer);
    mixer.StartPlaying();
    mixer.PlayMusic(3);
    // Effects cycle through 0 to 2 and music through 3 to 13. StopMusic comes at 25, 75, 125 and
    // 175, and PlayMusic five steps later. In the first three rounds a NewMusic falls in between,
    // such as at 28, so PlayMusic finds music set and does nothing; at 180 it starts a loop.
    for (int i = 0; i < 200; ++i)
    {
        mixer.PlayWav(i % 3);
        if (i % 7 == 0)
            mixer.NewMusic(3 + i % 11);
        if (i % 50 == 25)
            mixer.StopMusic();
        if (i % 50 == 30)
            mixer.PlayMusic(3 + i % 11);
        SDL_Delay(4);
    }
    EXPECT_GT(mixer.PlayingCount(), 0u);
    mixer.StopMusic();
    // Effects end and loops run out once no music is set: the callback must drain the list.
    EXPECT_TRUE(WaitFor([&] { return mixer.PlayingCount() == 0; }));

    // Finishing while instances are playing.
    for (int i = 0; i < 20; ++i)
        mixer.PlayWav(1);
    // Music was cleared above, so this does start a loop, and Finish has to remove effects and a
    // loop together.
    mixer.PlayMusic(13);
    SDL_Delay(50);
    mixer.Finish();
    EXPECT_EQ(mixer.SampleCount(), 0);
    EXPECT_EQ(mixer.PlayingCount(), 0u);
    // The sample table is empty now, so these numbers lie outside it and are ignored.
    mixer.PlayWav(1);
    mixer.PlayMusic(3);
    EXPECT_EQ(mixer.PlayingCount(), 0u) << "nothing is left to play after Finish";
    SDL_Quit();
}
}  // namespace
