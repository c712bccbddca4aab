/*
 * Derives the offline state from one value, the oldest saving time shown: valid means offline,
 * invalid means online. Answers from the store set it or move it back; an answer from the server
 * or a reset clears it, and only the former announces a reconnection. A retry, asked for by hand
 * or set off by the network's return, drops the caches and makes one read, but leaves that value
 * to the calls that report how reads were answered.
 */
#include "offline_state.h"

#include "api.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QPointer>
#include <QQmlEngine>

OfflineState::OfflineState(QObject *parent) : QObject(parent) {}

OfflineState *OfflineState::instance()
{
    // The application object owns the instance. The pointer turns null when that object deletes
    // it, so a later call creates a new one instead of returning a dangling pointer.
    static QPointer<OfflineState> s_instance;
    if (!s_instance) {
        s_instance = new OfflineState(QCoreApplication::instance());
    }
    return s_instance;
}

OfflineState *OfflineState::create(QQmlEngine * /*qmlEngine*/, QJSEngine * /*jsEngine*/)
{
    OfflineState *state = instance();
    // Without this the QML engine could delete an object that belongs to the application.
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    return state;
}

QString OfflineState::message() const
{
    if (!active()) {
        return {};
    }
    return QStringLiteral("Sin conexión — datos guardados el ") +
           m_oldestShown.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

void OfflineState::answeredFromStore(const QDateTime &savedAt)
{
    // Only an older time gets through: with 10:22 shown, an answer saved at 09:00 replaces it,
    // while one from 11:00 changes nothing and emits nothing.
    if (!savedAt.isValid() || (active() && m_oldestShown <= savedAt)) {
        return;
    }
    m_oldestShown = savedAt;
    Q_EMIT changed();
    if (m_watchNetwork) {
        loadNetworkBackend();
    }
}

void OfflineState::answeredByServer()
{
    if (!active()) {
        return;
    }
    // Cleared before the signals, so that their slots already see the state as ended.
    m_oldestShown = QDateTime();
    Q_EMIT changed();
    Q_EMIT reconnected();
}

void OfflineState::reset()
{
    if (active()) {
        m_oldestShown = QDateTime();
        Q_EMIT changed();
    }
}

void OfflineState::retry()
{
    QCoro::connect(retryFlow(), this, [] {});
}

QCoro::Task<> OfflineState::retryFlow()
{
    // A second request during a running retry is dropped, so a click and a network change together
    // cause one read.
    if (m_retrying) {
        co_return;
    }
    setRetrying(true);
    // The object may be destroyed while the read is awaited, so members are touched afterwards
    // only if this is still set.
    const QPointer<OfflineState> self(this);
    // What is cached for 45 seconds would answer in place of the server.
    Api::invalidateAllDataCaches();
    try {
        // Answered by the server or, still out of reach, from the store: either way the state follows.
        QCoro::Task<QJsonArray> reading = Api::getEventos();
        (void)co_await std::move(reading);
    } catch (...) {
        // The server answered with a failure: the saved answers stay on the screens.
    }
    if (self) {
        setRetrying(false);
    }
}

void OfflineState::setRetrying(bool retrying)
{
    if (m_retrying != retrying) {
        m_retrying = retrying;
        Q_EMIT retryingChanged();
    }
}

// Works in either order with the first stored answer: whichever comes second loads the backend.
void OfflineState::watchNetwork()
{
    m_watchNetwork = true;
    if (active()) {
        loadNetworkBackend();
    }
}

void OfflineState::loadNetworkBackend()
{
    if (m_networkBackendTried) {
        return;
    }
    // Set before the attempt, so a failed load is not repeated and the signal is connected at most
    // once.
    m_networkBackendTried = true;
    if (!QNetworkInformation::loadDefaultBackend() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        return;
    }
    QNetworkInformation *information = QNetworkInformation::instance();
    if (information == nullptr) {
        return;
    }
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                // A society's server may live on the venue's own network: any network counts.
                const bool connected = reachability == QNetworkInformation::Reachability::Local ||
                                       reachability == QNetworkInformation::Reachability::Site ||
                                       reachability == QNetworkInformation::Reachability::Online;
                if (active() && connected) {
                    retry();
                }
            });
}
