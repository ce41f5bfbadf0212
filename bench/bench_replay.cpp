// What replays cost. BM_FrameRecording: whole frames of a one-player game in a
// 1280 x 1024 window (Xvfb), every other frame with the recording on and an
// input delivered, the other without; ratio = recording / not. BM_VerifyTenMinutes:
// one two-player game of ten minutes (30000 frames) played by a bot that keeps
// its bait (CTwoPlayerBot), recorded without a screen and left by Escape, then
// -verify's work on its replay in this process (the time), and the real
// binary's -verify of it in a process of its own; counters bytes (its file),
// frames (verified), verify_s, process_s, process_cpu_s and peak_rss_MB (the process's),
// bait_left, waves and ship_losses (of the game as recorded). BM_VerifyAnHour:
// the same for a game of the most frames a replay may hold (an hour).
//   scripts/with-xvfb.sh env SDL_AUDIODRIVER=dummy build/bench/bench_replay
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/CBenchDir.h"
#include "game/CSdlQuorix.h"
#include "support/CByteCoder.h"
#include "support/CRandom.h"
#include "support/PlayerFolder.h"
#include "units/CEnemyUnit.h"

namespace
{

// Frames a lost ship stays away (game/CGame_Hits.cpp): a count that starts there is a new loss.
const int sRespawnFrames = 200;
// An enemy shot passing nearer than this (pixels at scale 1) within so many frames is dodged.
const double sDodgeRadius = 30.0;
const double sDodgeFrames = 40.0;
// A ship further than this from its place beside the bait goes back.
const double sHomeRadius = 60.0;
// How near (pixels at scale 1) a shot passes an enemy's middle for the bot to count it a hit.
const double sHitRadius = 40.0;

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

// The real binary's -verify of a file: wall time, the child's CPU time (user and
// system) and its peak RSS.
bool VerifyProcess(const std::string& file, double* seconds, double* cpuSeconds, double* peakKb, int* status)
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
    *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1.0e6;
    *peakKb = static_cast<double>(usage.ru_maxrss);
    *status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    return true;
}

// Two players at it, as a sharp pair would play, through the game's input
// handlers only (the replay is a real game): every enemy gets an urgency (a
// carrier before all, then those about to grip, a shooter hunting a ship, those
// on their way to the bait by the frames they need, then the other hunters),
// and each ship aims where its target will be when the shot arrives (the
// shot's speed read from the game's shots), firing every frame. The first ship
// aims by the mouse, which turns it at once, at the most urgent target no shot
// in flight is on its way to; the second turns by A and D, so it takes the
// target that its urgency and the turn to it make cheapest. Each thrusts or
// reverses out of the way of an enemy shot, else back to its place beside the
// bait. The first fires by Delete and the left button in turn, thrusts by the
// right button and reverses by Down; the second fires by Tab and its pad,
// thrusts by W and reverses by its pad.
class CTwoPlayerBot
{
public:
    void Play(CSdlQuorix& game, std::uint32_t f)
    {
        ReadShotSpeed(game);
        FindCovered(game);
        const CVectorUnit* second = AimSecond(game);
        AimFirst(game, second);
        Move(game, 0);
        Move(game, 1);
        // A key goes down once a frame at most, and up between: each ship fires
        // every frame from two sources in turn.
        game.DeliverKey(SDLK_DELETE, f % 2 == 0);
        game.DeliverMouseButton(1, f % 2 == 1);
        game.DeliverKey(SDLK_TAB, f % 2 == 0);
        game.DeliverPadKey(1, EPADKEY_FIRE, f % 2 == 1);
    }

private:
    // Where a shot from the ship meets the enemy, and after how many frames.
    struct SAim
    {
        const CEnemyUnit* mEnemy = nullptr;
        double mHeading = 0.0; // the ship's rotation that sends the shot there
        double mFrames = 0.0;
        double mUrgency = 0.0;
    };

