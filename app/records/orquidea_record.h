#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

/// Rules shared by every screen that shows, edits or saves an orchid entry record (a JSON object) and its
/// awards ("premios").
namespace OrquideaRecord {

/// The 22 data keys of an entry, in the order the client writes them when it saves.
[[nodiscard]] const QStringList &dataKeys();

/// The four award kinds, in the order they are offered.
[[nodiscard]] const QStringList &premioKinds();

/// "genero", "especie", "variedad" and "clon", each in its text form, joined by single spaces; a part
/// that is absent, null or blank is left out. Empty when all four are. The clone keeps its quote marks.
[[nodiscard]] QString orquideaDisplayName(const QJsonObject &record);

/// A whole number typed by the user: optional sign and decimal digits, surrounding white space ignored.
/// Anything else (empty, "3.5", a word, a value out of range) is null.
[[nodiscard]] std::optional<qint64> intOrNull(const QString &text);

/// A decimal number typed by the user, with "," accepted as the decimal mark: optional sign, digits,
/// optional fraction and exponent. Anything else, and a value too large to be finite, is null.
[[nodiscard]] std::optional<double> doubleOrNull(const QString &text);

/// The clone as offered for editing: its text form trimmed, without the quote marks (" and ') that
/// surround it, trimmed again. Quote marks inside the name stay.
[[nodiscard]] QString clonEditable(const QJsonValue &value);

/// Whether an award of this kind carries a score: exactly "Cultivo" and "Calidad" (case-sensitive).
[[nodiscard]] bool requierePuntaje(const QJsonValue &kind);

} // namespace OrquideaRecord
