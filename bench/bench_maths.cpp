// The game's exact maths (CExactMath) against the C library's single-precision
// functions, per call and in whole frames, as ratios measured in one run.
// Linked with --wrap=CExactMath::... (bench/CMakeLists.txt): every call the game
// makes goes through sDispatch, which answers with ours or the C library's, so
// the same frames run with either.
//   build/bench/bench_maths   (the drawn frames need an X display and SDL_AUDIODRIVER=dummy:
//                              scripts/with-xvfb.sh env SDL_AUDIODRIVER=dummy build/bench/bench_maths)
// Counters: ours_ns and clib_ns per call (per frame for the frames), ratio = ours / C library.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/CBenchDir.h"
#include "bench/HeaviestScene.h"
#include "game/CSdlQuorix.h"
#include "support/CExactMath.h"
#include "support/CRandom.h"

extern "C"
{
    float __real__ZN10CExactMath3SinEf(float x);
    float __real__ZN10CExactMath3CosEf(float x);
    float __real__ZN10CExactMath5Atan2Eff(float y, float x);
    float __real__ZN10CExactMath3PowEff(float x, float y);
}

namespace
{

// Which functions the wrapped calls reach: ours (true) or the C library's.
bool sOurs = true;

enum EMaths
{
    EMATHS_SIN,
    EMATHS_COS,
    EMATHS_ATAN2,
    EMATHS_POW
};

float sCall(EMaths which, bool ours, float x, float y)
{
    switch (which)
    {
    case EMATHS_SIN:
        return ours ? __real__ZN10CExactMath3SinEf(x) : std::sin(x);
    case EMATHS_COS:
        return ours ? __real__ZN10CExactMath3CosEf(x) : std::cos(x);
    case EMATHS_ATAN2:
        return ours ? __real__ZN10CExactMath5Atan2Eff(x, y) : std::atan2(x, y);
    case EMATHS_POW:
        return ours ? __real__ZN10CExactMath3PowEff(x, y) : std::pow(x, y);
    }
    return 0.0f;
}

} // namespace

extern "C"
{
    float __wrap__ZN10CExactMath3SinEf(float x)
    {
        return sCall(EMATHS_SIN, sOurs, x, 0.0f);
    }
    float __wrap__ZN10CExactMath3CosEf(float x)
    {
        return sCall(EMATHS_COS, sOurs, x, 0.0f);
    }
    float __wrap__ZN10CExactMath5Atan2Eff(float y, float x)
    {
        return sCall(EMATHS_ATAN2, sOurs, y, x);
    }
    float __wrap__ZN10CExactMath3PowEff(float x, float y)
    {
        return sCall(EMATHS_POW, sOurs, x, y);
    }
}

namespace
{

struct SInput
{
    float mX, mY;
};

// Inputs as the game makes them: angles of 0..360 degrees in radians (and the odd
// large one), atan2 of playfield differences, pow of mouse steps with 1.1.
std::vector<SInput> sInputs(EMaths which)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> degrees(0.0f, 360.0f);
    std::uniform_real_distribution<float> field(-800.0f, 800.0f);
    std::vector<SInput> inputs(4096);
    for (SInput& in : inputs)
    {
        switch (which)
        {
        case EMATHS_SIN:
        case EMATHS_COS:
            in = {degrees(random) / 57.29577951f, 0.0f};
            break;
        case EMATHS_ATAN2:
            in = {field(random), field(random)};
            break;
        case EMATHS_POW:
            in = {static_cast<float>(random() % 60), 1.1f};
            break;
        }
    }
    return inputs;
}

double sTimeCalls(EMaths which, bool ours, const std::vector<SInput>& inputs, int rounds)
{
    float sink = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r)
        for (const SInput& in : inputs)
            sink += sCall(which, ours, in.mX, in.mY);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sink);
    return std::chrono::duration<double, std::nano>(end - start).count() / (static_cast<double>(rounds) * inputs.size());
}

