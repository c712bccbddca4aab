#pragma once

#include <QJSValue>
#include <QVariant>

namespace QmlValue {

/// QML hands JavaScript objects and arrays over as QJSValue; this reads them as plain variants (a map,
/// a list, a number, a text) and leaves every other value as it is.
[[nodiscard]] inline QVariant plain(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
}

} // namespace QmlValue
