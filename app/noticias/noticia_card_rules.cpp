/*
 * Turns the JSON record of a post into the texts and image address for a card and for the reading
 * dialog. cardOf() and lecturaOf() work independently on the same record: both hand body_html to
 * the NoticiaBody extractors, but they differ in how they show the date and in what replaces
 * missing content.
 */
#include "noticia_card_rules.h"

#include "records/fechas.h"
#include "records/json_text.h"
#include "records/noticia_body.h"

#include <QStringList>

namespace NoticiaCardRules {

namespace {

QString textOf(const QJsonObject &post, const char *key)
{
    return JsonText::toText(post.value(QLatin1String(key)));
}

} // namespace

std::optional<qint64> idOf(const QJsonObject &post)
{
    bool ok = false;
    // The text " 12 " gives 12, while "12a" or an empty text leaves ok false and gives none.
    const qint64 id = textOf(post, "id").trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

NoticiaCard cardOf(const QJsonObject &post)
{
    const QString body = textOf(post, "body_html");
    NoticiaCard card;
    card.id = idOf(post);
    card.titulo = textOf(post, "titulo");
    card.autor = NoticiaBody::extractAutor(body, NoticiaBody::AutorUse::Display);
    // The test is on the raw body, not on the extracted preview: a body that holds only markup
    // does not fall back to "resumen".
    card.preview = body.isEmpty() ? NoticiaBody::stripHtml(textOf(post, "resumen"))
                                  : NoticiaBody::extractPreviewContent(body);
    // An absent or null "fecha" gives way to the publication time; an empty text does not.
    const QJsonValue fecha = post.value(QLatin1String("fecha"));
    card.fecha = Fechas::formatFecha(fecha.isUndefined() || fecha.isNull() ? textOf(post, "publicado_at")
                                                                           : JsonText::toText(fecha));
    card.imagen = NoticiaBody::extractFirstImageUrl(body);
    return card;
}

NoticiaLectura lecturaOf(const QJsonObject &post)
{
    const QString body = textOf(post, "body_html");
    NoticiaLectura lectura;
    lectura.titulo = textOf(post, "titulo");
    lectura.imagen = NoticiaBody::extractFirstImageUrl(body);
    if (const QString publicado = textOf(post, "publicado_at"); !publicado.isEmpty()) {
        lectura.chips.append(publicado);
    }
    if (const auto autor = NoticiaBody::extractAutor(body, NoticiaBody::AutorUse::Display)) {
        lectura.chips.append(autorLine(*autor));
    }
    const QString contenido = NoticiaBody::extractPreviewContent(body);
    // "resumen" is not consulted here, so a post whose card previews its summary can still read
    // "Sin contenido" in the dialog.
    lectura.contenido = contenido.isEmpty() ? QStringLiteral("Sin contenido") : contenido;
    return lectura;
}

QString autorLine(const QString &autor)
{
    return QStringLiteral("Por ") + autor;
}

} // namespace NoticiaCardRules
