/*
 * Runs the verifier as a child process: the replay goes to its standard input through one pipe,
 * its output comes back through another, and a single poll loop serves both until the output ends
 * or the deadline passes. Verify then reaps the child and turns its exit status and last line into
 * a verdict. EVERDICT_BROKEN marks a child that could not be started, EVERDICT_FAILED a run that
 * gave no usable verdict. Verify keeps its working state in locals and only reads the members, so
 * concurrent calls share nothing that changes.
 */
#include "server/CVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace
{
SReplayVerdict sFailed(const std::string& why, int kind = EVERDICT_FAILED)
{
    SReplayVerdict verdict;
    verdict.mKind = kind;
    verdict.mReason = why;
    return verdict;
}

// The most the verdict line may be; more is a fault of the verifier.
constexpr std::size_t sMaxAnswer = 4096;
} // namespace

CVerifier::CVerifier(std::string program, std::string dataFolder, SVerifyLimits limits)
    : mProgram(std::move(program)), mDataFolder(std::move(dataFolder)), mLimits(limits)
{
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry = *e;
        for (const char* keep : {"ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS=", "TSAN_OPTIONS="})
        {
            // The "=" in each prefix makes this a match of the whole variable name.
            if (entry.rfind(keep, 0) == 0)
                mEnvironment.push_back(entry);
        }
    }
}

SReplayVerdict CVerifier::Verify(const std::string& replay) const
{
    int input[2];
    int output[2];
    // Close-on-exec keeps these ends out of programs started by other threads; a stray copy of a
    // write end would keep its reader from seeing the end of the data.
    if (pipe2(input, O_CLOEXEC) != 0)
        return sFailed("no pipe for the verifier", EVERDICT_BROKEN);
    if (pipe2(output, O_CLOEXEC) != 0)
    {
        close(input[0]);
        close(input[1]);
        return sFailed("no pipe for the verifier", EVERDICT_BROKEN);
    }
    // Everything the child needs is made before fork: after it, only calls safe
    // in a child of a threaded process.
    std::vector<char*> argv = {const_cast<char*>(mProgram.c_str()), nullptr};
    std::vector<char*> envp;
    for (const std::string& entry : mEnvironment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        // A process group of its own, so the wall-time kill reaches all of it.
        setpgid(0, 0);
        if (dup2(input[0], 0) < 0 || dup2(output[1], 1) < 0 || dup2(output[1], 2) < 0 ||
            chdir(mDataFolder.c_str()) != 0)
            _exit(127);
        // Every other descriptor of the server (sockets, the database) closes.
        close_range(3, ~0u, 0);
        // chdir has already run, so a relative mProgram is resolved from mDataFolder.
        execve(argv[0], argv.data(), envp.data());
        // _exit skips the exit handlers and stdio buffers copied from the server. Status 127 is
        // what the parent looks for below.
        _exit(127);
    }
    // The parent must drop the child's ends: while it held output[1] itself, read would never
    // report the end of the output.
    close(input[0]);
    close(output[1]);
    if (pid < 0)
    {
        close(input[1]);
        close(output[0]);
        return sFailed("the verifier could not be started", EVERDICT_BROKEN);
    }
    // A blocking write of a large replay could wait for a child that is itself waiting for its
    // output to be read, and the deadline would go unchecked.
    fcntl(input[1], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(mLimits.mWallSeconds);
    std::string answer;
    std::size_t written = 0;
    bool inputOpen = true;
    bool outputOpen = true;
    bool timedOut = false;
    while (outputOpen)
    {
        // Closing the pipe is how the child learns that the replay is complete; an empty replay
        // closes it on the first pass.
        if (inputOpen && written == replay.size())
        {
            close(input[1]);
            inputOpen = false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            timedOut = true;
            break;
        }
        // poll ignores an entry whose descriptor is -1, so after the input closes only the output
        // is watched.
        pollfd fds[2] = {{output[0], POLLIN, 0}, {inputOpen ? input[1] : -1, POLLOUT, 0}};
        const int ready = poll(fds, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        if (inputOpen && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0)
        {
            const ssize_t n = write(input[1], replay.data() + written, replay.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
            {
                close(input[1]); // the child stopped reading: its answer tells why
                inputOpen = false;
            }
        }
        if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0)
        {
            char buffer[1024];
            const ssize_t n = read(output[0], buffer, sizeof buffer);
            if (n > 0)
                answer.append(buffer, static_cast<std::size_t>(n));
            if (n == 0 || answer.size() > sMaxAnswer)
                outputOpen = false;
        }
    }
    if (inputOpen)
        close(input[1]);
    close(output[0]);
    // The negative pid addresses the child's whole process group.
    if (timedOut || outputOpen || answer.size() > sMaxAnswer)
        kill(-pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (timedOut)
        return sFailed("the verifier ran out of time");
    if (WIFSIGNALED(status))
    {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || signal == SIGKILL)
            return sFailed("the verifier ran out of time");
        return sFailed("the verifier died of signal " + std::to_string(signal));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && answer.empty())
        return sFailed("the verifier could not be started", EVERDICT_BROKEN);
    // The verdict is the last line: the game's own complaints may come before it.
    std::string line;
    // For "warn\nok\n" (8 bytes) the search starts at index 6 and finds the newline at 4, so from
    // is 5 and the line is the 2 bytes "ok". An answer without a final newline leaves line empty,
    // so a line cut short is not parsed.
    if (answer.size() > 1 && answer.back() == '\n')
    {
        const std::size_t before = answer.find_last_of('\n', answer.size() - 2);
        const std::size_t from = before == std::string::npos ? 0 : before + 1;
        line = answer.substr(from, answer.size() - 1 - from);
    }
    SReplayVerdict verdict;
    if (!ParseVerdict(line, &verdict))
        return sFailed("the verifier gave no verdict");
    return verdict;
}
