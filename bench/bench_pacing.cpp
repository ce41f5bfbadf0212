// The demonstration against a bare SDL 1.2 + OpenGL loop, both paced to the
// main loop's 20 ms passes in an 800 x 600 window, measured in one run so the
// ratios hold whatever the machine or the layer underneath (Linux, or Windows
// under Wine): how much longer the game's pass and its frame work take than
// the least a paced GL loop costs there. Needs a display and an audio driver
// (SDL_AUDIODRIVER=dummy); copies files/ from the source tree into a
// temporary working folder.
//   scripts/with-xvfb.sh env SDL_AUDIODRIVER=dummy build/bench/bench_pacing
// Counters (medians over the passes after the first):
//   game_period_ms, bare_period_ms, period_ratio - start to start of a pass
//   game_work_ms, bare_work_ms, work_ratio        - events and frame, without the sleep
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/CSdlQuorix.h"

namespace
{

constexpr int sPasses = 300;

struct SPassTimes
{
    std::vector<double> mPeriods; // ms from one pass's start to the next
    std::vector<double> mWorks;   // ms of work in each pass
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs passes of work paced like the main loop (the rest of 20 ms slept with
// SDL_Delay) and times each; the first pass (set-up) is left out.
SPassTimes TimePasses(const std::function<void()>& work)
{
    using Clock = std::chrono::steady_clock;
    SPassTimes times;
    Clock::time_point previous = Clock::now();
    for (int pass = 0; pass <= sPasses; ++pass)
    {
        const Clock::time_point start = Clock::now();
        const Uint32 t0 = SDL_GetTicks();
        work();
        const Clock::time_point done = Clock::now();
        const int remaining = CSdlApp::RemainingDelay(t0, SDL_GetTicks());
        if (remaining > 0)
            SDL_Delay(static_cast<Uint32>(remaining));
        if (pass > 0)
        {
            times.mPeriods.push_back(std::chrono::duration<double, std::milli>(start - previous).count());
            times.mWorks.push_back(std::chrono::duration<double, std::milli>(done - start).count());
        }
        previous = start;
    }
    return times;
}

// The least a paced GL loop does: drain events, clear, a few lines, swap.
bool TimeBareLoop(SPassTimes* times)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(800, 600, 0, SDL_OPENGL) == nullptr)
    {
        SDL_Quit();
        return false;
    }
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 600, 0, -1, 1);
    *times = TimePasses([] {
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_LINES);
        glColor3f(0.2f, 1.0f, 0.4f);
        for (int i = 0; i < 16; ++i)
        {
            glVertex2i(50 * i, 0);
            glVertex2i(800 - 50 * i, 600);
        }
        glEnd();
        SDL_GL_SwapBuffers();
    });
    SDL_Quit();
    return true;
}

// The real game on its title with the demonstration, in a working folder of
// its own holding a copy of the game's files.
bool TimeDemonstration(SPassTimes* times)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path dir = fs::temp_directory_path(error) / ("quorix-bench-" + std::to_string(std::random_device{}()));
    if (error || !fs::create_directory(dir, error))
        return false;
    const fs::path previous = fs::current_path();
    fs::copy(fs::path(QUORIX_SOURCE_DIR) / "files", dir / "files", fs::copy_options::recursive, error);
    bool open = !error;
    if (open)
    {
        fs::current_path(dir);
        gGlobalScale = 1.0f;
        CSdlQuorix game;
        open = game.Init();
        game.mFullScreen = false;
        game.mWidth = 800;
        game.mHeight = 600;
        open = open && game.InitScreen();
        if (open)
        {
            *times = TimePasses([&] {
                game.EventLoop();
                game.GameLoop();
            });
            game.FinishGame();
        }
        SDL_Quit();
        fs::current_path(previous);
    }
    fs::remove_all(dir, error);
    return open;
}

void BM_DemonstrationAgainstBareLoop(benchmark::State& state)
{
    SPassTimes bare;
    SPassTimes game;
    for (auto _ : state)
    {
        if (!TimeBareLoop(&bare) || !TimeDemonstration(&game))
        {
            state.SkipWithError("no window or no audio: run under a display with SDL_AUDIODRIVER=dummy");
            return;
        }
    }
    const double barePeriod = Median(bare.mPeriods);
    const double gamePeriod = Median(game.mPeriods);
    const double bareWork = Median(bare.mWorks);
    const double gameWork = Median(game.mWorks);
    state.counters["bare_period_ms"] = barePeriod;
    state.counters["game_period_ms"] = gamePeriod;
    state.counters["period_ratio"] = barePeriod > 0 ? gamePeriod / barePeriod : 0.0;
    state.counters["bare_work_ms"] = bareWork;
    state.counters["game_work_ms"] = gameWork;
    state.counters["work_ratio"] = bareWork > 0 ? gameWork / bareWork : 0.0;
}

} // namespace

BENCHMARK(BM_DemonstrationAgainstBareLoop)->Iterations(1)->Unit(benchmark::kSecond);
