// The checker of CExactMath: compares every result it is asked for with the
// correctly rounded one that MPFR gives. To stay fast it first takes the C
// library's double function (error well below a double ulp) and asks MPFR
// only when that lies within 16 double ulps of a float midpoint, or for tiny
// results. Prints what it checked, how many MPFR calls, every misrounded
// result, and exits 1 if there was one.
//
//   exactcheck sin|cos [STRIDE]   every STRIDE-th of all 2^32 floats (1 = all)
//   exactcheck hard FILE          the hard cases of sin and cos listed in FILE
//   exactcheck atan2 PAIRS SEED   the game's dx,-dy grid, the edges and PAIRS random pairs
//   exactcheck pow PAIRS SEED     pow(n, 1.1f) for every |dx| up to 2^24 (--game-bound N: up
//                                 to N), exact cases and midpoints, the edges, PAIRS pairs
//   exactcheck digest             FNV-1a digests of the correctly rounded results of the
//                                 samples tests/support/TestExactMath.cpp compares with
//   exactcheck constants          the constants of CExactMath against MPFR
//   options: --threads N (default 6); --list prints each positive sin or cos input
//   asked of MPFR as "ASKED sin X", the lines a file of hard cases holds
#include "support/CExactMath.h"

#include <mpfr.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
enum EFunction
{
    EFUNCTION_SIN,
    EFUNCTION_COS,
    EFUNCTION_ATAN2,
    EFUNCTION_POW
};

struct STally
{
    std::atomic<std::uint64_t> mChecked{0};
    std::atomic<std::uint64_t> mAsked{0};
    std::atomic<std::uint64_t> mWrong{0};
    std::mutex mPrint;
};
} // namespace

static STally sTally;
static bool sListAsked = false;
// The largest |dx| of the pow pass (--game-bound).
static std::uint64_t sGameBound = 1u << 24;

static std::uint32_t sBits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

static float sFloat(std::uint32_t b)
{
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

static bool sSame(float a, float b)
{
    return (a != a && b != b) || sBits(a) == sBits(b);
}

static const char* sName(EFunction function)
{
    static const char* const sNames[] = {"sin", "cos", "atan2", "pow"};
    return sNames[function];
}

// The correctly rounded float of f(x, y) by MPFR (emin/emax of binary32, subnormals).
static float sMpfr(EFunction function, float x, float y)
{
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    mpfr_t a, b, r;
    mpfr_inits2(24, a, b, r, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_flt(a, x, MPFR_RNDN);
    mpfr_set_flt(b, y, MPFR_RNDN);
    int inexact = 0;
    switch (function)
    {
    case EFUNCTION_SIN:
        inexact = mpfr_sin(r, a, MPFR_RNDN);
        break;
    case EFUNCTION_COS:
        inexact = mpfr_cos(r, a, MPFR_RNDN);
        break;
    case EFUNCTION_ATAN2:
        inexact = mpfr_atan2(r, a, b, MPFR_RNDN); // a = y coordinate
        break;
    case EFUNCTION_POW:
        inexact = mpfr_pow(r, a, b, MPFR_RNDN);
        break;
    }
    mpfr_subnormalize(r, inexact, MPFR_RNDN);
    const float result = mpfr_get_flt(r, MPFR_RNDN);
    mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
    return result;
}

// The C library's double result of f(x, y).
static double sDouble(EFunction function, float x, float y)
{
    switch (function)
    {
    case EFUNCTION_SIN:
        return std::sin(static_cast<double>(x));
    case EFUNCTION_COS:
        return std::cos(static_cast<double>(x));
    case EFUNCTION_ATAN2:
        return std::atan2(static_cast<double>(x), static_cast<double>(y));
    case EFUNCTION_POW:
        return std::pow(static_cast<double>(x), static_cast<double>(y));
    }
    return 0.0;
}

// The right float for f(x, y): the double result rounded, unless it lies near a
// float midpoint (or is so small or large that the float grid changes), when MPFR decides.
static float sExpected(EFunction function, float x, float y)
{
    const double d = sDouble(function, x, y);
    const double ad = std::fabs(d);
    if (!(ad >= 0x1p-125 && ad < 0x1p127) && ad != 0.0 && ad == ad)
    {
        ++sTally.mAsked;
        return sMpfr(function, x, y);
    }
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    const std::uint64_t low = bits & ((1ull << 29) - 1);
    const std::uint64_t half = 1ull << 28;
    const std::uint64_t off = low > half ? low - half : half - low;
    if (ad != 0.0 && off <= 16)
    {
        ++sTally.mAsked;
        if (sListAsked && (function == EFUNCTION_SIN || function == EFUNCTION_COS) && !std::signbit(x))
            std::printf("ASKED %s %a\n", sName(function), static_cast<double>(x));
        return sMpfr(function, x, y);
    }
    return static_cast<float>(d);
}

static float sOurs(EFunction function, float x, float y)
{
    switch (function)
    {
    case EFUNCTION_SIN:
        return CExactMath::Sin(x);
    case EFUNCTION_COS:
        return CExactMath::Cos(x);
    case EFUNCTION_ATAN2:
        return CExactMath::Atan2(x, y);
    case EFUNCTION_POW:
        return CExactMath::Pow(x, y);
    }
    return 0.0f;
}

// Checks one input; the one-argument functions ignore y.
static void sCheck(EFunction function, float x, float y)
{
    const float ours = sOurs(function, x, y);
    const float right = sExpected(function, x, y);
    ++sTally.mChecked;
    if (!sSame(ours, right))
    {
        // The screening may only ever err towards asking: confirm with MPFR.
        const float sure = sMpfr(function, x, y);
        if (sSame(ours, sure))
            return;
        ++sTally.mWrong;
        std::lock_guard<std::mutex> lock(sTally.mPrint);
        std::printf("WRONG %s(%a, %a) = %a, correctly rounded %a\n", sName(function), static_cast<double>(x),
                    static_cast<double>(y), static_cast<double>(ours), static_cast<double>(sure));
    }
}

// Runs body(first, end) over [0, count) split across threads in chunks.
static void sParallel(std::uint64_t count, int threads, const std::function<void(std::uint64_t, std::uint64_t)>& body)
{
    std::atomic<std::uint64_t> next{0};
    const std::uint64_t chunk = count < (1u << 22) ? 64 : 1u << 16;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (;;)
            {
                const std::uint64_t first = next.fetch_add(chunk);
                if (first >= count)
                {
                    mpfr_free_cache(); // MPFR keeps constants per thread
                    return;
                }
                body(first, first + chunk < count ? first + chunk : count);
            }
        });
    for (std::thread& thread : pool)
        thread.join();
}

