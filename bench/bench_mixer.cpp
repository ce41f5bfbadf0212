// Cost of one mixing pass (one 4096-byte device buffer, 23.2 ms of sound)
// with 1, 8 and 32 effects playing. Finished instances are replaced at once,
// so the removal pass is part of what is measured.
#include <benchmark/benchmark.h>

#include "sound/CSdlSound.h"
#include "tests/sound/SoundTestKit.h"

static void sBenchMixSounds(benchmark::State& state)
{
    const std::size_t playing = static_cast<std::size_t>(state.range(0));
    CTempDir dir;
    const std::string path = dir.File("effect.wav");
    // Half a second of full-range noise: an instance ends every 22 passes.
    WriteFile(path, MakeWav(2, 16, 44100, Pcm16Bytes(TestSignal(44100, 1))));
    CSdlSound mixer;
    const int number = mixer.LoadWav(path.c_str());
    if (number < 0)
    {
        state.SkipWithError("cannot load the sample");
        return;
    }
    // Staggered starts, as effects started in different frames are.
    for (std::size_t i = 0; i < playing; ++i)
    {
        mixer.PlayWav(number);
        std::vector<Uint8> warm(4096, 0);
        if (i % 4 == 3)
            mixer.MixSounds(warm.data(), static_cast<int>(warm.size()));
    }
    std::vector<Uint8> buffer(4096, 0);
    for (auto _ : state)
    {
        std::fill(buffer.begin(), buffer.end(), 0);
        mixer.MixSounds(buffer.data(), static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(buffer.data());
        while (mixer.PlayingCount() < playing)
            mixer.PlayWav(number);
    }
    state.counters["buffers_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(sBenchMixSounds)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
