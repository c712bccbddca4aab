#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "store/db.h"
#include "store/list_cache.h"

namespace zefa {

/// Keeps this process's kept list answers true to a PostgreSQL database that other processes
/// write too. Every write to a table behind a list moves that kind's counter in the table
/// `list_versions`, inside the write's own transaction (triggers: a write by any process, or by
/// hand, counts). Before a kept answer goes out, check() reads the counters with a query sent
/// after it was called, and the kept answers of every kind whose counter moved since the last
/// read are dropped first: so a read that starts after a write has answered, in whichever
/// process, never gets an answer kept before that write. Checks that come while a query runs
/// share the next one, so a busy server asks once per round trip, not once per read.
///
/// While the counters cannot be read (no connection), nothing is kept at all.
class ListVersions
{
public:
    /// Called once, from the checking thread (or the destructor's): true when the counters were
    /// read and the kept answers are true to them; false when the database could not be asked.
    using Waiter = std::function<void(bool fresh)>;

    ListVersions(db::Location location, ListCache &lists);
    /// Answers the checks still waiting with false.
    ~ListVersions();
    ListVersions(const ListVersions &) = delete;
    ListVersions &operator=(const ListVersions &) = delete;

    void check(Waiter waiter);

private:
    using Counters = std::array<std::int64_t, kListKindCount>;

    void run();
    static void prepare(db::Database &db);
    /// The counters, read on `db` within the time limit; none when the connection failed.
    static std::optional<Counters> read_counters(db::Database &db);
    /// Drops the kinds whose counters moved and keeps answers again.
    void apply(const Counters &counters);
    /// Without counters nothing may be kept, and the next ones read are compared with none.
    void lose();
    static void answer(std::vector<Waiter> &waiters, bool fresh);

    const db::Location m_location;
    ListCache &m_lists;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Waiter> m_waiting; ///< guarded by m_mutex
    bool m_stopping = false;       ///< guarded by m_mutex
    // The checking thread's own.
    std::optional<Counters> m_known;
    /// Holds every kind as being written while no counters are known.
    std::optional<ListCache::Writing> m_blind;
    std::thread m_thread;
};

} // namespace zefa
