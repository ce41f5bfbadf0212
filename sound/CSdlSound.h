#pragma once

#include <SDL.h>
#include <cstddef>
#include <list>
#include <vector>

#include "sound/CSdlWavSound.h"

// One playing instance of a sample. Points into the sample's data, owns nothing.
struct SPlaySound
{
    Uint32 mLen = 0;          // bytes still to be played
    Uint8* mPos = nullptr;    // read position in the sample's data
    float mVolume = 0.0f;     // 0 to 1
    bool mLoop = false;       // at its end it restarts with the current music sample

    // Instances are the same instance when they read at the same position.
    bool operator==(const SPlaySound& other) const { return mPos == other.mPos; }
};

// The mixer: loaded samples addressed by their load index, effects started by
// number, and one looping beat that is exchanged at the seam of its loop.
// The audio callback mixes the play list on the audio thread under the audio
// lock; every main-thread change of the play list or the music sample takes it.
class CSdlSound
{
public:
    CSdlSound() = default;
    CSdlSound(const CSdlSound&) = delete;
    CSdlSound& operator=(const CSdlSound&) = delete;
    // Runs Finish if samples are still loaded.
    ~CSdlSound();

    // Opens the device (44100 Hz, S16LSB, stereo, 1024 frames) paused; false after a message.
    bool InitAudio();
    // Loads a WAV file as the next sample; its sound number, or -1 (later numbers move down).
    int LoadWav(const char* path);
    // Starts one more playing of a sample at volume 0.3; unknown numbers are ignored.
    void PlayWav(int number);
    // Starts the looping beat with a sample unless a music sample is already set.
    void PlayMusic(int number);
    // Makes a sample the music sample; the playing loop takes it at its next seam.
    void NewMusic(int number);
    // Clears the music sample; the loop ends at the end of its current run.
    void StopMusic();
    // Pauses the device.
    void StopPlaying();
    // Resumes the device.
    void StartPlaying();
    // Pauses the device, frees every sample, empties the play list and closes the device.
    void Finish();
    // Mixes every playing instance into one silent device buffer of len bytes.
    void MixSounds(Uint8* stream, int len);

    // Number of loaded samples.
    int SampleCount() const { return static_cast<int>(mWavSounds.size()); }
    // The sample with this number, or null.
    const CSdlWavSound* Sample(int number) const;
    // Number of playing instances (takes the audio lock).
    std::size_t PlayingCount() const;

private:
    // The sample for number, or null when the number is outside the table.
    CSdlWavSound* Find(int number) const;

    std::vector<CSdlWavSound*> mWavSounds;  // owning; index = sound number
    std::list<SPlaySound> mPlayList;        // oldest first; shared with the audio thread
    CSdlWavSound* mMusic = nullptr;         // current music sample, may be null; shared
};
