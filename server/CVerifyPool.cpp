/*
 * Passes jobs from Submit to the worker threads through a deque guarded by mMutex; mWake signals a
 * new job or the stop. The destructor lets the workers finish what is queued before it joins them.
 * The verifier is held by reference and must outlive the pool.
 */
#include "server/CVerifyPool.h"

CVerifyPool::CVerifyPool(const CVerifier& verifier, int workers, std::size_t queueLength)
    : mVerifier(verifier), mQueueLength(queueLength)
{
    for (int i = 0; i < workers; ++i)
        mThreads.emplace_back([this] { Work(); });
}

CVerifyPool::~CVerifyPool()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mWake.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
}

bool CVerifyPool::Submit(std::string replay, TDone done)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mJobs.size() >= mQueueLength)
            return false;
        mJobs.push_back({std::move(replay), std::move(done)});
    }
    mWake.notify_one();
    return true;
}

void CVerifyPool::Work()
{
    for (;;)
    {
        SJob job;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
            if (mStopping && mJobs.empty())
                return;
            job = std::move(mJobs.front());
            mJobs.pop_front();
        }
        // Runs without the lock, so other workers and Submit can go on. An exception leaving mDone
        // would end the process.
        job.mDone(mVerifier.Verify(job.mReplay));
    }
}
