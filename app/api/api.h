#pragma once

#include "api_config.h"
#include "api_failures.h"
#include "friendly_exception.h"
#include "http_response.h"
#include "ordered_json.h"
#include "storage/preference_store.h"

#include <QByteArray>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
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
    /// It also starts the response cache afresh, as a new process would: the memory layer is emptied and
    /// the preference store is closed, to be reopened from the new configuration's file on first use.
    /// Tests simulate a restart by configuring again with the same preference file.
    static void configure(ApiConfig config);
    [[nodiscard]] static const ApiConfig &config();
    /// The API root as text, without a trailing slash.
    [[nodiscard]] static QString baseUrl();
    /// Starts, off the user-interface thread, the set-up the first request would otherwise do on it (the
    /// TLS settings with the system's certificate authorities, the preference store), then opens a
    /// connection to the server without sending anything, so the first request finds it ready. Returns
    /// at once; a configure before the set-up ends drops its result.
    static void prepare();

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
    /// Asks the server to end the session of `token` (POST "admin_logout.php" with that token's
    /// headers), waiting at most the configured logout limit. Best effort: never fails, and a server
    /// without the route (404) or out of reach changes nothing here.
    static QCoro::Task<> revokeSession(QString token);

    // Read endpoints --------------------------------------------------------------------------------
    // Public reads send no headers at all and are kept in the response cache for 45 seconds.
    static QCoro::Task<QJsonArray> getEventos();
    static QCoro::Task<QJsonArray> listOrquideasByEvento(qint64 eventoId);
    static QCoro::Task<QJsonArray> getFotosOrquidea(qint64 orquideaId);
    static QCoro::Task<QJsonArray> getTodasLasFotosOrquideas();
    /// The full entry record, with its "premios".
    static QCoro::Task<QJsonObject> getOrquideaInfo(qint64 orquideaId);
    static QCoro::Task<QJsonArray> getNoticias();
    static QCoro::Task<QJsonObject> getNoticia(qint64 noticiaId);
    /// Results for the text, trimmed; an inner space goes out as "+".
    static QCoro::Task<QJsonArray> buscarGlobal(QString texto);
    /// The administrator accounts; sent with the session headers and never cached.
    static QCoro::Task<QJsonArray> adminUsersList();
    /// The address an image view loads for a photo's stored "file_path". Makes no request, never fails.
    [[nodiscard]] static QString orquideaFotoUrl(const QString &filePath);

    // Write endpoints -------------------------------------------------------------------------------
    // Sent with the session headers. A successful write of data drops the cached reads it may have made
    // stale; account operations and the master password check drop nothing.
    static QCoro::Task<> createEvento(QString nombre, QString fecha, std::optional<QString> lugar);
    static QCoro::Task<> updateEvento(qint64 id, QString nombre, QString fecha, std::optional<QString> lugar);
    static QCoro::Task<> deleteEvento(qint64 id);
    /// Creates an entry with its awards and yields the new entry's id. `orquidea` and each award are
    /// sent with their members in the order given.
    static QCoro::Task<qint64> createOrquideaFull(qint64 eventoId, OrderedJson::Members orquidea,
                                                  QList<OrderedJson::Members> premios);
    static QCoro::Task<> updateOrquideaFull(qint64 orquideaId, OrderedJson::Members orquidea,
                                            QList<OrderedJson::Members> premios);
    static QCoro::Task<> deleteOrquidea(qint64 id);
    /// Uploads one photo of an entry as multipart form data. Fails with "No autorizado", without
    /// sending, when nobody is logged in.
    static QCoro::Task<> uploadOrquideaFoto(qint64 orquideaId, QByteArray bytes, QString fileName);
    /// What the caller of an upload holds on to: the key of the logical upload, the same for every
    /// time it is sent (empty: a fresh one), and the request once it is sent (for its progress, and to
    /// abort it). The form's boundary is made from the key, so that the same photo sent again with the
    /// same key is the same request, which the server recognises and stores once.
    struct UploadControl
    {
        QString idempotencyKey;
        std::function<void(QNetworkReply *)> started;
    };
    static QCoro::Task<> uploadOrquideaFoto(qint64 orquideaId, QByteArray bytes, QString fileName,
                                            UploadControl control);
    static QCoro::Task<> deleteOrquideaFoto(qint64 id);
    static QCoro::Task<> createNoticia(QString titulo, QString bodyHtml, QString publicadoAt);
    static QCoro::Task<> updateNoticia(qint64 id, QString titulo, QString bodyHtml, QString publicadoAt);
    static QCoro::Task<> deleteNoticia(qint64 id);
    static QCoro::Task<> adminUsersCreate(QString nombre, QString email, QString password);
    static QCoro::Task<> adminUsersUpdate(qint64 id, QString nombre, QString email, bool activo);
    static QCoro::Task<> adminUsersDelete(qint64 id);
    /// Succeeds exactly when the server accepts the master password.
    static QCoro::Task<> checkMasterPassword(QString password);

    // Core shared by every endpoint -----------------------------------------------------------------
    /// The URL of a script path (with an optional, already encoded query) under the API root.
    [[nodiscard]] static QUrl u(const QString &path);
    /// Content-Type, plus Authorization and X-Auth-Token when a token is installed.
    [[nodiscard]] static HeaderMap headers();
    /// The same headers for a given token instead of the installed one.
    [[nodiscard]] static HeaderMap headersFor(const std::optional<QString> &token);
    /// The exception to throw for an answer whose status is not 200.
    [[nodiscard]] static FriendlyException apiError(const HttpResponse &response);
    /// Translates any failure of `action` into a FriendlyException.
    template<typename T>
    static QCoro::Task<T> guard(QCoro::Task<T> action);
    /// Whether a failure means the server could not be reached at all (no route, refused, time-out, the
    /// connection or its TLS handshake cut before an answer), as opposed to an answer it gave.
    [[nodiscard]] static bool isUnreachable(std::exception_ptr failure);
    /// The Spanish sentence for a failure that is not already a FriendlyException.
    [[nodiscard]] static QString friendlyMessage(std::exception_ptr failure);

    /// Sends one request under the configured time limit (or `timeLimit`). Returns any answer that has
    /// a status; throws ApiFailure::Timeout, ::Socket or ::Client when there is none, and a
    /// FriendlyException for an answer refused while it arrived (see awaitReply).
    static QCoro::Task<HttpResponse> send(Verb verb, QUrl url, HeaderMap headers, QByteArray body = {},
                                          std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);
    /// Waits for a reply that is already running, under the time limit, and takes ownership of it.
    /// The reply is abandoned, with a FriendlyException saying why, when its body grows past the
    /// configured largest answer or when it is redirected to another scheme, host or port (redirects
    /// within the same server are followed); the request must come from `request`.
    static QCoro::Task<HttpResponse> awaitReply(QNetworkReply *reply, TimeLimit limit,
                                                std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);
    /// Shown when an answer is larger than the configured bound.
    [[nodiscard]] static QString answerTooLargeMessage();
    static inline const QString redirectRefusedMessage =
        QStringLiteral("El servidor envio la solicitud a otra direccion y no se siguio: solo se aceptan "
                       "respuestas del servidor de la sociedad.");
    /// Decodes the body of a 200 answer as JSON. Throws ApiFailure::Format.
    [[nodiscard]] static QJsonValue decodeJson(const HttpResponse &response);
    /// A request for `url` carrying `headers` and the TLS settings of the configuration.
    [[nodiscard]] static QNetworkRequest request(const QUrl &url, const HeaderMap &headers);
    /// The process's one network access manager. It keeps and sends no cookies.
    [[nodiscard]] static QNetworkAccessManager &network();
    /// A fresh random key (128 bits as 32 lowercase hex digits) for one logical write.
    [[nodiscard]] static QString newIdempotencyKey();
    /// `headers` plus an "Idempotency-Key" of its own. Every request that is not a GET carries one, the
    /// fallback requests of a write included (each is a write of its own); Qt's automatic repeats of a
    /// request carry the same key, since it is a header of that one request.
    [[nodiscard]] static HeaderMap withIdempotencyKey(HeaderMap headers);

    // Response cache ----------------------------------------------------------------------------------
    // Two layers, each entry living 45 seconds by the configured clock (an entry stored after "now", which
    // only a clock set back can produce, counts as expired): a map in memory, and a copy in the
    // preference store ("api_cache:" + key holding {"at": ms since the epoch, "value": ...}, plus the index
    // "api_cache:__keys__"). The store is synchronous, so every operation, index updates included, runs
    // to its end without another cache operation in between. Failures of the store count as misses and
    // skipped writes; the only failure a lookup can raise is the caller's type check on the value.

    /// One entry of the memory layer.
    struct CacheEntry
    {
        QJsonValue value;
        QDateTime storedAt;
    };

    static constexpr qint64 cacheLifeMs = 45000;
    /// Longest JSON text of a disk entry, in characters; larger results are kept in memory only.
    static constexpr qsizetype diskEntryLimit = 350000;
    static inline const QString diskIndexKey = QStringLiteral("api_cache:__keys__");

    /// Memory layer only; an expired entry is removed.
    [[nodiscard]] static std::optional<QJsonValue> cacheGet(const QString &key);
    /// Memory layer only, stored now.
    static void cacheSet(const QString &key, const QJsonValue &value);
    /// Disk layer only; a hit (which is always a list or an object) is also put into memory. An expired
    /// entry is removed with its index key; an unreadable one is left in place.
    [[nodiscard]] static std::optional<QJsonValue> cacheGetDisk(const QString &key);
    /// Like cacheGetDisk, but an expired entry is left for the caller to drop with cacheDropDisk (after
    /// more urgent work, such as sending the request that replaces it); `expired` tells it so.
    [[nodiscard]] static std::optional<QJsonValue> cacheGetDiskKeepingExpired(const QString &key, bool &expired);
    /// Removes the disk entry of `key` and its index key.
    static void cacheDropDisk(const QString &key);
    /// Disk layer only; skipped when the entry's text is longer than diskEntryLimit.
    static void cacheSetDisk(const QString &key, const QJsonValue &value);
    /// The text of the disk entry for `value` written at `atMs`, or nothing when it would be longer than
    /// diskEntryLimit, which is decided without writing the text. Pure: callable on any thread.
    [[nodiscard]] static std::optional<QByteArray> diskEntry(qint64 atMs, const QJsonValue &value);
    /// Disk layer only: stores an entry made by diskEntry.
    static void cacheSetDiskEntry(const QString &key, const QString &entry);
    [[nodiscard]] static std::optional<QJsonValue> cacheGetAny(const QString &key);
    static void cacheSetAny(const QString &key, const QJsonValue &value);
    [[nodiscard]] static QString diskKey(const QString &key);
    static void diskIndexAdd(const QString &key);
    static void diskIndexRemove(const QString &key);
    /// Drops every entry whose key starts with `prefix`, in both layers.
    static void cacheRemovePrefix(const QString &prefix);
    /// Drops every entry in both layers.
    static void invalidateAllDataCaches();
    /// The process's one preference store, opened on first use; null when it cannot be opened.
    [[nodiscard]] static PreferenceStore *getPrefs();

