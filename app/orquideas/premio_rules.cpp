/*
 * Turns a record's award list into text rows for the form, and the rows back into the list a save
 * sends. While a row is edited its kind, score and comment stay plain text; trimming and number
 * parsing happen on the way out. buildPremios and puntajeError share puntajeOf, so a row that
 * shows an error is also a row the save leaves out. Nothing is kept between calls.
 */
#include "premio_rules.h"

#include "records/json_text.h"
#include "records/orquidea_record.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace PremioRules {

namespace {

PremioEntry entryOf(const QJsonObject &premio)
{
    PremioEntry entry;
    const QJsonValue kind = premio.value(QLatin1String("premio"));
    // An unset kind, unlike an empty text, adds nothing to the taken kinds in disponiblesPara.
    if (!kind.isNull() && !kind.isUndefined()) {
        entry.premio = JsonText::toText(kind);
    }
    entry.puntaje = JsonText::toText(premio.value(QLatin1String("puntaje")));
    entry.comentarios = JsonText::toText(premio.value(QLatin1String("comentarios")));
    return entry;
}

QJsonValue textOrNull(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

/// The score a scoring row sends, or nothing when the row must be left out.
std::optional<qint64> puntajeOf(const PremioEntry &entry)
{
    // "100" passes; "101" and "-1" parse but fall outside the range, and "7.5" does not parse at
    // all.
    const std::optional<qint64> puntaje = OrquideaRecord::intOrNull(entry.puntaje);
    if (!puntaje || *puntaje < minPuntaje || *puntaje > maxPuntaje) {
        return std::nullopt;
    }
    return puntaje;
}

} // namespace

QList<PremioEntry> fromRecord(const QJsonValue &premios)
{
    QList<PremioEntry> rows;
    const QJsonArray list = premios.toArray();
    for (const QJsonValue &premio : list) {
        if (premio.isObject()) {
            rows.append(entryOf(premio.toObject()));
        }
    }
    return rows;
}

QStringList disponiblesPara(const QList<PremioEntry> &rows, qsizetype row)
{
    QSet<QString> taken;
    for (const PremioEntry &entry : rows) {
        if (entry.premio) {
            taken.insert(*entry.premio);
        }
    }
    // The set holds one copy of a kind however many rows chose it, so a single removal frees it.
    // With rows Cultivo, Cultivo and Calidad, row 0 may choose everything except Calidad. An index
    // outside the list frees nothing.
    if (row >= 0 && row < rows.size() && rows.at(row).premio) {
        taken.remove(*rows.at(row).premio);
    }
    QStringList available;
    for (const QString &kind : OrquideaRecord::premioKinds()) {
        if (!taken.contains(kind)) {
            available.append(kind);
        }
    }
    return available;
}

QList<OrderedJson::Members> buildPremios(const QList<PremioEntry> &rows)
{
    QList<OrderedJson::Members> premios;
    for (const PremioEntry &entry : rows) {
        const QString kind = entry.premio.value_or(QString()).trimmed();
        if (kind.isEmpty()) {
            continue;
        }
        QJsonValue puntaje(QJsonValue::Null);
        // For other kinds the typed score is ignored and null goes out.
        if (OrquideaRecord::requierePuntaje(kind)) {
            const std::optional<qint64> score = puntajeOf(entry);
            if (!score) {
                continue;
            }
            puntaje = QJsonValue(*score);
        }
        premios.append({{QStringLiteral("premio"), kind},
                        {QStringLiteral("puntaje"), puntaje},
                        {QStringLiteral("comentarios"), textOrNull(entry.comentarios)}});
    }
    return premios;
}

std::optional<QString> puntajeError(const PremioEntry &entry)
{
    // The kind is read as buildPremios reads it.
    const QString kind = entry.premio.value_or(QString()).trimmed();
    // A blank score gives no message here, although buildPremios still leaves out a scoring row
    // without one.
    if (!OrquideaRecord::requierePuntaje(kind) || entry.puntaje.trimmed().isEmpty() || puntajeOf(entry)) {
        return std::nullopt;
    }
    return QStringLiteral("Número entero de 0 a 100");
}

} // namespace PremioRules
