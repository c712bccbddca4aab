#pragma once

#include "inscripcion.h"

#include <QList>
#include <QString>

/// How the exhibition documents order and group entries and awards.
namespace DocumentoRules {

/// Text for ordering: accents and other marks removed, case folded ("Ángel" and "angel" are equal).
[[nodiscard]] QString foldKey(const QString &text);

/// Registration numbers in a natural order: runs of digits compare by value, other runs by their folded
/// text, so "2" < "10" < "A-3" < "A-10"; an empty number comes after every other.
[[nodiscard]] int compareNumero(const QString &a, const QString &b);

/// The entries by registration number (ties by id).
[[nodiscard]] QList<Inscripcion> porNumero(QList<Inscripcion> inscripciones);

/// The genus heading of entries without one.
[[nodiscard]] QString sinGenero();

struct GrupoGenero
{
    /// The spelling of the group's first entry in registration order (or sinGenero()).
    QString genero;
    QList<Inscripcion> inscripciones;
};

/// Entries grouped by genus: genera alike after folding form one group, groups alphabetical by folded
/// name, entries without a genus last; inside a group, by registration number.
[[nodiscard]] QList<GrupoGenero> porGenero(const QList<Inscripcion> &inscripciones);

struct Ganador
{
    Inscripcion inscripcion;
    PremioInscripcion premio;
};

struct GrupoPremio
{
    QString premio;
    QList<Ganador> ganadores;
};

/// The order of award kinds: the four fixed kinds in their order, then other kinds alphabetically
/// (folded); a blank kind is never listed.
[[nodiscard]] QStringList ordenPremios(const QList<Inscripcion> &inscripciones);

/// Awarded entries grouped by kind (ordenPremios), each group by score, highest first, unscored
/// last, ties by registration number.
[[nodiscard]] QList<GrupoPremio> resultados(const QList<Inscripcion> &inscripciones);

struct Conteo
{
    QString etiqueta;
    int cantidad = 0;
};

struct Totales
{
    int inscripciones = 0;
    int premiadas = 0;
    /// Awards per kind, in ordenPremios order.
    QList<Conteo> premiosPorTipo;
};

[[nodiscard]] Totales totales(const QList<Inscripcion> &inscripciones);

/// A score as shown: whole numbers without a fraction, others with a decimal point.
[[nodiscard]] QString puntajeText(const std::optional<double> &puntaje);

/// "yyyy-MM-dd" of an exhibition date given as ISO date or date-time; other text is returned trimmed.
[[nodiscard]] QString fechaIso(const QString &fecha);

/// A file name proposed for a document: `documento` + "-" + the exhibition's name without accents,
/// lowercase, runs of other characters as one "-" + "." + `extension` ("resultados-expo-primavera-2026.pdf").
/// The year of the date is added when the name does not already contain it.
[[nodiscard]] QString nombreArchivo(const QString &documento, const EventoDocumento &evento,
                                    const QString &extension);

} // namespace DocumentoRules
