#include "api.h"

#include "no_cookie_jar.h"
#include "offline_answers.h"
#include "offline_state.h"
#include "origin_redirects.h"
#include "ordered_json.h"
#include "records/json_text.h"
#include "response_text.h"
#include "startup_trace.h"
#include "tls_trust.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <array>
#include <memory>

namespace {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

bool isSocketError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

/// The failures of the HTTP client, other than the socket's, that leave no doubt the server was not
/// reached: the connection ended before any answer, or the way to it did.
bool isLostServer(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

QByteArray verbName(Api::Verb verb)
{
    switch (verb) {
    case Api::Verb::Get:
        return "GET";
    case Api::Verb::Post:
        return "POST";
    case Api::Verb::Put:
        return "PUT";
    case Api::Verb::Patch:
        return "PATCH";
    case Api::Verb::Delete:
        return "DELETE";
    }
    return "GET";
}

QString serverMessage(const HttpResponse &response)
{
    const QJsonValue json =
        ResponseText::parseJson(ResponseText::decode(response.header("Content-Type"), response.body));
    if (!json.isObject()) {
        throw ApiFailure::Format(QStringLiteral("not an object"));
    }
    const QJsonValue error = json.toObject().value(QStringLiteral("error"));
    if (error.isUndefined() || error.isNull()) {
        return QStringLiteral("Error desconocido");
    }
    return JsonText::toText(error);
}

bool meansExpiredSession(const QString &message)
{
    const QString lower = message.toLower();
    return lower.contains(QLatin1String("no autorizado")) || lower.contains(QLatin1String("expirado")) ||
           lower.contains(QLatin1String("invalido")) || lower.contains(QLatin1String("inv"));
}

} // namespace

void Api::configure(ApiConfig config)
{
    ++s_generation;
    s_config = std::move(config);
    s_tls.reset();
    s_tlsPreparing.reset();
    resetCache();
    OfflineAnswers::configure(s_config.offlineStoreFile, s_config.offlineStoreMaxBytes);
    // Connections kept from before were set up under the old trust settings.
    if (QCoreApplication::instance() != nullptr) {
        network().clearConnectionCache();
        OfflineState::instance()->reset();
    }
}

namespace {

QFuture<QSslConfiguration> tlsSettingsOnWorker(QList<QSslCertificate> extraCaCertificates)
{
    return QtConcurrent::run(
        [extra = std::move(extraCaCertificates)] { return TlsTrust::configuration(extra); });
}

QFuture<std::shared_ptr<PreferenceStore>> preferencesOnWorker(QString file)
{
    return QtConcurrent::run(
        [file = std::move(file)] { return std::shared_ptr<PreferenceStore>(PreferenceStore::open(file)); });
}

} // namespace

void Api::prepare()
{
    if (!s_tls && !s_tlsPreparing) {
        StartupTrace::mark("tls-setup");
        s_tlsPreparing = tlsSettingsOnWorker(s_config.extraCaCertificates);
    }
    if (!s_prefsOpened && !s_prefsOpening) {
        s_prefsOpening = preferencesOnWorker(s_config.preferencesFile);
    }
    OfflineAnswers::prepare();
    // Runs on by itself; its end only opens a connection.
    (void)prepareConnection(s_generation);
}

QCoro::Task<> Api::tlsSettingsReady()
{
    if (s_tls || !s_tlsPreparing) {
        co_return;
    }
    const quint64 generation = s_generation;
    QFuture<QSslConfiguration> preparing = *s_tlsPreparing;
    co_await preparing;
    if (generation == s_generation && !s_tls) {
        StartupTrace::mark("tls-ready");
        s_tls = preparing.result();
        s_tlsPreparing.reset();
    }
}

QCoro::Task<> Api::prepareConnection(quint64 generation)
{
    co_await tlsSettingsReady();
    if (generation != s_generation || !s_tls || QCoreApplication::instance() == nullptr) {
        co_return;
    }
    const QUrl base = s_config.baseUrl;
    network().connectToHostEncrypted(base.host(), quint16(base.port(443)), *s_tls);
    StartupTrace::mark("connecting");
}

const ApiConfig &Api::config()
{
    return s_config;
}

QString Api::baseUrl()
{
    QString text = s_config.baseUrl.toString();
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    return text;
}

void Api::setBearer(const std::optional<QString> &token)
{
    s_token = token;
    s_authHeader = token ? std::optional<QString>(QStringLiteral("Bearer ") + *token) : std::nullopt;
}

void Api::clearBearer()
{
    s_token.reset();
    s_authHeader.reset();
}

std::optional<QString> Api::token()
{
    return s_token;
}

std::optional<QString> Api::authHeader()
{
    return s_authHeader;
}

QUrl Api::u(const QString &path)
{
    return QUrl(baseUrl() + QLatin1Char('/') + path, QUrl::StrictMode);
}

Api::HeaderMap Api::headers()
{
    return headersFor(s_token);
}

Api::HeaderMap Api::headersFor(const std::optional<QString> &token)
{
    HeaderMap result{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    if (token) {
        result.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token);
        if (!token->isEmpty()) {
            result.insert(QStringLiteral("X-Auth-Token"), *token);
        }
    }
    return result;
}

FriendlyException Api::apiError(const HttpResponse &response)
{
    try {
        const QString message = serverMessage(response);
        if (response.status == 401 || meansExpiredSession(message)) {
            return FriendlyException(
                QStringLiteral("Sesion expirada o no autorizada. Inicia sesion de nuevo."));
        }
        return FriendlyException(message);
    } catch (...) {
        if (response.status > 499) {
            return FriendlyException(
                QStringLiteral("Error del servidor. Intenta nuevamente en unos minutos."));
        }
        if (response.status == 404) {
            return FriendlyException(QStringLiteral("No se encontro el recurso solicitado."));
        }
        return FriendlyException(QStringLiteral("Error HTTP ") + QString::number(response.status));
    }
}

bool Api::isUnreachable(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const ApiFailure::Timeout &) {
        return true;
    } catch (const ApiFailure::Socket &) {
        return true;
    } catch (const ApiFailure::Client &e) {
        return e.lostServer;
    } catch (...) {
        return false;
    }
}