    // The newest shot's speed, in pixels a frame.
    void ReadShotSpeed(const CSdlQuorix& game)
    {
        if (game.mShots.empty())
            return;
        const CVector2<float>& v = game.mShots.back()->mVelocity;
        mShotSpeed = std::hypot(v.x, v.y) * gGlobalScale;
    }

    // The rotation that points a ship along (dx, dy).
    static double Heading(double dx, double dy) { return std::atan2(dx, -dy) * 57.29577951; }

    // How far the ship must turn to the heading, the shorter way, in -180..180.
    static double TurnTo(const CPlayerUnit& ship, double heading)
    {
        double d = std::fmod(heading - ship.mParams.mRotation + 720.0, 360.0);
        return d > 180.0 ? d - 360.0 : d;
    }

    // The frames until the enemy harms the game: carriers lowest, then those
    // about to grip, those on their way to the bait, the hunters.
    static double Urgency(const CSdlQuorix& game, const CEnemyUnit& enemy)
    {
        const double velocity = std::hypot(enemy.mVelocity.x, enemy.mVelocity.y) * gGlobalScale;
        const double speed = std::max(0.8, velocity);
        double nearestShip = 1.0e9;
        for (int i = 0; i < 2; ++i)
            nearestShip = std::min(nearestShip, static_cast<double>(enemy.Distance(&game.mPlayers[i])));
        const int status = enemy.mStatus == EUNITSTATUS_AVOID ? enemy.mSavedStatus : enemy.mStatus;
        switch (status)
        {
        case EUNITSTATUS_CARRY:
        {
            const SGameContext& c = game.mContext;
            const double edge = std::min({enemy.mParams.mX - c.mMinX, c.mMaxX - enemy.mParams.mX,
                                          enemy.mParams.mY - c.mMinY, c.mMaxY - enemy.mParams.mY});
            return -1000.0 + edge / speed;
        }
        case EUNITSTATUS_TO_GRIP:
            return -500.0;
        case EUNITSTATUS_TO_BAIT:
            return std::hypot(enemy.mParams.mX - enemy.mTargetPos.x, enemy.mParams.mY - enemy.mTargetPos.y) / speed;
        case EUNITSTATUS_HUNT:
            // A shooter hunting a ship shoots from afar: it comes before most on their way to the bait.
            return enemy.mType == EENEMYTYPE_SHOOTER ? std::min(nearestShip / speed, 60.0) : nearestShip / speed;
        default:
            return 300.0 + nearestShip / speed;
        }
    }

    // Where a shot fired now from the ship meets the enemy, if inside the field
    // (a shot is gone once it leaves it).
    bool Lead(const CSdlQuorix& game, const CPlayerUnit& ship, const CEnemyUnit& enemy, SAim* aim) const
    {
        const double rx = enemy.mParams.mX - ship.mParams.mX;
        const double ry = enemy.mParams.mY - ship.mParams.mY;
        const double vx = enemy.mVelocity.x * gGlobalScale;
        const double vy = enemy.mVelocity.y * gGlobalScale;
        double t = 0.0;
        if (mShotSpeed > 0.0)
        {
            const double a = vx * vx + vy * vy - mShotSpeed * mShotSpeed;
            const double b = 2.0 * (rx * vx + ry * vy);
            const double c = rx * rx + ry * ry;
            const double disc = b * b - 4.0 * a * c;
            if (a >= 0.0 || disc < 0.0)
                return false;
            t = (-b - std::sqrt(disc)) / (2.0 * a);
        }
        const double x = enemy.mParams.mX + vx * t;
        const double y = enemy.mParams.mY + vy * t;
        const SGameContext& field = game.mContext;
        if (x < field.mMinX || x > field.mMaxX || y < field.mMinY || y > field.mMaxY)
            return false;
        aim->mEnemy = &enemy;
        aim->mHeading = Heading(x - ship.mParams.mX, y - ship.mParams.mY);
        aim->mFrames = t;
        aim->mUrgency = Urgency(game, enemy);
        return true;
    }

