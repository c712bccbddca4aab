#pragma once

#include "support/test_server.h"

#include "session/auth_provider.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

class FotoGridState;

/// The scripted test server and an administrator's session, as the Qt Quick tests reach them: the QML
/// side calls it as `backend`. Requests are answered in the order scripted (`enqueue`); with nothing
/// scripted the server answers 404.
class ScriptedBackend : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int requestCount READ requestCount)
    Q_PROPERTY(QString lastPage READ lastPage)
    Q_PROPERTY(QVariantMap lastProperties READ lastProperties)

public:
    /// Needs the application object: Qt's TLS layer hooks onto it when the server is made.
    explicit ScriptedBackend(QObject *parent = nullptr);
    ~ScriptedBackend() override;

    /// Listens on a free loopback port and points the API client at it.
    [[nodiscard]] bool start();

    /// From now on every page pushed is kept as `lastPage` / `lastProperties` and left at once with no
    /// result, for views tested without a page stack of their own.
    void answerPages();

    [[nodiscard]] int requestCount() const { return int(m_server.requests().size()); }
    [[nodiscard]] QString lastPage() const { return m_lastPage; }
    [[nodiscard]] QVariantMap lastProperties() const { return m_lastProperties; }

    /// A fresh start: logged out, no cached answers, no requests seen, no page kept.
    Q_INVOKABLE void reset();

    /// Answers the next request with `json` and `status`, after `delayMs`.
    Q_INVOKABLE void enqueue(int status, const QString &json, int delayMs = 0);

    /// Answers the next request with `count` photos, ids from `firstId`, whose addresses nobody
    /// answers; each photo also carries `fields` (e.g. {genero, orquidea_id}).
    Q_INVOKABLE void enqueueFotos(int count, int firstId = 1, const QVariantMap &fields = {});

    /// Logs in as an administrator, then forgets the requests seen so far (the login's among them).
    Q_INVOKABLE bool login();
    Q_INVOKABLE void logout();

    /// The requests since the last reset, as "METHOD path?query" without the "/api/" prefix.
    Q_INVOKABLE QStringList requests() const;
    /// Their bodies, in the same order.
    Q_INVOKABLE QStringList bodies() const;

    /// What an owning screen state does: show entry `id`'s photos in `grid`.
    Q_INVOKABLE void showEntry(FotoGridState *grid, int id);

private:
    TestServer m_server;
    AuthProvider m_auth;
    QString m_lastPage;
    QVariantMap m_lastProperties;
};
