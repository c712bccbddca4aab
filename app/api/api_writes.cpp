// The write endpoints of Api, and the photo upload.

#include "api.h"

#include "ordered_json.h"

#include <QHttpMultiPart>
#include <QNetworkReply>

#include <cmath>

namespace {

/// One request of a write: the first one, or a fallback tried after a refusal.
struct Attempt
{
    Api::Verb verb = Api::Verb::Post;
    QString path;
    /// Empty for the DELETE fallbacks, which carry no body.
    QByteArray body;
};
using Chain = QList<Attempt>;

/// Which cached reads a successful write makes stale.
enum class Drop { Nothing, Photos, All };

Attempt attempt(Api::Verb verb, const QString &path, const QByteArray &body = {})
{
    return Attempt{verb, path, body};
}

Chain single(const QString &path, const QByteArray &body)
{
    return Chain{attempt(Api::Verb::Post, path, body)};
}

// A script with one REST-style fallback that deletes by path.
Chain deletion(const QString &script, const QString &restPrefix, qint64 id, const QByteArray &body)
{
    return Chain{attempt(Api::Verb::Post, script, body),
                 attempt(Api::Verb::Delete, restPrefix + QString::number(id))};
}

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

QJsonValue orNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue idValue(qint64 id)
{
    return QJsonValue(id);
}

QByteArray idBody(qint64 id)
{
    return OrderedJson::object({{text("id"), idValue(id)}});
}

QByteArray eventoBody(std::optional<qint64> id, const QString &nombre, const QString &fecha,
                      const std::optional<QString> &lugar)
{
    OrderedJson::Members members;
    if (id) {
        members.append({text("id"), idValue(*id)});
    }
    members.append({text("nombre"), nombre});
    members.append({text("fecha"), fecha});
    members.append({text("lugar"), orNull(lugar)});
    return OrderedJson::object(members);
}

// The entry and each award keep the member order their builder gave, so they are encoded here rather
// than through QJsonObject, which sorts its keys.
QByteArray orquideaBody(const char *idKey, qint64 id, const OrderedJson::Members &orquidea,
                        const QList<OrderedJson::Members> &premios)
{
    QByteArray out = "{" + OrderedJson::value(text(idKey)) + ':' + OrderedJson::value(idValue(id));
    out += ",\"orquidea\":" + OrderedJson::object(orquidea);
    out += ",\"premios\":[";
    for (qsizetype i = 0; i < premios.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += OrderedJson::object(premios.at(i));
    }
    out += "]}";
    return out;
}

QByteArray noticiaBody(std::optional<qint64> id, const QString &titulo, const QString &bodyHtml,
                       const QString &publicadoAt)
{
    OrderedJson::Members members;
    if (id) {
        members.append({text("id"), idValue(*id)});
    }
    members.append({text("titulo"), titulo});
    members.append({text("body_html"), bodyHtml});
    members.append({text("publicado_at"), publicadoAt});
    return OrderedJson::object(members);
}

void dropAfterWrite(Drop drop)
{
    switch (drop) {
    case Drop::Nothing:
        break;
    case Drop::Photos:
        Api::cacheRemovePrefix(text("fotos:"));
        Api::cacheRemovePrefix(text("galeria:"));
        break;
    case Drop::All:
        Api::invalidateAllDataCaches();
        break;
    }
}

/// Sends the requests of the chain in order until one is answered 200, and yields that answer. When none
/// is, the last answer decides the failure. A request without any answer (time-out, no connection) ends
/// the chain at once.
QCoro::Task<HttpResponse> sendChain(Chain chain)
{
    HttpResponse response;
    for (const Attempt &step : chain) {
        response = co_await Api::send(step.verb, Api::u(step.path), Api::headers(), step.body);
        if (response.status == 200) {
            co_return response;
        }
    }
    throw Api::apiError(response);
}

QCoro::Task<> write(Chain chain, Drop drop)
{
    co_await sendChain(std::move(chain));
    dropAfterWrite(drop);
}

qint64 newOrquideaId(const QJsonValue &answer)
{
    if (!answer.isObject()) {
        throw ApiFailure::Type();
    }
    const QJsonValue id = answer.toObject().value(text("orquidea_id"));
    if (!id.isDouble()) {
        throw ApiFailure::Type();
    }
    const double whole = std::trunc(id.toDouble());
    // Beyond this a double no longer converts to qint64.
    if (std::abs(whole) >= 9.2e18) {
        throw ApiFailure::Type();
    }
    return static_cast<qint64>(whole);
}

QCoro::Task<qint64> createOrquidea(Chain chain)
{
    const HttpResponse response = co_await sendChain(std::move(chain));
    // The answer is decoded before the cache is dropped and read after it: the entry exists once the
    // server said 200, whatever the shape of its answer.
    const QJsonValue answer = Api::decodeJson(response);
    dropAfterWrite(Drop::All);
    co_return newOrquideaId(answer);
}

// --- photo upload ---

/// A file name as a quoted-string parameter of Content-Disposition: the characters that would end the
/// string or the header line are percent-encoded, as browsers do for form uploads.
QByteArray quotedFileName(const QString &fileName)
{
    QByteArray name = fileName.toUtf8();
    name.replace('"', "%22");
    name.replace('\r', "%0D");
    name.replace('\n', "%0A");
    return '"' + name + '"';
}

QHttpMultiPart *uploadForm(qint64 orquideaId, const QByteArray &bytes, const QString &fileName,
                           const QString &key)
{
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    form->setBoundary("zefa-foto-" + key.toLatin1());
    QHttpPart idPart;
    idPart.setRawHeader("Content-Disposition", "form-data; name=\"orquidea_id\"");
    idPart.setBody(QByteArray::number(orquideaId));
    form->append(idPart);
    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition",
                          "form-data; name=\"foto\"; filename=" + quotedFileName(fileName));
    filePart.setRawHeader("Content-Type", "application/octet-stream");
    filePart.setBody(bytes);
    form->append(filePart);
    return form;
}

