/*
 * Turns the JSON records of exhibitions and orchid entries into the groups, ids and texts the tab
 * shows, and sorts window widths into classes. The functions keep no state, so they can be called
 * in any order. A blank owner or registration is left out together with its label, and a record
 * without a name gets one built from its id.
 */
#include "eventos_rules.h"

#include "evento_fecha.h"
#include "records/json_text.h"
#include "records/orquidea_record.h"

#include <cmath>
#include <functional>
#include <map>

namespace EventosRules {

bool isWide(double windowWidth)
{
    // Widths from 600 up to, but not including, 900 are neither wide nor narrow.
    return windowWidth >= 900;
}

bool isNarrow(double windowWidth)
{
    return windowWidth < 600;
}

int horizontalMargin(double windowWidth)
{
    return isWide(windowWidth) ? 24 : 16;
}

QList<YearGroup> groupByYear(const QJsonArray &eventos)
{
    // The descending key order puts the latest year first, while append keeps the input order
    // within a year: dates in 2023, 2025, 2023 give 2025 with one record, then 2023 with two.
    std::map<int, QJsonArray, std::greater<>> byYear;
    for (const QJsonValue &value : eventos) {
        const QJsonObject evento = value.toObject();
        const auto date = EventoFecha::parse(JsonText::toText(evento.value(QStringLiteral("fecha"))));
        if (date) {
            byYear[date->year()].append(evento);
        }
    }
    QList<YearGroup> groups;
    for (const auto &[year, list] : byYear) {
        groups.append(YearGroup{year, list});
    }
    return groups;
}

QString countLabel(qsizetype count)
{
    return QString::number(count) + QStringLiteral(" eventos");
}

std::optional<qint64> idOf(const QJsonObject &record)
{
    const QJsonValue id = record.value(QStringLiteral("id"));
    if (id.isDouble()) {
        const double number = id.toDouble();
        // The range is checked before the cast, because converting a double that does not fit
        // qint64 is undefined. Below 9.0e15 a double still holds whole numbers exactly; 12.7
        // becomes 12.
        if (std::isfinite(number) && std::abs(number) < 9.0e15) {
            return qint64(std::trunc(number));
        }
        return std::nullopt;
    }
    if (id.isString()) {
        bool ok = false;
        // Text is not truncated as numbers are: " 42 " gives 42, but "12.5" fails to convert and
        // yields no id.
        const qint64 number = id.toString().trimmed().toLongLong(&ok);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

QString eventoHeaderLine(const QJsonObject &evento)
{
    const QString lugar = JsonText::toText(evento.value(QStringLiteral("lugar")));
    const QString fecha = JsonText::toText(evento.value(QStringLiteral("fecha")));
    if (lugar.trimmed().isEmpty()) {
        return fecha;
    }
    return lugar + QStringLiteral(" • ") + fecha;
}

QString eventoDeleteName(const QJsonObject &evento, qint64 id)
{
    const QString nombre = JsonText::toText(evento.value(QStringLiteral("nombre"))).trimmed();
    return nombre.isEmpty() ? QStringLiteral("Evento #") + QString::number(id) : nombre;
}

QString ownerOf(const QJsonObject &orquidea)
{
    return JsonText::toText(orquidea.value(QStringLiteral("propietario_nombre"))).trimmed();
}

QString registrationOf(const QJsonObject &orquidea)
{
    return JsonText::toText(orquidea.value(QStringLiteral("numero_registro"))).trimmed();
}

QString orquideaListSubtitle(const QJsonObject &orquidea)
{
    QStringList parts;
    if (const QString owner = ownerOf(orquidea); !owner.isEmpty()) {
        parts.append(owner);
    }
    if (const QString registration = registrationOf(orquidea); !registration.isEmpty()) {
        parts.append(QStringLiteral("Registro: ") + registration);
    }
    return parts.join(QStringLiteral(" · "));
}

QStringList orquideaPills(const QJsonObject &orquidea)
{
    QStringList pills;
    if (const QString owner = ownerOf(orquidea); !owner.isEmpty()) {
        pills.append(QStringLiteral("Propietario: ") + owner);
    }
    if (const QString registration = registrationOf(orquidea); !registration.isEmpty()) {
        pills.append(QStringLiteral("Registro: ") + registration);
    }
    return pills;
}

QString orquideaDeleteName(const QJsonObject &orquidea, qint64 id)
{
    const QString name = OrquideaRecord::orquideaDisplayName(orquidea);
    return name.isEmpty() ? QStringLiteral("Orquídea #") + QString::number(id) : name;
}

} // namespace EventosRules
