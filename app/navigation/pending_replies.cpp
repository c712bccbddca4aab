/*
 * Keeps one map entry per request, from open() until its waiter has taken the answer. finish() may
 * come before or after the wait begins: an early answer stays in the entry and await_ready() skips
 * the suspension, while a late one wakes the coroutine stored by await_suspend().
 */
#include "pending_replies.h"

int PendingReplies::open()
{
    const int id = m_nextId++;
    m_entries.emplace(id, Entry{});
    return id;
}

void PendingReplies::finish(int id, const QVariant &value)
{
    const auto it = m_entries.find(id);
    if (it == m_entries.end() || it->second.done) {
        return;
    }
    it->second.done = true;
    it->second.value = value;
    // Taking the handle out of the entry means it is resumed once. The queued call lets finish()
    // return first; await_resume() then moves the value out and erases the entry.
    if (const std::coroutine_handle<> waiter = std::exchange(it->second.waiter, {})) {
        QMetaObject::invokeMethod(
            this, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
}

bool PendingReplies::isPending(int id) const
{
    const auto it = m_entries.find(id);
    return it != m_entries.end() && !it->second.done;
}

QList<int> PendingReplies::pendingIds() const
{
    QList<int> ids;
    for (const auto &[id, entry] : m_entries) {
        if (!entry.done) {
            ids.append(id);
        }
    }
    return ids;
}

bool PendingReplies::Awaiter::await_ready() const noexcept
{
    const auto it = m_owner->m_entries.find(m_id);
    return it == m_owner->m_entries.end() || it->second.done;
}

void PendingReplies::Awaiter::await_suspend(std::coroutine_handle<> waiter)
{
    m_owner->m_entries.at(m_id).waiter = waiter;
}

QVariant PendingReplies::Awaiter::await_resume()
{
    const auto it = m_owner->m_entries.find(m_id);
    if (it == m_owner->m_entries.end()) {
        return {};
    }
    QVariant value = std::move(it->second.value);
    m_owner->m_entries.erase(it);
    return value;
}
