#pragma once

#include "api_config.h"
#include "api_failures.h"
#include "friendly_exception.h"
#include "http_response.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

/// The only component that talks to the society's server. Static operations and static state only;
/// every public operation is a coroutine that fails only with FriendlyException.
class Api
{
public:
    Api() = delete;

    using HeaderMap = QMap<QString, QString>;

    enum class Verb { Get, Post, Put, Patch, Delete };

    /// How far the time limit reaches: the complete answer, or only the arrival of its status line.
    enum class TimeLimit { WholeResponse, UntilStatus };

    /// Installs the configuration. Called once by main, and by tests before each scenario.
    static void configure(ApiConfig config);
    [[nodiscard]] static const ApiConfig &config();
    /// The API root as text, without a trailing slash.
    [[nodiscard]] static QString baseUrl();

    // Session token -------------------------------------------------------------------------------
    /// Installs a token (and the "Bearer " authorization built from it), or clears both.
    static void setBearer(const std::optional<QString> &token);
    static void clearBearer();
    [[nodiscard]] static std::optional<QString> token();
    [[nodiscard]] static std::optional<QString> authHeader();

    // Session endpoints -----------------------------------------------------------------------------
    /// True exactly when the server accepts the installed token. Never fails.
    static QCoro::Task<bool> validateAdminSession();
    /// Exchanges credentials for the server's answer object (which carries "token").
    static QCoro::Task<QJsonObject> login(QString email, QString password);

    // Core shared by every endpoint -----------------------------------------------------------------
    /// The URL of a script path (with an optional, already encoded query) under the API root.
    [[nodiscard]] static QUrl u(const QString &path);
    /// Content-Type, plus Authorization and X-Auth-Token when a token is installed.
    [[nodiscard]] static HeaderMap headers();
    /// The exception to throw for an answer whose status is not 200.
    [[nodiscard]] static FriendlyException apiError(const HttpResponse &response);
    /// Translates any failure of `action` into a FriendlyException.
    template<typename T>
    static QCoro::Task<T> guard(QCoro::Task<T> action);
    /// The Spanish sentence for a failure that is not already a FriendlyException.
    [[nodiscard]] static QString friendlyMessage(std::exception_ptr failure);

    /// Sends one request under the configured time limit. Returns any answer that has a status;
    /// throws ApiFailure::Timeout, ::Socket or ::Client when there is none.
    static QCoro::Task<HttpResponse> send(Verb verb, QUrl url, HeaderMap headers, QByteArray body = {});
    /// Waits for a reply that is already running, under the time limit, and takes ownership of it.
    static QCoro::Task<HttpResponse> awaitReply(QNetworkReply *reply, TimeLimit limit);
    /// Decodes the body of a 200 answer as JSON. Throws ApiFailure::Format.
    [[nodiscard]] static QJsonValue decodeJson(const HttpResponse &response);
    /// A request for `url` carrying `headers` and the TLS settings of the configuration.
    [[nodiscard]] static QNetworkRequest request(const QUrl &url, const HeaderMap &headers);
    /// The process's one network access manager.
    [[nodiscard]] static QNetworkAccessManager &network();

private:
    static inline ApiConfig s_config;
    static inline std::optional<QString> s_token;
    static inline std::optional<QString> s_authHeader;
};

template<typename T>
QCoro::Task<T> Api::guard(QCoro::Task<T> action)
{
    std::exception_ptr failure;
    try {
        co_return co_await std::move(action);
    } catch (const FriendlyException &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    throw FriendlyException(friendlyMessage(failure));
}
