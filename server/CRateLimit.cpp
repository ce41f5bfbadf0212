/*
 * Token buckets per address under one mutex: each call refills the address's bucket for the time
 * elapsed, then takes one token or reports the wait.
 */
#include "server/CRateLimit.h"

#include <algorithm>
#include <cmath>

// A burst below 1 is raised to 1, since a smaller bucket could never hold the whole token a
// request costs.
CRateLimit::CRateLimit(double perMinute, double burst) : mPerMs(perMinute / 60000.0), mBurst(std::max(1.0, burst)) {}

bool CRateLimit::Allow(const std::string& address, std::int64_t nowMs, int* retrySeconds)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mBuckets.size() >= sMaxAddresses && mBuckets.count(address) == 0)
    {
        // Forget every address whose bucket has filled again: it owes nothing.
        for (auto it = mBuckets.begin(); it != mBuckets.end();)
        {
            const double tokens = it->second.mTokens + (nowMs - it->second.mLastMs) * mPerMs;
            it = tokens >= mBurst ? mBuckets.erase(it) : std::next(it);
        }
        if (mBuckets.size() >= sMaxAddresses)
            mBuckets.clear();
    }
    auto found = mBuckets.find(address);
    if (found == mBuckets.end())
        found = mBuckets.emplace(address, SBucket{mBurst, nowMs}).first;
    SBucket& bucket = found->second;
    bucket.mTokens = std::min(mBurst, bucket.mTokens + std::max<std::int64_t>(0, nowMs - bucket.mLastMs) * mPerMs);
    bucket.mLastMs = nowMs;
    // At 6 per minute mPerMs is 0.0001; with 0.25 tokens left, the missing 0.75 takes 7.5 s,
    // reported as 8.
    if (bucket.mTokens >= 1.0)
    {
        bucket.mTokens -= 1.0;
        return true;
    }
    *retrySeconds = mPerMs > 0 ? std::max(1, static_cast<int>(std::ceil((1.0 - bucket.mTokens) / mPerMs / 1000.0))) : 60;
    return false;
}
