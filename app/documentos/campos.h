#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

/// The 22 data fields of an entry as the documents name them.
namespace Campos {

struct Campo
{
    QString key;
    /// The column heading: the information label, with the unit in brackets for measurements.
    QString titulo;
    /// Counts and measurements: written with a decimal point and summarised by the statistics.
    bool numerico = false;
};

/// The 22 fields in the order the client writes them.
[[nodiscard]] const QList<Campo> &todos();
/// The 12 counts and measurements among them.
[[nodiscard]] QList<Campo> numericos();

/// A field's value as a document writes it: a number (or a text that reads as one, "12,5" included)
/// with a decimal point when the field is numeric; otherwise the value's text form.
[[nodiscard]] QString valor(const Campo &campo, const QJsonValue &value);
/// The number of a numeric field's value, when it has one.
[[nodiscard]] std::optional<double> numero(const QJsonValue &value);

} // namespace Campos
