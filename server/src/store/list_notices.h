#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "store/db.h"
#include "store/list_cache.h"

namespace zefa {

/// Keeps this process's list answers true to a PostgreSQL database that other processes write
/// too. The tables behind each list notify channel "zefa_lists" when a write commits (triggers,
/// so a write by any process, or by hand, is heard); one thread listens and drops the kinds
/// named. While it has no connection it has heard nothing, so the cache keeps nothing: every
/// kept answer is dropped when the connection is lost and none is kept until it listens again.
class ListNotices
{
public:
    ListNotices(db::Location location, ListCache &lists);
    ~ListNotices();
    ListNotices(const ListNotices &) = delete;
    ListNotices &operator=(const ListNotices &) = delete;

    /// Called after a write on `db`: returns once this process has heard the write's notices
    /// back (the database has handed them to every listening process), or after a second.
    void settle(db::Database &db);

    [[nodiscard]] bool listening() const { return m_listening.load(); }

    /// "zefa_lists" payloads are the kinds' bits in decimal; the triggers send fixed ones.
    static constexpr const char *kChannel = "zefa_lists";

private:
    void run();
    /// Listens until the connection is lost or the object goes.
    void listen_on(db::Database &db);
    void heard(const char *payload);

    const db::Location m_location;
    ListCache &m_lists;
    const std::string m_origin;
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_listening{false};
    std::atomic<std::uint64_t> m_next_echo{0};
    std::mutex m_mutex;
    std::condition_variable m_echoed;
    std::set<std::uint64_t> m_heard_echoes;
    /// Holds every kind as being written while nothing is heard.
    std::optional<ListCache::Writing> m_deaf;
    std::thread m_thread;
};

} // namespace zefa
