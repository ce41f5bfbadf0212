// Counts, for the game's own inputs, how often CExactMath's result differs from
// the C library's (sinf, cosf, atan2f, powf, as the game called them before),
// and shows whether anything but those values changed. Linked with
// --wrap=CExactMath::..., so every call the game makes passes through here:
// the game gets our result, or with --old the C library's (the old game).
//
//   mathtally [--old] demo FRAMES   the demonstration without a screen, from the
//                                   generator's start, as the fingerprint test runs it
//   mathtally [--old] verify FILE   -verify of a replay (a played game)
//
// Prints the state checksum every 500 frames, every differing result up to 20
// (with its frame), and per function the calls and the differing results.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/CSdlQuorix.h"
#include "support/CExactMath.h"
#include "support/CRandom.h"
#include "support/GlobalDebug.h"

namespace
{
struct STallyLine
{
    const char* mName;
    unsigned long long mCalls;
    unsigned long long mDiffering;
};
} // namespace

static STallyLine sLines[4] = {{"sin", 0, 0}, {"cos", 0, 0}, {"atan2", 0, 0}, {"pow", 0, 0}};
static bool sOld = false;
static const CSdlQuorix* sGame = nullptr;
static unsigned long long sShown = 0;
static std::uint32_t sFirstFrame = 0;

static std::uint32_t sBits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

static float sTally(int which, float x, float y, float ours, float old)
{
    STallyLine& line = sLines[which];
    ++line.mCalls;
    if (sBits(ours) != sBits(old) && !(ours != ours && old != old))
    {
        ++line.mDiffering;
        const std::uint32_t frame = sGame != nullptr ? sGame->mFrame : 0;
        if (sFirstFrame == 0)
            sFirstFrame = frame + 1;
        if (sShown++ < 20 && which < 2)
            std::printf("differs: frame %u %s(%a) ours %a, C library %a\n", frame, line.mName, static_cast<double>(x),
                        static_cast<double>(ours), static_cast<double>(old));
        else if (sShown <= 20)
            std::printf("differs: frame %u %s(%a, %a) ours %a, C library %a\n", frame, line.mName, static_cast<double>(x),
                        static_cast<double>(y), static_cast<double>(ours), static_cast<double>(old));
    }
    return sOld ? old : ours;
}

extern "C"
{
    float __real__ZN10CExactMath3SinEf(float x);
    float __real__ZN10CExactMath3CosEf(float x);
    float __real__ZN10CExactMath5Atan2Eff(float y, float x);
    float __real__ZN10CExactMath3PowEff(float x, float y);

    float __wrap__ZN10CExactMath3SinEf(float x)
    {
        return sTally(0, x, 0.0f, __real__ZN10CExactMath3SinEf(x), std::sin(x));
    }
    float __wrap__ZN10CExactMath3CosEf(float x)
    {
        return sTally(1, x, 0.0f, __real__ZN10CExactMath3CosEf(x), std::cos(x));
    }
    float __wrap__ZN10CExactMath5Atan2Eff(float y, float x)
    {
        return sTally(2, y, x, __real__ZN10CExactMath5Atan2Eff(y, x), std::atan2(y, x));
    }
    float __wrap__ZN10CExactMath3PowEff(float x, float y)
    {
        return sTally(3, x, y, __real__ZN10CExactMath3PowEff(x, y), std::pow(x, y));
    }
}

static void sReport()
{
    std::printf("results: %s\n", sOld ? "the C library's (old game)" : "CExactMath's");
    for (const STallyLine& line : sLines)
        std::printf("%-6s %12llu calls %8llu differ\n", line.mName, line.mCalls, line.mDiffering);
    if (sFirstFrame != 0)
        std::printf("first differing result in frame %u\n", sFirstFrame - 1);
}

int main(int argc, char** argv)
{
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--old") == 0)
    {
        sOld = true;
        first = 2;
    }
    if (argc != first + 2)
    {
        std::fprintf(stderr, "usage: mathtally [--old] demo FRAMES | verify FILE\n");
        return 2;
    }
    GlobalDebugInit();
    CSdlQuorix game;
    sGame = &game;
    int status = 0;
    if (std::strcmp(argv[first], "demo") == 0)
    {
        const long frames = std::strtol(argv[first + 1], nullptr, 10);
        // As the fingerprint test: an 800 x 600 field at scale 1, the generator's start.
        CRandom::Seed(1);
        gGlobalScale = 1.0f;
        game.SetResolution(800, 600);
        game.InitEnemies();
        for (long i = 0; i < frames; ++i)
        {
            game.RunFrame();
            if (game.mFrame % 500 == 0)
                std::printf("frame %u state %08x level %d enemies %zu bait %zu\n", game.mFrame, game.StateChecksum(),
                            game.mLevel, game.mEnemies.size(), game.mBaits.size());
        }
    }
    else if (std::strcmp(argv[first], "verify") == 0)
    {
        status = game.LoadReplay(argv[first + 1]) ? game.Verify() : 2;
    }
    else
    {
        std::fprintf(stderr, "mathtally: unknown run %s\n", argv[first]);
        return 2;
    }
    sReport();
    std::fflush(stdout);
    sGame = nullptr;
    return status;
}
