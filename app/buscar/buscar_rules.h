#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>

/// What the search tab makes of the server's results: the row it shows for each, and whether and how
/// a result opens.
namespace BuscarRules {

enum class Kind { Evento, Orquidea, Other };

/// "evento" → Evento, "orquidea" → Orquidea, anything else (or no "tipo") → Other.
[[nodiscard]] Kind kindOf(const QJsonObject &result);

/// The row of the result list: "id" (the row's key, "tipo:id"), "titulo" and "subtitulo" as texts,
/// "icono": "calendar" for an exhibition, "flower" for any other kind.
[[nodiscard]] QJsonObject rowOf(const QJsonObject &result);

/// The exhibition page's properties {id, titulo, subtitulo}, or none when the result cannot open it
/// (not an exhibition, an "id" that is not a whole number, a "titulo" or "subtitulo" that is no text).
/// Identifiers are page properties of QML's int range; a larger one opens nothing.
[[nodiscard]] std::optional<QVariantMap> eventoProperties(const QJsonObject &result);

/// The entry's identifier, or none when the result is not an entry or its "id" is not a whole number.
[[nodiscard]] std::optional<int> orquideaId(const QJsonObject &result);

} // namespace BuscarRules