    // Every enemy a shot from the ship can reach now.
    std::vector<SAim> Aims(const CSdlQuorix& game, const CPlayerUnit& ship) const
    {
        std::vector<SAim> aims;
        for (const CVectorUnit* unit : game.mEnemies)
        {
            SAim aim;
            if (unit->mStatus != EUNITSTATUS_REMOVE && Lead(game, ship, *static_cast<const CEnemyUnit*>(unit), &aim))
                aims.push_back(aim);
        }
        return aims;
    }

    // Thrust or reverse, whichever of them moves the ship along its heading out
    // of the way of an enemy shot about to pass it, else back to its place
    // beside the bait when it has left it.
    void Move(CSdlQuorix& game, int index)
    {
        const CPlayerUnit& ship = game.mPlayers[index];
        const float g = gGlobalScale;
        double wantX = 0.0;
        double wantY = 0.0;
        double nearest = sDodgeRadius * g;
        for (const CVectorUnit* shot : game.mEnemyShots)
        {
            const double vx = g * shot->mVelocity.x;
            const double vy = g * shot->mVelocity.y;
            const double px = ship.mParams.mX - shot->mParams.mX;
            const double py = ship.mParams.mY - shot->mParams.mY;
            const double vv = vx * vx + vy * vy;
            if (vv <= 0.0)
                continue;
            const double t = (px * vx + py * vy) / vv;
            if (t < 0.0 || t > sDodgeFrames)
                continue;
            // From the shot's path to the ship at its nearest.
            double ax = px - vx * t;
            double ay = py - vy * t;
            const double d = std::hypot(ax, ay);
            if (d >= nearest)
                continue;
            nearest = d;
            if (d < 1.0e-3)
            {
                ax = -vy;
                ay = vx;
            }
            wantX = ax;
            wantY = ay;
        }
        if (wantX == 0.0 && wantY == 0.0 && !game.mBaits.empty())
        {
            double bx = 0.0;
            double by = 0.0;
            for (const CVectorUnit* bait : game.mBaits)
            {
                bx += bait->mParams.mX / static_cast<double>(game.mBaits.size());
                by += bait->mParams.mY / static_cast<double>(game.mBaits.size());
            }
            const SGameContext& field = game.mContext;
            const double side = (field.mMaxX - field.mMinX) * (index == 0 ? 0.25 : -0.25);
            const double homeX = std::clamp(bx + side, double{field.mMinX}, double{field.mMaxX});
            wantX = homeX - ship.mParams.mX;
            wantY = by - ship.mParams.mY;
            if (std::hypot(wantX, wantY) < sHomeRadius * g)
                wantX = wantY = 0.0;
        }
        const double along = wantX * ship.mParams.mSin - wantY * ship.mParams.mCos;
        const double length = std::hypot(wantX, wantY);
        // A lost ship lets go: it comes back with its controls reset.
        const bool away = ship.mRespawnCount != 0;
        const bool thrust = !away && length > 0.0 && along > 0.3 * length;
        const bool reverse = !away && length > 0.0 && along < -0.3 * length;
        if (index == 0)
        {
            if (thrust != mThrusting[0])
                game.DeliverMouseButton(SDL_BUTTON_RIGHT, thrust);
            if (reverse != mReversing[0])
                game.DeliverKey(SDLK_DOWN, reverse);
        }
        else
        {
            if (thrust != mThrusting[1])
                game.DeliverKey(SDLK_w, thrust);
            if (reverse != mReversing[1])
                game.DeliverPadKey(1, EPADKEY_REVERSE, reverse);
        }
        mThrusting[index] = thrust;
        mReversing[index] = reverse;
    }

