#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

/// Writes comma-separated values as RFC 4180 describes them (CRLF line ends, a field quoted when it
/// holds a comma, a quote or a line break, quotes doubled), in UTF-8 with a byte-order mark so that
/// spreadsheet programs read accents right.
///
/// Server data is untrusted: a field that starts with =, +, -, @, a tab or a carriage return would
/// run as a formula in a spreadsheet, so it is written with a leading apostrophe. A field that is
/// exactly a decimal number ("-3", "12.5") is a value, not a formula, and stays as it is.
class CsvWriter
{
public:
    void addRow(const QStringList &fields);
    [[nodiscard]] qsizetype rows() const { return m_rows; }
    /// The document so far: the byte-order mark and every row.
    [[nodiscard]] QByteArray bytes() const;

    /// One field as written (guarded and quoted as needed).
    [[nodiscard]] static QString field(const QString &text);

private:
    QString m_text;
    qsizetype m_rows = 0;
};
