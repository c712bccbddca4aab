#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace zefa {

/// Sessions that passed the master password check, by token digest. The mark lasts a while
/// after the last use of an account route and is kept in memory only: a restart asks again.
class SessionUnlocks
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    explicit SessionUnlocks(std::chrono::seconds idle_lifetime = std::chrono::minutes(15))
        : m_idle_lifetime(idle_lifetime)
    {}

    void unlock(const std::string &session_key, TimePoint now);
    /// True when the session is unlocked now; each use extends the mark.
    [[nodiscard]] bool use(const std::string &session_key, TimePoint now);
    /// Drops the session's mark (the session ended).
    void forget(const std::string &session_key);

private:
    static constexpr std::size_t kMaxSessions = 10000;
    const std::chrono::seconds m_idle_lifetime;
    std::mutex m_mutex;
    std::map<std::string, TimePoint> m_until;
};

} // namespace zefa
