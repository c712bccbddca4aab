/*
 * Keeps a failure count and the time of the last failure for a key, and works out from these two
 * whether the key must wait. The public methods take the mutex themselves; is_stale and make_room
 * take no lock and rely on the caller holding it. An expired entry may stay in the map until a
 * later failure resets it or make_room sweeps it.
 */
#include "auth/login_throttle.h"

#include <algorithm>

namespace zefa {

bool LoginThrottle::is_stale(const Entry &entry, TimePoint now) const
{
    if (entry.failures >= m_policy.max_failures)
        return now >= entry.last_failure + m_policy.lockout;
    return now - entry.last_failure > m_policy.window;
}

std::optional<std::chrono::seconds> LoginThrottle::blocked_for(const std::string &key, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end() || it->second.failures < m_policy.max_failures || is_stale(it->second, now))
        return std::nullopt;
    // Rounded up, so a remaining 0.2 s is reported as 1 s and not as a wait of zero.
    return std::chrono::ceil<std::chrono::seconds>(it->second.last_failure + m_policy.lockout - now);
}

void LoginThrottle::record_failure(const std::string &key, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    if (!m_entries.contains(key) && m_entries.size() >= kMaxTrackedKeys)
        make_room(now);
    Entry &entry = m_entries[key];
    // Without this reset, one new failure after a finished lockout would lock the key again
    // through its old count.
    if (entry.failures > 0 && is_stale(entry, now))
        entry.failures = 0;
    ++entry.failures;
    entry.last_failure = now;
}

void LoginThrottle::forgive(const std::string &key)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    // The time of the last failure stays as it is; only the count goes back.
    if (--it->second.failures <= 0)
        m_entries.erase(it);
}

void LoginThrottle::record_success(const std::string &key)
{
    const std::lock_guard lock(m_mutex);
    m_entries.erase(key);
}

void LoginThrottle::make_room(TimePoint now)
{
    std::erase_if(m_entries, [&](const auto &item) { return is_stale(item.second, now); });
    if (m_entries.size() < kMaxTrackedKeys)
        return;
    // Still full of live keys: the one idle longest goes, so the table stays bounded.
    const auto oldest =
        std::min_element(m_entries.begin(), m_entries.end(), [](const auto &a, const auto &b) {
            return a.second.last_failure < b.second.last_failure;
        });
    m_entries.erase(oldest);
}

} // namespace zefa
