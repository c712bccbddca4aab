#include "friendly_exception.h"

FriendlyException::FriendlyException(QString message)
    : m_message(shortened(std::move(message))), m_utf8(m_message.toUtf8())
{}

QString FriendlyException::shortened(QString text)
{
    if (text.size() <= maxMessageLength) {
        return text;
    }
    const QChar ellipsis(0x2026);
    // Room for the ellipsis; the cut never splits a character written as two UTF-16 units.
    qsizetype cut = maxMessageLength - 1;
    if (text.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    // The last space at or before the cut ends the last whole word, unless that would keep less than
    // half of the room (one very long word, such as an address): then the word itself is cut.
    qsizetype end = cut;
    while (end > 0 && !text.at(end).isSpace()) {
        --end;
    }
    if (end >= cut / 2) {
        cut = end;
    }
    while (cut > 0 && text.at(cut - 1).isSpace()) {
        --cut;
    }
    text.truncate(cut);
    text.append(ellipsis);
    return text;
}
