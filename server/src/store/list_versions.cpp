/*
 * Tells readers whether the kept lists can be relied on, by comparing one database counter per
 * list kind with the values seen last. check() queues a waiter; the thread in run() takes the
 * whole queue as a batch, reads the counters once for all of it, then either drops the kinds that
 * moved (apply()) or stops all keeping (lose()), and calls the waiters with the result. The queue
 * and the stop flag are shared under m_mutex; the connection stays with the thread.
 */
#include "store/list_versions.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <iostream>

#include "store/pg_db.h"

namespace zefa {

namespace {

using SteadyClock = std::chrono::steady_clock;

/// A database that does not answer this simple query in time is treated as lost: the reads
/// waiting for it then go to the database themselves.
constexpr auto kAnswerWithin = std::chrono::seconds(3);
constexpr auto kRetryEvery = std::chrono::seconds(1);

// In ListKind's order; prepared once per connection, as it runs for every batch of reads.
constexpr const char *kReadCounters = "SELECT eventos, orquideas, fotos, posts, admins FROM list_versions";
constexpr const char *kReadCountersName = "zefa_read_list_versions";

struct ResultFree
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

/// Waits until libpq has the whole answer of the query sent; false on failure or time-out.
bool await_answer(pg_conn *conn, SteadyClock::time_point deadline)
{
    while (PQisBusy(conn)) {
        // Recomputed on each pass, so an interrupted poll or a partial answer does not extend the
        // deadline. Less than 1 ms left truncates to 0 and counts as timed out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left.count() <= 0)
            return false;
        pollfd watch{PQsocket(conn), POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return false;
        // Takes in what arrived; without it PQisBusy() would stay true and poll() would return at
        // once, over and over.
        if (ready > 0 && !PQconsumeInput(conn))
            return false;
    }
    return true;
}

} // namespace

ListVersions::ListVersions(db::Location location, ListCache &lists)
    : m_location(std::move(location)), m_lists(lists)
{
    // Held before the thread starts: nothing is kept until a first read of the counters succeeds.
    m_blind.emplace(m_lists, ListSet::all());
    m_thread = std::thread([this] { run(); });
}

ListVersions::~ListVersions()
{
    {
        // Set under the mutex, or the thread could test its condition, miss the notify and sleep
        // on, blocking join().
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // Checks queued after the thread's last batch still get their one call, with false.
    std::vector<Waiter> left;
    {
        const std::lock_guard lock(m_mutex);
        left.swap(m_waiting);
    }
    answer(left, false);
}

void ListVersions::check(Waiter waiter)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_waiting.push_back(std::move(waiter));
            // A moved-from std::function may still test as callable; the explicit null marks the
            // waiter as queued for the test below.
            waiter = nullptr;
        }
    }
    if (waiter)
        waiter(false);
    else
        m_wake.notify_one();
}

void ListVersions::run()
{
    std::unique_ptr<db::Database> db;
    auto next_attempt = SteadyClock::time_point{};
    bool reported = false;
    for (;;) {
        std::vector<Waiter> batch;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                return;
            // Every check in this batch came before the query below is sent.
            batch.swap(m_waiting);
        }
        // Until next_attempt a batch goes straight to lose() and is answered false, so readers do
        // not wait on repeated connection attempts.
        if (!db && SteadyClock::now() >= next_attempt) {
            try {
                db = db::connect(m_location);
                prepare(*db);
            } catch (const std::exception &error) {
                if (!reported)
                    std::cerr << "zefa-server: list versions: " << error.what() << " (retrying)\n";
                reported = true;
                next_attempt = SteadyClock::now() + kRetryEvery;
            }
        }
        std::optional<Counters> counters;
        if (db) {
            counters = read_counters(*db);
            if (!counters) {
                // After a time-out the late answer could still arrive and be taken for the next
                // query's, so the connection is not reused.
                db.reset();
                next_attempt = SteadyClock::now() + kRetryEvery;
                if (!reported)
                    std::cerr << "zefa-server: list versions lost; no list answer kept until read again\n";
                reported = true;
            }
        }
        if (counters) {
            reported = false;
            apply(*counters);
        } else {
            lose();
        }
        // Comes after apply() or lose(): a waiter told true may read the cache at once and must
        // not find an outdated list there.
        answer(batch, counters.has_value());
    }
}

std::optional<ListVersions::Counters> ListVersions::read_counters(db::Database &db)
{
    pg_conn *conn = dynamic_cast<db::PgDatabase &>(db).handle();
    // Sent without blocking, so that await_answer() can enforce the deadline. The last 0 asks for
    // text results, which from_chars() parses below.
    if (!PQsendQueryPrepared(conn, kReadCountersName, 0, nullptr, nullptr, nullptr, 0))
        return std::nullopt;
    const auto deadline = SteadyClock::now() + kAnswerWithin;
    std::optional<Counters> counters;
    bool failed = false;
    // Every result up to the end, so that the connection is ready for the next query.
    for (;;) {
        if (!await_answer(conn, deadline))
            return std::nullopt;
        const Result result(PQgetResult(conn));
        if (!result)
            break;
        if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1 ||
            PQnfields(result.get()) != static_cast<int>(kListKindCount)) {
            failed = true;
            continue;
        }
        Counters read{};
        for (std::size_t kind = 0; kind < kListKindCount; ++kind) {
            const int column = static_cast<int>(kind);
            const char *text = PQgetvalue(result.get(), 0, column);
            const char *end = text + PQgetlength(result.get(), 0, column);
            // Text such as "12x" stops the parse short of end and fails the whole read.
            if (std::from_chars(text, end, read[kind]).ptr != end)
                failed = true;
        }
        counters = read;
    }
    if (failed || PQstatus(conn) != CONNECTION_OK)
        return std::nullopt;
    return counters;
}

void ListVersions::prepare(db::Database &db)
{
    auto &pg = dynamic_cast<db::PgDatabase &>(db);
    const Result result(PQprepare(pg.handle(), kReadCountersName, kReadCounters, 0, nullptr));
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw pg.error("list versions", result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr);
}

void ListVersions::apply(const Counters &counters)
{
    // Known 3,5,1,0,2 against read 3,6,1,0,3 sets bits 1 and 4, so moved is 18: Orquideas and
    // Admins. With nothing known all five bits are set. Any difference counts, a lower value too.
    unsigned moved = 0;
    for (std::size_t kind = 0; kind < kListKindCount; ++kind) {
        if (!m_known || (*m_known)[kind] != counters[kind])
            moved |= 1U << kind;
    }
    m_known = counters;
    // Fills begun before this point may have read older rows: the drop keeps them from being kept.
    if (moved != 0)
        m_lists.drop(ListSet::from_bits(moved));
    // Lifted last, once outdated kinds are dropped; from here answers may be kept again.
    m_blind.reset();
}

void ListVersions::lose()
{
    // Changes during the outage go unseen, so the next successful read must treat every kind as
    // moved.
    m_known.reset();
    if (!m_blind)
        m_blind.emplace(m_lists, ListSet::all());
}

// Called with m_mutex free, so a waiter may call check() again.
void ListVersions::answer(std::vector<Waiter> &waiters, bool fresh)
{
    for (const Waiter &waiter : waiters)
        waiter(fresh);
    waiters.clear();
}

} // namespace zefa
