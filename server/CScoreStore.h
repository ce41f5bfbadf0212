#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/CSqlConnection.h"

// One game on the table.
struct SEntry
{
    std::int64_t mId = 0;
    std::string mName;
    std::int32_t mPlayers = 1;
    std::int64_t mScore = 0;      // the better of the two scores: what the table ranks by
    std::int64_t mScores[2] = {0, 0};
    std::int64_t mFrames = 0;     // the game's length
    std::int32_t mEnd = 0;        // how it ended
    bool mLive = false;           // played on the server's page within its token's time
    std::int64_t mWhenMs = 0;     // submitted, milliseconds since 1970 (UTC)
    std::string mInputHash;
    std::int64_t mRank = 0;       // 1 for the best of its table
};

// A page of one table (one-player or two-player games).
struct STablePage
{
    std::int64_t mTotal = 0;
    std::vector<SEntry> mEntries;
};

enum EAddResult
{
    EADDRESULT_ADDED,      // committed: mEntry is the new entry with its rank
    EADDRESULT_DUPLICATE,  // the same game is on the table: mEntry is it
    EADDRESULT_NO_TOKEN,   // the live token is unknown, used or expired
    EADDRESULT_TOO_SOON    // less wall time passed since the token than the game lasts
};

struct SAddOutcome
{
    int mResult = EADDRESULT_ADDED;
    SEntry mEntry;
};

// The score table in its database: one versioned schema, migrated when the
// store opens; every statement with bound parameters; connections from a
// small pool (SQLite one, PostgreSQL several), so calls may come from any thread.
class CScoreStore
{
public:
    static constexpr int sSchemaVersion = 1;

    // connections: how many to hold; open makes one. Migrates the schema.
    CScoreStore(std::function<std::unique_ptr<CSqlConnection>()> open, int connections);

    // A new live token, valid until nowMs + lifetimeMs.
    void AddToken(const std::string& token, std::int64_t nowMs, std::int64_t lifetimeMs);
    // Whether the token is there and unexpired (it may still be used up by then).
    bool TokenValid(const std::string& token, std::int64_t nowMs);
    // Adds a proven game in one transaction with the use of its token, if any
    // (entry.mLive set), which must be at least gameMs old. Committed before it returns.
    SAddOutcome Add(const SEntry& entry, const std::string& replay, const std::string& token, std::int64_t nowMs,
                    std::int64_t gameMs);
    STablePage Page(int players, std::int64_t offset, std::int64_t count);
    // The entry, false when there is none.
    bool Find(std::int64_t id, SEntry* entry);
    bool Replay(std::int64_t id, std::string* bytes);
    // Takes an entry off the table; false when there was none.
    bool Remove(std::int64_t id);

private:
    class CLease;
    void Migrate(CSqlConnection& db);
    std::int64_t RankOf(CSqlConnection& db, const SEntry& entry);

    std::mutex mMutex;
    std::condition_variable mFree;
    std::vector<std::unique_ptr<CSqlConnection>> mIdle;
};
