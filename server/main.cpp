// quorix-server: the score table. Serves the table page, the API under /api/
// and the web build's site over HTTP; proves every submitted replay in a
// verifier process of its own before the game goes on the table.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "server/CHttpServer.h"
#include "server/CScoreSite.h"
#include "server/CScoreStore.h"
#include "server/CSite.h"
#include "server/CVerifier.h"
#include "server/CVerifyPool.h"

namespace
{
// Also the list of valid options: main looks each one up here as two spaces, its name and a space.
// A new option must be written in that form, or it is refused as unknown.
const char* const sUsage =
    "usage: quorix-server [OPTION VALUE]...\n"
    "  --listen ADDRESS:PORT     where to serve (default 127.0.0.1:8080; port 0 takes a free one)\n"
    "  --state DIR               the folder of the SQLite database (default: $STATE_DIRECTORY,\n"
    "                            else $XDG_STATE_HOME/quorix, else ~/.local/state/quorix)\n"
    "  --database CONNECTION     PostgreSQL by a libpq connection string in place of SQLite\n"
    "  --site DIR                the web build's site to serve beside the table\n"
    "  --data DIR                the folder holding the game's files/ (default: the installed data)\n"
    "  --verifier PROGRAM        quorix-verify (default: the one beside this program)\n"
    "  --verifiers N             verifier processes at once (default: the number of cores)\n"
    "  --queue N                 submissions waiting for a verifier at most (default 4 per verifier)\n"
    "  --threads N               threads serving connections (default 2)\n"
    "  --max-connections N       open connections at most (default 256)\n"
    "  --request-timeout S       seconds to send one whole request (default 10)\n"
    "  --submits-per-minute N    submissions and tokens per address and minute (default 10, burst 5)\n"
    "  --submit-burst N\n"
    "  --requests-per-minute N   requests per address and minute (default 1200, burst 200)\n"
    "  --token-lifetime S        seconds a live token lasts (default 10800)\n"
    "  --remove ID               takes entry ID off the table and ends\n";

// Takes the first variable that holds an absolute path; unset, empty or relative ones are passed
// over. STATE_DIRECTORY may list several folders parted by colons: "/var/lib/a:/var/lib/b" gives
// "/var/lib/a". An empty result means no folder was found, and main then asks for --state.
std::string sDefaultState()
{
    if (const char* state = std::getenv("STATE_DIRECTORY"); state != nullptr && state[0] == '/')
        return std::string(state).substr(0, std::string(state).find(':'));
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/quorix";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/quorix";
    return "";
}

// The whole text must be one number: "8x" and "" are refused. *value is written on success only.
bool sNumber(const std::string& text, double low, double high, double* value)
{
    char* end = nullptr;
    const double read = std::strtod(text.c_str(), &end);
    // The range test is written as a negation so that NaN, for which both comparisons are false,
    // is refused too.
    if (text.empty() || *end != '\0' || !(read >= low && read <= high))
        return false;
    *value = read;
    return true;
}

// Returns the exit status, so that main can report and leave in one statement.
int sFail(const std::string& why)
{
    std::cerr << "quorix-server: " << why << std::endl;
    return 2;
}
} // namespace

