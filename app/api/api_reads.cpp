// The read endpoints of Api.

#include "api.h"

#include "offline_answers.h"
#include "offline_state.h"

#include <QJsonArray>
#include <QHash>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace {

/// How the decoded body of a read becomes its result.
enum class Unwrap {
    /// The body is an object whose "items" list is the result; absent or null "items" is an empty list.
    Items,
    /// The body itself, which must be an object.
    Body,
    /// The body's "item" value, which must be an object.
    Item,
};

struct Read
{
    /// Empty for a read that is not cached.
    QString cacheKey;
    QString path;
    /// Tried when the first answer is not 200; empty when there is none.
    QString fallbackPath;
    Unwrap unwrap = Unwrap::Items;
    /// The session headers, for reads that only an administrator may make; public reads send none.
    bool sessionHeaders = false;
};

Read cachedRead(const QString &cacheKey, const QString &path, Unwrap unwrap, const QString &fallbackPath = {})
{
    Read read;
    read.cacheKey = cacheKey;
    read.path = path;
    read.fallbackPath = fallbackPath;
    read.unwrap = unwrap;
    return read;
}

QJsonObject asObject(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw ApiFailure::Type();
    }
    return value.toObject();
}

QJsonArray asArray(const QJsonValue &value)
{
    if (!value.isArray()) {
        throw ApiFailure::Type();
    }
    return value.toArray();
}

QJsonValue unwrapped(const QJsonValue &body, Unwrap unwrap)
{
    switch (unwrap) {
    case Unwrap::Items: {
        const QJsonValue items = asObject(body).value(QStringLiteral("items"));
        if (items.isUndefined() || items.isNull()) {
            return QJsonArray();
        }
        return asArray(items);
    }
    case Unwrap::Body:
        return asObject(body);
    case Unwrap::Item:
        return asObject(asObject(body).value(QStringLiteral("item")));
    }
    throw ApiFailure::Type();
}

Api::HeaderMap headersFor(const Read &read)
{
    return read.sessionHeaders ? Api::headers() : Api::HeaderMap();
}

// ---- reads in flight ------------------------------------------------------------------------------
// A cached read whose key already has a request in flight waits for that request's answer instead of
// sending the same request again (the start-up sends the exhibition list before the first screen asks
// for it). All of this lives on the user-interface thread.

struct Flight
{
    QPromise<QJsonValue> promise;
    /// False once a write dropped the key while the request was in flight: its answer may predate the
    /// write, so it is handed to its callers but not cached.
    bool storable = true;
};

QHash<QString, std::shared_ptr<Flight>> &flights()
{
    static QHash<QString, std::shared_ptr<Flight>> inFlight;
    return inFlight;
}

std::shared_ptr<Flight> startFlight(const QString &key)
{
    auto flight = std::make_shared<Flight>();
    flight->promise.start();
    flights().insert(key, flight);
    return flight;
}

void endFlight(const QString &key, const std::shared_ptr<Flight> &flight, const QJsonValue &value,
               const std::exception_ptr &failure)
{
    if (failure) {
        flight->promise.setException(failure);
    } else {
        flight->promise.addResult(value);
    }
    flight->promise.finish();
    const auto it = flights().constFind(key);
    if (it != flights().cend() && *it == flight) {
        flights().erase(it);
    }
}

// ---- decoding ---------------------------------------------------------------------------------------

/// Answers at least this large are decoded, and their disk entries written, on a worker thread: a list
/// of thousands of rows takes tens of milliseconds, while a small answer costs less than the trip.
constexpr qsizetype backgroundDecodeBytes = 64 * 1024;

/// A successful answer made ready for its callers and the cache.
struct Prepared
{
    QJsonValue value;
    /// The disk entry's text, when the answer is cached and small enough for the disk layer.
    std::optional<QByteArray> diskEntry;
    std::exception_ptr failure;
};

Prepared prepare(const HttpResponse &response, Unwrap unwrap, std::optional<qint64> diskAtMs)
{
    Prepared prepared;
    try {
        prepared.value = unwrapped(Api::decodeJson(response), unwrap);
        if (diskAtMs) {
            prepared.diskEntry = Api::diskEntry(*diskAtMs, prepared.value);
        }
    } catch (...) {
        prepared.failure = std::current_exception();
    }
    return prepared;
}

QFuture<Prepared> prepareOnWorker(HttpResponse response, Unwrap unwrap, std::optional<qint64> diskAtMs)
{
    return QtConcurrent::run([response = std::move(response), unwrap, diskAtMs] {
        return prepare(response, unwrap, diskAtMs);
    });
}

