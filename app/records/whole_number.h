#pragma once

#include <QJsonValue>
#include <QVariant>
#include <QtGlobal>

#include <optional>

/// Identifiers and other whole numbers read from server data, converted without guessing: a value that
/// is not exactly a whole number is none, never rounded, truncated or wrapped into range.
namespace WholeNumber {

/// A JSON number without a fraction and within ±2^53 (where a double still tells neighbouring whole
/// numbers apart), or a text holding a decimal whole number (as some servers write identifiers).
/// Anything else (7.5, 1e300, NaN, a flag, null, absent, "7a") is none.
[[nodiscard]] std::optional<qint64> of(const QJsonValue &value);

/// The same rule for a value handed over from QML (a number, its text, a JavaScript value holding
/// either); undefined and null are none.
[[nodiscard]] std::optional<qint64> ofVariant(const QVariant &value);

/// `of`, limited to the range of a QML int (page properties); a larger number is none.
[[nodiscard]] std::optional<int> intOf(const QJsonValue &value);

} // namespace WholeNumber
