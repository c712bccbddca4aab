/*
 * Builds and reads the value a page closes with, keeping both directions on the same two keys and
 * the same strict test for true.
 */
#include "page_result.h"

namespace {

const QString savedKey = QStringLiteral("saved");
const QString recordKey = QStringLiteral("record");

bool isTrue(const QVariant &value)
{
    // The type is checked first because toBool() alone would also accept the number 1 or a text
    // such as "yes".
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

QVariant PageResult::savedVariant(const QVariantMap &record)
{
    QVariantMap result;
    result.insert(savedKey, true);
    result.insert(recordKey, record);
    return result;
}

PageResult PageResult::from(const QVariant &value)
{
    if (isTrue(value)) {
        return {true, {}};
    }
    if (value.typeId() != QMetaType::QVariantMap) {
        return {};
    }
    const QVariantMap map = value.toMap();
    if (!isTrue(map.value(savedKey))) {
        return {};
    }
    return {true, map.value(recordKey).toMap()};
}
