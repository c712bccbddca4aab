#include "fechas.h"

namespace Fechas {

namespace {
QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}
} // namespace

QString formatFecha(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    QString iso = trimmed;
    if (!iso.contains(QLatin1Char('T'))) {
        const qsizetype space = iso.indexOf(QLatin1Char(' '));
        if (space >= 0) {
            iso[space] = QLatin1Char('T');
        }
    }
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        return trimmed;
    }
    // A value without a zone designator is local time and keeps its own date; one with a designator is
    // shown by its UTC date, without conversion to local time.
    const QDate date = parsed.timeSpec() == Qt::LocalTime ? parsed.date() : parsed.toUTC().date();
    return twoDigits(date.day()) + QLatin1Char('/') + twoDigits(date.month()) + QLatin1Char('/') +
           QString::number(date.year());
}

QDateTime parseDateTime(const QString &text, const QDateTime &now)
{
    const QDateTime parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return parsed.isValid() ? parsed : now;
}

QString formatPublicadoAt(const QDateTime &moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString formatPublicadoAtCorto(const QDateTime &moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace Fechas
