/*
 * Implements CSqlConnection on libpq, with one blocking PGconn for each object, closed by its
 * destructor. Script and Query both pass their result to Check, which throws on failure and
 * otherwise returns with the result still to be freed by the caller. Nothing here locks, so a
 * connection must serve one thread at a time.
 */
#include <libpq-fe.h>

#include "server/CSqlConnection.h"

namespace
{
// The type of bytea columns (pg_type.oid), fixed since PostgreSQL began.
constexpr Oid sByteaOid = 17;

class CPostgresConnection : public CSqlConnection
{
public:
    explicit CPostgresConnection(const std::string& connection) : mConn(PQconnectdb(connection.c_str()))
    {
        // PQconnectdb returns null only when memory runs out; other failures show in the status.
        if (mConn == nullptr || PQstatus(mConn) != CONNECTION_OK)
        {
            // The message is copied first because PQfinish frees it. The destructor does not run
            // when a constructor throws, so the connection is closed here.
            const std::string why = mConn != nullptr ? PQerrorMessage(mConn) : "out of memory";
            PQfinish(mConn);
            throw CSqlError("cannot connect to PostgreSQL: " + why);
        }
        Script("SET client_min_messages TO warning");
    }
    ~CPostgresConnection() override { PQfinish(mConn); }

    ESqlDialect Dialect() const override { return ESQLDIALECT_POSTGRES; }

    void Script(const std::string& sql) override
    {
        PGresult* result = PQexec(mConn, sql.c_str());
        Check(result);
        PQclear(result);
    }

    // Takes no lock up front; PostgreSQL takes locks as the statements run.
    void Begin() override { Script("BEGIN"); }

    std::vector<TSqlRow> Query(const std::string& sql, const std::vector<SSqlValue>& params) override
    {
        // texts owns the parameter bytes that values points into, so it must live until
        // PQexecParams returns. It has its full size from the start, so no string moves.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size());
        std::vector<int> formats(params.size());
        for (std::size_t i = 0; i < params.size(); ++i)
        {
            const SSqlValue& value = params[i];
            texts[i] = value.mKind == SSqlValue::EKIND_INTEGER ? std::to_string(value.mInteger) : value.mText;
            values[i] = texts[i].data();
            // libpq uses the length for binary parameters only; text ones are read up to their
            // terminating zero.
            lengths[i] = static_cast<int>(texts[i].size());
            formats[i] = value.mKind == SSqlValue::EKIND_BLOB ? 1 : 0; // blobs go as bytes, the rest as text
        }
        // The null type list lets the server infer the parameter types, and the final 0 asks for
        // the results as text.
        PGresult* result = PQexecParams(mConn, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                        lengths.data(), formats.data(), 0);
        Check(result);
        std::vector<TSqlRow> rows;
        const int columns = PQnfields(result);
        for (int r = 0; r < PQntuples(result); ++r)
        {
            TSqlRow row;
            for (int c = 0; c < columns; ++c)
            {
                const char* text = PQgetvalue(result, r, c);
                // In text results bytea comes escaped, so "\x4142" must be turned back into the
                // two bytes "AB". A NULL takes the other branch, where its length of 0 gives an
                // empty string.
                if (PQftype(result, c) == sByteaOid && !PQgetisnull(result, r, c))
                {
                    std::size_t size = 0;
                    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
                    if (bytes == nullptr)
                    {
                        PQclear(result);
                        throw CSqlError("PostgreSQL: out of memory");
                    }
                    row.emplace_back(reinterpret_cast<const char*>(bytes), size);
                    // libpq allocated these bytes, so its own function has to free them.
                    PQfreemem(bytes);
                }
                else
                    row.emplace_back(text, static_cast<std::size_t>(PQgetlength(result, r, c)));
            }
            rows.push_back(std::move(row));
        }
        PQclear(result);
        return rows;
    }

private:
    // Takes over the result on failure: it is freed before the throw, so callers must not clear it
    // again. A null result counts as a fatal error, and its message comes from the connection.
    void Check(PGresult* result)
    {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            return;
        // Copied before PQclear and PQreset, which may discard the message.
        const std::string why = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(mConn);
        PQclear(result);
        // A lost connection is made again for the next call; this one fails.
        if (PQstatus(mConn) == CONNECTION_BAD)
            PQreset(mConn);
        throw CSqlError("PostgreSQL: " + why);
    }

    PGconn* mConn;
};
} // namespace

std::unique_ptr<CSqlConnection> OpenPostgres(const std::string& connection)
{
    return std::make_unique<CPostgresConnection>(connection);
}
