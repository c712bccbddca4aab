#pragma once

#include "inscripcion.h"

#include <QByteArray>
#include <QList>

/// The spreadsheet documents of one or more exhibitions (UTF-8 CSV with a byte-order mark).
namespace DocumentosCsv {

/// One row per entry, by exhibition then registration number: the exhibition, its date (yyyy-mm-dd),
/// the entry's id, its 22 fields, and its awards in columns (kind, score, comment for each, as many
/// groups as the entry with the most awards has).
[[nodiscard]] QByteArray inscripciones(const QList<EventoDocumento> &eventos, const QList<Inscripcion> &inscripciones);

/// One row per award, by exhibition then registration number.
[[nodiscard]] QByteArray premios(const QList<EventoDocumento> &eventos, const QList<Inscripcion> &inscripciones);

/// The results: awarded entries by kind in the kinds' order, each kind by score, with their place.
[[nodiscard]] QByteArray resultados(const QList<EventoDocumento> &eventos, const QList<Inscripcion> &inscripciones);

} // namespace DocumentosCsv
