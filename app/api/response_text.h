#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace ResponseText {

/// Decodes a body by the charset its Content-Type names: UTF-8 for application/json without a charset,
/// Latin-1 when the header is missing or the charset is unknown. Throws ApiFailure::Format on bytes that
/// are invalid in the named charset.
QString decode(const QByteArray &contentType, const QByteArray &body);

/// Parses JSON text whose top level is an object or a list. Throws ApiFailure::Format otherwise.
QJsonValue parseJson(const QString &text);

} // namespace ResponseText