    // The enemies a shot in flight will hit if they keep their course: both move
    // straight on, and the shot counts while in the field, at whole frames.
    void FindCovered(const CSdlQuorix& game)
    {
        const float g = gGlobalScale;
        const SGameContext& field = game.mContext;
        mCovered.clear();
        for (const CVectorUnit* enemy : game.mEnemies)
        {
            for (const CVectorUnit* shot : game.mShots)
            {
                const double svx = g * shot->mVelocity.x;
                const double svy = g * shot->mVelocity.y;
                const double px = enemy->mParams.mX - shot->mParams.mX;
                const double py = enemy->mParams.mY - shot->mParams.mY;
                const double vx = g * enemy->mVelocity.x - svx;
                const double vy = g * enemy->mVelocity.y - svy;
                const double vv = vx * vx + vy * vy;
                if (vv <= 0.0)
                    continue;
                const double nearest = std::clamp(-(px * vx + py * vy) / vv, 0.0, 100.0);
                bool hits = false;
                for (const double t : {std::floor(nearest), std::ceil(nearest)})
                {
                    const double x = shot->mParams.mX + svx * t;
                    const double y = shot->mParams.mY + svy * t;
                    const bool inField = x >= field.mMinX && x <= field.mMaxX && y >= field.mMinY && y <= field.mMaxY;
                    hits = hits || (inField && std::hypot(px + vx * t, py + vy * t) < sHitRadius * g);
                }
                if (hits)
                {
                    mCovered.push_back(enemy);
                    break;
                }
            }
        }
    }

    bool Covered(const CVectorUnit* enemy) const
    {
        return std::find(mCovered.begin(), mCovered.end(), enemy) != mCovered.end();
    }

    // The first ship turns by the mouse straight to the most urgent target no
    // shot is on its way to (but one the second ship is turning to).
    void AimFirst(CSdlQuorix& game, const CVectorUnit* taken)
    {
        const CPlayerUnit& ship = game.mPlayers[0];
        if (ship.mRespawnCount != 0)
            return;
        const SAim* best = nullptr;
        double bestCost = 0.0;
        const std::vector<SAim> aims = Aims(game, ship);
        for (const SAim& aim : aims)
        {
            const double cost = aim.mUrgency + (Covered(aim.mEnemy) || aim.mEnemy == taken ? 2000.0 : 0.0);
            if (best == nullptr || cost < bestCost)
            {
                best = &aim;
                bestCost = cost;
            }
        }
        if (best == nullptr)
            return;
        // The mouse turns the ship by |dx| to the power 1.1 over the mouse speed, left for dx < 0.
        const double turn = TurnTo(ship, best->mHeading);
        const int dx = static_cast<int>(std::lround(std::pow(std::fabs(turn) * game.mMouseSpeed, 1.0 / 1.1)));
        if (dx != 0)
            game.DeliverMouseRel(turn > 0.0 ? -dx : dx, 0);
    }

    // The second ship turns by its keys toward its cheapest target; the target
    // it aims at, or none.
    const CVectorUnit* AimSecond(CSdlQuorix& game)
    {
        static const SDLKey sTurnKeys[2] = {SDLK_a, SDLK_d};
        const CPlayerUnit& ship = game.mPlayers[1];
        const SAim* best = nullptr;
        double bestCost = 0.0;
        const std::vector<SAim> aims = Aims(game, ship);
        for (const SAim& aim : aims)
        {
            const double cost = aim.mUrgency + std::fabs(TurnTo(ship, aim.mHeading)) / 3.0 +
                                (Covered(aim.mEnemy) ? 2000.0 : 0.0);
            if (best == nullptr || cost < bestCost)
            {
                best = &aim;
                bestCost = cost;
            }
        }
        int turn = 0;
        double off = 180.0;
        if (best != nullptr && ship.mRespawnCount == 0)
        {
            off = TurnTo(ship, best->mHeading);
            // Held while the next step (the turn speeds up by 5 % a frame) does not pass the heading.
            const double step = mTurning[0] || mTurning[1] ? ship.mTurnSpeed * 1.05 : 0.9 * 1.05;
            turn = off > step ? 1 : off < -step ? -1 : 0;
        }
        for (int side = 0; side < 2; ++side)
        {
            const bool held = turn == (side == 0 ? 1 : -1);
            if (held != mTurning[side])
                game.DeliverKey(sTurnKeys[side], held);
            mTurning[side] = held;
        }
        return best != nullptr && std::fabs(off) <= 1.5 ? best->mEnemy : nullptr;
    }

