#pragma once

#include <QObject>
#include <QVariant>

#include <coroutine>
#include <map>

/// Answers that a view gives later (a page that leaves, a dialog or a sheet that closes), each awaited
/// by the request id it was opened with. The waiter is resumed from the event loop, never from inside
/// the view's own signal handler.
class PendingReplies : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// Starts a request and returns its id; the request is pending until `finish`.
    [[nodiscard]] int open();
    /// Records the answer of a pending request. Unknown or already answered ids are ignored.
    void finish(int id, const QVariant &value);
    [[nodiscard]] bool isPending(int id) const;
    [[nodiscard]] QList<int> pendingIds() const;

    /// Awaits the answer of request `id` (an invalid QVariant for an unknown id). Await each id once.
    class Awaiter
    {
    public:
        Awaiter(PendingReplies *owner, int id) : m_owner(owner), m_id(id) {}
        [[nodiscard]] bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiter);
        QVariant await_resume();

    private:
        PendingReplies *m_owner;
        int m_id;
    };
    [[nodiscard]] Awaiter wait(int id) { return {this, id}; }

private:
    struct Entry
    {
        bool done = false;
        QVariant value;
        std::coroutine_handle<> waiter;
    };

    std::map<int, Entry> m_entries;
    int m_nextId = 1;
};