QString Api::friendlyMessage(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const FriendlyException &e) {
        return e.message();
    } catch (const ApiFailure::Timeout &) {
        return QStringLiteral("La solicitud tardo demasiado. Verifica tu conexion e intenta nuevamente.");
    } catch (const ApiFailure::Socket &) {
        return QStringLiteral("Sin conexion a internet. Revisa tu red e intenta nuevamente.");
    } catch (const ApiFailure::Client &) {
        return QStringLiteral("No se pudo conectar con el servidor. Intenta nuevamente en unos minutos.");
    } catch (const ApiFailure::Format &) {
        return QStringLiteral("La respuesta del servidor no es valida. Intenta nuevamente.");
    } catch (const std::exception &e) {
        QString text = QString::fromUtf8(e.what()).trimmed();
        if (text.isEmpty()) {
            return QStringLiteral("Ocurrio un error inesperado.");
        }
        if (text.startsWith(QLatin1String("Exception: "))) {
            text.remove(0, 11);
        }
        return FriendlyException::shortened(text);
    } catch (...) {
        return QStringLiteral("Ocurrio un error inesperado.");
    }
}

namespace {

QPointer<QNetworkAccessManager> s_network;

/// Runs while the application object still exists. As the manager goes, its HTTP thread ends and closes
/// the kept-alive TLS connections, and Qt's TLS layer connects to the application object while doing so:
/// once that object has gone (the manager deleted as one of its children) every exit after a TLS request
/// warned "QObject::connect(QObject, Unknown): invalid nullptr parameter".
void deleteNetwork()
{
    delete s_network;
}

} // namespace

QNetworkAccessManager &Api::network()
{
    // Parented to the application so it belongs to its event loop; deleted just before it goes.
    if (!s_network) {
        s_network = new QNetworkAccessManager(QCoreApplication::instance());
        NoCookieJar::installOn(*s_network);
        qAddPostRoutine(deleteNetwork);
    }
    return *s_network;
}

QString Api::newIdempotencyKey()
{
    std::array<quint32, 4> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(random.data()), sizeof(random)).toHex());
}

Api::HeaderMap Api::withIdempotencyKey(HeaderMap headers)
{
    headers.insert(QStringLiteral("Idempotency-Key"), newIdempotencyKey());
    return headers;
}

QNetworkRequest Api::request(const QUrl &url, const HeaderMap &headers)
{
    QNetworkRequest request(url);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    }
    if (!s_tls && s_tlsPreparing) {
        // Being built by prepare(): at most the rest of that work is waited for.
        s_tls = s_tlsPreparing->result();
        s_tlsPreparing.reset();
    }
    if (!s_tls) {
        s_tls = TlsTrust::configuration(s_config.extraCaCertificates);
    }
    request.setSslConfiguration(*s_tls);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Each redirect is looked at before it is followed (awaitReply): the headers, the token among
    // them, would go with it.
    OriginRedirects::askBeforeFollowing(request);
    return request;
}

QCoro::Task<HttpResponse> Api::send(Verb verb, QUrl url, HeaderMap headers, QByteArray body,
                                    std::optional<std::chrono::milliseconds> timeLimit)
{
    // While the start-up still builds the TLS settings, the request waits for them without holding the
    // thread (the views go on being built meanwhile).
    co_await tlsSettingsReady();
    // Qt sends a request again when its connection closed before the answer; the key, set once on the
    // request, lets the server recognise such a repeat of a write and answer it without doing it twice.
    const QNetworkRequest req = request(url, verb == Verb::Get ? headers : withIdempotencyKey(headers));
    QNetworkReply *reply = nullptr;
    switch (verb) {
    case Verb::Get:
        reply = network().get(req);
        break;
    case Verb::Post:
        reply = network().post(req, body);
        break;
    case Verb::Put:
        reply = network().put(req, body);
        break;
    case Verb::Patch:
    case Verb::Delete:
        reply = network().sendCustomRequest(req, verbName(verb), body);
        break;
    }
    if (StartupTrace::enabled()) {
        StartupTrace::mark(("request-sent:" + url.path().toUtf8()).constData());
    }
    co_return co_await awaitReply(reply, TimeLimit::WholeResponse, timeLimit);
}