/// The session headers without a Content-Type (the multipart request supplies its own, with its
/// boundary), and the upload's idempotency key.
Api::HeaderMap uploadHeaders(const QString &key)
{
    Api::HeaderMap headers = Api::headers();
    headers.remove(text("Content-Type"));
    headers.insert(text("Idempotency-Key"), key);
    return headers;
}

/// The refusal of an upload, with its body read as UTF-8 whatever its headers say.
HttpResponse asUtf8(const HttpResponse &answer)
{
    HttpResponse response;
    response.status = answer.status;
    response.headers.append(
        qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    response.body = answer.body;
    return response;
}

/// The wait for an upload's status: the configured limit, and once more for each whole 512 KB sent.
/// The network layer takes the whole request into its buffers at once and reports it sent, so how far
/// the sending really got cannot be watched; a photo of 3 MB on an uplink of 256 kbit/s still goes
/// through, and a sending that stalls still ends.
std::chrono::milliseconds uploadTimeLimit(qsizetype bytes)
{
    constexpr qsizetype step = 512 * 1024;
    return Api::config().timeout * (1 + bytes / step);
}

QCoro::Task<> upload(qint64 orquideaId, QByteArray bytes, QString fileName, Api::UploadControl control)
{
    if (!Api::authHeader()) {
        throw FriendlyException(text("No autorizado"));
    }
    const QString key = control.idempotencyKey.isEmpty() ? Api::newIdempotencyKey() : control.idempotencyKey;
    QHttpMultiPart *form = uploadForm(orquideaId, bytes, fileName, key);
    QNetworkReply *reply =
        Api::network().post(Api::request(Api::u(text("orquidea_upload_foto.php")), uploadHeaders(key)), form);
    form->setParent(reply);
    if (control.started) {
        control.started(reply);
    }
    const HttpResponse response =
        co_await Api::awaitReply(reply, Api::TimeLimit::UntilStatus, uploadTimeLimit(bytes.size()));
    // The body of a 200 is not looked at: the photo is stored, whatever the server wrote after it.
    if (response.status != 200) {
        throw Api::apiError(asUtf8(response));
    }
    dropAfterWrite(Drop::Photos);
}

} // namespace

QCoro::Task<> Api::createEvento(QString nombre, QString fecha, std::optional<QString> lugar)
{
    return guard(
        write(single(text("eventos_create.php"), eventoBody(std::nullopt, nombre, fecha, lugar)), Drop::All));
}

QCoro::Task<> Api::updateEvento(qint64 id, QString nombre, QString fecha, std::optional<QString> lugar)
{
    return guard(write(single(text("eventos_update.php"), eventoBody(id, nombre, fecha, lugar)), Drop::All));
}

