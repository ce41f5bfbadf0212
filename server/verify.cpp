// quorix-verify: proves one replay, read from the standard input, and writes
// its verdict as one line of JSON to the standard output. The server starts
// one per submission, in the folder that holds the game's files/; it trusts
// the line only as far as it parses.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "server/CReplayChecker.h"
#include "server/ReplayVerdict.h"
#include "server/Sandbox.h"

namespace
{
void sSay(const SReplayVerdict& verdict)
{
    const std::string line = FormatVerdict(verdict) + "\n";
    std::size_t done = 0;
    while (done < line.size())
    {
        const ssize_t n = write(1, line.data() + done, line.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

int sFail(const std::string& why)
{
    SReplayVerdict verdict;
    verdict.mKind = EVERDICT_FAILED;
    verdict.mReason = why;
    sSay(verdict);
    return 1;
}
} // namespace

int main()
{
    SVerifyLimits limits;
    if (!LimitProcess(limits))
        return sFail("the verifier could not limit itself");
    // The whole file, and one byte more to see whether it is too big.
    std::string bytes;
    char buffer[16384];
    for (;;)
    {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0)
            return sFail("the replay could not be read");
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > limits.mInputBytes)
        {
            SReplayVerdict verdict;
            verdict.mKind = EVERDICT_REFUSED;
            verdict.mReason = "the replay is bigger than 256 kB";
            sSay(verdict);
            return 0;
        }
    }
    try
    {
        CReplayChecker checker; // reads the game's shapes: before the sandbox closes the files
        if (!EnterSandbox())
            return sFail("the verifier could not enter its sandbox");
        sSay(checker.Check(bytes));
        // Ends at once: nothing is left to flush, and what runs at a normal exit
        // (the leak checker of the sanitizer builds among it) may call what the
        // sandbox forbids.
        _exit(0);
    }
    catch (const std::exception& e)
    {
        return sFail(std::string("the verifier failed: ") + e.what());
    }
    catch (...)
    {
        return sFail("the verifier could not read the game's data");
    }
}
