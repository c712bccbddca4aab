#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

/// JSON encoding that keeps the members of an object in the order given (QJsonObject sorts its keys,
/// and request bodies must go out in the order the server's scripts were written against).
namespace OrderedJson {

using Members = QList<QPair<QString, QJsonValue>>;

/// Compact UTF-8 encoding of one value (objects and lists nested inside it use QJsonDocument's order).
QByteArray value(const QJsonValue &value);
/// Compact UTF-8 encoding of an object with exactly these members, in this order.
QByteArray object(const Members &members);

} // namespace OrderedJson
