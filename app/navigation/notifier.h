#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QQmlEngine;
class QJSEngine;

/// The transient notification bar at the bottom of the window.
///
/// A message belongs to the screen that shows it: it is not shown when that screen is already gone, and
/// it disappears when the screen goes away while it is shown. A new message replaces the one shown.
/// The view (NotificationBar.qml) binds to `showing`, `message` and `color`, and reports back how much
/// room the bar takes (`occupiedHeight`), which floating buttons and form footers add to their bottom
/// margin so that the bar never hides a page's main button.
class Notifier : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    /// The bar's background, or an invalid colour for the standard one.
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    /// Grows with every message, so that a view can restart its entrance for a replacing message.
    Q_PROPERTY(int serial READ serial NOTIFY changed)
    /// How far the shown bar reaches up from the bottom edge of the page area it floats over (the body
    /// above the floating bottom bar, or a pushed page's bottom): its height and its margin; 0 while
    /// no message is shown. Set by the view.
    Q_PROPERTY(qreal occupiedHeight READ occupiedHeight WRITE setOccupiedHeight NOTIFY occupiedHeightChanged)

public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};
    /// The background of success messages.
    static constexpr QRgb successColor = 0xFF4CAF50;

    [[nodiscard]] static Notifier *instance();
    static Notifier *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    /// Shows `message` on behalf of `owner`; nothing happens when `owner` is null (the screen is gone).
    static void show(const QObject *owner, const QString &message, const QColor &color = {},
                     std::chrono::milliseconds duration = defaultDuration);
    /// Shows a message that belongs to no screen.
    static void showForApp(const QString &message, const QColor &color = {},
                           std::chrono::milliseconds duration = defaultDuration);

    /// For views: the same as `show`.
    Q_INVOKABLE void notify(QObject *owner, const QString &message, const QColor &color = QColor(),
                            int durationMs = 4000);
    Q_INVOKABLE void dismiss();

    [[nodiscard]] bool showing() const { return m_showing; }
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] QColor color() const { return m_color; }
    [[nodiscard]] int serial() const { return m_serial; }
    [[nodiscard]] std::chrono::milliseconds duration() const { return m_timer.intervalAsDuration(); }
    [[nodiscard]] qreal occupiedHeight() const { return m_occupiedHeight; }
    void setOccupiedHeight(qreal height);

Q_SIGNALS:
    void changed();
    void occupiedHeightChanged();

private:
    explicit Notifier(QObject *parent = nullptr);
    void present(const QObject *owner, const QString &message, const QColor &color,
                 std::chrono::milliseconds duration);

    QTimer m_timer;
    QPointer<const QObject> m_owner;
    QMetaObject::Connection m_ownerGone;
    bool m_showing = false;
    QString m_message;
    QColor m_color;
    int m_serial = 0;
    qreal m_occupiedHeight = 0;
};
