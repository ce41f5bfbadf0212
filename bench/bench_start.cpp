// The native start, step by step from the program's start to its first frame
// finished on the screen, beside a bare SDL 1.2 + OpenGL program with the same
// window (1024 x 768), audio device and first pass (bench/start/): both started
// as processes, alternately, as often as the benchmark iterates (31 by default:
// on Debian 13 the medians of 9 moved by 0.06 from run to run).
// The game's steps are the marks its own code makes (support/CStartClock.h).
// Needs a display and an audio driver:
//   scripts/with-xvfb.sh env SDL_AUDIODRIVER=dummy build/bench/bench_start
// Prints each step's median (ms) for both, then the counters (medians):
//   game_ms, bare_ms, ratio            - process start to the first frame
//   game_main_ms, bare_main_ms, main_ratio - main to the first frame
//   paired_ratio - the median of each pair's own ratio (process start to the first
//                  frame), which a machine's load changing during the run moves less
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/CBenchDir.h"
#include "support/CStartClock.h"

extern char** environ;

namespace
{

constexpr int sRuns = 31;
constexpr double sBoundSeconds = 30.0;

struct SStep
{
    std::string mName;
    double mMs;
};

struct SRun
{
    std::vector<SStep> mSteps; // in the order the program made them
    double mTotalMs = 0.0;     // process start to the first frame
    double mMainMs = 0.0;      // main to the first frame
};

double sMedian(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Starts program with args, its output thrown away, and waits for it (killed
// after the bound); the marks it wrote, as steps from the moment it was started.
bool sStart(const std::string& program, const std::vector<std::string>& args, SRun* run, std::string* why)
{
    const std::string marks = "marks.txt";
    std::remove(marks.c_str());
    std::vector<std::string> words = {program, marks};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const double started = CStartClock::Now();
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
    {
        *why = "cannot start " + program;
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (CStartClock::Now() - started > sBoundSeconds)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            *why = program + " did not end within its bound";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        *why = program + " failed (is there a display and an audio driver?)";
        return false;
    }
    std::ifstream in(marks);
    std::string line;
    double last = started;
    double main = 0.0;
    run->mSteps.clear();
    run->mSteps.push_back({"process start to main", 0.0});
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        double seconds = 0.0;
        std::string step, detail;
        fields >> seconds;
        fields.ignore(1);
        std::getline(fields, step, '\t');
        std::getline(fields, detail);
        const double ms = 1000.0 * (seconds - last);
        last = seconds;
        if (step == "main")
        {
            run->mSteps[0].mMs = ms;
            main = seconds;
            continue;
        }
        run->mSteps.push_back({detail.empty() ? step : step + " " + detail, ms});
    }
    if (run->mSteps.empty() || run->mSteps.back().mName != "first frame" || main == 0.0)
    {
        *why = program + " wrote no first frame";
        return false;
    }
    run->mTotalMs = 1000.0 * (last - started);
    run->mMainMs = 1000.0 * (last - main);
    return true;
}

// Each step's median over the runs, in the order of the first run.
std::vector<SStep> sMedians(const std::vector<SRun>& runs)
{
    std::map<std::string, std::vector<double>> all;
    for (const SRun& run : runs)
    {
        std::map<std::string, int> seen; // a step made twice (a sample loaded twice) counted apart
        for (const SStep& step : run.mSteps)
        {
            const int n = seen[step.mName]++;
            all[n == 0 ? step.mName : step.mName + " (" + std::to_string(n + 1) + ")"].push_back(step.mMs);
        }
    }
    std::vector<SStep> medians;
    std::map<std::string, int> seen;
    for (const SStep& step : runs.front().mSteps)
    {
        const int n = seen[step.mName]++;
        const std::string name = n == 0 ? step.mName : step.mName + " (" + std::to_string(n + 1) + ")";
        medians.push_back({name, sMedian(all[name])});
    }
    return medians;
}

void sPrint(const char* title, const std::vector<SStep>& steps, double total)
{
    std::cout << title << " (medians, ms)\n";
    for (const SStep& step : steps)
        std::cout << "  " << std::left << std::setw(40) << step.mName << std::right << std::setw(9) << std::fixed
                  << std::setprecision(2) << step.mMs << "\n";
    std::cout << "  " << std::left << std::setw(40) << "process start to the first frame" << std::right
              << std::setw(9) << total << "\n";
}

void sStartBeside(benchmark::State& state)
{
    CBenchDir dir;
    std::vector<SRun> games, bares;
    std::string why;
    int n = 0;
    for (auto _ : state)
    {
        SRun game, bare;
        // Alternate which comes first, so that neither always meets a warmer cache.
        const bool gameFirst = n++ % 2 == 0;
        const bool ok = gameFirst ? sStart(QUORIX_START_GAME, {"-w1024x768"}, &game, &why) &&
                                        sStart(QUORIX_START_BARE, {"1024", "768"}, &bare, &why)
                                  : sStart(QUORIX_START_BARE, {"1024", "768"}, &bare, &why) &&
                                        sStart(QUORIX_START_GAME, {"-w1024x768"}, &game, &why);
        if (!ok)
        {
            state.SkipWithError(why.c_str());
            return;
        }
        games.push_back(game);
        bares.push_back(bare);
        state.SetIterationTime(game.mTotalMs / 1000.0);
    }
    auto totals = [](const std::vector<SRun>& runs, bool main) {
        std::vector<double> values;
        for (const SRun& run : runs)
            values.push_back(main ? run.mMainMs : run.mTotalMs);
        return sMedian(values);
    };
    const double game = totals(games, false), bare = totals(bares, false);
    const double gameMain = totals(games, true), bareMain = totals(bares, true);
    std::vector<double> pairRatios;
    for (std::size_t i = 0; i < games.size(); ++i)
        pairRatios.push_back(games[i].mTotalMs / bares[i].mTotalMs);
    sPrint("game", sMedians(games), game);
    sPrint("bare SDL 1.2 + GL program", sMedians(bares), bare);
    std::cout << std::flush;
    state.counters["game_ms"] = game;
    state.counters["bare_ms"] = bare;
    state.counters["ratio"] = game / bare;
    state.counters["game_main_ms"] = gameMain;
    state.counters["bare_main_ms"] = bareMain;
    state.counters["main_ratio"] = gameMain / bareMain;
    state.counters["paired_ratio"] = sMedian(pairRatios);
}

} // namespace

BENCHMARK(sStartBeside)->Name("start_beside_bare")->Iterations(sRuns)->UseManualTime()->Unit(benchmark::kMillisecond);
