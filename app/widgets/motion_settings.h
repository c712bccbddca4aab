#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
#include <QDBusVariant>

/// Whether the desktop asks applications to keep still (animations turned off).
///
/// Read from the desktop settings portal (org.freedesktop.portal.Settings): GNOME's
/// "enable-animations" and KDE's "AnimationDurationFactor". Without a session bus or a portal the
/// answer stays "animations allowed". Views that move things by themselves check `reduced`.
class MotionSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduced READ reduced WRITE setReduced NOTIFY reducedChanged)

public:
    [[nodiscard]] static MotionSettings *instance();
    static MotionSettings *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    [[nodiscard]] bool reduced() const { return m_reduced; }
    /// Overrides the desktop's answer (tests, or a later in-app preference).
    void setReduced(bool reduced);

Q_SIGNALS:
    void reducedChanged();

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    explicit MotionSettings(QObject *parent = nullptr);
    void watchPortal();
    void readPortal(const QString &group, const QString &key);
    void apply(const QString &group, const QString &key, const QVariant &value);

    bool m_reduced = false;
};
