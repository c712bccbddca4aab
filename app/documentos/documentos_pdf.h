#pragma once

#include "inscripcion.h"

#include <QList>
#include <QString>

class QIODevice;

/// The printed documents of an exhibition, as A4 PDF files (fonts embedded, text selectable). Each
/// function is pure work on its arguments and may run on any thread; false when the device refused
/// the document.
namespace DocumentosPdf {

/// The society named in the documents' headers.
[[nodiscard]] QString sociedad();

/// One tag per entry, by registration number: the number very large, the display name and the owner,
/// 4 or 8 tags per sheet with dashed cut lines.
bool etiquetas(QIODevice *device, const EventoDocumento &evento, const QList<Inscripcion> &inscripciones,
               int porHoja);

/// Judging sheets: the entries grouped by genus, a row each with number, name, owner, an empty box for
/// each award kind and a score column. `generoPorPagina` starts every genus on a page of its own.
bool planillas(QIODevice *device, const EventoDocumento &evento, const QList<Inscripcion> &inscripciones,
               bool generoPorPagina);

/// Results: awarded entries by kind in the kinds' order, each kind by score, with the award's comment;
/// the exhibition's counts at the end.
bool resultados(QIODevice *device, const EventoDocumento &evento, const QList<Inscripcion> &inscripciones);

} // namespace DocumentosPdf
