// What replays cost. BM_FrameRecording: whole frames of a one-player game in a
// 1280 x 1024 window (Xvfb), every other frame with the recording on and an
// input delivered, the other without; ratio = recording / not. BM_VerifyTenMinutes:
// one two-player game of up to ten minutes (30000 frames: mouse motion every
// frame, fire every frame, turns) recorded without a screen, then -verify's
// work on its replay; counters bytes (its file), frames (verified), verify_s.
//   scripts/with-xvfb.sh env SDL_AUDIODRIVER=dummy build/bench/bench_replay
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "bench/CBenchDir.h"
#include "game/CSdlQuorix.h"
#include "support/CByteCoder.h"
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
    game->DeliverKey(SDLK_1, true);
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

// Two players at it for up to ten minutes: each ship turns toward the enemy
// nearest the bait (one carrying bait first) and fires whenever it may; the first turns by
// the arrows and fires by Delete and the left button in turn, and nudges the
// mouse every frame, the second turns by A and D and fires by Tab and its pad. The game
// ends when its bait is gone, or by Escape after 30000 frames.
class CTwoPlayerBot
{
public:
    void Play(CSdlQuorix& game, std::uint32_t f)
    {
        static const SDLKey sTurnKeys[2][2] = {{SDLK_LEFT, SDLK_RIGHT}, {SDLK_a, SDLK_d}};
        game.DeliverMouseRel(static_cast<int>(f % 3) - 1, 0);
        for (int ship = 0; ship < 2; ++ship)
        {
            const CPlayerUnit& player = game.mPlayers[ship];
            const CVectorUnit* target = nullptr;
            float best = 0.0f;
            for (const CVectorUnit* enemy : game.mEnemies)
            {
                // The one nearest the bait in the middle, a carrier before all.
                const float dx = enemy->mParams.mX - game.mContext.mMaxX / 2.0f;
                const float dy = enemy->mParams.mY - game.mContext.mMaxY / 2.0f;
                const float d = dx * dx + dy * dy - (enemy->mStatus == EUNITSTATUS_CARRY ? 1.0e7f : 0.0f);
                if (target == nullptr || d < best)
                {
                    target = enemy;
                    best = d;
                }
            }
            int turn = 0;
            if (target != nullptr)
            {
                const double wanted = std::atan2(target->mParams.mX - player.mParams.mX,
                                                 -(target->mParams.mY - player.mParams.mY)) * 57.29577951;
                double diff = std::fmod(wanted - player.mParams.mRotation + 720.0, 360.0);
                if (diff > 180.0)
                    diff -= 360.0;
                turn = diff > 2.0 ? 1 : diff < -2.0 ? -1 : 0;
            }
            for (int side = 0; side < 2; ++side)
            {
                const bool held = turn == (side == 0 ? 1 : -1);
                if (held != mTurning[ship][side])
                    game.DeliverKey(sTurnKeys[ship][side], held);
                mTurning[ship][side] = held;
            }
        }
        // A key goes down once a frame at most, and up between: each ship fires
        // every frame from two sources in turn.
        game.DeliverKey(SDLK_DELETE, f % 2 == 0);
        game.DeliverMouseButton(1, f % 2 == 1);
        game.DeliverKey(SDLK_TAB, f % 2 == 0);
        game.DeliverPadKey(1, EPADKEY_FIRE, f % 2 == 1);
    }

private:
    bool mTurning[2][2] = {};
};

void BM_VerifyTenMinutes(benchmark::State& state)
{
    CBenchDir dir;
    SetPlayerFolder(dir.mDir.string());
    const std::uint32_t frames = 30000;
    double bytes = 0.0;
    double verifySeconds = 0.0;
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
        game.RunFrame(); // the first frame reads the shapes
        game.DeliverKey(SDLK_2, true);
        game.DeliverKey(SDLK_2, false);
        CTwoPlayerBot bot;
        for (std::uint32_t f = 0; f < frames && game.mGameState == EGAME_PLAY; ++f)
        {
            bot.Play(game, f);
            game.RunFrame();
        }
        game.DeliverKey(SDLK_ESCAPE, true);
        for (const auto& entry : std::filesystem::directory_iterator(dir.mDir / "replays"))
            file = entry.path().string();
        bytes = static_cast<double>(std::filesystem::file_size(file));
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
    SetPlayerFolder("");
}

// A replay's bytes made by hand: the sample game's head with the given start
// state and inputs, packed, and the count and sizes said of them.
std::string HandMade(const SReplay& game, const std::string& packed, std::uint32_t count, std::uint32_t startSize,
                     std::uint32_t inputSize)
{
    CByteWriter body;
    body.U8(static_cast<std::uint32_t>(game.mVersion.size()));
    body.mBytes += game.mVersion;
    body.U8(0);
    for (std::uint32_t word : game.mRandom.mWords)
        body.U32(word);
    body.U8(static_cast<std::uint32_t>(game.mRandom.mFront));
    body.U8(static_cast<std::uint32_t>(game.mRandom.mRear));
    body.U32(static_cast<std::uint32_t>(game.mWidth));
    body.U32(static_cast<std::uint32_t>(game.mHeight));
    body.F32(game.mScale);
    body.F32(game.mLineWidth);
    body.F32(game.mMouseSpeed);
    body.U8(0);
    body.U8(1);
    body.U32(1);
    body.U32(game.mEndFrame);
    body.U8(EREPLAYEND_LEFT);
    body.U32(0);
    body.U32(0);
    body.U32(0);
    body.U8(0);
    body.U8(0);
    body.U16(0);
    body.Var(count);
    body.Var(startSize);
    body.Var(inputSize);
    body.Var(static_cast<std::uint32_t>(packed.size()));
    body.mBytes += packed;
    body.Var(game.mEndFrame / SReplay::sChecksumPeriod);
    for (std::uint32_t i = 0; i < game.mEndFrame / SReplay::sChecksumPeriod; ++i)
        body.U32(0);
    CByteWriter file;
    file.mBytes = "QXREPLAY";
    file.U32(SReplay::sFormatVersion);
    file.U32(static_cast<std::uint32_t>(body.mBytes.size()));
    file.U32(static_cast<std::uint32_t>(
        crc32_z(crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.mBytes.data()), body.mBytes.size())));
    return file.mBytes + body.mBytes;
}

