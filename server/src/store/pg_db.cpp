/*
 * Runs the store's SQL on PostgreSQL through libpq. Preparing a statement only rewrites its
 * parameters and keeps the text; the first step sends it with the bound values, libpq holds the
 * whole result in memory, and later steps walk its rows. Values travel as text both ways, so the
 * getters parse them back. A statement refers to its connection for the handle, the change count
 * and the error text, so it must not outlive it.
 */
#include "store/pg_db.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>
#include <optional>
#include <vector>

namespace zefa::db {

namespace {

// Type identifiers of PostgreSQL's built-in types (pg_type.oid), fixed since long ago.
constexpr Oid kBoolOid = 16;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;

struct ResultFree
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// A null result counts as failed, since PQresultStatus reports it as a fatal error; so does an
// empty query, which has a status of its own.
bool succeeded(const PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Takes the place of libpq's default processor, which prints every notice to stderr.
void ignore_notice(void * /*arg*/, const char * /*message*/) {}

class PgStatement final : public StatementImpl
{
public:
    PgStatement(PgDatabase &db, std::string_view sql) : m_db(db), m_sql(numbered_parameters(sql)) {}

    void bind_int(int index, std::int64_t value) override { set(index, std::to_string(value)); }
    void bind_double(int index, double value) override
    {
        // The shortest form that reads back as the same double has at most 24 characters, so 32
        // hold it and the error code needs no look.
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        set(index, std::string(text, end));
    }
    void bind_text(int index, std::string_view value) override { set(index, std::string(value)); }
    void bind_null(int index) override { set(index, std::nullopt); }

    bool step() override
    {
        // The query is sent by the first step after creation or reset(). With two rows m_row goes
        // from -1 to 0 and 1 (true), then 2 (false); a write without RETURNING has no rows, so its
        // first step runs it and gives false.
        if (!m_result)
            execute();
        return ++m_row < PQntuples(m_result.get());
    }
    void reset() override
    {
        // Dropping the result makes the next step() send the query again. The bindings go as well,
        // so every value must be bound anew.
        m_result.reset();
        m_row = -1;
        m_params.clear();
    }

    [[nodiscard]] int column_count() const override { return m_result ? PQnfields(m_result.get()) : 0; }
    [[nodiscard]] std::string column_name(int column) const override
    {
        return PQfname(m_result.get(), column);
    }
    [[nodiscard]] ValueKind kind_at(int column) const override
    {
        if (PQgetisnull(m_result.get(), m_row, column))
            return ValueKind::Null;
        switch (PQftype(m_result.get(), column)) {
        case kBoolOid:
        case kInt2Oid:
        case kInt4Oid:
        case kInt8Oid:
            return ValueKind::Integer;
        case kFloat4Oid:
        case kFloat8Oid:
        // PostgreSQL's sum() of bigint and avg() of integers are numeric, so they are reported as
        // Float, not Integer.
        case kNumericOid:
            return ValueKind::Float;
        default:
            return ValueKind::Text;
        }
    }
    [[nodiscard]] std::int64_t int_at(int column) const override
    {
        const std::string_view text = text_view_at(column);
        // A boolean arrives as the letter t or f, which the number parsing below would read as 0
        // either way.
        if (PQftype(m_result.get(), column) == kBoolOid)
            return text == "t" ? 1 : 0;
        std::int64_t value = 0;
        // A null or text without a leading number leaves 0; parsing stops at the first character
        // that does not fit, so 12.5 gives 12.
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    [[nodiscard]] double double_at(int column) const override
    {
        const std::string_view text = text_view_at(column);
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    [[nodiscard]] std::string_view text_view_at(int column) const override
    {
        // The view points into m_result: it ends with the next reset() or with the statement.
        if (m_row < 0 || PQgetisnull(m_result.get(), m_row, column))
            return {};
        return {PQgetvalue(m_result.get(), m_row, column),
                static_cast<std::size_t>(PQgetlength(m_result.get(), m_row, column))};
    }

private:
    void set(int index, std::optional<std::string> value)
    {
        // Parameters count from 1. Binding number 3 first makes a list of three in which 1 and 2
        // are sent as NULL until they are bound.
        const auto position = static_cast<std::size_t>(index - 1);
        if (m_params.size() <= position)
            m_params.resize(position + 1);
        m_params[position] = std::move(value);
    }

    void execute()
    {
        // Borrowed pointers into m_params, which stays unchanged until PQexecParams returns; a
        // null pointer is sent as SQL NULL. No parameter types are given, so the server infers
        // them from the query, and the final 0 asks for results as text.
        std::vector<const char *> values;
        values.reserve(m_params.size());
        for (const auto &param : m_params)
            values.push_back(param ? param->c_str() : nullptr);
        m_result.reset(PQexecParams(m_db.handle(), m_sql.c_str(), static_cast<int>(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0));
        if (!m_result || !succeeded(m_result.get())) {
            // The state points into m_result, so the error is built before the result is cleared.
            // With the result gone, a further step() would send the query again.
            const char *state = m_result ? PQresultErrorField(m_result.get(), PG_DIAG_SQLSTATE) : nullptr;
            const Error error = m_db.error("query", state);
            m_result.reset();
            throw error;
        }
        m_row = -1;
        // libpq gives the count as text, empty for commands that have none, such as CREATE TABLE.
        const char *tuples = PQcmdTuples(m_result.get());
        m_db.set_changes(tuples && *tuples ? std::atoi(tuples) : 0);
    }

    PgDatabase &m_db;
    const std::string m_sql;
    std::vector<std::optional<std::string>> m_params;
    Result m_result;
    int m_row = -1;
};

Error::Fault fault_of(std::string_view state)
{
    // Lock and serialisation conflicts, cancelled statements, a server shutting down or gone.
    if (state == "40001" || state == "40P01" || state == "55P03" || state == "57014" || state.starts_with("57P") ||
        state.starts_with("08"))
        return Error::Fault::Busy;
    if (state == "53100")
        return Error::Fault::NoSpace;
    // An empty state, passed when the server gave none, ends here too.
    return Error::Fault::Other;
}

} // namespace

// Only a question mark followed by a digit outside quotes changes: a = ?1 AND b = '?2' becomes a =
// $1 AND b = '?2'. The digits themselves are copied by the next rounds.
std::string numbered_parameters(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size());
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            // A doubled quote inside a literal closes it and opens it again at once, so 'it''s' is
            // still passed over as quoted text.
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
            out.push_back('$');
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// Takes over the handle, which the destructor closes.
PgDatabase::PgDatabase(pg_conn *handle) : m_handle(handle) {}

PgDatabase::~PgDatabase()
{
    PQfinish(m_handle);
}

// Reads the connection's latest message, so it must be called before another command runs on it. A
// lost connection is Busy whatever the state says, because such a failure often comes without one.
Error PgDatabase::error(std::string_view context, const char *sqlstate) const
{
    std::string message = PQerrorMessage(m_handle);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    const Error::Fault fault =
        PQstatus(m_handle) != CONNECTION_OK ? Error::Fault::Busy : fault_of(sqlstate ? sqlstate : "");
    return Error(std::string(context) + ": " + message, fault);
}

void PgDatabase::exec(std::string_view sql)
{
    // Unlike PQexecParams, PQexec accepts several commands in one string; it stops at the first
    // that fails and returns the last result, so the change count is that of the last command.
    const Result result(PQexec(m_handle, std::string(sql).c_str()));
    if (!result || !succeeded(result.get()))
        throw error("exec", result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr);
    const char *tuples = PQcmdTuples(result.get());
    m_changes = tuples && *tuples ? std::atoi(tuples) : 0;
}

Statement PgDatabase::prepare(std::string_view sql)
{
    return Statement(std::make_unique<PgStatement>(*this, sql));
}

// The lock belongs to the transaction, so commit or rollback releases it.
void PgDatabase::begin_write()
{
    // Writers of every process sharing the database take turns, as SQLite's writers do.
    exec("BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(kWriteLockKey) + ")");
}

// Asks only what libpq already knows, without a round trip: a dropped connection shows after a
// command has failed on it. An open or failed transaction also makes the connection unusable.
bool PgDatabase::usable() const
{
    return PQstatus(m_handle) == CONNECTION_OK && PQtransactionStatus(m_handle) == PQTRANS_IDLE;
}

std::unique_ptr<Database> open_postgres(const std::string &url)
{
    pg_conn *handle = PQconnectdb(url.c_str());
    if (!handle)
        throw Error("cannot connect to PostgreSQL: out of memory", Error::Fault::Busy);
    if (PQstatus(handle) != CONNECTION_OK) {
        // Copied before PQfinish frees the connection that holds it.
        std::string message = PQerrorMessage(handle);
        PQfinish(handle);
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        throw Error("cannot connect to PostgreSQL: " + message, Error::Fault::Busy);
    }
    PQsetNoticeProcessor(handle, ignore_notice, nullptr);
    // From here on the object owns the handle, so a throw below closes the connection.
    auto db = std::make_unique<PgDatabase>(handle);
    if (PQsetClientEncoding(handle, "UTF8") != 0)
        throw db->error("client encoding", nullptr);
    db->exec("SET TIME ZONE 'UTC'; SET lock_timeout = '10s'");
    return db;
}

} // namespace zefa::db
