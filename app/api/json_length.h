#pragma once

#include <QJsonValue>

/// The length of a value's compact JSON text as QJsonDocument writes it, in UTF-16 code units (the
/// characters a QString of that text counts), found without writing the text.
namespace JsonLength {

/// The exact length, or, as soon as the count passes `stopAfter`, some length above it: a value far
/// larger than the limit costs only the walk up to the limit.
[[nodiscard]] qsizetype compact(const QJsonValue &value, qsizetype stopAfter);

} // namespace JsonLength
