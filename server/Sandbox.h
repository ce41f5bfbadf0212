#pragma once

#include <cstdint>

// The bounds of one verifier process.
struct SVerifyLimits
{
    // NOTE: the reader's cap of an hour of frames costs about 15 s of CPU here
    // (docs/REPLAY.md); the bounds leave a slower server room for such a game.
    std::uint32_t mCpuSeconds = 40;       // CPU time; SIGXCPU, then SIGKILL a second later
    std::uint32_t mWallSeconds = 60;      // wall time, kept by the server (it kills the process)
    std::uint64_t mMemoryBytes = 512ull << 20; // address space
    std::uint32_t mInputBytes = 256 * 1024;    // the largest replay file
};

// Limits the calling process: CPU time, address space, no file it may grow,
// no core dump, few descriptors (EnterSandbox forbids new processes). False
// when the system refuses.
bool LimitProcess(const SVerifyLimits& limits);

// From here on the process may only read (files opened read-only among them),
// write its standard output and error, manage its memory and end: no file
// written or made, no socket, no process started (a seccomp filter; what it
// does not list ends the process with SIGSYS).
bool EnterSandbox();
