#include "sound/CSdlSound.h"

#include <algorithm>
#include <iostream>

static const float sEffectVolume = 0.3f;
static const float sMusicVolume = 0.05f;

// The device's callback: runs on the audio thread with the audio lock held.
static void sMixAudioCallback(void* userdata, Uint8* stream, int len)
{
    static_cast<CSdlSound*>(userdata)->MixSounds(stream, len);
}

CSdlSound::~CSdlSound()
{
    if (!mWavSounds.empty())
        Finish();
}

bool CSdlSound::InitAudio()
{
    SDL_AudioSpec request{};
    request.freq = 44100;
    request.format = AUDIO_S16LSB;
    request.channels = 2;
    request.samples = 1024;
    request.callback = sMixAudioCallback;
    request.userdata = this;
    // No record for the granted format: SDL then converts our stream to
    // whatever the hardware takes, so the callback always mixes this format.
    if (SDL_OpenAudio(&request, nullptr) < 0)
    {
        std::cout << "***** Couldn't open audio: " << SDL_GetError() << std::endl;
        return false;
    }
    return true;
}

int CSdlSound::LoadWav(const char* path)
{
    CSdlWavSound* sample = new CSdlWavSound;
    if (!sample->LoadWav(path))
    {
        delete sample;
        return -1;
    }
    // The data is little-endian on every host, as the mixing format is, so
    // no byte swapping is needed.
    mWavSounds.push_back(sample);
    return static_cast<int>(mWavSounds.size()) - 1;
}

CSdlWavSound* CSdlSound::Find(int number) const
{
    if (number < 0 || number >= static_cast<int>(mWavSounds.size()))
        return nullptr;
    return mWavSounds[static_cast<std::size_t>(number)];
}

const CSdlWavSound* CSdlSound::Sample(int number) const
{
    return Find(number);
}

// A playing instance at the start of a sample.
static SPlaySound sStartOf(const CSdlWavSound& sample, float volume, bool loop)
{
    SPlaySound instance;
    instance.mLen = sample.mLen;
    instance.mPos = sample.mBuf;
    instance.mVolume = volume;
    instance.mLoop = loop;
    return instance;
}

void CSdlSound::PlayWav(int number)
{
    CSdlWavSound* sample = Find(number);
    if (sample == nullptr)
        return;
    const SPlaySound instance = sStartOf(*sample, sEffectVolume, false);
    SDL_LockAudio();
    mPlayList.push_back(instance);
    SDL_UnlockAudio();
}

void CSdlSound::PlayMusic(int number)
{
    CSdlWavSound* sample = Find(number);
    if (sample == nullptr)
        return;
    const SPlaySound instance = sStartOf(*sample, sMusicVolume, true);
    SDL_LockAudio();
    // mMusic is written only here on the main thread, but read under the lock
    // for the decision so that the rule "one beat at a time" stays in one place.
    if (mMusic == nullptr)
    {
        mMusic = sample;
        mPlayList.push_back(instance);
    }
    SDL_UnlockAudio();
}

void CSdlSound::NewMusic(int number)
{
    CSdlWavSound* sample = Find(number);
    if (sample == nullptr)
        return;
    SDL_LockAudio();
    mMusic = sample;
    SDL_UnlockAudio();
}

void CSdlSound::StopMusic()
{
    SDL_LockAudio();
    mMusic = nullptr;
    SDL_UnlockAudio();
}

void CSdlSound::StopPlaying()
{
    SDL_PauseAudio(1);
}

void CSdlSound::StartPlaying()
{
    SDL_PauseAudio(0);
}

void CSdlSound::Finish()
{
    // Paused first, so that the callback is not running once we hold the lock.
    SDL_PauseAudio(1);
    SDL_LockAudio();
    // The instances point into the samples freed below; drop them too, so that
    // a device opened again later never mixes freed memory.
    mPlayList.clear();
    mMusic = nullptr;
    for (CSdlWavSound* sample : mWavSounds)
        delete sample;
    mWavSounds.clear();
    SDL_UnlockAudio();
    SDL_CloseAudio();
}

std::size_t CSdlSound::PlayingCount() const
{
    SDL_LockAudio();
    const std::size_t count = mPlayList.size();
    SDL_UnlockAudio();
    return count;
}

void CSdlSound::MixSounds(Uint8* stream, int len)
{
    if (mPlayList.empty() || len <= 0)
        return;
    const Uint32 bufferLen = static_cast<Uint32>(len);
    // Copies of the instances that ended in this pass; NOTE: removal is by
    // read position, so every instance reading at such a position goes.
    std::vector<SPlaySound> ended;
    for (SPlaySound& instance : mPlayList)
    {
        if (instance.mLen != 0)
        {
            // Each instance is clamped to its own rest; the others keep the full buffer.
            const Uint32 n = std::min(bufferLen, instance.mLen);
            const int volume = static_cast<int>(static_cast<float>(SDL_MIX_MAXVOLUME) * instance.mVolume);
            // NOTE: SDL_MixAudio adds in the format the callback was opened with
            // (16-bit little-endian, as InitAudio asks and SDL converts from),
            // and in 16-bit little-endian while no device is open.
            SDL_MixAudio(stream, instance.mPos, n, volume);
            instance.mPos += n;
            instance.mLen -= n;
            if (instance.mLen != 0)
                continue;
        }
        if (instance.mLoop && mMusic != nullptr)
        {
            // Restart with whatever is the music now; mixed from the next buffer on.
            instance.mLen = mMusic->mLen;
            instance.mPos = mMusic->mBuf;
            continue;
        }
        ended.push_back(instance);
    }
    if (ended.empty())
        return;
    mPlayList.remove_if([&ended](const SPlaySound& instance) {
        return std::find(ended.begin(), ended.end(), instance) != ended.end();
    });
}
