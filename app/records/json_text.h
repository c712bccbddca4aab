#pragma once

#include <QJsonValue>
#include <QString>

/// The text form in which screens show and pre-fill a JSON value.
namespace JsonText {

/// A text unchanged; a number in plain decimal notation; null or absent as the empty text.
///
/// Numbers: JSON does not keep 12 and 12.0 apart once decoded, and the server writes whole numbers
/// without a fraction, so a whole value is shown without one ("12"). Any other value is shown with the
/// fewest digits that read back as the same number ("12.5", "0.1"), never in exponent form
/// ("0.0000001"). Negative zero is "0".
/// Flags read "true" / "false"; a list or an object (which no screen shows as text) gives its compact
/// JSON encoding.
[[nodiscard]] QString toText(const QJsonValue &value);

/// The text form of a number, as described above.
[[nodiscard]] QString numberText(double number);

} // namespace JsonText
