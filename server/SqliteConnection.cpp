#include <sqlite3.h>

#include "server/CSqlConnection.h"

namespace
{
class CSqliteConnection : public CSqlConnection
{
public:
    explicit CSqliteConnection(const std::string& path)
    {
        // NOMUTEX drops SQLite's own lock around the connection, so two threads must not use one
        // object at the same time.
        if (sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
        {
            // A failed open usually still leaves a handle, which holds the message and has to be
            // closed here: the destructor does not run when a constructor throws.
            const std::string why = mDb != nullptr ? sqlite3_errmsg(mDb) : "out of memory";
            sqlite3_close(mDb);
            throw CSqlError("cannot open " + path + ": " + why);
        }
        sqlite3_busy_timeout(mDb, 10000);
        // WAL lets readers on while one writes; FULL syncs every commit, so an
        // answered submission survives the machine's crash, not only the server's.
        Script("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON");
    }
    ~CSqliteConnection() override { sqlite3_close(mDb); }

    ESqlDialect Dialect() const override { return ESQLDIALECT_SQLITE; }

    void Script(const std::string& sql) override
    {
        char* why = nullptr;
        if (sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, &why) != SQLITE_OK)
        {
            // Copied first, because sqlite3_free releases the buffer the message stands in.
            const std::string text = why != nullptr ? why : "failed";
            sqlite3_free(why);
            throw CSqlError("SQLite: " + text);
        }
    }

    // IMMEDIATE takes the write lock at once, so the wait for another writer happens here and not
    // midway, where a transaction that began by reading can fail to become a writer.
    void Begin() override { Script("BEGIN IMMEDIATE"); }

    std::vector<TSqlRow> Query(const std::string& sql, const std::vector<SSqlValue>& params) override
    {
        sqlite3_stmt* statement = nullptr;
        // Prepares the first statement of the text; anything after it is not run.
        if (sqlite3_prepare_v2(mDb, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
            throw CSqlError(std::string("SQLite: ") + sqlite3_errmsg(mDb));
        std::vector<TSqlRow> rows;
        int status = SQLITE_OK;
        // $n names the nth value, wherever and how often it stands.
        for (std::size_t i = 0; i < params.size() && status == SQLITE_OK; ++i)
        {
            const int index = sqlite3_bind_parameter_index(statement, ("$" + std::to_string(i + 1)).c_str());
            // The statement does not name this value: skipped, not an error.
            if (index == 0)
                continue;
            const SSqlValue& value = params[i];
            if (value.mKind == SSqlValue::EKIND_INTEGER)
                status = sqlite3_bind_int64(statement, index, value.mInteger);
            else if (value.mKind == SSqlValue::EKIND_TEXT)
                status = sqlite3_bind_text(statement, index, value.mText.data(), static_cast<int>(value.mText.size()),
                                           SQLITE_TRANSIENT);
            else
                status = sqlite3_bind_blob(statement, index, value.mText.data(), static_cast<int>(value.mText.size()),
                                           SQLITE_TRANSIENT);
        }
        // A failed bind skips this loop and is thrown below, after the statement is finalized.
        while (status == SQLITE_OK || status == SQLITE_ROW)
        {
            status = sqlite3_step(statement);
            if (status != SQLITE_ROW)
                break;
            TSqlRow row;
            const int columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c)
            {
                // The blob is asked for before its size, as SQLite advises. An integer comes as
                // its text, 42 as "42"; NULL and an empty blob both become an empty string.
                const void* data = sqlite3_column_blob(statement, c);
                const int size = sqlite3_column_bytes(statement, c);
                row.emplace_back(data != nullptr ? static_cast<const char*>(data) : "", data != nullptr ? size : 0);
            }
            rows.push_back(std::move(row));
        }
        // Taken before finalize, which may change the connection's message.
        const std::string why = sqlite3_errmsg(mDb);
        sqlite3_finalize(statement);
        if (status != SQLITE_DONE)
            throw CSqlError("SQLite: " + why);
        return rows;
    }

private:
    sqlite3* mDb = nullptr;
};
} // namespace

std::unique_ptr<CSqlConnection> OpenSqlite(const std::string& path)
{
    return std::make_unique<CSqliteConnection>(path);
}
