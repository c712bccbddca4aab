#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zefa {

/// Counts failed password attempts per key (the client's address, per kind of check) and
/// refuses further attempts for a while once too many failed within a window.
class LoginThrottle
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    struct Policy
    {
        int max_failures = 5;
        std::chrono::seconds window{15 * 60};
        std::chrono::seconds lockout{15 * 60};
    };

    LoginThrottle() = default;
    explicit LoginThrottle(Policy policy) : m_policy(policy) {}

    /// How long the key must still wait; nullopt when it may try now.
    [[nodiscard]] std::optional<std::chrono::seconds> blocked_for(const std::string &key, TimePoint now);
    void record_failure(const std::string &key, TimePoint now);
    void record_success(const std::string &key);

private:
    struct Entry
    {
        int failures = 0;
        TimePoint first_failure{};
        TimePoint locked_until{};
    };
    void forget_stale(TimePoint now);

    static constexpr std::size_t kMaxTrackedKeys = 10000;
    Policy m_policy;
    std::mutex m_mutex;
    std::map<std::string, Entry> m_entries;
};

} // namespace zefa
