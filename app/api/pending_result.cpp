/*
 * Keeps the outcome of one asynchronous load and tells loads apart by a counter. The inline
 * follow() gets a number from start() and hands it to track(), which awaits the task, turns an
 * exception into an error text and passes the outcome to settle(). Both start() and clear()
 * advance the counter, which is how they disown a load that is still running.
 */
#include "pending_result.h"

#include "next_emission.h"

quint64 PendingResult::start()
{
    ++m_generation;
    m_busy = true;
    Q_EMIT changed();
    return m_generation;
}

void PendingResult::clear()
{
    ++m_generation;
    m_busy = false;
    m_hasResult = false;
    m_failed = false;
    m_value = QJsonValue();
    m_error = QString();
    Q_EMIT changed();
}

void PendingResult::settle(quint64 generation, const QJsonValue &value, bool failed, const QString &error)
{
    // With two loads started as 1 and 2, the outcome of 1 stops here even if it comes last, and
    // the busy flag stays set for 2.
    if (generation != m_generation) {
        return;
    }
    m_busy = false;
    m_hasResult = true;
    m_failed = failed;
    m_value = value;
    m_error = error;
    Q_EMIT changed();
}

QCoro::Task<> PendingResult::track(QPointer<PendingResult> self, quint64 generation,
                                   QCoro::Task<QJsonValue> task)
{
    QJsonValue value;
    QString error;
    bool failed = true;
    try {
        value = co_await std::move(task);
        failed = false;
    } catch (const FriendlyException &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QString::fromLatin1("Ocurrio un error inesperado.");
    }
    // The owner may have been destroyed while the task was awaited; the guarded pointer is then
    // null.
    if (self) {
        self->settle(generation, value, failed, error);
    }
}

QCoro::Task<> PendingResult::settled()
{
    const QPointer<PendingResult> self(this);
    // start() emits the signal too, so one emission does not prove that the load ended; the flag
    // is checked again after each.
    while (self && self->m_busy) {
        co_await NextEmission(self.data(), &PendingResult::changed);
    }
    if (self && self->failed()) {
        throw FriendlyException(self->m_error);
    }
}
