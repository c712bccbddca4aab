#include "json_length.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>

namespace JsonLength {

namespace {

// Quotes included. The writer escapes the quote, the backslash and the control characters (the common
// five as two characters, the others as \u00XX), writes every other character as itself, and writes a
// surrogate without its partner as \uXXXX.
qsizetype stringLength(QStringView text)
{
    qsizetype length = 2;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x20) {
            const bool shortEscape = unit == u'\b' || unit == u'\t' || unit == u'\n' || unit == u'\f' || unit == u'\r';
            length += shortEscape ? 2 : 6;
        } else if (unit == u'"' || unit == u'\\') {
            length += 2;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            length += 2;
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            length += 6;
        } else {
            length += 1;
        }
    }
    return length;
}

qsizetype numberLength(const QJsonValue &number)
{
    // Whole numbers are kept (and written) as integers; the rest in the shortest form that reads back.
    const QCborValue kept = QCborValue::fromJsonValue(number);
    if (kept.isInteger()) {
        return QByteArray::number(kept.toInteger()).size();
    }
    const double value = kept.toDouble();
    if (!qIsFinite(value)) {
        return 4; // null
    }
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest).size();
}

class Counter
{
public:
    explicit Counter(qsizetype stopAfter) : m_stopAfter(stopAfter) {}

    [[nodiscard]] qsizetype total() const { return m_total; }

    /// False once the count is past the limit.
    bool add(const QJsonValue &value)
    {
        switch (value.type()) {
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return count(4);
        case QJsonValue::Bool:
            return count(value.toBool() ? 4 : 5);
        case QJsonValue::Double:
            return count(numberLength(value));
        case QJsonValue::String:
            return count(stringLength(value.toString()));
        case QJsonValue::Array:
            return addArray(value.toArray());
        case QJsonValue::Object:
            return addObject(value.toObject());
        }
        return count(4);
    }

private:
    bool count(qsizetype length)
    {
        m_total += length;
        return m_total <= m_stopAfter;
    }

    bool addArray(const QJsonArray &array)
    {
        // Brackets, and a comma between items.
        if (!count(2 + std::max<qsizetype>(array.size() - 1, 0))) {
            return false;
        }
        for (const QJsonValue &item : array) {
            if (!add(item)) {
                return false;
            }
        }
        return true;
    }

    bool addObject(const QJsonObject &object)
    {
        // Braces, a comma between members, a colon in each.
        if (!count(2 + std::max<qsizetype>(object.size() - 1, 0) + object.size())) {
            return false;
        }
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!count(stringLength(it.key())) || !add(it.value())) {
                return false;
            }
        }
        return true;
    }

    qsizetype m_total = 0;
    qsizetype m_stopAfter;
};

} // namespace

qsizetype compact(const QJsonValue &value, qsizetype stopAfter)
{
    Counter counter(stopAfter);
    counter.add(value);
    return counter.total();
}

} // namespace JsonLength
