/*
 * Tracks failures per key under one mutex and locks a key out once the policy's limit is reached;
 * blocked_for only reads, while the record methods change the entries.
 */
#include "login_throttle.h"

namespace zefa {

std::optional<std::chrono::seconds> LoginThrottle::blocked_for(const std::string &key, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end() || it->second.locked_until <= now)
        return std::nullopt;
    // Rounded up, so 0.2 seconds left reads as 1 and not as 0.
    const auto left = std::chrono::ceil<std::chrono::seconds>(it->second.locked_until - now);
    return left;
}

void LoginThrottle::record_failure(const std::string &key, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    if (m_entries.size() >= kMaxTrackedKeys)
        forget_stale(now);
    Entry &entry = m_entries[key];
    if (entry.failures == 0 || now - entry.first_failure > m_policy.window) {
        entry.failures = 0;
        entry.first_failure = now;
    }
    ++entry.failures;
    // With the default policy the fifth failure inside 15 minutes locks the key. The count
    // restarts at zero, so the next failure opens a new window.
    if (entry.failures >= m_policy.max_failures) {
        entry.locked_until = now + m_policy.lockout;
        entry.failures = 0;
    }
}

void LoginThrottle::record_success(const std::string &key)
{
    const std::lock_guard lock(m_mutex);
    m_entries.erase(key);
}

void LoginThrottle::forget_stale(TimePoint now)
{
    std::erase_if(m_entries, [&](const auto &item) {
        const Entry &entry = item.second;
        return entry.locked_until <= now && now - entry.first_failure > m_policy.window;
    });
}

} // namespace zefa
