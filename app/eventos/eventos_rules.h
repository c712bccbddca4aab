#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// What the events tab shows, decided from the records the server sends.
namespace EventosRules {

/// The exhibitions of one year, in the server's order.
struct YearGroup
{
    int year = 0;
    QJsonArray eventos;
};

/// Window classes by the window's width in logical pixels.
[[nodiscard]] bool isWide(double windowWidth);
[[nodiscard]] bool isNarrow(double windowWidth);
/// Side margin of the lists, headers and photo grid: 24 on a wide window, else 16.
[[nodiscard]] int horizontalMargin(double windowWidth);

/// Groups exhibitions by the year of their "fecha"; records whose date does not parse are left out.
/// Years come most recent first.
[[nodiscard]] QList<YearGroup> groupByYear(const QJsonArray &eventos);

/// "3 eventos" — there is no singular form.
[[nodiscard]] QString countLabel(qsizetype count);

/// A record's "id" read as a whole number: a number (truncated) or a text holding an integer.
[[nodiscard]] std::optional<qint64> idOf(const QJsonObject &record);

/// The line under an exhibition's name in its header: the place (when not blank) and the date, joined
/// with " • ".
[[nodiscard]] QString eventoHeaderLine(const QJsonObject &evento);

/// The exhibition's name for the deletion question: "nombre" trimmed, or "Evento #" + id.
[[nodiscard]] QString eventoDeleteName(const QJsonObject &evento, qint64 id);

/// The owner ("propietario_nombre") and the registration ("numero_registro"), each trimmed.
[[nodiscard]] QString ownerOf(const QJsonObject &orquidea);
[[nodiscard]] QString registrationOf(const QJsonObject &orquidea);

/// The entry list's subtitle: the owner and "Registro: " + registration, each when present, joined
/// with " · "; empty when neither is.
[[nodiscard]] QString orquideaListSubtitle(const QJsonObject &orquidea);

/// The pills of the wide entry header: "Propietario: " + owner, "Registro: " + registration.
[[nodiscard]] QStringList orquideaPills(const QJsonObject &orquidea);

/// The entry's name for the deletion question: its display name, or "Orquídea #" + id.
[[nodiscard]] QString orquideaDeleteName(const QJsonObject &orquidea, qint64 id);

} // namespace EventosRules