QCoro::Task<Prepared> prepared(HttpResponse response, Unwrap unwrap, std::optional<qint64> diskAtMs)
{
    if (response.body.size() < backgroundDecodeBytes) {
        co_return prepare(response, unwrap, diskAtMs);
    }
    co_return co_await prepareOnWorker(std::move(response), unwrap, diskAtMs);
}

std::optional<qint64> diskEntryMoment(const std::shared_ptr<Flight> &flight)
{
    if (!flight) {
        return std::nullopt;
    }
    return Api::config().clock().toMSecsSinceEpoch();
}

// ---- the read ---------------------------------------------------------------------------------------

/// Sends the read (and its fallback), and caches a successful answer unless a write dropped its key in
/// the meantime. `flight` is null for reads that are not cached; `dropExpired` removes the key's
/// expired disk entry once the request is on its way.
QCoro::Task<QJsonValue> fetch(Read read, std::shared_ptr<Flight> flight, bool dropExpired)
{
    QCoro::Task<HttpResponse> sending = Api::send(Api::Verb::Get, Api::u(read.path), headersFor(read));
    if (dropExpired) {
        Api::cacheDropDisk(read.cacheKey);
    }
    HttpResponse response = co_await std::move(sending);
    if (response.status != 200 && !read.fallbackPath.isEmpty()) {
        response = co_await Api::send(Api::Verb::Get, Api::u(read.fallbackPath), headersFor(read));
    }
    if (response.status != 200) {
        throw Api::apiError(response);
    }
    const std::optional<qint64> diskAtMs = diskEntryMoment(flight);
    const Prepared answer = co_await prepared(std::move(response), read.unwrap, diskAtMs);
    if (answer.failure) {
        std::rethrow_exception(answer.failure);
    }
    if (flight && flight->storable) {
        Api::cacheSet(read.cacheKey, answer.value);
        if (answer.diskEntry) {
            Api::cacheSetDiskEntry(read.cacheKey, QString::fromUtf8(*answer.diskEntry));
        }
        OfflineAnswers::save(read.cacheKey, answer.value, QDateTime::fromMSecsSinceEpoch(diskAtMs.value_or(0)));
    }
    OfflineState::instance()->answeredByServer();
    co_return answer.value;
}

QCoro::Task<QJsonValue> perform(Read read)
{
    if (read.cacheKey.isEmpty()) {
        co_return co_await fetch(std::move(read), nullptr, false);
    }
    if (std::optional<QJsonValue> hit = Api::cacheGet(read.cacheKey)) {
        co_return *hit;
    }
    bool expired = false;
    if (std::optional<QJsonValue> hit = Api::cacheGetDiskKeepingExpired(read.cacheKey, expired)) {
        co_return *hit;
    }
    if (const std::shared_ptr<Flight> joined = flights().value(read.cacheKey)) {
        // The answer (or the failure) of the request already in flight.
        co_return co_await joined->promise.future();
    }
    const QString key = read.cacheKey;
    const std::shared_ptr<Flight> flight = startFlight(key);
    QJsonValue value;
    std::exception_ptr failure;
    try {
        value = co_await fetch(std::move(read), flight, expired);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && Api::isUnreachable(failure)) {
        // Out of reach: the last good answer, if one was kept, stands in for the failure (for the
        // reads that joined this one too). It is not cached: the next read asks the server again.
        QCoro::Task<std::optional<OfflineAnswers::Answer>> looking = OfflineAnswers::lookup(key);
        const std::optional<OfflineAnswers::Answer> saved = co_await std::move(looking);
        if (saved) {
            value = saved->value;
            failure = nullptr;
            OfflineState::instance()->answeredFromStore(saved->savedAt);
        }
    }
    endFlight(key, flight, value, failure);
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return value;
}

QCoro::Task<QJsonArray> readList(Read read)
{
    const QJsonValue value = co_await perform(std::move(read));
    co_return asArray(value);
}

QCoro::Task<QJsonObject> readObject(Read read)
{
    const QJsonValue value = co_await perform(std::move(read));
    co_return asObject(value);
}

QString withId(const char *prefix, qint64 id)
{
    return QString::fromLatin1(prefix) + QString::number(id);
}

/// A query component: every character but the unreserved ones percent-encoded as UTF-8, a space as "+",
/// so that no user text can add parameters or change the path.
QString queryComponent(const QString &text)
{
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
    encoded.replace(QLatin1String("%20"), QLatin1String("+"));
    return encoded;
}

