/*
 * Looks at the type of a value and passes numbers to ofDouble and texts to ofText, each giving an
 * exact whole number or none. ofVariant first unwraps what QML hands over and takes integer types
 * directly. intOf narrows the result of `of`.
 */
#include "whole_number.h"

#include <QJSValue>

#include <cmath>
#include <limits>

namespace WholeNumber {

namespace {

/// 2^53: beyond it a double no longer holds every whole number exactly.
constexpr double exactLimit = 9007199254740992.0;

std::optional<qint64> ofDouble(double number)
{
    // 7.5 fails the comparison with its truncated value; 1e300 is whole but above the limit. The
    // limit also keeps the cast inside the range of qint64, outside which it would be undefined.
    if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) <= exactLimit) {
        return static_cast<qint64>(number);
    }
    return std::nullopt;
}

std::optional<qint64> ofText(const QString &text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

std::optional<qint64> of(const QJsonValue &value)
{
    if (value.isDouble()) {
        return ofDouble(value.toDouble());
    }
    if (value.isString()) {
        return ofText(value.toString());
    }
    return std::nullopt;
}

std::optional<qint64> ofVariant(const QVariant &value)
{
    // Unwrapped first so that the switch below sees the type of the value inside.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    if (!plain.isValid() || plain.isNull()) {
        return std::nullopt;
    }
    switch (plain.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return plain.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Such a value would turn negative as a qint64.
        if (plain.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return plain.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return ofDouble(plain.toDouble());
    case QMetaType::QString:
        return ofText(plain.toString());
    default:
        break;
    }
    if (plain.metaType() == QMetaType::fromType<QJsonValue>()) {
        return of(plain.toJsonValue());
    }
    return std::nullopt;
}

std::optional<int> intOf(const QJsonValue &value)
{
    const std::optional<qint64> number = of(value);
    // Compared while still 64 bits wide; narrowed first, 4294967297 would wrap to 1.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return int(*number);
}

} // namespace WholeNumber
