#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <memory>

/// `co_await NextEmission(sender, &Sender::signal)` resumes once, from the event loop, after the next
/// emission of the signal (at once when the sender is already gone).
///
/// The coroutine library's own signal awaiter is unsafe for signals that may fire twice before the
/// first queued call is delivered: every emission posts a call to the awaiter's slot, and the calls
/// after the first run against an awaiter whose coroutine frame may already be freed. Here the slot
/// holds its state by value and acts on the first call only.
template<typename Sender, typename Signal>
class NextEmission
{
public:
    NextEmission(Sender *sender, Signal signal)
        : m_sender(sender)
        , m_signal(signal)
    {
    }

    [[nodiscard]] bool await_ready() const noexcept { return m_sender.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto state = std::make_shared<State>();
        state->waiting = waiting;
        state->connection = QObject::connect(
            m_sender.data(), m_signal, m_sender.data(),
            [state] {
                if (state->resumed) {
                    return;
                }
                state->resumed = true;
                QObject::disconnect(state->connection);
                state->waiting.resume();
            },
            Qt::QueuedConnection);
    }

    void await_resume() const noexcept {}

private:
    struct State
    {
        std::coroutine_handle<> waiting;
        QMetaObject::Connection connection;
        bool resumed = false;
    };

    QPointer<Sender> m_sender;
    Signal m_signal;
};