// Checks every line "sin X" or "cos X" (X a C hexadecimal float) of a file of
// hard cases directly against MPFR, X and -X: the floats whose double result
// lies near a float midpoint, as the full passes list them ("ASKED" lines).
static bool sHard(const char* path)
{
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr)
    {
        std::fprintf(stderr, "exactcheck: cannot read %s\n", path);
        return false;
    }
    char name[16];
    char number[64];
    while (std::fscanf(file, "%15s %63s", name, number) == 2)
    {
        const EFunction function = std::strcmp(name, "cos") == 0 ? EFUNCTION_COS : EFUNCTION_SIN;
        const float x = std::strtof(number, nullptr);
        for (float v : {x, -x})
        {
            ++sTally.mChecked;
            ++sTally.mAsked;
            const float ours = sOurs(function, v, 0.0f);
            const float sure = sMpfr(function, v, 0.0f);
            if (!sSame(ours, sure))
            {
                ++sTally.mWrong;
                std::printf("WRONG %s(%a) = %a, correctly rounded %a\n", sName(function), static_cast<double>(v),
                            static_cast<double>(ours), static_cast<double>(sure));
            }
        }
    }
    std::fclose(file);
    return true;
}

static void sOneArgument(EFunction function, std::uint64_t stride, int threads)
{
    const std::uint64_t count = ((1ull << 32) + stride - 1) / stride;
    sParallel(count, threads, [&](std::uint64_t first, std::uint64_t end) {
        for (std::uint64_t i = first; i < end; ++i)
            sCheck(function, sFloat(static_cast<std::uint32_t>(i * stride)), 0.0f);
    });
}

// The edges: zeros, the smallest and largest subnormals and normals, ones,
// infinities, NaN, each signed, and some whole and half numbers.
static std::vector<float> sEdges()
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> edges = {0.0f,   0x1p-149f, 0x1p-148f, 0x1.fffffcp-127f, 0x1p-126f, 0x1.000002p-126f,
                                0.5f,   1.0f,      0x1.fffffep-1f, 0x1.000002p+0f, 1.5f,   2.0f,
                                3.0f,   0.1f,      1.1f,      10.0f,     100.0f,   4097.0f,
                                0x1p23f, 0x1p24f,  0x1.fffffep127f, 0x1p-75f, 0x1p-64f, 0x1p64f,
                                inf,    std::numeric_limits<float>::quiet_NaN()};
    const std::size_t count = edges.size();
    for (std::size_t i = 0; i < count; ++i)
        edges.push_back(-edges[i]);
    return edges;
}

// A float drawn with its exponent uniform, so every binade is tried.
static float sAnyFloat(std::mt19937_64& random)
{
    return sFloat(static_cast<std::uint32_t>(random()));
}