// size bytes of the pattern, raw-deflated at the best level a piece at a time.
std::string Deflated(const std::string& pattern, std::size_t size)
{
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string chunk;
    while (chunk.size() < (1u << 20))
        chunk += pattern;
    std::string packed;
    char out[1 << 16];
    for (std::size_t done = 0; done < size;)
    {
        const std::size_t n = std::min(chunk.size(), size - done);
        done += n;
        stream.next_in = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_in = static_cast<uInt>(n);
        do
        {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof(out);
            deflate(&stream, done >= size ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out, sizeof(out) - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return packed;
}

// The real binary's -verify of a file: wall time and the child's peak RSS.
bool VerifyProcess(const std::string& file, double* seconds, double* peakKb, int* status)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        unsetenv("DISPLAY");
        execl(QUORIX_BINARY, QUORIX_BINARY, "-verify", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int waited = 0;
    rusage usage = {};
    if (wait4(child, &waited, 0, &usage) != child)
        return false;
    *seconds = Seconds(start);
    *peakKb = static_cast<double>(usage.ru_maxrss);
    *status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    return true;
}

// What hostile files cost -verify, the real binary's, each in a process of its
// own: seconds and peak RSS (kB), and the exit status. The files:
//  0 said-bomb    65 MiB of mouse motion deflated to 65 kB, said honestly
//  1 hidden-bomb  the same stream said to be 36 bytes
//  2 delete-flood 33.5 M presses of Delete in 64 MiB, deflated, said honestly
//  3 delete-frame 1 M presses of Delete in frame 0, within the caps
//  4 busiest      a real recorded game at the caps' edge: 64 inputs a frame (two
//                 fire keys and the left button pressed and let go, mouse motion
//                 for the rest) until its bait is gone, its checksums right
void BM_VerifyHostile(benchmark::State& state)
{
    CBenchDir dir;
    SetPlayerFolder(dir.mDir.string());
    const int kind = static_cast<int>(state.range(0));
    CRandom::Seed(1);
    gGlobalScale = 1.0f;
    CSdlQuorix game;
    game.mWidth = 1280;
    game.mHeight = 1024;
    game.SetResolution(1280, 1024);
    game.StartRecording();
    game.RunFrame();
    game.DeliverKey(SDLK_1, true);
    game.DeliverKey(SDLK_1, false);
    std::string bytes;
    SReplay head = game.mRecord;
    head.mEndFrame = 1000;
    const std::string motion("\x01\x00\x00", 3);
    const std::string press = std::string("\x08\x7F", 2) + std::string("\x00\x7F", 2);
    if (kind == 0 || kind == 1)
    {
        const std::uint32_t size = (65u << 20) / 3 * 3;
        const std::string bomb = Deflated(motion, size);
        bytes = HandMade(head, bomb, kind == 0 ? size / 3 : 12, 0, kind == 0 ? size : 36);
    }
    else if (kind == 2 || kind == 3)
    {
        const std::uint32_t presses = kind == 2 ? 33554432u / 2 * 2 : 1u << 20;
        // A press and a release of Delete (127), 2 bytes each, in frame 0.
        bytes = HandMade(head, Deflated(press, static_cast<std::size_t>(presses) * 2), presses, 0, presses * 2);
    }
    else
    {
        for (std::uint32_t f = 0; f < SReplay::sMaxFrames && game.mGameState == EGAME_PLAY; ++f)
        {
            game.DeliverKey(SDLK_DELETE, true);
            game.DeliverKey(SDLK_DELETE, false);
            game.DeliverKey(SDLK_TAB, true);
            game.DeliverKey(SDLK_TAB, false);
            game.DeliverMouseButton(1, true);
            game.DeliverMouseButton(1, false);
            for (int i = 6; i < SInputState::sMaxPerFrame; ++i)
                game.DeliverMouseRel(static_cast<int>((f + i) % 41) - 20, i % 3);
            game.RunFrame();
        }
        game.DeliverKey(SDLK_ESCAPE, true);
        bytes = game.mRecord.Encode();
        state.counters["frames"] = static_cast<double>(game.mRecord.mEndFrame);
        state.counters["inputs"] = static_cast<double>(game.mRecord.mEvents.size());
    }
    const std::string file = (dir.mDir / "hostile.qrp").string();
    std::ofstream(file, std::ios::binary) << bytes;
    double seconds = 0.0;
    double peakKb = 0.0;
    int status = -1;
    for (auto _ : state)
    {
        if (!VerifyProcess(file, &seconds, &peakKb, &status))
            state.SkipWithError("-verify did not run");
        state.SetIterationTime(seconds);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["verify_s"] = seconds;
    state.counters["peak_rss_MB"] = peakKb / 1024.0;
    state.counters["status"] = status;
    SetPlayerFolder("");
}

} // namespace

BENCHMARK(BM_FrameRecording)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyHostile)->DenseRange(0, 4)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_VerifyTenMinutes)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
