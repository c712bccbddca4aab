#pragma once

#include "session/credential_store.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

/// The session: whether the user is a visitor or an administrator, with the administrator's token kept
/// in the secure credential store across restarts. One instance per process, created by main; views
/// bind to `isAdmin` through the QML singleton.
class AuthProvider : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY changed)

public:
    /// The credential store entry holding the token.
    static constexpr auto tokenKey = "token";
    /// Told to the user when a login worked but could not be kept for the next start.
    static inline const QString notRememberedMessage =
        QStringLiteral("Sesión iniciada, pero no se recordará en este equipo: el almacén seguro de "
                       "credenciales no está disponible.");

    explicit AuthProvider(std::unique_ptr<CredentialStore> store, QObject *parent = nullptr);
    ~AuthProvider() override;

    /// The process's instance, for QML.
    static AuthProvider *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);
    [[nodiscard]] static AuthProvider *instance();

    [[nodiscard]] bool isAdmin() const { return m_isAdmin; }
    [[nodiscard]] std::optional<QString> token() const { return m_token; }

    /// Restores the stored session and checks it with the server. Never fails: a store that cannot be
    /// read, or a token the server does not confirm, leaves a visitor.
    QCoro::Task<> loadSession();
    /// Logs in with the texts exactly as typed. Fails with the API client's FriendlyException, leaving
    /// the session untouched. Yields whether the session was kept in the credential store; when it was
    /// not, the session still holds for this run and callers tell the user `notRememberedMessage`.
    QCoro::Task<bool> login(QString email, QString password);
    /// Forgets the session on this machine at once, and asks the server to end it (best effort, within
    /// the API's short logout limit; listeners are told before that answer). Completes when both are
    /// done; yields whether the stored token could be removed.
    QCoro::Task<bool> logout();

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<CredentialStore> m_store;
    std::optional<QString> m_token;
    bool m_isAdmin = false;
};