QCoro::Task<> Api::deleteEvento(qint64 id)
{
    return guard(write(deletion(text("eventos_delete.php"), text("eventos/"), id, idBody(id)), Drop::All));
}

QCoro::Task<qint64> Api::createOrquideaFull(qint64 eventoId, OrderedJson::Members orquidea,
                                            QList<OrderedJson::Members> premios)
{
    return guard(createOrquidea(
        single(text("orquideas_create_full.php"), orquideaBody("evento_id", eventoId, orquidea, premios))));
}

QCoro::Task<> Api::updateOrquideaFull(qint64 orquideaId, OrderedJson::Members orquidea,
                                      QList<OrderedJson::Members> premios)
{
    return guard(write(
        single(text("orquideas_update_full.php"), orquideaBody("orquidea_id", orquideaId, orquidea, premios)),
        Drop::All));
}

QCoro::Task<> Api::deleteOrquidea(qint64 id)
{
    return guard(
        write(deletion(text("orquideas_delete.php"), text("orquideas/"), id, idBody(id)), Drop::All));
}

QCoro::Task<> Api::uploadOrquideaFoto(qint64 orquideaId, QByteArray bytes, QString fileName)
{
    return guard(upload(orquideaId, std::move(bytes), std::move(fileName), {}));
}

QCoro::Task<> Api::uploadOrquideaFoto(qint64 orquideaId, QByteArray bytes, QString fileName,
                                      UploadControl control)
{
    return guard(upload(orquideaId, std::move(bytes), std::move(fileName), std::move(control)));
}

QCoro::Task<> Api::deleteOrquideaFoto(qint64 id)
{
    return guard(write(deletion(text("orquidea_foto_delete.php"), text("orquidea-fotos/"), id, idBody(id)),
                       Drop::Photos));
}

QCoro::Task<> Api::createNoticia(QString titulo, QString bodyHtml, QString publicadoAt)
{
    const QByteArray body = noticiaBody(std::nullopt, titulo, bodyHtml, publicadoAt);
    return guard(write(
        Chain{attempt(Verb::Post, text("posts_create.php"), body), attempt(Verb::Post, text("posts"), body)},
        Drop::All));
}

QCoro::Task<> Api::updateNoticia(qint64 id, QString titulo, QString bodyHtml, QString publicadoAt)
{
    // The script takes the id in the body; the REST paths take it in the path only.
    const QByteArray scriptBody = noticiaBody(id, titulo, bodyHtml, publicadoAt);
    const QByteArray restBody = noticiaBody(std::nullopt, titulo, bodyHtml, publicadoAt);
    const QString restPath = text("posts/") + QString::number(id);
    return guard(write(Chain{attempt(Verb::Post, text("posts_update.php"), scriptBody),
                             attempt(Verb::Put, restPath, restBody), attempt(Verb::Patch, restPath, restBody),
                             attempt(Verb::Post, restPath + text("/update"), restBody)},
                       Drop::All));
}

QCoro::Task<> Api::deleteNoticia(qint64 id)
{
    return guard(write(deletion(text("posts_delete.php"), text("posts/"), id, idBody(id)), Drop::All));
}

QCoro::Task<> Api::adminUsersCreate(QString nombre, QString email, QString password)
{
    const QByteArray body =
        OrderedJson::object({{text("nombre"), nombre}, {text("email"), email}, {text("password"), password}});
    return guard(write(single(text("admin_users_create.php"), body), Drop::Nothing));
}

QCoro::Task<> Api::adminUsersUpdate(qint64 id, QString nombre, QString email, bool activo)
{
    const QByteArray body = OrderedJson::object({{text("id"), idValue(id)},
                                                 {text("nombre"), nombre},
                                                 {text("email"), email},
                                                 {text("activo"), activo}});
    return guard(write(single(text("admin_users_update.php"), body), Drop::Nothing));
}

QCoro::Task<> Api::adminUsersDelete(qint64 id)
{
    return guard(write(single(text("admin_users_delete.php"), idBody(id)), Drop::Nothing));
}

QCoro::Task<> Api::checkMasterPassword(QString password)
{
    return guard(
        write(single(text("admin_master_check.php"), OrderedJson::object({{text("password"), password}})),
              Drop::Nothing));
}
