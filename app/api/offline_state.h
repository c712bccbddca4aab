#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

class QQmlEngine;
class QJSEngine;

/// Whether the screens show saved answers because the server could not be reached, and since when those
/// answers date. The API client reports each read answered from the store of last good answers and each
/// read the server answered; the window's bar binds to `active` and `message`.
///
/// The first read the server answers after being out of reach ends the state and emits `reconnected`,
/// on which the main layout has its tabs load their lists again. "Reintentar" (`retry`) and the desktop
/// reporting the network back (`watchNetwork`) both send a read to the server to find out.
class OfflineState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY changed)
    /// "Sin conexión — datos guardados el 14/03/2026 10:22": the oldest saving time of what was shown
    /// from the store since the server went out of reach.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    /// A retry is waiting for the server.
    Q_PROPERTY(bool retrying READ retrying NOTIFY retryingChanged)

public:
    [[nodiscard]] static OfflineState *instance();
    static OfflineState *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    [[nodiscard]] bool active() const { return m_oldestShown.isValid(); }
    [[nodiscard]] QString message() const;
    [[nodiscard]] bool retrying() const { return m_retrying; }
    [[nodiscard]] QDateTime oldestShown() const { return m_oldestShown; }

    /// A read failed for want of the server and was answered with what was saved at `savedAt`.
    void answeredFromStore(const QDateTime &savedAt);
    /// A read was answered by the server.
    void answeredByServer();
    /// A new configuration of the API client (a new process, to its tests): nothing shown from the store.
    void reset();

    /// "Reintentar": the short-lived response cache is dropped and the exhibitions are read from the
    /// server; when they arrive the state ends (and the screens reload).
    Q_INVOKABLE void retry();
    /// Follows the desktop's network status, where it has a backend for it (none headless): the network
    /// coming back counts as a retry. The backend is loaded the first time the server is out of reach,
    /// not at start-up.
    void watchNetwork();

Q_SIGNALS:
    void changed();
    void retryingChanged();
    /// The server answered again after being out of reach.
    void reconnected();

private:
    explicit OfflineState(QObject *parent = nullptr);
    QCoro::Task<> retryFlow();
    void setRetrying(bool retrying);
    void loadNetworkBackend();

    QDateTime m_oldestShown;
    bool m_retrying = false;
    bool m_watchNetwork = false;
    bool m_networkBackendTried = false;
};