/// The server's root: the API root without its trailing "/api" (scheme, host and port).
QString serverRoot()
{
    QString root = Api::baseUrl();
    if (root.endsWith(QLatin1String("/api"))) {
        root.chop(4);
    }
    return root;
}

} // namespace

void Api::detachReadsInFlight(const QString &prefix)
{
    flights().removeIf([&prefix](QHash<QString, std::shared_ptr<Flight>>::iterator entry) {
        if (!entry.key().startsWith(prefix)) {
            return false;
        }
        entry.value()->storable = false;
        return true;
    });
}

QCoro::Task<QJsonArray> Api::getEventos()
{
    return guard(
        readList(cachedRead(QStringLiteral("eventos"), QStringLiteral("eventos_list.php"), Unwrap::Items)));
}

QCoro::Task<QJsonArray> Api::listOrquideasByEvento(qint64 eventoId)
{
    return guard(
        readList(cachedRead(withId("orquideas:evento:", eventoId),
                            withId("orquideas_list_by_event.php?evento_id=", eventoId), Unwrap::Items)));
}

QCoro::Task<QJsonArray> Api::getFotosOrquidea(qint64 orquideaId)
{
    return guard(
        readList(cachedRead(withId("fotos:orquidea:", orquideaId),
                            withId("orquidea_fotos_list.php?orquidea_id=", orquideaId), Unwrap::Items)));
}

QCoro::Task<QJsonArray> Api::getTodasLasFotosOrquideas()
{
    return guard(readList(cachedRead(QStringLiteral("galeria:fotos:all"),
                                     QStringLiteral("orquidea_fotos_list.php"), Unwrap::Items)));
}

QCoro::Task<QJsonObject> Api::getOrquideaInfo(qint64 orquideaId)
{
    return guard(readObject(cachedRead(withId("orquidea:info:", orquideaId),
                                       withId("orquidea_info.php?id=", orquideaId), Unwrap::Body)));
}

QCoro::Task<QJsonArray> Api::getNoticias()
{
    return guard(readList(cachedRead(QStringLiteral("noticias:list"), QStringLiteral("posts_list.php"),
                                     Unwrap::Items, QStringLiteral("posts"))));
}

QCoro::Task<QJsonObject> Api::getNoticia(qint64 noticiaId)
{
    return guard(
        readObject(cachedRead(withId("noticias:item:", noticiaId), withId("posts_detail.php?id=", noticiaId),
                              Unwrap::Item, withId("posts/", noticiaId))));
}

QCoro::Task<QJsonArray> Api::buscarGlobal(QString texto)
{
    const QString trimmed = texto.trimmed();
    return guard(readList(cachedRead(QStringLiteral("buscar:") + trimmed,
                                     QStringLiteral("buscar_global.php?q=") + queryComponent(trimmed),
                                     Unwrap::Items)));
}

QCoro::Task<QJsonArray> Api::adminUsersList()
{
    Read read;
    read.path = QStringLiteral("admin_users_list.php");
    read.sessionHeaders = true;
    return guard(readList(read));
}

// Where a stored "file_path" is served from:
// - blank: no address ("");
// - "http://…" or "https://…": the address itself;
// - "/api/…": under the server's root (scheme, host and port), the path's own "/api/" taking the place of
//   the API root's;
// - "uploads/…": under the server's root, "https://host/uploads/…", which is where the server keeps
//   uploaded files (a bare file name is the short form of "uploads/orquideas/" + name);
// - anything else is a file name under the API root's "/uploads/orquideas/".
// The address is then normalised as a URI (a space becomes %20, non-ASCII letters are percent-encoded
// as UTF-8); text that is not a usable URI at all (a bad port, a space in the host) is percent-encoded
// whole instead, and the image view will fail to load it.
QString Api::orquideaFotoUrl(const QString &filePath)
{
    const QString path = filePath.trimmed();
    if (path.isEmpty()) {
        return {};
    }
    QString address;
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) {
        address = path;
    } else if (path.startsWith(QLatin1String("/api/"))) {
        address = serverRoot() + path;
    } else if (path.startsWith(QLatin1String("uploads/"))) {
        address = serverRoot() + QLatin1Char('/') + path;
    } else {
        address = baseUrl() + QStringLiteral("/uploads/orquideas/") + path;
    }
    const QUrl url(address, QUrl::TolerantMode);
    if (url.isValid()) {
        return QString::fromUtf8(url.toEncoded());
    }
    return QString::fromLatin1(QUrl::toPercentEncoding(address, "!#$&'()*+,-./:;=?@_~"));
}
