/*
 * Keeps the score table and the live tokens in an SQL database, SQLite or PostgreSQL in dialect.
 * Each public call leases one connection from a shared idle list, waiting if none is free, and
 * gives it back on leaving. Calls that must change several things together also open a
 * CTransaction after the lease, so that it ends before the connection goes back. Ranks are not
 * stored: RankOf and Page work them out from the same order, by score and then by id. The
 * constructor brings the schema up to date before the first call.
 */
#include "server/CScoreStore.h"

namespace
{
// The schema's steps: step n takes a database from version n - 1 to n.
std::string sSchemaStep(int version, ESqlDialect dialect)
{
    const bool pg = dialect == ESQLDIALECT_POSTGRES;
    if (version == 1)
    {
        // The UNIQUE hash is what keeps a game from being listed twice, even by two servers at
        // once; Add relies on it. Ids grow and aren't given out again after a removal, so they can
        // settle ties by age and name a replay for good.
        return std::string("CREATE TABLE entries (") +
               (pg ? "id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                   : "id INTEGER PRIMARY KEY AUTOINCREMENT, ") +
               "input_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL, players INTEGER NOT NULL, "
               "score BIGINT NOT NULL, score1 BIGINT NOT NULL, score2 BIGINT NOT NULL, frames BIGINT NOT NULL, "
               "ending INTEGER NOT NULL, live INTEGER NOT NULL, submitted_ms BIGINT NOT NULL, replay " +
               (pg ? "BYTEA" : "BLOB") +
               " NOT NULL);"
               "CREATE INDEX entries_by_rank ON entries (players, score DESC, id);"
               "CREATE TABLE tokens (token TEXT PRIMARY KEY, issued_ms BIGINT NOT NULL, expires_ms BIGINT NOT NULL);"
               "CREATE INDEX tokens_by_expiry ON tokens (expires_ms);";
    }
    return "";
}

// The order is a contract with sEntryOf, which reads the columns by position. The replay is left
// out, so that listing a page doesn't load the recordings.
const char* const sEntryColumns =
    "id, name, players, score, score1, score2, frames, ending, live, submitted_ms, input_hash";

// Leaves mRank alone, since a row doesn't know its place; the callers fill it in. A row with too
// few columns or a number that can't be read throws.
SEntry sEntryOf(const TSqlRow& row)
{
    SEntry entry;
    entry.mId = std::stoll(row.at(0));
    entry.mName = row.at(1);
    entry.mPlayers = std::stoi(row.at(2));
    entry.mScore = std::stoll(row.at(3));
    entry.mScores[0] = std::stoll(row.at(4));
    entry.mScores[1] = std::stoll(row.at(5));
    entry.mFrames = std::stoll(row.at(6));
    entry.mEnd = std::stoi(row.at(7));
    entry.mLive = row.at(8) != "0";
    entry.mWhenMs = std::stoll(row.at(9));
    entry.mInputHash = row.at(10);
    return entry;
}
} // namespace

// A connection taken from the pool for one call, given back however the call ends.
class CScoreStore::CLease
{
public:
    // Blocks until a connection is idle. A method that holds a lease must not take another: with a
    // single connection it would wait for itself, which is why RankOf is handed its connection.
    explicit CLease(CScoreStore& store) : mStore(store)
    {
        std::unique_lock<std::mutex> lock(store.mMutex);
        // The condition is tested again after each wake, as a wait may end without cause or
        // another thread may have taken the connection first.
        store.mFree.wait(lock, [&] { return !store.mIdle.empty(); });
        mDb = std::move(store.mIdle.back());
        store.mIdle.pop_back();
    }
    ~CLease()
    {
        {
            std::lock_guard<std::mutex> lock(mStore.mMutex);
            mStore.mIdle.push_back(std::move(mDb));
        }
        // Called after the lock is released, so the woken thread doesn't run straight into it; one
        // connection returned can serve one waiter.
        mStore.mFree.notify_one();
    }
    CLease(const CLease&) = delete;
    CLease& operator=(const CLease&) = delete;
    CSqlConnection& operator*() { return *mDb; }

private:
    CScoreStore& mStore;
    std::unique_ptr<CSqlConnection> mDb;
};

// Rolls back a transaction that did not reach its commit (an exception on the way).
class CTransaction
{
public:
    // If Begin throws, the object was never made and its destructor doesn't run, so nothing is
    // rolled back that hadn't begun.
    explicit CTransaction(CSqlConnection& db) : mDb(db) { db.Begin(); }
    ~CTransaction()
    {
        if (!mDone)
        {
            // An exception leaving a destructor would end the program, so a failed rollback is
            // swallowed here and the first error goes on its way.
            try
            {
                mDb.Rollback();
            }
            catch (const CSqlError&)
            {
            }
        }
    }
    CTransaction(const CTransaction&) = delete;
    CTransaction& operator=(const CTransaction&) = delete;
    void Commit()
    {
        mDb.Commit();
        // Set after the commit succeeded: if Commit throws, the destructor still tries to roll
        // back.
        mDone = true;
    }
    // For a method that goes on using the connection or returns a plain result; errors are
    // reported here, unlike in the destructor.
    void Rollback()
    {
        mDb.Rollback();
        mDone = true;
    }

private:
    CSqlConnection& mDb;
    bool mDone = false;
};

CScoreStore::CScoreStore(std::function<std::unique_ptr<CSqlConnection>()> open, int connections)
{
    // At least one connection is opened whatever the setting, or the first lease would wait
    // forever.
    for (int i = 0; i < std::max(1, connections); ++i)
        mIdle.push_back(open());
    Migrate(*mIdle.front());
}

// All steps and their version numbers go into one transaction, so a failure on the way leaves the
// recorded version as it was.
void CScoreStore::Migrate(CSqlConnection& db)
{
    CTransaction transaction(db);
    if (db.Dialect() == ESQLDIALECT_POSTGRES)
    {
        // Servers starting together on one database migrate one after the other.
        db.Query("SELECT pg_advisory_xact_lock(7240930)", {});
    }
    db.Script("CREATE TABLE IF NOT EXISTS quorix_schema (version INTEGER NOT NULL)");
    std::vector<TSqlRow> rows = db.Query("SELECT version FROM quorix_schema", {});
    // A new database has no version row yet; it starts at 0, so the loop below runs from step 1.
    if (rows.empty())
    {
        db.Query("INSERT INTO quorix_schema (version) VALUES (0)", {});
        rows = {{"0"}};
    }
    const int version = std::stoi(rows.front().at(0));
    if (version > sSchemaVersion)
        throw CSqlError("the database's schema is version " + std::to_string(version) + ", newer than this server's " +
                        std::to_string(sSchemaVersion));
    // Runs just the steps that are missing; a database at the current version skips the loop.
    for (int step = version + 1; step <= sSchemaVersion; ++step)
    {
        db.Script(sSchemaStep(step, db.Dialect()));
        db.Query("UPDATE quorix_schema SET version = $1", {SSqlValue(step)});
    }
    transaction.Commit();
}

void CScoreStore::AddToken(const std::string& token, std::int64_t nowMs, std::int64_t lifetimeMs)
{
    // Expired tokens are swept out here, so the table doesn't grow with tokens nobody used. A
    // token is still good in its last millisecond: the sweep takes < now, the checks accept >=
    // now.
    CLease db(*this);
    CTransaction transaction(*db);
    (*db).Query("DELETE FROM tokens WHERE expires_ms < $1", {nowMs});
    (*db).Query("INSERT INTO tokens (token, issued_ms, expires_ms) VALUES ($1, $2, $3)",
                {token, nowMs, nowMs + lifetimeMs});
    transaction.Commit();
}

// Reads without using the token up; Add alone does that.
bool CScoreStore::TokenValid(const std::string& token, std::int64_t nowMs)
{
    CLease db(*this);
    return !(*db).Query("SELECT issued_ms FROM tokens WHERE token = $1 AND expires_ms >= $2", {token, nowMs}).empty();
}

std::int64_t CScoreStore::RankOf(CSqlConnection& db, const SEntry& entry)
{
    // Among equal scores the earlier entry ranks first.
    const std::vector<TSqlRow> rows =
        db.Query("SELECT COUNT(*) FROM entries WHERE players = $1 AND (score > $2 OR (score = $2 AND id < $3))",
                 {static_cast<std::int64_t>(entry.mPlayers), entry.mScore, entry.mId});
    // Counts the entries ahead and adds one. With scores 500 (id 1), 400 (id 2) and 400 (id 5),
    // two are ahead of id 5, so it ranks third. Entries of the other player count aren't compared.
    return std::stoll(rows.at(0).at(0)) + 1;
}

SAddOutcome CScoreStore::Add(const SEntry& entry, const std::string& replay, const std::string& token,
                             std::int64_t nowMs, std::int64_t gameMs)
{
    CLease db(*this);
    SAddOutcome outcome;
    // Looks the game up by its hash and, if found, fills outcome with the stored entry and its
    // present rank. Used before the insert and again after one that met a conflict.
    const auto duplicate = [&] {
        const std::vector<TSqlRow> rows = (*db).Query(
            std::string("SELECT ") + sEntryColumns + " FROM entries WHERE input_hash = $1", {entry.mInputHash});
        if (rows.empty())
            return false;
        outcome.mResult = EADDRESULT_DUPLICATE;
        outcome.mEntry = sEntryOf(rows.front());
        outcome.mEntry.mRank = RankOf(*db, outcome.mEntry);
        return true;
    };
    // Declared after the lease, so it is destroyed first: an exception rolls back while the
    // connection is still held.
    CTransaction transaction(*db);
    // A game on the table already is that game's, whatever token comes with it.
    if (duplicate())
    {
        transaction.Rollback();
        return outcome;
    }
    if (!token.empty())
    {
        // Used up in the transaction that adds the game: a token proves one game.
        const std::vector<TSqlRow> rows = (*db).Query(
            "DELETE FROM tokens WHERE token = $1 AND expires_ms >= $2 RETURNING issued_ms", {token, nowMs});
        // No row came back: the token is unknown, expired or used by another game.
        if (rows.empty())
        {
            transaction.Rollback();
            outcome.mResult = EADDRESULT_NO_TOKEN;
            return outcome;
        }
        // A token issued at 1,000,000 and sent back at 1,590,000 is 590,000 ms old, too young for
        // a game of 600,000 ms. An age equal to the game's length passes.
        if (nowMs - std::stoll(rows.front().at(0)) < gameMs)
        {
            transaction.Rollback(); // the token stays for the real game
            outcome.mResult = EADDRESULT_TOO_SOON;
            return outcome;
        }
    }
    // A conflict on the hash gives no row instead of an error, so it can be told from a database
    // failure, which throws.
    const std::vector<TSqlRow> added = (*db).Query(
        "INSERT INTO entries (input_hash, name, players, score, score1, score2, frames, ending, live, submitted_ms, "
        "replay) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) ON CONFLICT (input_hash) DO NOTHING "
        "RETURNING id",
        {entry.mInputHash, entry.mName, static_cast<std::int64_t>(entry.mPlayers), entry.mScore, entry.mScores[0],
         entry.mScores[1], entry.mFrames, static_cast<std::int64_t>(entry.mEnd),
         static_cast<std::int64_t>(token.empty() ? 0 : 1), nowMs, SSqlValue(replay, SSqlValue::EKIND_BLOB)});
    if (added.empty())
    {
        // Another server added the same game meanwhile (it committed first).
        transaction.Rollback();
        // Asked again after the rollback, so that the other server's committed entry is seen.
        duplicate();
        outcome.mResult = EADDRESULT_DUPLICATE;
        return outcome;
    }
    outcome.mEntry = entry;
    outcome.mEntry.mId = std::stoll(added.front().at(0));
    outcome.mEntry.mLive = !token.empty();
    outcome.mEntry.mWhenMs = nowMs;
    // Counted with the new row already in place; the row doesn't count itself, as its score isn't
    // higher and its id isn't lower than its own.
    outcome.mEntry.mRank = RankOf(*db, outcome.mEntry);
    transaction.Commit();
    return outcome;
}

STablePage CScoreStore::Page(int players, std::int64_t offset, std::int64_t count)
{
    CLease db(*this);
    STablePage page;
    page.mTotal = std::stoll(
        (*db).Query("SELECT COUNT(*) FROM entries WHERE players = $1", {static_cast<std::int64_t>(players)}).at(0).at(0));
    const std::vector<TSqlRow> rows =
        (*db).Query(std::string("SELECT ") + sEntryColumns +
                        " FROM entries WHERE players = $1 ORDER BY score DESC, id LIMIT $2 OFFSET $3",
                    {static_cast<std::int64_t>(players), count, offset});
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        page.mEntries.push_back(sEntryOf(rows[i]));
        // The sort order is the one RankOf counts by, so the place gives the rank without a query
        // per row: at offset 20 the first entry is 21st.
        page.mEntries.back().mRank = offset + static_cast<std::int64_t>(i) + 1;
    }
    return page;
}

// On false the caller's entry is left untouched.
bool CScoreStore::Find(std::int64_t id, SEntry* entry)
{
    CLease db(*this);
    const std::vector<TSqlRow> rows =
        (*db).Query(std::string("SELECT ") + sEntryColumns + " FROM entries WHERE id = $1", {id});
    if (rows.empty())
        return false;
    *entry = sEntryOf(rows.front());
    entry->mRank = RankOf(*db, *entry);
    return true;
}

// Fetches the recording alone, the one column that sEntryColumns leaves out.
bool CScoreStore::Replay(std::int64_t id, std::string* bytes)
{
    CLease db(*this);
    const std::vector<TSqlRow> rows = (*db).Query("SELECT replay FROM entries WHERE id = $1", {id});
    if (rows.empty())
        return false;
    *bytes = rows.front().at(0);
    return true;
}

bool CScoreStore::Remove(std::int64_t id)
{
    CLease db(*this);
    // RETURNING tells whether there was such an entry. Lower entries move up by themselves, since
    // ranks are counted on reading, and the same game could then be added again.
    return !(*db).Query("DELETE FROM entries WHERE id = $1 RETURNING id", {id}).empty();
}