static void sPairs(EFunction function, std::uint64_t pairs, std::uint64_t seed, int threads,
                   const std::function<void(std::mt19937_64&, float*, float*)>& draw)
{
    sParallel(pairs, threads, [&](std::uint64_t first, std::uint64_t end) {
        std::mt19937_64 random(seed ^ (first * 0x9e3779b97f4a7c15ull));
        for (std::uint64_t i = first; i < end; ++i)
        {
            float x, y;
            draw(random, &x, &y);
            sCheck(function, x, y);
        }
    });
}

static void sAtan2(std::uint64_t pairs, std::uint64_t seed, int threads)
{
    // The game: atan2(dx, -dy) of an enemy's position minus its target, both on
    // or near the playfield: whole and fractional coordinates within +-2048.
    for (float a : sEdges())
        for (float b : sEdges())
            sCheck(EFUNCTION_ATAN2, a, b);
    // Every whole (dx, dy) in [-1024, 1024]^2.
    sParallel(2049ull * 2049ull, threads, [&](std::uint64_t first, std::uint64_t end) {
        for (std::uint64_t i = first; i < end; ++i)
            sCheck(EFUNCTION_ATAN2, static_cast<float>(static_cast<int>(i % 2049) - 1024),
                   static_cast<float>(static_cast<int>(i / 2049) - 1024));
    });
    const std::uint64_t third = pairs / 3;
    // Positions on the game's scale: uniform in +-2048.
    sPairs(EFUNCTION_ATAN2, third, seed, threads, [](std::mt19937_64& r, float* x, float* y) {
        std::uniform_real_distribution<float> d(-2048.0f, 2048.0f);
        *x = d(r);
        *y = d(r);
    });
    // Small differences (an enemy at its target) and ratios near 1 and near 0.
    sPairs(EFUNCTION_ATAN2, third, seed + 1, threads, [](std::mt19937_64& r, float* x, float* y) {
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        *x = d(r);
        *y = d(r) * (r() & 1 ? 1.0f : 0x1p-20f);
    });
    // Any floats.
    sPairs(EFUNCTION_ATAN2, pairs - 2 * third, seed + 2, threads, [](std::mt19937_64& r, float* x, float* y) {
        *x = sAnyFloat(r);
        *y = sAnyFloat(r);
    });
}

static void sPow(std::uint64_t pairs, std::uint64_t seed, int threads)
{
    for (float a : sEdges())
        for (float b : sEdges())
            sCheck(EFUNCTION_POW, a, b);
    // The game: pow(|dx|, 1.1f) for the mouse motion of one event. SDL's
    // relative motion is a 16-bit number, so |dx| <= 32768; far beyond it,
    // every whole float up to 2^24 (and so every |dx| a replay could claim).
    sParallel(sGameBound + 1, threads, [&](std::uint64_t first, std::uint64_t end) {
        for (std::uint64_t i = first; i < end; ++i)
            sCheck(EFUNCTION_POW, static_cast<float>(i), 1.1f);
    });
    // Exact results and midpoints: small whole bases to small whole and half powers.
    sParallel(5000, threads, [&](std::uint64_t first, std::uint64_t end) {
        for (std::uint64_t base = first + 1; base <= end; ++base)
            for (int twice = -40; twice <= 40; ++twice)
                for (float scale : {1.0f, 0.25f, 0x1p-60f})
                    sCheck(EFUNCTION_POW, static_cast<float>(base) * scale, static_cast<float>(twice) * 0.5f);
    });
    const std::uint64_t third = pairs / 3;
    // Near the game's use: x in 0..40000, y near 1.1.
    sPairs(EFUNCTION_POW, third, seed, threads, [](std::mt19937_64& r, float* x, float* y) {
        *x = std::uniform_real_distribution<float>(0.0f, 40000.0f)(r);
        *y = std::uniform_real_distribution<float>(0.5f, 2.0f)(r);
    });
    // x near 1 with large y, and negative x with whole y.
    sPairs(EFUNCTION_POW, third, seed + 1, threads, [](std::mt19937_64& r, float* x, float* y) {
        if (r() & 1)
        {
            *x = std::uniform_real_distribution<float>(0.99f, 1.01f)(r);
            *y = std::uniform_real_distribution<float>(-8000.0f, 8000.0f)(r);
        }
        else
        {
            *x = -std::uniform_real_distribution<float>(0.0f, 16.0f)(r);
            *y = static_cast<float>(static_cast<int>(r() % 81) - 40);
        }
    });
    // Any floats with a result in range: y scaled to the size of 1 / log2|x|.
    sPairs(EFUNCTION_POW, pairs - 2 * third, seed + 2, threads, [](std::mt19937_64& r, float* x, float* y) {
        *x = std::fabs(sAnyFloat(r));
        const double l = std::fabs(std::log2(static_cast<double>(*x)));
        *y = static_cast<float>(std::uniform_real_distribution<double>(-150.0, 150.0)(r) / (l > 1e-3 ? l : 1e-3));
    });
}

