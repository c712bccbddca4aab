/*
 * Keeps the session in step in three places: the members here, the bearer token installed in Api
 * and the entry in the credential store. Changes reach memory and Api first and the store last, so
 * a failing store does not hold them up. Each session coroutine that completes emits changed()
 * once, after its store work.
 */
#include "auth_provider.h"

#include "api/api.h"

#include <QJSEngine>
#include <QJsonObject>

namespace {
AuthProvider *s_instance = nullptr;
}

AuthProvider::AuthProvider(std::unique_ptr<CredentialStore> store, QObject *parent)
    : QObject(parent), m_store(std::move(store))
{
    s_instance = this;
}

AuthProvider::~AuthProvider()
{
    // A newer instance may have taken over the pointer; destroying the older one must not clear
    // it.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

AuthProvider *AuthProvider::create(QQmlEngine * /*qmlEngine*/, QJSEngine * /*jsEngine*/)
{
    // Without this the QML engine would take ownership of the singleton and delete it. The
    // instance must be constructed before QML first asks for it.
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

AuthProvider *AuthProvider::instance()
{
    return s_instance;
}

QCoro::Task<> AuthProvider::loadSession()
{
    std::optional<QString> stored;
    try {
        stored = co_await m_store->read(QString::fromLatin1(tokenKey));
    } catch (const CredentialStoreError &) {
        stored.reset(); // no usable store: start as a visitor
    }
    m_token = stored;
    // Installed before the check, because validateAdminSession tests the token that Api holds.
    Api::setBearer(stored);
    m_isAdmin = false;
    if (stored && !stored->isEmpty()) {
        if (co_await Api::validateAdminSession()) {
            m_isAdmin = true;
        } else {
            m_token.reset();
            Api::clearBearer();
            try {
                co_await m_store->remove(QString::fromLatin1(tokenKey));
            } catch (const CredentialStoreError &) {
                // Nothing more can be done here; the token is no longer used by this run.
            }
        }
    }
    Q_EMIT changed();
}

QCoro::Task<bool> AuthProvider::login(QString email, QString password)
{
    const QJsonObject answer = co_await Api::login(std::move(email), std::move(password));
    const QJsonValue tokenValue = answer.value(QString::fromLatin1("token"));
    // A missing or null token passes and becomes nullopt, while any other non-string, such as 42,
    // throws. No member has been assigned yet, so the previous session stays as it was.
    if (!tokenValue.isString() && !tokenValue.isNull() && !tokenValue.isUndefined()) {
        throw FriendlyException(QString::fromUtf8(ApiFailure::Type().what()));
    }
    const std::optional<QString> token =
        tokenValue.isString() ? std::optional<QString>(tokenValue.toString()) : std::nullopt;
    m_token = token;
    m_isAdmin = true;
    Api::setBearer(token);
    bool remembered = true;
    try {
        if (token) {
            co_await m_store->write(QString::fromLatin1(tokenKey), *token);
        } else {
            // Drops the entry of an earlier login, which the next start would otherwise restore.
            co_await m_store->remove(QString::fromLatin1(tokenKey));
        }
    } catch (const CredentialStoreError &) {
        remembered = false;
    }
    Q_EMIT changed();
    co_return remembered;
}

QCoro::Task<bool> AuthProvider::logout()
{
    // Copied first, because the request below needs the token after the members and Api are
    // cleared.
    const std::optional<QString> token = m_token;
    m_token.reset();
    m_isAdmin = false;
    Api::clearBearer();
    // The server is asked to end the session while it is forgotten here; that request has a short
    // limit of its own, and nothing here depends on its answer.
    std::optional<QCoro::Task<>> revoking;
    if (token && !token->isEmpty()) {
        // A QCoro task starts running when it is called, so this goes ahead before the store is
        // touched; the task is kept to be awaited at the end.
        revoking.emplace(Api::revokeSession(*token));
    }
    bool removed = true;
    try {
        co_await m_store->remove(QString::fromLatin1(tokenKey));
    } catch (const CredentialStoreError &) {
        removed = false;
    }
    Q_EMIT changed();
    if (revoking) {
        co_await std::move(*revoking);
    }
    co_return removed;
}
