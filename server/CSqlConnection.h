#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// One value bound to a statement's parameter $1, $2, ... (never spliced into SQL).
struct SSqlValue
{
    enum EKind
    {
        EKIND_INTEGER,
        EKIND_TEXT,
        EKIND_BLOB
    };
    SSqlValue(std::int64_t value) : mKind(EKIND_INTEGER), mInteger(value) {}
    SSqlValue(std::string text, EKind kind = EKIND_TEXT) : mKind(kind), mText(std::move(text)) {}
    EKind mKind;
    std::int64_t mInteger = 0;
    std::string mText;
};

// A result row: each column as text (integers in decimal, blobs as their bytes, NULL empty).
using TSqlRow = std::vector<std::string>;

// A database's failure, with the database's own message.
class CSqlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum ESqlDialect
{
    ESQLDIALECT_SQLITE,
    ESQLDIALECT_POSTGRES
};

// One connection to the score database: the one small interface the two
// databases stand behind. Every call throws CSqlError when the database fails.
class CSqlConnection
{
public:
    virtual ~CSqlConnection() = default;
    virtual ESqlDialect Dialect() const = 0;
    // Runs statements without parameters (the schema).
    virtual void Script(const std::string& sql) = 0;
    // Runs one statement with bound parameters and returns its rows.
    virtual std::vector<TSqlRow> Query(const std::string& sql, const std::vector<SSqlValue>& params) = 0;
    // A transaction that writes: SQLite takes its write lock at once.
    virtual void Begin() = 0;
    void Commit() { Script("COMMIT"); }
    void Rollback() { Script("ROLLBACK"); }
};

// Opens SQLite in WAL mode at path (made if missing).
std::unique_ptr<CSqlConnection> OpenSqlite(const std::string& path);
// Opens PostgreSQL by a libpq connection string ("postgresql://..." or "host=... dbname=...").
std::unique_ptr<CSqlConnection> OpenPostgres(const std::string& connection);
