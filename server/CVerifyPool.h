#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/CVerifier.h"

// Verifies submissions on a fixed number of threads, each waiting on one
// verifier process, behind a queue of bounded length.
class CVerifyPool
{
public:
    using TDone = std::function<void(const SReplayVerdict&)>;

    CVerifyPool(const CVerifier& verifier, int workers, std::size_t queueLength);
    ~CVerifyPool();
    CVerifyPool(const CVerifyPool&) = delete;
    CVerifyPool& operator=(const CVerifyPool&) = delete;

    // Queues the replay; done runs on a worker thread with its verdict. False,
    // and done never runs, when the queue is full.
    bool Submit(std::string replay, TDone done);

private:
    struct SJob
    {
        std::string mReplay;
        TDone mDone;
    };
    void Work();

    const CVerifier& mVerifier;
    std::size_t mQueueLength;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<SJob> mJobs;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};
