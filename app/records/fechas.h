#pragma once

#include <QDateTime>
#include <QString>

/// The date forms of news posts: the publication time the editor sends and reads back, and the short
/// date the news list shows.
namespace Fechas {

/// The short date of a list item, "dd/MM/" + year, from an ISO 8601 date or date-time, or from
/// "yyyy-MM-dd HH:mm:ss". A value with a zone designator shows its UTC date. Text that does not parse is
/// returned trimmed and otherwise unchanged; blank text gives "".
[[nodiscard]] QString formatFecha(const QString &text);

/// The publication time of "yyyy-MM-dd HH:mm:ss" in local time, or `now` when the text is not exactly in
/// that form.
[[nodiscard]] QDateTime parseDateTime(const QString &text,
                                      const QDateTime &now = QDateTime::currentDateTime());

/// "yyyy-MM-dd HH:mm:ss" (local time, 24-hour clock): the publication time the editor sends.
[[nodiscard]] QString formatPublicadoAt(const QDateTime &moment);

/// "yyyy-MM-dd HH:mm": the publication time as the editor shows it.
[[nodiscard]] QString formatPublicadoAtCorto(const QDateTime &moment);

} // namespace Fechas
