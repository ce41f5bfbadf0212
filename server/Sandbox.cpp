#include "server/Sandbox.h"

#include <fcntl.h>
#include <seccomp.h>
#include <sys/resource.h>

#include <initializer_list>

namespace
{
bool sLimit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit limit = {soft, hard};
    return setrlimit(resource, &limit) == 0;
}
} // namespace

bool LimitProcess(const SVerifyLimits& limits)
{
    bool ok = sLimit(RLIMIT_CPU, limits.mCpuSeconds, limits.mCpuSeconds + 1) && sLimit(RLIMIT_FSIZE, 0, 0) &&
              sLimit(RLIMIT_CORE, 0, 0) && sLimit(RLIMIT_NOFILE, 32, 32);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // NOTE: the sanitizers reserve terabytes of address space up front: their
    // builds run the verifier without this one bound.
    ok = ok && sLimit(RLIMIT_AS, limits.mMemoryBytes, limits.mMemoryBytes);
#endif
    return ok;
}

bool EnterSandbox()
{
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_KILL_PROCESS);
    if (filter == nullptr)
        return false;
    bool ok = true;
    const auto allow = [&](int call) { ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0) == 0; };
    for (int call : {SCMP_SYS(read), SCMP_SYS(brk), SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap),
                     SCMP_SYS(mprotect), SCMP_SYS(madvise), SCMP_SYS(futex), SCMP_SYS(exit), SCMP_SYS(exit_group),
                     SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask), SCMP_SYS(clock_gettime),
                     SCMP_SYS(gettimeofday), SCMP_SYS(fstat), SCMP_SYS(newfstatat), SCMP_SYS(lseek),
                     SCMP_SYS(getrandom), SCMP_SYS(close)})
        allow(call);
    // The game reads its shapes in its first frame, at the replay's scale: files
    // may be opened for reading, never created, truncated or written.
    const scmp_datum_t writeFlags = O_ACCMODE | O_CREAT | O_TRUNC | O_APPEND | O_TMPFILE;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(openat), 1,
                                SCMP_A2(SCMP_CMP_MASKED_EQ, writeFlags, static_cast<scmp_datum_t>(O_RDONLY))) == 0;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // NOTE: the sanitizers' runtime probes memory through a pipe of its own and
    // reads the process's maps: their builds allow those calls too.
    for (int call : {SCMP_SYS(pipe2), SCMP_SYS(pipe), SCMP_SYS(sigaltstack), SCMP_SYS(getpid), SCMP_SYS(gettid),
                     SCMP_SYS(sched_yield), SCMP_SYS(prctl), SCMP_SYS(readlink), SCMP_SYS(readlinkat),
                     SCMP_SYS(rt_sigaction), SCMP_SYS(mincore), SCMP_SYS(sched_getaffinity), SCMP_SYS(getrlimit),
                     SCMP_SYS(prlimit64), SCMP_SYS(open)})
        allow(call);
    for (int fd = 3; fd < 32; ++fd)
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(fd))) == 0;
#endif
    // Writes go to the standard output and error only.
    for (int fd : {1, 2})
        ok = ok && seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(write), 1, SCMP_A0(SCMP_CMP_EQ, static_cast<scmp_datum_t>(fd))) == 0;
    // seccomp_load sets no_new_privs itself (the filter's default), as a regular user needs.
    ok = ok && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return ok;
}
