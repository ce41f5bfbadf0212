// The score table server under load: accepted submissions per second and
// table reads per second from many concurrent clients, with their p50 and p99
// latency, on SQLite and on PostgreSQL (when PGHOST names a cluster, e.g. run
// under pg_virtualenv), with one and with two server processes; and beside
// them what one submission costs without the server around it: the verifier
// process alone, and the database's insert alone. Real processes on localhost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "bench/CBenchDir.h"
#include "game/CSdlQuorix.h"
#include "server/CScoreStore.h"
#include "server/CVerifier.h"
#include "support/PlayerFolder.h"
#include "tests/server/RecordGame.h"
#include "tests/server/ServerProcess.h"

namespace
{
constexpr int sClients = 16;
constexpr int sBatch = 64; // submissions per iteration

// Distinct one-player games of about 5 s each, recorded through the game's input handlers.
const std::vector<std::string>& sGames()
{
    static std::vector<std::string> sRecorded;
    if (!sRecorded.empty())
        return sRecorded;
    CBenchDir dir;
    SetPlayerFolder(dir.mDir.string());
    for (int i = 0; i < 1000; ++i)
    {
        const std::uint32_t end = 250 + static_cast<std::uint32_t>(i);
        std::string bytes = RecordGame(dir.mDir, end, [end](CSdlQuorix& game, std::uint32_t frame) {
            if (frame == 30 || frame == 33)
                game.DeliverKey(SDLK_1, frame == 30);
            else if (frame > 40 && frame % 20 == 5)
                game.DeliverKey(SDLK_DELETE, true);
            else if (frame > 40 && frame % 20 == 9)
                game.DeliverKey(SDLK_DELETE, false);
            if (frame == end)
                game.DeliverKey(SDLK_ESCAPE, true);
        });
        if (!bytes.empty())
            sRecorded.push_back(std::move(bytes));
    }
    SetPlayerFolder("");
    return sRecorded;
}

// Servers on a fresh database of their own: SQLite (postgres false) or PostgreSQL.
struct SSite
{
    CBenchDir mState;
    std::vector<std::unique_ptr<CServerProcess>> mServers;
    bool Start(bool postgres, int servers)
    {
        std::vector<std::string> store = {"--state", mState.mDir.string()};
        if (postgres)
        {
            const std::string connection = PostgresConnection();
            if (connection.empty())
                return false;
            std::random_device seed;
            const std::string database = "quorix_bench_" + std::to_string(seed());
            OpenPostgres(connection + " dbname=postgres")->Script("CREATE DATABASE " + database);
            store = {"--database", connection + " dbname=" + database};
        }
        for (int i = 0; i < servers; ++i)
        {
            mServers.push_back(std::make_unique<CServerProcess>());
            std::vector<std::string> options = store;
            options.insert(options.end(), {"--submits-per-minute", "1e9", "--submit-burst", "1e9",
                                           "--requests-per-minute", "1e9", "--queue", "1000"});
            if (!mServers.back()->Start(options))
                return false;
        }
        return true;
    }
};

// Runs count requests from sClients threads (request i by make(i) against server i % n);
// returns each one's latency in ms and counts answers of status wanted.
std::vector<double> sLoad(const SSite& site, int count, const std::function<SAnswer(int port, int i)>& make,
                          int wanted, int* matched)
{
    std::vector<double> latencies(static_cast<std::size_t>(count));
    std::atomic<int> next{0};
    std::atomic<int> good{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < sClients; ++c)
    {
        clients.emplace_back([&] {
            for (int i = next++; i < count; i = next++)
            {
                const int port = site.mServers[static_cast<std::size_t>(i) % site.mServers.size()]->mPort;
                const auto start = std::chrono::steady_clock::now();
                const SAnswer answer = make(port, i);
                latencies[static_cast<std::size_t>(i)] =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                good += answer.mStatus == wanted ? 1 : 0;
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    *matched = good;
    return latencies;
}

void sReport(benchmark::State& state, std::vector<double> latencies, int done, double seconds)
{
    std::sort(latencies.begin(), latencies.end());
    if (latencies.empty())
        return;
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    state.counters["per_s"] = done / seconds;
    state.counters["clients"] = sClients;
}

// The site of the benchmark's arguments (store, servers); false, the benchmark
// skipped, when it did not start.
bool sStartSite(benchmark::State& state, bool postgres, SSite* site)
{
    if (site->Start(postgres, static_cast<int>(state.range(1))))
        return true;
    state.SkipWithError(postgres ? "no PostgreSQL (run under pg_virtualenv)" : "the server did not start");
    return false;
}

void BM_AcceptedSubmissions(benchmark::State& state)
{
    const bool postgres = state.range(0) != 0;
    const std::vector<std::string>& games = sGames();
    SSite site;
    if (!sStartSite(state, postgres, &site))
        return;
    std::vector<double> all;
    int accepted = 0;
    double seconds = 0;
    int offset = 0;
    for (auto _ : state)
    {
        if (offset + sBatch > static_cast<int>(games.size()))
        {
            state.SkipWithError("out of recorded games");
            break;
        }
        int good = 0;
        const auto start = std::chrono::steady_clock::now();
        const std::vector<double> batch = sLoad(
            site, sBatch, [&](int port, int i) { return Submit(port, games[static_cast<std::size_t>(offset + i)], "Bench"); },
            201, &good);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
        accepted += good;
        offset += sBatch;
        all.insert(all.end(), batch.begin(), batch.end());
    }
    sReport(state, all, accepted, seconds);
    state.counters["accepted"] = accepted;
}
BENCHMARK(BM_AcceptedSubmissions)
    ->ArgNames({"postgres", "servers"})
    ->Args({0, 1})->Args({0, 2})->Args({1, 1})->Args({1, 2})
    ->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TableReads(benchmark::State& state)
{
    const bool postgres = state.range(0) != 0;
    const std::vector<std::string>& games = sGames();
    SSite site;
    if (!sStartSite(state, postgres, &site))
        return;
    int ignored = 0;
    sLoad(site, 200, [&](int port, int i) { return Submit(port, games[static_cast<std::size_t>(i)], "Bench"); }, 201,
          &ignored); // a table of 200 games to read
    std::vector<double> all;
    int read = 0;
    double seconds = 0;
    for (auto _ : state)
    {
        int good = 0;
        const auto start = std::chrono::steady_clock::now();
        const std::vector<double> batch = sLoad(
            site, 400,
            [&](int port, int i) { return Http(port, "GET", i % 2 == 0 ? "/api/scores?players=1&page=3" : "/"); }, 200,
            &good);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
        read += good;
        all.insert(all.end(), batch.begin(), batch.end());
    }
    sReport(state, all, read, seconds);
}
BENCHMARK(BM_TableReads)
    ->ArgNames({"postgres", "servers"})
    ->Args({0, 1})->Args({0, 2})->Args({1, 1})->Args({1, 2})
    ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// One submission's verification alone: the verifier process for one game, as the server starts it.
void BM_VerifierProcessAlone(benchmark::State& state)
{
    const std::vector<std::string>& games = sGames();
    const CVerifier verifier(QUORIX_VERIFY_BINARY, QUORIX_SOURCE_DIR, SVerifyLimits());
    std::size_t i = 0;
    for (auto _ : state)
    {
        const SReplayVerdict verdict = verifier.Verify(games[i++ % games.size()]);
        if (verdict.mKind != EVERDICT_PROVEN)
            state.SkipWithError(verdict.mReason.c_str());
    }
}
BENCHMARK(BM_VerifierProcessAlone)->Unit(benchmark::kMillisecond);

// One submission's database work alone: the transaction that adds a game (SQLite, synced).
void BM_SqliteAddAlone(benchmark::State& state)
{
    CBenchDir dir;
    CScoreStore store([&] { return OpenSqlite(dir.mDir.string() + "/scores.sqlite"); }, 1);
    const std::string replay = sGames().front();
    std::int64_t i = 0;
    for (auto _ : state)
    {
        SEntry entry;
        entry.mName = "Bench";
        entry.mScore = i % 1000;
        entry.mInputHash = std::to_string(i++);
        store.Add(entry, replay, "", i, 0);
    }
}
BENCHMARK(BM_SqliteAddAlone)->Unit(benchmark::kMicrosecond);
} // namespace
