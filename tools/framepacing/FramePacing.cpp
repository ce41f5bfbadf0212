// Measures the main loop's pacing: runs the real game (title state with its
// demonstration) through the frame's own paced pass and prints the median and
// worst pass length. Run it from a directory that holds files/.
//   frame_pacing [passes] [game options, e.g. -w800x600]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game/CSdlQuorix.h"
#include "support/GlobalDebug.h"

int main(int argc, char** argv)
{
    int passes = 300;
    if (argc > 1 && std::atoi(argv[1]) > 0)
    {
        passes = std::atoi(argv[1]);
        --argc;
        ++argv;
    }
    CSdlQuorix game;
    GlobalDebugInit();
    if (!game.Init())
        return 1;
    game.ParseArgs(argc, argv);
    if (!game.InitScreen())
        return 1;

    using Clock = std::chrono::steady_clock;
    std::vector<double> lengths;
    lengths.reserve(static_cast<std::size_t>(passes));
    Clock::time_point previous = Clock::now();
    for (int i = 0; i < passes; ++i)
    {
        game.PacedPass();
        const Clock::time_point now = Clock::now();
        lengths.push_back(std::chrono::duration<double, std::milli>(now - previous).count());
        previous = now;
    }
    // The first pass reads the shape file and builds the display lists: shown apart.
    std::vector<double> sorted(lengths.begin() + 1, lengths.end());
    if (sorted.empty())
        sorted.push_back(lengths.front());
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    std::printf("passes=%d first=%.2f ms; the rest: median=%.2f ms p99=%.2f ms worst=%.2f ms best=%.2f ms\n", passes,
                lengths.front(), median, p99, sorted.back(), sorted.front());
    game.FinishGame();
    SDL_Quit();
    return 0;
}
