/*
 * Rows are appended to one growing string, each field guarded and quoted on its own; the
 * byte-order mark and the UTF-8 conversion come only when the bytes are asked for.
 */
#include "csv_writer.h"

#include <QRegularExpression>

namespace {

bool isDecimalNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

bool startsAsFormula(const QString &text)
{
    if (text.isEmpty()) {
        return false;
    }
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        // The pattern allows a minus but no plus: "-3" stays, while "+3" and "-3,5" get the
        // apostrophe.
        return !isDecimalNumber(text);
    default:
        return false;
    }
}

} // namespace

QString CsvWriter::field(const QString &text)
{
    // The guard comes before the quoting, so the apostrophe lands inside the quotes: =A1,B1 is
    // written as "'=A1,B1".
    QString value = startsAsFormula(text) ? QLatin1Char('\'') + text : text;
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\n'))
        || value.contains(QLatin1Char('\r'))) {
        value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}

void CsvWriter::addRow(const QStringList &fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            m_text.append(QLatin1Char(','));
        }
        m_text.append(field(fields[i]));
    }
    m_text.append(QStringLiteral("\r\n"));
    ++m_rows;
}

QByteArray CsvWriter::bytes() const
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + m_text.toUtf8();
}
