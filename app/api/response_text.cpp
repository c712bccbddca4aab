/*
 * Turns the raw bytes of a response into text and text into JSON. decode() splits the Content-Type
 * header into a media type and a charset, maps these to one of three decodings and applies it.
 * parseJson() works on text that is already decoded. Both report bad input by throwing
 * ApiFailure::Format, so callers need no separate error value.
 */
#include "response_text.h"

#include "api_failures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

struct MediaType
{
    QByteArray type;
    QByteArray charset;
    bool present = false;
};

MediaType parseMediaType(const QByteArray &header)
{
    MediaType result;
    const QList<QByteArray> parts = header.split(';');
    if (header.trimmed().isEmpty()) {
        return result;
    }
    result.present = true;
    result.type = parts.first().trimmed().toLower();
    // Parameters start at index 1, after the media type. A later charset parameter overwrites an
    // earlier one.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset") {
            continue;
        }
        QByteArray value = part.mid(eq + 1).trimmed();
        // The value may be quoted: charset="UTF-8" is stored as utf-8. The size check keeps a lone
        // quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
            value = value.mid(1, value.size() - 2);
        }
        result.charset = value.toLower();
    }
    return result;
}

enum class Charset { Utf8, Ascii, Latin1 };

Charset charsetFor(const MediaType &media)
{
    // A parameter with nothing after the equals sign also lands here and is treated like a missing
    // charset.
    if (media.charset.isEmpty()) {
        return media.type == "application/json" ? Charset::Utf8 : Charset::Latin1;
    }
    if (media.charset == "utf-8" || media.charset == "utf8") {
        return Charset::Utf8;
    }
    if (media.charset == "us-ascii" || media.charset == "ascii" || media.charset == "iso646-us") {
        return Charset::Ascii;
    }
    return Charset::Latin1; // iso-8859-1 and its aliases, and every charset we do not know
}

} // namespace

namespace ResponseText {

QString decode(const QByteArray &contentType, const QByteArray &body)
{
    switch (charsetFor(parseMediaType(contentType))) {
    case Charset::Utf8: {
        // Stateless makes a multi-byte sequence cut off at the end of the body an error instead of
        // input held back for a next call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(body);
        if (decoder.hasError()) {
            throw ApiFailure::Format(QStringLiteral("Invalid UTF-8 data"));
        }
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        return text;
    }
    case Charset::Ascii:
        for (const char c : body) {
            // Where char is signed, bytes from 0x80 up are negative and would pass the comparison
            // without the cast.
            if (static_cast<unsigned char>(c) > 0x7F) {
                throw ApiFailure::Format(QStringLiteral("Invalid ASCII data"));
            }
        }
        return QString::fromLatin1(body);
    case Charset::Latin1:
        break;
    }
    return QString::fromLatin1(body);
}

QJsonValue parseJson(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Empty text is a parse error as well, so an empty body never becomes an empty object.
    if (error.error != QJsonParseError::NoError || document.isNull()) {
        throw ApiFailure::Format(error.errorString());
    }
    if (document.isArray()) {
        return document.array();
    }
    return document.object();
}

} // namespace ResponseText