    double mShotSpeed = 0.0;
    bool mTurning[2] = {};
    bool mThrusting[2] = {};
    bool mReversing[2] = {};
    // This frame's enemies a shot is on its way to.
    std::vector<const CVectorUnit*> mCovered;
};

// A game made after CRandom::Seed(1) at scale 1, at 1280x1024, recording from
// its first frame (which reads the shapes), begun by the players' key.
void BeginRecordedGame(CSdlQuorix& game, SDLKey playersKey)
{
    game.mWidth = 1280;
    game.mHeight = 1024;
    game.SetResolution(1280, 1024);
    game.StartRecording();
    game.RunFrame();
    game.DeliverKey(playersKey, true);
    game.DeliverKey(playersKey, false);
}

// The bot's game of the given frames, recorded, then verified in this process
// (the time) and by the real binary (its counters).
void VerifyBotGame(benchmark::State& state, std::uint32_t frames)
{
    CBenchDir dir;
    SetPlayerFolder(dir.mDir.string());
    double bytes = 0.0;
    double verifySeconds = 0.0;
    double verifiedFrames = 0.0;
    double baitLeft = 0.0;
    int waves = 0;
    int losses = 0;
    std::string file;
    {
        CRandom::Seed(1);
        gGlobalScale = 1.0f;
        CSdlQuorix game;
        BeginRecordedGame(game, SDLK_2);
        CTwoPlayerBot bot;
        for (std::uint32_t f = 0; f < frames && game.mGameState == EGAME_PLAY; ++f)
        {
            bot.Play(game, f);
            game.RunFrame();
            for (const CPlayerUnit& ship : game.mPlayers)
                losses += ship.mRespawnCount == sRespawnFrames ? 1 : 0;
        }
        baitLeft = static_cast<double>(game.mBaits.size());
        waves = game.mLevel;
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
            state.SkipWithError("the bot's replay did not verify");
    }
    // What the score server pays: the real binary's -verify of the file, a process of its own.
    double processSeconds = 0.0;
    double processCpu = 0.0;
    double peakKb = 0.0;
    int status = -1;
    if (!VerifyProcess(file, &processSeconds, &processCpu, &peakKb, &status) || status != 0)
        state.SkipWithError("quorix -verify did not verify the bot's replay");
    state.counters["bytes"] = bytes;
    state.counters["verify_s"] = verifySeconds;
    state.counters["frames"] = verifiedFrames;
    state.counters["bait_left"] = baitLeft;
    state.counters["waves"] = waves;
    state.counters["ship_losses"] = losses;
    state.counters["process_s"] = processSeconds;
    state.counters["process_cpu_s"] = processCpu;
    state.counters["peak_rss_MB"] = peakKb / 1024.0;
    SetPlayerFolder("");
}

void BM_VerifyTenMinutes(benchmark::State& state)
{
    VerifyBotGame(state, 30000);
}

// The longest game the reader takes (an hour of frames), as the bot plays it.
void BM_VerifyAnHour(benchmark::State& state)
{
    VerifyBotGame(state, SReplay::sMaxFrames);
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
    BeginRecordedGame(game, SDLK_1);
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
        double cpuSeconds = 0.0;
        if (!VerifyProcess(file, &seconds, &cpuSeconds, &peakKb, &status))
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
BENCHMARK(BM_VerifyAnHour)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
