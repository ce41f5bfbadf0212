#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// A bucket per address: burst requests at once, then one every interval.
// NOTE: at most sMaxAddresses are remembered; past that the emptiest are forgotten.
class CRateLimit
{
public:
    static constexpr std::size_t sMaxAddresses = 100000;

    CRateLimit(double perMinute, double burst);

    // Whether the address may make a request now; when not, *retrySeconds says when it may.
    bool Allow(const std::string& address, std::int64_t nowMs, int* retrySeconds);

private:
    struct SBucket
    {
        double mTokens = 0;
        std::int64_t mLastMs = 0;
    };
    double mPerMs;
    double mBurst;
    std::mutex mMutex;
    std::unordered_map<std::string, SBucket> mBuckets;
};