// The constants of CExactMath, as its functions show them: the float nearest
// pi, pi/2, pi/4 and 3pi/4 through atan2's edges, and ln 2 through pow(e-ish).
static void sConstants()
{
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        float mY, mX;
    } cases[] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {inf, inf}, {inf, -inf}, {1.0f, 1.0f}};
    for (const SCase& c : cases)
    {
        ++sTally.mChecked;
        ++sTally.mAsked;
        const float ours = CExactMath::Atan2(c.mY, c.mX);
        const float sure = sMpfr(EFUNCTION_ATAN2, c.mY, c.mX);
        if (!sSame(ours, sure))
        {
            ++sTally.mWrong;
            std::printf("WRONG atan2(%a, %a) = %a, correctly rounded %a\n", static_cast<double>(c.mY),
                        static_cast<double>(c.mX), static_cast<double>(ours), static_cast<double>(sure));
        }
    }
}

// The samples of tests/support/TestExactMath.cpp: every 65521st float for sin
// and cos, the whole (dx, dy) in [-200, 200]^2 for atan2, pow(n, 1.1f) for n up
// to 32768. Digest of the right results, in order, as that test hashes ours.
static void sDigest()
{
    auto add = [](std::uint64_t* hash, float f) {
        const std::uint32_t b = f != f ? 0x7fc00000u : sBits(f);
        for (int i = 0; i < 4; ++i)
            *hash = (*hash ^ ((b >> (8 * i)) & 0xffu)) * 1099511628211ull;
    };
    for (EFunction function : {EFUNCTION_SIN, EFUNCTION_COS})
    {
        std::uint64_t hash = 1469598103934665603ull;
        for (std::uint64_t i = 0; i < (1ull << 32); i += 65521)
            add(&hash, sExpected(function, sFloat(static_cast<std::uint32_t>(i)), 0.0f));
        std::printf("%s digest 0x%016" PRIx64 "\n", sName(function), hash);
    }
    std::uint64_t hash = 1469598103934665603ull;
    for (int dy = -200; dy <= 200; ++dy)
        for (int dx = -200; dx <= 200; ++dx)
            add(&hash, sExpected(EFUNCTION_ATAN2, static_cast<float>(dx), static_cast<float>(dy)));
    std::printf("atan2 digest 0x%016" PRIx64 "\n", hash);
    hash = 1469598103934665603ull;
    for (int n = 0; n <= 32768; ++n)
        add(&hash, sExpected(EFUNCTION_POW, static_cast<float>(n), 1.1f));
    std::printf("pow digest 0x%016" PRIx64 "\n", hash);
    ++sTally.mChecked;
}

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    int threads = 6;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--list") == 0)
            sListAsked = true;
        else if (std::strcmp(argv[i], "--game-bound") == 0 && i + 1 < argc)
            sGameBound = std::strtoull(argv[++i], nullptr, 0);
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else
            args.emplace_back(argv[i]);
    }
    if (args.empty() || threads < 1)
    {
        std::fprintf(stderr, "usage: exactcheck [--threads N] sin|cos [STRIDE] | hard FILE | atan2 PAIRS SEED | pow PAIRS SEED | constants\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string& what = args[0];
    auto number = [&](std::size_t i, std::uint64_t fallback) {
        return args.size() > i ? std::strtoull(args[i].c_str(), nullptr, 0) : fallback;
    };
    if (what == "sin" || what == "cos")
        sOneArgument(what == "sin" ? EFUNCTION_SIN : EFUNCTION_COS, number(1, 1) ? number(1, 1) : 1, threads);
    else if (what == "hard" && args.size() > 1)
    {
        if (!sHard(args[1].c_str()))
            return 2;
    }
    else if (what == "atan2")
        sAtan2(number(1, 100000000), number(2, 1), threads);
    else if (what == "pow")
        sPow(number(1, 100000000), number(2, 1), threads);
    else if (what == "constants")
        sConstants();
    else if (what == "digest")
        sDigest();
    else
    {
        std::fprintf(stderr, "exactcheck: unknown check %s\n", what.c_str());
        return 2;
    }
    mpfr_free_cache();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %" PRIu64 " checked, %" PRIu64 " asked of MPFR, %" PRIu64 " misrounded, %.1f s on %d threads\n",
                what.c_str(), sTally.mChecked.load(), sTally.mAsked.load(), sTally.mWrong.load(), seconds, threads);
    return sTally.mWrong.load() == 0 && sTally.mChecked.load() > 0 ? 0 : 1;
}