private:
    static void resetCache();
    /// Reads in flight whose key starts with `prefix` are no longer joined by new reads of their key,
    /// and their answers, which may predate the change that dropped the key, are not cached.
    static void detachReadsInFlight(const QString &prefix);
    static QCoro::Task<> prepareConnection(quint64 generation);
    /// Waits, without blocking the thread, for the TLS settings prepare() is building on a worker.
    static QCoro::Task<> tlsSettingsReady();

    static inline ApiConfig s_config;
    /// The TLS settings built from s_config, on the first request after configure.
    static inline std::optional<QSslConfiguration> s_tls;
    /// The TLS settings being built off the user-interface thread by prepare(), until taken.
    static inline std::optional<QFuture<QSslConfiguration>> s_tlsPreparing;
    static inline std::optional<QString> s_token;
    static inline std::optional<QString> s_authHeader;

    static inline QHash<QString, CacheEntry> s_cache;
    static inline std::shared_ptr<PreferenceStore> s_prefs;
    static inline bool s_prefsOpened = false;
    /// The store being opened off the user-interface thread by prepare(), until getPrefs takes it.
    static inline std::optional<QFuture<std::shared_ptr<PreferenceStore>>> s_prefsOpening;
    /// Counts configurations, so that work started under an earlier one is recognised.
    static inline quint64 s_generation = 0;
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
