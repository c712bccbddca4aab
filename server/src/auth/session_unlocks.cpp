/*
 * Maps a session key to the moment its unlock ends; use pushes that moment forward, and an entry
 * whose end has been reached counts as locked.
 */
#include "auth/session_unlocks.h"

namespace zefa {

void SessionUnlocks::unlock(const std::string &session_key, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_until, [now](const auto &item) { return item.second <= now; });
    // A full map gives up its first entry in key order, which need not be the oldest one.
    if (m_until.size() >= kMaxSessions && !m_until.contains(session_key))
        m_until.erase(m_until.begin());
    m_until[session_key] = now + m_idle_lifetime;
}

bool SessionUnlocks::use(const std::string &session_key, TimePoint now)
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_until.find(session_key);
    if (it == m_until.end())
        return false;
    if (it->second <= now) {
        m_until.erase(it);
        return false;
    }
    it->second = now + m_idle_lifetime;
    return true;
}

void SessionUnlocks::forget(const std::string &session_key)
{
    const std::lock_guard lock(m_mutex);
    m_until.erase(session_key);
}

} // namespace zefa
