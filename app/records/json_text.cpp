/*
 * Picks the text form of a JSON value by its type; numbers go through numberText, which other code
 * can also call directly for the same notation.
 */
#include "json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace JsonText {

QString numberText(double number)
{
    // Negative zero compares equal to 0.0, so it is caught here and never reaches the formatter
    // with its sign.
    if (number == 0.0) {
        return QStringLiteral("0");
    }
    return QString::number(number, 'f', QLocale::FloatingPointShortest);
}

QString toText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return numberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

} // namespace JsonText
