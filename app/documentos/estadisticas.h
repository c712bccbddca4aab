#pragma once

#include "inscripcion.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

/// The statistics of a set of entries (an exhibition or a whole year).
namespace Estadisticas {

struct Barra
{
    QString etiqueta;
    int cantidad = 0;
};

struct Medida
{
    QString campo;
    /// Entries with a value for it.
    int cantidad = 0;
    std::optional<double> mediana;
    std::optional<double> minimo;
    std::optional<double> maximo;
};

struct Resumen
{
    int inscripciones = 0;
    /// Entries per genus (folded alike), largest first, equal counts alphabetical.
    QList<Barra> generos;
    /// Awards per kind, in the kinds' order.
    QList<Barra> premios;
    /// Scores from 0 to 100 in bins of 5: "0–4", "5–9", … "95–100" (100 joins the last bin).
    QList<Barra> puntajes;
    /// Scores outside 0 to 100, left out of the bins.
    int puntajesFueraDeRango = 0;
    /// The 12 counts and measurements, each with its median and range.
    QList<Medida> medidas;
};

/// The middle value (the mean of the two middle values for an even count); none for no values.
[[nodiscard]] std::optional<double> mediana(QList<double> valores);

[[nodiscard]] Resumen calcular(const QList<Inscripcion> &inscripciones);

/// For the views: bars as {etiqueta, cantidad, fraccion} (fraccion of the largest count).
[[nodiscard]] QVariantList barras(const QList<Barra> &barras);
/// For the views: {campo, cantidad, mediana, rango} with numbers as text ("—" when there is none).
[[nodiscard]] QVariantList medidas(const QList<Medida> &medidas);

} // namespace Estadisticas
