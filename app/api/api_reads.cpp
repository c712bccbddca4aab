// The read endpoints of Api.

#include "api.h"

#include <QJsonArray>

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

QCoro::Task<QJsonValue> perform(Read read)
{
    if (!read.cacheKey.isEmpty()) {
        if (std::optional<QJsonValue> hit = Api::cacheGetAny(read.cacheKey)) {
            co_return *hit;
        }
    }
    HttpResponse response = co_await Api::send(Api::Verb::Get, Api::u(read.path), headersFor(read));
    if (response.status != 200 && !read.fallbackPath.isEmpty()) {
        response = co_await Api::send(Api::Verb::Get, Api::u(read.fallbackPath), headersFor(read));
    }
    if (response.status != 200) {
        throw Api::apiError(response);
    }
    const QJsonValue result = unwrapped(Api::decodeJson(response), read.unwrap);
    if (!read.cacheKey.isEmpty()) {
        Api::cacheSetAny(read.cacheKey, result);
    }
    co_return result;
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
