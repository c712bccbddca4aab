/*
 * Lets one request run per key and hands its answer to repeats. A Fresh claim inserts an
 * unfinished entry, which the caller must settle with complete() or abandon(); both wake the
 * claims waiting in claim(). One mutex guards m_entries, the state by key, and m_order, the log of
 * claims used for expiry and eviction. Log items can outlive their entry, so an item counts only
 * while its time equals the entry's created time.
 */
#include "store/idempotency_store.h"

namespace zefa {

bool IdempotencyStore::worth_keeping(int status)
{
    if (status >= 200 && status < 300)
        return true;
    // A 422 would come out the same again and is kept; a 429 or 503 may not, so the key is freed.
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 409 && status != 429;
}

IdempotencyStore::Claim IdempotencyStore::claim(const std::string &scoped_key, const std::string &fingerprint,
                                                TimePoint now)
{
    std::unique_lock lock(m_mutex);
    forget_expired(now);
    const auto settled = [&] {
        // Looked up afresh at each wake-up, since the entry may have been erased meanwhile. A
        // missing entry counts as settled, so a waiter can take over an abandoned key.
        const auto it = m_entries.find(scoped_key);
        return it == m_entries.end() || it->second.done;
    };
    // The wait releases the mutex, which lets complete() and abandon() in.
    if (!m_changed.wait_for(lock, m_policy.wait_for_first, settled))
        return Claim{Outcome::StillRunning, std::nullopt};
    // An entry still present after the wait is finished, so its answer can be copied out.
    if (const auto it = m_entries.find(scoped_key); it != m_entries.end()) {
        if (it->second.fingerprint != fingerprint)
            return Claim{Outcome::Mismatch, std::nullopt};
        return Claim{Outcome::Replay, it->second.answer};
    }
    if (m_entries.size() >= m_policy.max_keys && !make_room())
        return Claim{Outcome::Full, std::nullopt};
    // The same time goes into the entry and the log; that equality later ties the two together.
    m_entries.emplace(scoped_key, Entry{fingerprint, now, false, {}});
    m_order.emplace_back(now, scoped_key);
    return Claim{Outcome::Fresh, std::nullopt};
}

void IdempotencyStore::complete(const std::string &scoped_key, const Answer &answer, TimePoint /*now*/)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(scoped_key);
        if (it == m_entries.end())
            return;
        // Once the entry is erased, a waiting repeat finds no key and becomes the next Fresh
        // claim.
        if (!worth_keeping(answer.status) || answer.body.size() > m_policy.max_answer_bytes) {
            m_entries.erase(it);
        } else {
            it->second.done = true;
            it->second.answer = answer;
        }
    }
    // All keys share this condition variable, so waking just one thread might pick a waiter for
    // another key.
    m_changed.notify_all();
}

void IdempotencyStore::abandon(const std::string &scoped_key)
{
    {
        const std::lock_guard lock(m_mutex);
        m_entries.erase(scoped_key);
    }
    m_changed.notify_all();
}

void IdempotencyStore::forget_expired(TimePoint now)
{
    while (!m_order.empty() && now - m_order.front().first > m_policy.keep) {
        const auto it = m_entries.find(m_order.front().second);
        // A key claimed again later has a newer entry; only this claim's own entry goes.
        if (it != m_entries.end() && it->second.created == m_order.front().first && it->second.done)
            m_entries.erase(it);
        m_order.pop_front();
    }
    // Erased keys leave stale log items behind. With the default 20000 keys, the log is compacted
    // once it exceeds 40000 items.
    if (m_order.size() > 2 * m_policy.max_keys) {
        std::erase_if(m_order, [this](const auto &item) {
            const auto it = m_entries.find(item.second);
            return it == m_entries.end() || it->second.created != item.first;
        });
    }
}

bool IdempotencyStore::make_room()
{
    // The oldest finished answer goes first; keys of requests still running are never dropped.
    for (auto it = m_order.begin(); it != m_order.end(); ++it) {
        const auto entry = m_entries.find(it->second);
        if (entry == m_entries.end() || entry->second.created != it->first) {
            continue;
        }
        if (entry->second.done) {
            // Both erasures invalidate their iterators, so the loop must return here.
            m_entries.erase(entry);
            m_order.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace zefa
