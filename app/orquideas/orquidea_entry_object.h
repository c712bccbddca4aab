#pragma once

#include "api/ordered_json.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

/// The entry form's texts and the entry object a save sends, both keyed by the record's 22 data keys.
namespace OrquideaEntryObject {

using Textos = QHash<QString, QString>;

/// The texts the form starts with when it edits `record`: each key's value in its text form (a
/// number as its decimal text, absent or null as the empty text), and the clone without the quote
/// marks around it.
[[nodiscard]] Textos textosOf(const QJsonObject &record);

/// The entry object, with the 22 keys in the order the client writes them: texts trimmed ("genero"
/// always a text, the others null when blank), counts as whole numbers and measurements as decimal
/// numbers ("," read as the decimal mark), null when they are not numbers. Keys missing from `textos`
/// count as empty.
[[nodiscard]] OrderedJson::Members build(const Textos &textos);

/// Why `text` cannot be sent under `key` as typed, or none when it can: a count that is not a whole
/// number, or a measurement that is not a number, is "Número". Blank text is always fine (it is sent as
/// null), and so is any text of the other keys.
[[nodiscard]] std::optional<QString> campoError(const QString &key, const QString &text);

/// The text in which the record's "id" is read as the entry to update: its text form, or "null" when
/// it is absent or null (so a message can name what was there).
[[nodiscard]] QString idText(const QJsonObject &record);

} // namespace OrquideaEntryObject
