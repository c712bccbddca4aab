#pragma once

#include "inscripcion.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// The documents an exhibition's page and the command line write, and how a file is written.
namespace DocumentoArchivo {

enum class Documento { Etiquetas, Planillas, Resultados, ResultadosCsv, InscripcionesCsv, PremiosCsv };

/// The command line's names, in the order listed: etiquetas, planillas, resultados, resultados-csv,
/// inscripciones-csv, premios-csv.
[[nodiscard]] QStringList nombres();
[[nodiscard]] std::optional<Documento> desdeNombre(const QString &nombre);
[[nodiscard]] QString nombre(Documento documento);
[[nodiscard]] bool esPdf(Documento documento);
/// Whether the document is about one exhibition only (the PDFs) or may hold a whole year (the CSVs).
[[nodiscard]] bool soloUnEvento(Documento documento);
/// "resultados-expo-primavera-2026.pdf", "inscripciones-expo-primavera-2026.csv".
[[nodiscard]] QString nombrePropuesto(Documento documento, const EventoDocumento &evento);

struct Opciones
{
    /// Entry tags per A4 sheet: 4 or 8.
    int etiquetasPorHoja = 4;
    /// Judging sheets: every genus on a page of its own.
    bool generoPorPagina = false;
};

/// Writes the document to `path`: into a file beside it, renamed into place only when complete, so
/// `path` never holds half a document. Pure work on its arguments; runs on any thread. Returns the
/// Spanish message of a failure, or nothing.
[[nodiscard]] std::optional<QString> escribir(Documento documento, const QString &path,
                                              const QList<EventoDocumento> &eventos,
                                              const QList<Inscripcion> &inscripciones, const Opciones &opciones);

} // namespace DocumentoArchivo
