#include "ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace OrderedJson {

QByteArray value(const QJsonValue &value)
{
    // QJsonDocument only writes objects and lists: wrap the value in a list and take the brackets off.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray object(const Members &members)
{
    QByteArray out = "{";
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += value(members.at(i).first);
        out += ':';
        out += value(members.at(i).second);
    }
    out += '}';
    return out;
}

} // namespace OrderedJson