// Per call: ours and the C library's, alternating in every iteration.
void BM_MathsPerCall(benchmark::State& state)
{
    const EMaths which = static_cast<EMaths>(state.range(0));
    const std::vector<SInput> inputs = sInputs(which);
    double ours = 0.0, clib = 0.0;
    for (auto _ : state)
    {
        ours += sTimeCalls(which, true, inputs, 8);
        clib += sTimeCalls(which, false, inputs, 8);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = ours / n;
    state.counters["clib_ns"] = clib / n;
    state.counters["ratio"] = ours / clib;
}
BENCHMARK(BM_MathsPerCall)->Arg(EMATHS_SIN)->Arg(EMATHS_COS)->Arg(EMATHS_ATAN2)->Arg(EMATHS_POW)->ArgName("sin0_cos1_atan2_2_pow3");

// The demonstration's first frames from the generator's start, without a screen
// (the frame's logic and its GL calls, which do nothing without a context).
double sTimeDemo(int frames, bool ours)
{
    sOurs = ours;
    CRandom::Seed(1);
    gGlobalScale = 1.0f;
    CSdlQuorix game;
    game.SetResolution(800, 600);
    game.InitEnemies();
    game.RunFrame(); // reads the shapes
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        game.RunFrame();
    const auto end = std::chrono::steady_clock::now();
    sOurs = true;
    return std::chrono::duration<double, std::nano>(end - start).count() / frames;
}

void BM_FrameWithOursAndTheCLibrarys(benchmark::State& state)
{
    CBenchDir dir; // the game reads files/ from its working directory
    const int frames = static_cast<int>(state.range(0));
    double ours = 0.0, clib = 0.0;
    int turn = 0;
    for (auto _ : state)
    {
        // Alternate which goes first, so neither always meets a warm or a cold cache.
        if (turn++ % 2 == 0)
        {
            ours += sTimeDemo(frames, true);
            clib += sTimeDemo(frames, false);
        }
        else
        {
            clib += sTimeDemo(frames, false);
            ours += sTimeDemo(frames, true);
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = ours / n;
    state.counters["clib_ns"] = clib / n;
    state.counters["ratio"] = ours / clib;
}
BENCHMARK(BM_FrameWithOursAndTheCLibrarys)->Arg(2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Two players, the largest wave of the level table, both ships bursting into
// debris again and again (as bench_frame's heaviest scene): the most maths per
// frame. Every frame alternates ours and the C library's on the same scene.
void sHeaviestScene(CSdlQuorix& game)
{
    game.mContext.mPlayerCount = 2;
    game.StartGame();
    BurstBothShipsInTheLargestWave(game);
}

double sMedian(std::vector<double>& times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0.0 : times[times.size() / 2];
}

void sAlternate(benchmark::State& state, CSdlQuorix& game, void (CSdlQuorix::*frame)())
{
    std::vector<double> times[2];
    int n = 0;
    for (auto _ : state)
    {
        if (n % 100 == 0)
            sHeaviestScene(game);
        const bool ours = (n / 2) % 2 == 0 ? n % 2 == 0 : n % 2 != 0; // ours first, then the other first
        sOurs = ours;
        const auto start = std::chrono::steady_clock::now();
        (game.*frame)();
        const auto end = std::chrono::steady_clock::now();
        times[ours ? 0 : 1].push_back(std::chrono::duration<double, std::nano>(end - start).count());
        ++n;
    }
    sOurs = true;
    const double ours = sMedian(times[0]);
    const double clib = sMedian(times[1]);
    state.counters["ours_ns"] = ours;
    state.counters["clib_ns"] = clib;
    state.counters["ratio"] = ours / clib;
}

// The heaviest frames without a screen: the logic, where all the maths is.
void BM_HeaviestFrameAlternating(benchmark::State& state)
{
    CBenchDir dir;
    gGlobalScale = 1.0f;
    CSdlQuorix game;
    game.SetResolution(1280, 1024);
    game.InitEnemies();
    game.RunFrame(); // reads the shapes
    sAlternate(state, game, &CSdlQuorix::RunFrame);
}
BENCHMARK(BM_HeaviestFrameAlternating)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// The heaviest frames as the player gets them: drawn in a 1280 x 1024 window and swapped.
void BM_DrawnHeaviestFrameAlternating(benchmark::State& state)
{
    CBenchDir dir;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "x11", 0);
    gGlobalScale = 1.0f;
    auto game = std::make_unique<CSdlQuorix>();
    bool open = game->Init();
    game->mFullScreen = false;
    game->mWidth = 1280;
    game->mHeight = 1024;
    open = open && game->InitScreen();
    if (!open)
    {
        state.SkipWithError("no window: run under an X display with SDL_AUDIODRIVER=dummy");
        SDL_Quit();
        return;
    }
    game->GameLoop(); // reads the shapes
    sAlternate(state, *game, &CSdlQuorix::GameLoop);
    game->FinishGame();
    game.reset();
    SDL_Quit();
}
BENCHMARK(BM_DrawnHeaviestFrameAlternating)->Iterations(2000)->Unit(benchmark::kMillisecond);

} // namespace
