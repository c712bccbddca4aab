/*
 * Follows the desktop's animation preference through the settings portal on the session bus and
 * keeps it as one reduced-motion flag. Creating the object subscribes to changes and requests the
 * current GNOME and KDE values. Replies and change signals both end in the same method, which
 * unwraps the value and sets the flag, and listeners are notified only when it really changes.
 */
#include "motion_settings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QJSEngine>
#include <QPointer>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString gnomeGroup = QStringLiteral("org.gnome.desktop.interface");
const QString gnomeKey = QStringLiteral("enable-animations");
const QString kdeGroup = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kdeKey = QStringLiteral("AnimationDurationFactor");

/// Portal values arrive wrapped in one or two QDBusVariant layers.
QVariant unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

MotionSettings::MotionSettings(QObject *parent) : QObject(parent)
{
    watchPortal();
}

MotionSettings *MotionSettings::instance()
{
    // The application owns the object, and QPointer turns null when it is deleted, so no dangling
    // pointer is handed out.
    static QPointer<MotionSettings> s_instance;
    if (!s_instance) {
        s_instance = new MotionSettings(QCoreApplication::instance());
    }
    return s_instance;
}

MotionSettings *MotionSettings::create(QQmlEngine * /*qmlEngine*/, QJSEngine * /*jsEngine*/)
{
    MotionSettings *settings = instance();
    // Without this the QML engine could take ownership and delete an object that C++ callers
    // share.
    QJSEngine::setObjectOwnership(settings, QJSEngine::CppOwnership);
    return settings;
}

void MotionSettings::setReduced(bool reduced)
{
    if (m_reduced == reduced) {
        return;
    }
    m_reduced = reduced;
    Q_EMIT reducedChanged();
}

void MotionSettings::watchPortal()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // Subscribed before the reads, so that a change made while they are under way is still
    // reported.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    readPortal(gnomeGroup, gnomeKey);
    readPortal(kdeGroup, kdeKey);
}

void MotionSettings::readPortal(const QString &group, const QString &key)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << group << key;
    // The call is asynchronous, so construction does not wait for the portal; the flag keeps its
    // initial value until a reply arrives.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, group, key] {
        // Deleted later because the watcher is still emitting the signal that runs this code.
        watcher->deleteLater();
        const QDBusPendingReply<QVariant> reply = *watcher;
        // An error, such as a missing portal or an unknown key on another desktop, leaves the flag
        // as it is.
        if (!reply.isError()) {
            apply(group, key, reply.value());
        }
    });
}

void MotionSettings::settingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    apply(group, key, value.variant());
}

void MotionSettings::apply(const QString &group, const QString &key, const QVariant &value)
{
    const QVariant plain = unwrap(value);
    if (group == gnomeGroup && key == gnomeKey) {
        setReduced(!plain.toBool());
    } else if (group == kdeGroup && key == kdeKey) {
        // A duration factor of 0 means no animation, so 0 reduces motion and 0.5 does not.
        setReduced(plain.toDouble() <= 0.0);
    }
}
