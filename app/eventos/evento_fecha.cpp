#include "evento_fecha.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace EventoFecha {

namespace {

const QRegularExpression &isoPattern()
{
    // date, then optionally a time (T or space) with optional seconds, fraction and zone designator.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,]\d{1,9})?)?)?\s?(Z|z|[+-]\d\d(?::?\d\d)?)?)?$)"));
    return pattern;
}

int offsetSeconds(const QString &zone)
{
    if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0) {
        return 0;
    }
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    return sign * (hours * 3600 + minutes * 60);
}

} // namespace

std::optional<QDate> parse(const QString &text)
{
    const QRegularExpressionMatch match = isoPattern().match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid()) {
        return std::nullopt;
    }
    const QString zone = match.captured(7);
    if (match.captured(4).isEmpty() || zone.isEmpty()) {
        if (!match.captured(4).isEmpty() &&
            !QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt())
                 .isValid()) {
            return std::nullopt;
        }
        return date;
    }
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!time.isValid()) {
        return std::nullopt;
    }
    const QDateTime moment(date, time, Qt::OffsetFromUTC, offsetSeconds(zone));
    return moment.toUTC().date();
}

QString format(const QDate &date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace EventoFecha