QString Api::answerTooLargeMessage()
{
    return QStringLiteral("La respuesta del servidor es demasiado grande (mas de %1 MB) y se descarto.")
        .arg(s_config.maxAnswerBytes / (1024 * 1024));
}

QCoro::Task<HttpResponse> Api::awaitReply(QNetworkReply *reply, TimeLimit limit,
                                          std::optional<std::chrono::milliseconds> timeLimit)
{
    const std::unique_ptr<QNetworkReply, DeleteLater> owner(reply);
    bool timedOut = false;
    bool tooLarge = false;
    bool redirectRefused = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    if (limit == TimeLimit::UntilStatus) {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &timer, [reply, &timer] {
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
                timer.stop();
            }
        });
    }
    // The body is held until the answer is complete: past the bound it is dropped while it arrives
    // (as soon as a Content-Length says it will be, else when what came in passes it).
    const qint64 maxBytes = s_config.maxAnswerBytes;
    const auto refuseLarge = [reply, &tooLarge] {
        tooLarge = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::downloadProgress, &timer,
                     [maxBytes, refuseLarge](qint64 received, qint64 total) {
                         if (received > maxBytes || total > maxBytes) {
                             refuseLarge();
                         }
                     });
    QObject::connect(reply, &QIODevice::readyRead, &timer, [reply, maxBytes, refuseLarge] {
        if (reply->bytesAvailable() > maxBytes) {
            refuseLarge();
        }
    });
    OriginRedirects::keepToOrigin(reply, &timer, [&redirectRefused] { redirectRefused = true; });
    timer.start(timeLimit.value_or(s_config.timeout));
    if (!reply->isFinished()) {
        co_await qCoro(reply).waitForFinished();
    }
    timer.stop();
    if (StartupTrace::enabled()) {
        StartupTrace::mark(("answer:" + reply->url().path().toUtf8()).constData());
    }

    if (redirectRefused) {
        throw FriendlyException(redirectRefusedMessage);
    }
    if (tooLarge) {
        throw FriendlyException(answerTooLargeMessage());
    }
    if (timedOut) {
        throw ApiFailure::Timeout();
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const QString what = reply->errorString();
        if (isSocketError(reply->error())) {
            throw ApiFailure::Socket(what);
        }
        throw ApiFailure::Client(what, isLostServer(reply->error()));
    }
    HttpResponse response;
    response.status = status.toInt();
    response.headers = reply->rawHeaderPairs();
    // A reply aborted after its status (an upload cancelled late) is closed: its body is gone.
    if (reply->isOpen()) {
        response.body = reply->readAll();
    }
    co_return response;
}

QJsonValue Api::decodeJson(const HttpResponse &response)
{
    return ResponseText::parseJson(ResponseText::decode(response.header("Content-Type"), response.body));
}

QCoro::Task<bool> Api::validateAdminSession()
{
    if (!s_authHeader) {
        co_return false;
    }
    try {
        const HttpResponse response =
            co_await send(Verb::Get, u(QString::fromLatin1("admin_users_list.php")), headers());
        co_return response.status == 200;
    } catch (...) {
        co_return false;
    }
}

namespace {

// GCC 12 miscompiles braced initializer lists and QStringLiteral inside coroutine bodies ("array used
// as initializer"): coroutines get such values from ordinary functions like these.
QByteArray loginBody(const QString &email, const QString &password)
{
    return OrderedJson::object({{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}

Api::HeaderMap jsonOnlyHeaders()
{
    return {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
}

QCoro::Task<QJsonObject> loginRequest(QString email, QString password)
{
    const HttpResponse response =
        co_await Api::send(Api::Verb::Post, Api::u(QString::fromLatin1("admin_login.php")), jsonOnlyHeaders(),
                           loginBody(email, password));
    if (response.status != 200) {
        throw Api::apiError(response);
    }
    const QJsonValue json = Api::decodeJson(response);
    if (!json.isObject()) {
        throw ApiFailure::Type();
    }
    co_return json.toObject();
}

} // namespace

QCoro::Task<QJsonObject> Api::login(QString email, QString password)
{
    return guard(loginRequest(std::move(email), std::move(password)));
}

QCoro::Task<> Api::revokeSession(QString token)
{
    try {
        // Whatever the answer, the session is over on this machine; an old server answers 404.
        (void)co_await send(Verb::Post, u(QString::fromLatin1("admin_logout.php")), headersFor(token),
                            QByteArray("{}"), s_config.logoutTimeout);
    } catch (...) {
        // Out of reach or too slow: the token is forgotten here all the same.
    }
}
