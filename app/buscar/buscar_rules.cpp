/*
 * Reads search results as loose JSON objects and decides what to show and what can be opened.
 * Showing is lenient: rowOf() converts whatever fields it finds to text. Opening is strict:
 * eventoProperties() and orquideaId() check the kind and the field types and return nothing on a
 * mismatch. A result can therefore have a row and still not open.
 */
#include "buscar_rules.h"

#include "records/json_text.h"
#include "records/whole_number.h"


namespace BuscarRules {

namespace {

const QLatin1String tipoKey("tipo");
const QLatin1String idKey("id");
const QLatin1String tituloKey("titulo");
const QLatin1String subtituloKey("subtitulo");

/// An identifier for a page property (a QML int).
std::optional<int> pageId(const QJsonValue &value)
{
    return WholeNumber::intOf(value);
}

} // namespace

Kind kindOf(const QJsonObject &result)
{
    // A missing or non-text value reads as an empty string, which matches neither kind. The
    // comparison is case-sensitive.
    const QString tipo = result.value(tipoKey).toString();
    if (tipo == QLatin1String("evento")) {
        return Kind::Evento;
    }
    return tipo == QLatin1String("orquidea") ? Kind::Orquidea : Kind::Other;
}

QJsonObject rowOf(const QJsonObject &result)
{
    QJsonObject row;
    // The kind comes first because identifiers of different kinds may be equal; an exhibition and
    // an entry with the same number still get distinct keys.
    row.insert(idKey, result.value(tipoKey).toString() + QLatin1Char(':') + JsonText::toText(result.value(idKey)));
    row.insert(tituloKey, JsonText::toText(result.value(tituloKey)));
    row.insert(subtituloKey, JsonText::toText(result.value(subtituloKey)));
    row.insert(QLatin1String("icono"), kindOf(result) == Kind::Evento ? QStringLiteral("calendar") : QStringLiteral("flower"));
    return row;
}

std::optional<QVariantMap> eventoProperties(const QJsonObject &result)
{
    const std::optional<int> id = pageId(result.value(idKey));
    const QJsonValue titulo = result.value(tituloKey);
    const QJsonValue subtitulo = result.value(subtituloKey);
    // A missing field is an undefined JSON value, so it fails isString() just as a number does; an
    // empty text passes.
    if (kindOf(result) != Kind::Evento || !id || !titulo.isString() || !subtitulo.isString()) {
        return std::nullopt;
    }
    QVariantMap properties;
    properties.insert(QStringLiteral("id"), *id);
    properties.insert(QStringLiteral("titulo"), titulo.toString());
    properties.insert(QStringLiteral("subtitulo"), subtitulo.toString());
    return properties;
}

std::optional<int> orquideaId(const QJsonObject &result)
{
    return kindOf(result) == Kind::Orquidea ? pageId(result.value(idKey)) : std::nullopt;
}

} // namespace BuscarRules
