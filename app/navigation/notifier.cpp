/*
 * Shows one message at a time and takes it down when its timer runs out, its owner is destroyed or
 * dismiss is called. The show calls meet in present, which overwrites the current message and
 * restarts the timer. The view reads the message state through properties that share one changed
 * signal.
 */
#include "notifier.h"

#include <QCoreApplication>
#include <QJSEngine>

Notifier::Notifier(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Notifier::dismiss);
}

Notifier *Notifier::instance()
{
    static QPointer<Notifier> s_instance;
    if (!s_instance) {
        s_instance = new Notifier(QCoreApplication::instance());
    }
    return s_instance;
}

Notifier *Notifier::create(QQmlEngine * /*qmlEngine*/, QJSEngine * /*jsEngine*/)
{
    Notifier *notifier = instance();
    QJSEngine::setObjectOwnership(notifier, QJSEngine::CppOwnership);
    return notifier;
}

void Notifier::show(const QObject *owner, const QString &message, const QColor &color,
                    std::chrono::milliseconds duration)
{
    if (owner == nullptr) {
        return;
    }
    instance()->present(owner, message, color, duration);
}

void Notifier::showForApp(const QString &message, const QColor &color, std::chrono::milliseconds duration)
{
    instance()->present(nullptr, message, color, duration);
}

void Notifier::notify(QObject *owner, const QString &message, const QColor &color, int durationMs)
{
    show(owner, message, color, std::chrono::milliseconds(durationMs));
}

void Notifier::present(const QObject *owner, const QString &message, const QColor &color,
                       std::chrono::milliseconds duration)
{
    // The previous owner is let go first, or its destruction would dismiss the new message.
    disconnect(m_ownerGone);
    m_owner = owner;
    if (owner != nullptr) {
        m_ownerGone = connect(owner, &QObject::destroyed, this, &Notifier::dismiss);
    }
    m_message = message;
    m_color = color;
    m_showing = true;
    ++m_serial;
    m_timer.start(duration);
    Q_EMIT changed();
}

void Notifier::dismiss()
{
    m_timer.stop();
    disconnect(m_ownerGone);
    m_owner.clear();
    // Nothing was showing, so views get no needless signal.
    if (!m_showing) {
        return;
    }
    m_showing = false;
    Q_EMIT changed();
}

void Notifier::setOccupiedHeight(qreal height)
{
    // qFuzzyCompare is relative and fails near zero; adding 1 makes 0 and 1e-13 compare as equal.
    if (!qFuzzyCompare(m_occupiedHeight + 1, height + 1)) {
        m_occupiedHeight = height;
        Q_EMIT occupiedHeightChanged();
    }
}
