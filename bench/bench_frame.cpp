// Whole game frames as the main loop runs them (the frame's drawing and logic
// plus the buffer swap), unthrottled, in a 1280 x 1024 window. Needs an X
// display (Xvfb) and SDL_AUDIODRIVER=dummy; reads files/ from the source tree.
//   scripts/with-xvfb.sh env SDL_AUDIODRIVER=dummy build/bench/bench_frame
// Counters: median_ms and worst_ms per frame, budget = median / 20 ms.
// BM_GameStart: a game started (1 let go) amid the heaviest scene below, with
// every game recorded: from the title (its start state copied: start_bytes), or
// as the restart of a recorded minute of play (that game's replay written too);
// start_ms is the start alone, budget = the worst start / 20 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "bench/CBenchDir.h"
#include "bench/HeaviestScene.h"
#include "game/CSdlQuorix.h"

namespace
{

// The game in its own working directory holding a link to the game's files.
class CBenchGame
{
public:
    CBenchGame()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "x11", 0);
        gGlobalScale = 1.0f;
        mGame = std::make_unique<CSdlQuorix>();
        mOpen = mGame->Init();
        mGame->mFullScreen = false;
        mGame->mWidth = 1280;
        mGame->mHeight = 1024;
        mOpen = mOpen && mGame->InitScreen();
        if (mOpen)
            mGame->GameLoop(); // the first frame reads the shapes
    }
    ~CBenchGame()
    {
        if (mOpen)
            mGame->FinishGame();
        mGame.reset();
        SDL_Quit();
    }
    CBenchGame(const CBenchGame&) = delete;
    CBenchGame& operator=(const CBenchGame&) = delete;

    CBenchDir mDir; // first: the game lives and ends inside it
    std::unique_ptr<CSdlQuorix> mGame;
    bool mOpen = false;
};

// Times every frame; reset (untimed) sets the scene up again every resetEvery frames.
void RunFrames(benchmark::State& state, CBenchGame& bench, int resetEvery, const std::function<void()>& reset)
{
    if (!bench.mOpen)
    {
        state.SkipWithError("no window: run under an X display with SDL_AUDIODRIVER=dummy");
        return;
    }
    std::vector<double> times;
    int frame = 0;
    reset();
    for (auto _ : state)
    {
        if (++frame % resetEvery == 0)
            reset();
        const auto start = std::chrono::steady_clock::now();
        bench.mGame->GameLoop();
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000.0);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = times.back();
    state.counters["budget"] = median / 20.0;
}

void BM_FrameDemonstration(benchmark::State& state)
{
    CBenchGame bench;
    RunFrames(state, bench, 1 << 30, [] {});
}

void BM_FrameOnePlayerWave1(benchmark::State& state)
{
    CBenchGame bench;
    CSdlQuorix& game = *bench.mGame;
    RunFrames(state, bench, 400, [&] {
        game.mContext.mPlayerCount = 1;
        game.StartGame();
    });
}

// Two players, the largest wave of the level table (row 24 with the factor 1.5),
// both ships bursting into debris clouds of factor 5 again and again.
void BM_FrameHeaviest(benchmark::State& state)
{
    CBenchGame bench;
    CSdlQuorix& game = *bench.mGame;
    RunFrames(state, bench, 100, [&] {
        game.mContext.mPlayerCount = 2;
        game.StartGame();
        BurstBothShipsInTheLargestWave(game);
    });
}

// The heaviest scene with shots flying: both ships burst, the largest wave.
void MakeHeavy(CSdlQuorix& game)
{
    BurstBothShipsInTheLargestWave(game);
    for (int player = 0; player < 2; ++player)
        game.mPlayers[player].mRespawnCount = 0;
    for (int i = 0; i < 100; ++i)
        game.Shot(i % 2);
}

void BM_GameStart(benchmark::State& state)
{
    CBenchGame bench;
    if (!bench.mOpen)
    {
        state.SkipWithError("no window: run under an X display with SDL_AUDIODRIVER=dummy");
        return;
    }
    CSdlQuorix& game = *bench.mGame;
    const bool restart = state.range(0) == 1;
    game.StartRecording();
    std::vector<double> times;
    for (auto _ : state)
    {
        game.DeliverKey(SDLK_ESCAPE, true);
        game.DeliverKey(SDLK_ESCAPE, false);
        if (restart)
        {
            game.DeliverKey(SDLK_2, true);
            game.DeliverKey(SDLK_2, false);
            // A minute of play: the mouse every frame, fire and turns often.
            for (std::uint32_t f = 0; f < 3000 && game.mGameState == EGAME_PLAY; ++f)
            {
                game.DeliverMouseRel(static_cast<int>(f * 7 % 23) - 11, 2);
                game.DeliverKey(SDLK_DELETE, f % 6 == 0);
                game.DeliverKey(SDLK_TAB, f % 6 == 3);
                game.GameLoop();
            }
        }
        MakeHeavy(game);
        game.GameLoop();
        game.DeliverKey(SDLK_1, true);
        const auto start = std::chrono::steady_clock::now();
        game.DeliverKey(SDLK_1, false);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000.0);
        game.GameLoop();
    }
    std::sort(times.begin(), times.end());
    state.counters["start_ms"] = times[times.size() / 2];
    state.counters["worst_ms"] = times.back();
    state.counters["budget"] = times.back() / 20.0;
    state.counters["start_bytes"] = static_cast<double>(game.mRecord.mStart.size());
}

} // namespace

BENCHMARK(BM_GameStart)->Arg(0)->Arg(1)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDemonstration)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameOnePlayerWave1)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameHeaviest)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMillisecond);
