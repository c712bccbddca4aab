#pragma once

#include "api/ordered_json.h"
#include "premio_entry.h"

#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <optional>

/// The rules of the entry form's award rows: loading them from a record, which kinds each row may
/// choose, and the award list a save sends.
namespace PremioRules {

/// How many rows the add button allows; rows loaded from the server beyond this are kept.
inline constexpr qsizetype maxRows = 4;
/// The range of a score, both ends included.
inline constexpr qint64 minPuntaje = 0;
inline constexpr qint64 maxPuntaje = 100;

/// One row per element of a record's "premios" that is an object, in list order: the kind's text
/// (none when null or absent), the score's text (empty when null) and the comment's text. Anything
/// that is not a list gives no rows.
[[nodiscard]] QList<PremioEntry> fromRecord(const QJsonValue &premios);

/// The kinds row `row` may choose: the four kinds in their order, without those chosen in the other
/// rows. A row always keeps its own kind; two rows holding the same kind both keep it.
[[nodiscard]] QStringList disponiblesPara(const QList<PremioEntry> &rows, qsizetype row);

/// The award list a save sends, in row order. A row without a kind is left out, and so is a scoring
/// row whose score is missing, not a whole number or outside 0 to 100. A kind without a score is sent
/// with "puntaje" null. The comment is sent trimmed, or null when blank.
[[nodiscard]] QList<OrderedJson::Members> buildPremios(const QList<PremioEntry> &rows);

/// Why the row's score cannot be sent, or none when it can: a row whose kind carries a score and whose
/// score is typed but is not a whole number from 0 to 100 is "Número entero de 0 a 100". A blank score,
/// or a score kept hidden under a kind without one, is fine.
[[nodiscard]] std::optional<QString> puntajeError(const PremioEntry &entry);

} // namespace PremioRules
