// What replays cost. BM_FrameRecording: whole frames of a one-player game in a
// 1280 x 1024 window (Xvfb), every other frame with the recording on and an
// input delivered, the other without; ratio = recording / not. BM_VerifyTenMinutes:
// ten minutes of play (30000 frames, mouse motion every frame, a key every few,
// each lost game started again at once) recorded without a screen, then
// -verify's work on the last game's replay, which holds all of it; counters
// bytes (its file), frames (verified), games and verify_s.
//   scripts/with-xvfb.sh env SDL_AUDIODRIVER=dummy build/bench/bench_replay
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "bench/CBenchDir.h"
#include "game/CSdlQuorix.h"
#include "support/CRandom.h"
#include "support/PlayerFolder.h"

namespace
{


double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The input a busy player gives in frame f: the mouse every frame, fire and turns often.
void PlayerInput(CSdlQuorix& game, std::uint32_t f)
{
    game.DeliverMouseRel(static_cast<int>(f * 7 % 23) - 11, 2);
    if (f % 6 == 0)
        game.DeliverKey(SDLK_DELETE, true);
    if (f % 6 == 2)
        game.DeliverKey(SDLK_DELETE, false);
    if (f % 40 == 0)
        game.DeliverKey(f % 80 == 0 ? SDLK_LEFT : SDLK_RIGHT, true);
    if (f % 40 == 25)
        game.DeliverKey(f % 80 == 25 ? SDLK_LEFT : SDLK_RIGHT, false);
}

void BM_FrameRecording(benchmark::State& state)
{
    CBenchDir dir;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "x11", 0);
    gGlobalScale = 1.0f;
    auto game = std::make_unique<CSdlQuorix>();
    game->mFullScreen = false;
    game->mWidth = 1280;
    game->mHeight = 1024;
    if (!game->Init() || !game->InitScreen())
    {
        state.SkipWithError("no window: run under an X display with SDL_AUDIODRIVER=dummy");
        return;
    }
    SetPlayerFolder(dir.mDir.string());
    game->StartRecording();
    game->GameLoop();
    game->DeliverKey(SDLK_1, false);
    double with = 0.0;
    double without = 0.0;
    std::uint32_t frame = 0;
    for (auto _ : state)
    {
        const bool recording = ++frame % 2 == 0;
        game->mRecording = recording ? &game->mRecord : nullptr;
        const auto start = std::chrono::steady_clock::now();
        PlayerInput(*game, frame);
        game->GameLoop();
        const double seconds = Seconds(start);
        (recording ? with : without) += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = without > 0.0 ? with / without : 0.0;
    state.counters["recorded_inputs"] = static_cast<double>(game->mRecord.mEvents.size());
    game->mRecording = nullptr;
    game->FinishGame();
    game.reset();
    SDL_Quit();
    SetPlayerFolder("");
}

void BM_VerifyTenMinutes(benchmark::State& state)
{
    CBenchDir dir;
    SetPlayerFolder(dir.mDir.string());
    const std::uint32_t frames = 30000;
    double bytes = 0.0;
    double verifySeconds = 0.0;
    double games = 0.0;
    double verifiedFrames = 0.0;
    std::string file;
    {
        CRandom::Seed(1);
        gGlobalScale = 1.0f;
        CSdlQuorix game;
        game.mWidth = 1280;
        game.mHeight = 1024;
        game.SetResolution(1280, 1024);
        game.StartRecording();
        for (std::uint32_t f = 0; f < frames; ++f)
        {
            // The game starts once the first frame has read the shapes.
            // A lost game starts again at once: ten minutes of play in all.
            if (f >= 1 && game.mGameState != EGAME_PLAY)
                game.DeliverKey(SDLK_1, false);
            PlayerInput(game, f);
            game.RunFrame();
        }
        game.DeliverKey(SDLK_ESCAPE, true);
        // The last game's replay holds the whole run: the largest file.
        for (const auto& entry : std::filesystem::directory_iterator(dir.mDir / "replays"))
        {
            if (file.empty() || entry.file_size() > std::filesystem::file_size(file))
                file = entry.path().string();
        }
        bytes = static_cast<double>(std::filesystem::file_size(file));
        games = static_cast<double>(game.mGamesStarted);
    }
    for (auto _ : state)
    {
        CSdlQuorix game;
        const auto start = std::chrono::steady_clock::now();
        const int status = game.LoadReplay(file.c_str()) ? game.Verify() : 2;
        verifySeconds = Seconds(start);
        verifiedFrames = static_cast<double>(game.mFrame);
        state.SetIterationTime(verifySeconds);
        if (status != 0)
            state.SkipWithError("the ten-minute replay did not verify");
    }
    state.counters["bytes"] = bytes;
    state.counters["verify_s"] = verifySeconds;
    state.counters["frames"] = verifiedFrames;
    state.counters["games"] = games;
    SetPlayerFolder("");
}

} // namespace

BENCHMARK(BM_FrameRecording)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyTenMinutes)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
