#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/CHttpServer.h"
#include "server/CRateLimit.h"
#include "server/CScoreStore.h"
#include "server/CSite.h"
#include "server/CVerifyPool.h"

struct SSiteSettings
{
    double mSubmitsPerMinute = 10;     // submissions and tokens, per address
    double mSubmitBurst = 5;
    double mRequestsPerMinute = 1200;  // every request, per address
    double mRequestBurst = 200;
    std::int64_t mTokenLifetimeMs = 3 * 3600 * 1000; // longer than any game may last
    std::size_t mMaxReplayBytes = 256 * 1024;
    int mPageSize = 20;
};

// The score table's site: the API under /api/, the table page at /, the
// upload form's answer, and the web build's files; answers every request.
class CScoreSite
{
public:
    CScoreSite(CScoreStore& store, CVerifyPool& pool, const CSite& files, SSiteSettings settings);

    void Handle(SHttpRequest request, THttpReply reply);

private:
    void Submit(const SHttpRequest& request, bool page, THttpReply reply);
    void Proven(const SReplayVerdict& verdict, const std::string& replay, const std::string& name,
                const std::string& formToken, const THttpReply& reply);

    CScoreStore& mStore;
    CVerifyPool& mPool;
    const CSite& mFiles;
    SSiteSettings mSettings;
    CRateLimit mSubmitLimit;
    CRateLimit mRequestLimit;
};

// Milliseconds since 1970 (UTC).
std::int64_t NowMs();
