#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zefa {

/// Counts password attempts per key (a client address or an account, per kind of check) and
/// refuses further attempts for a while once too many failed. An attempt is counted before its
/// password is checked, so parallel guesses cannot all slip through; a success takes its own
/// count back (forgive) or clears the key.
class LoginThrottle
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    struct Policy
    {
        int max_failures = 5;
        /// Failures further apart than this never add up.
        std::chrono::seconds window{15 * 60};
        /// How long a key stays locked after its last counted failure.
        std::chrono::seconds lockout{15 * 60};
    };

    LoginThrottle() = default;
    explicit LoginThrottle(Policy policy) : m_policy(policy) {}

    /// How long the key must still wait; nullopt when it may try now.
    [[nodiscard]] std::optional<std::chrono::seconds> blocked_for(const std::string &key, TimePoint now);
    /// Counts one attempt as failed until forgiven.
    void record_failure(const std::string &key, TimePoint now);
    /// Takes back one counted attempt (it succeeded).
    void forgive(const std::string &key);
    /// Forgets every failure of the key.
    void record_success(const std::string &key);

private:
    struct Entry
    {
        int failures = 0;
        TimePoint last_failure{};
    };
    [[nodiscard]] bool is_stale(const Entry &entry, TimePoint now) const;
    void make_room(TimePoint now);

    static constexpr std::size_t kMaxTrackedKeys = 10000;
    Policy m_policy;
    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
};

} // namespace zefa
