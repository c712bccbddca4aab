#pragma once

#include <QDate>
#include <QString>

#include <optional>

/// The date of an exhibition: stored as "yyyy-MM-dd", possibly followed by a time part.
namespace EventoFecha {

/// The calendar date of an ISO 8601 date or date-time ("2024-05-01", "2024-05-01 10:00:00",
/// "2024-05-01T10:00Z", "20240501"). A value with a zone designator gives its UTC date. Anything else,
/// including impossible dates such as "2024-02-30", gives none.
[[nodiscard]] std::optional<QDate> parse(const QString &text);

/// "yyyy-MM-dd" with a four-digit year.
[[nodiscard]] QString format(const QDate &date);

} // namespace EventoFecha