// Checks everything that can be wrong in the setting first, then builds the parts from the
// verifier up to the HTTP server, and serves until a signal. Locals are destroyed in reverse
// order, so the HTTP server goes before the site its handler calls, and the site before the pool
// and the verifier.
int main(int argc, char** argv)
{
    std::map<std::string, std::string> options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h")
        {
            std::cout << sUsage;
            return 0;
        }
        // Every option but help needs a value, so one standing last is refused as well.
        if (option.rfind("--", 0) != 0 || i + 1 >= argc || std::strstr(sUsage, ("  " + option + " ").c_str()) == nullptr)
            return sFail("unknown option or missing value: " + option + "\n" + sUsage);
        // Stored without the dashes: "--queue 8" becomes options["queue"] = "8". A repeated option
        // keeps its last value.
        options[option.substr(2)] = argv[++i];
    }
    const auto option = [&](const char* name, const std::string& fallback) {
        const auto found = options.find(name);
        return found != options.end() ? found->second : fallback;
    };
    // The range binds a value that was given; the fallback is taken as it is.
    const auto number = [&](const char* name, double fallback, double low, double high, double* value) {
        if (options.count(name) == 0)
        {
            *value = fallback;
            return true;
        }
        return sNumber(options[name], low, high, value);
    };
    // hardware_concurrency may answer 0 when the number is not known.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    double verifiers, queue, threads, connections, timeout, submits, burst, requests, lifetime;
    // The order matters: verifiers is read before queue, whose default is computed from it. With 8
    // verifiers and no --queue, 32 submissions may wait.
    if (!number("verifiers", cores, 1, 256, &verifiers) || !number("queue", 4 * verifiers, 0, 100000, &queue) ||
        !number("threads", 2, 1, 64, &threads) || !number("max-connections", 256, 1, 100000, &connections) ||
        !number("request-timeout", 10, 1, 3600, &timeout) || !number("submits-per-minute", 10, 0, 1e9, &submits) ||
        !number("submit-burst", 5, 1, 1e9, &burst) || !number("requests-per-minute", 1200, 0, 1e9, &requests) ||
        !number("token-lifetime", 10800, 1, 1e7, &lifetime))
        return sFail("an option's value is not a number in its range\n" + std::string(sUsage));

    // The store: PostgreSQL when given, else SQLite in the state folder.
    std::unique_ptr<CScoreStore> store;
    const std::string database = option("database", "");
    try
    {
        if (!database.empty())
            store = std::make_unique<CScoreStore>([&] { return OpenPostgres(database); },
                                                  static_cast<int>(verifiers) + static_cast<int>(threads));
        else
        {
            const std::string state = option("state", sDefaultState());
            if (state.empty())
                return sFail("no state folder: give --state DIR");
            std::error_code error;
            // The error is not looked at: a folder that could not be made shows when the database
            // in it is opened.
            std::filesystem::create_directories(state, error);
            const std::string file = (std::filesystem::path(state) / "scores.sqlite").string();
            store = std::make_unique<CScoreStore>([&] { return OpenSqlite(file); }, 1);
        }
    }
    catch (const std::exception& e)
    {
        return sFail(e.what());
    }
    // Handled before the verifier, the game data and the site are looked for, so an entry can be
    // removed where none of them is installed.
    if (options.count("remove") != 0)
    {
        double id = 0;
        // 9e15 lies just below 2^53, so a double holds every whole number in this range exactly.
        if (!sNumber(options["remove"], 1, 9e15, &id))
            return sFail("--remove takes an entry's number");
        if (!store->Remove(static_cast<std::int64_t>(id)))
            return sFail("there is no entry " + options["remove"]);
        std::cout << "quorix-server: entry " << options["remove"] << " removed" << std::endl;
        return 0;
    }

    std::error_code error;
    // The link names the running program whatever the working folder or argv[0]. If it cannot be
    // read, self is empty and the default becomes plain "quorix-verify", looked for in the working
    // folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string verifierProgram = option("verifier", (self.parent_path() / "quorix-verify").string());
    // Tested at the start, so that a wrong path ends the server now and not at the first
    // submission.
    if (access(verifierProgram.c_str(), X_OK) != 0)
        return sFail("the verifier " + verifierProgram + " cannot be run");
    const std::string data = option("data", QUORIX_SERVER_DATA);
    if (!std::filesystem::is_directory(std::filesystem::path(data) / "files", error))
        return sFail("no game data (files/) in " + data);
    CSite site;
    std::string why;
    // Load has two ways to speak through why: with false it is an error that ends the server, with
    // true it is a warning printed below, and the server goes on.
    if (!site.Load(option("site", ""), &why))
        return sFail(why);
    if (!why.empty())
        std::cerr << "quorix-server: " << why << std::endl;

    // A client gone while its answer is written is no reason to end.
    signal(SIGPIPE, SIG_IGN);
    // TERM and INT end the server, waited for on a thread of their own.
    sigset_t stops;
    // Blocked before the threads below are started, because a new thread inherits the mask. A
    // thread that left TERM unblocked could receive it and end the process by the default action,
    // and sigwait needs its signals blocked.
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    SVerifyLimits limits;
    CVerifier verifier(verifierProgram, data, limits);
    CVerifyPool pool(verifier, static_cast<int>(verifiers), static_cast<std::size_t>(queue));
    SSiteSettings settings;
    settings.mSubmitsPerMinute = submits;
    settings.mSubmitBurst = burst;
    settings.mRequestsPerMinute = requests;
    // A sixth of the minute's allowance, ten seconds' worth, but never below 200: 1200 a minute
    // gives 200, 6000 gives 1000.
    settings.mRequestBurst = std::max(200.0, requests / 6);
    settings.mTokenLifetimeMs = static_cast<std::int64_t>(lifetime * 1000);
    CScoreSite scores(*store, pool, site, settings);
    SHttpLimits httpLimits;
    httpLimits.mThreads = static_cast<int>(threads);
    httpLimits.mMaxConnections = static_cast<std::size_t>(connections);
    // The cast drops a fraction, so 10.9 becomes 10 s; the option's lower bound of 1 keeps the
    // result from reaching 0.
    httpLimits.mRequestTime = std::chrono::seconds(static_cast<long>(timeout));
    CHttpServer http(httpLimits, [&](SHttpRequest request, THttpReply reply) {
        scores.Handle(std::move(request), std::move(reply));
    });
    const std::string listen = option("listen", "127.0.0.1:8080");
    // The last colon parts address and port, as an IPv6 address has colons of its own:
    // "[::1]:8080" gives "[::1]" and 8080.
    const std::size_t colon = listen.rfind(':');
    double port = 0;
    if (colon == std::string::npos || !sNumber(listen.substr(colon + 1), 0, 65535, &port))
        return sFail("--listen takes ADDRESS:PORT");
    std::string host = listen.substr(0, colon);
    // The brackets belong to the written form only; Listen gets the bare address, "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    // Returns the port really bound, which differs from the one asked for when that was 0. A
    // result of 0 therefore means failure, with the reason in why.
    const std::uint16_t bound = http.Listen(host, static_cast<std::uint16_t>(port), &why);
    if (bound == 0)
        return sFail(why);
    // Started after the last early return: leaving main with this thread not joined would call
    // std::terminate. It sleeps in sigwait until TERM or INT comes, then has Run return through
    // Stop.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stops, &signal);
        http.Stop();
    });
    const bool v6 = host.find(':') != std::string::npos;
    std::cout << "quorix-server: serving http://" << (v6 ? "[" + host + "]" : host) << ":" << bound << "/ ("
              << (database.empty() ? "SQLite" : "PostgreSQL") << ", " << static_cast<int>(verifiers) << " verifiers, "
              << site.Size() << " site files)" << std::endl;
    http.Run();
    // Run ended by a signal: the stopper thread has returned.
    stopper.join();
    return 0;
}
