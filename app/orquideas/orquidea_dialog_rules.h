#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

/// What the information and awards dialogs show for an entry record, and their breakpoints.
namespace OrquideaDialogRules {

struct InfoRow
{
    QString label;
    QString value;
};

struct PremioCard
{
    QString nombre;
    /// Only the kinds that carry a score show the line "Puntaje: …".
    bool showPuntaje = false;
    QString puntajeLine;
    /// Shown when not blank; kept untrimmed.
    QString comentarios;
};

/// The shown value of a row: the value's text form, trimmed, with " " + unit when a unit is given;
/// none when the text is empty (the row is left out).
[[nodiscard]] std::optional<QString> rowValue(const QJsonValue &value, const QString &unit = {});

/// Rows 1 to 10 (identification, owner, comments) and rows 11 to 22 (counts and measurements) that have
/// a value. The divider stands between the two groups whatever they hold.
[[nodiscard]] QList<InfoRow> identityRows(const QJsonObject &record);
[[nodiscard]] QList<InfoRow> measureRows(const QJsonObject &record);

/// One card per object of "premios" (anything else in the list is skipped); none when "premios" is not a
/// list.
[[nodiscard]] QList<PremioCard> premioCards(const QJsonObject &record);

/// Information rows put label and value side by side from 430 logical pixels of window width.
[[nodiscard]] bool infoSideBySide(double windowWidth);
/// Dialog inset from the window's left and right edges: 24 from 480 up, else 12.
[[nodiscard]] int dialogInset(double windowWidth);
/// Widest content: `wideLimit` (560 information, 520 awards) from 480 up, else the window less 40.
[[nodiscard]] double contentMaxWidth(double windowWidth, double wideLimit);
/// The awards dialog is compact below 420.
[[nodiscard]] bool premiosCompact(double windowWidth);

} // namespace OrquideaDialogRules
