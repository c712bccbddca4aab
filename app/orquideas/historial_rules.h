#pragma once

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

/// How an entry's page compares the entry with the other entries of its species: which entries belong
/// to the species, their order, the texts of their rows, the median comparison and the chart's points.
namespace HistorialRules {

/// The species of an entry as compared: "genero" and "especie" trimmed, inner runs of spaces as one,
/// accents and case folded, joined by one space. Empty when either is blank: such an entry has no
/// species to compare and belongs to no history.
[[nodiscard]] QString claveEspecie(const QJsonObject &orquidea);

/// An exhibition as the history shows it.
struct Exposicion
{
    qint64 id = 0;
    QString nombre;
    /// None when "fecha" is not a date.
    std::optional<QDate> fecha;

    [[nodiscard]] static Exposicion fromRecord(const QJsonObject &evento);
};

/// One other entry of the species, with the exhibition it was entered in.
struct Entrada
{
    qint64 id = 0;
    /// The list item, or the full record (with "premios") once it has been read.
    QJsonObject record;
    Exposicion exposicion;
    /// "premios" has been read for this entry.
    bool conPremios = false;
};

/// The entries of `items` (an exhibition's entry list) of species `clave`, other than the entry
/// `propioId`. A blank `clave` matches nothing; items that are not objects or have no id are skipped.
/// `claves`, when given, keeps the keys worked out by spelling for the next lists (the same few
/// spellings come back thousands of times, and folding accents is the costly part).
[[nodiscard]] QList<Entrada> otrasDeLaEspecie(const QJsonArray &items, const QString &clave, qint64 propioId,
                                              const Exposicion &exposicion,
                                              QHash<QString, QString> *claves = nullptr);

/// The history's order: the newest exhibition first, exhibitions without a date last; on the same
/// date the later exhibition (higher id) first; within one exhibition by entry id.
[[nodiscard]] bool vaAntes(const Entrada &a, const Entrada &b);

/// The median: the middle value, or the mean of the two middle ones for an even count; none when empty.
[[nodiscard]] std::optional<double> mediana(QList<double> valores);

/// This entry's value against the median of the others' values: "12 % mayor que la mediana de 9
/// inscripciones", "3 % menor que …", "Igual a la mediana de …", "Menos de 1 % mayor que …"; with one
/// other value "… que la otra inscripción". Says so when this entry or all the others lack the value.
[[nodiscard]] QString comparacion(std::optional<double> propio, const QList<double> &otros);

/// The value of a count or measurement, when the record has one (a number, or a text that reads as one).
[[nodiscard]] std::optional<double> valor(const QJsonObject &record, const QString &clave);

/// The awards of a full record as a row shows them: "Cultivo 92 · Merito Botanico", "Sin premios"
/// when it has none.
[[nodiscard]] QString premiosTexto(const QJsonArray &premios);

/// The main measurements of a row, "Envergadura (mm): 85 · Altura (mm): 120", plus the measurement
/// `elegida` when it is another one; measurements the record lacks are left out.
[[nodiscard]] QString medidasTexto(const QJsonObject &record, const QString &elegida);

/// "21/03/2026", or "Fecha desconocida".
[[nodiscard]] QString fechaTexto(const std::optional<QDate> &fecha);

/// The chart of one measurement over the years, in the unit square (x to the right, y upwards).
struct Grafico
{
    struct Punto
    {
        double x = 0;
        double y = 0;
        bool propio = false;
    };
    QList<Punto> puntos;
    int anioDesde = 0;
    int anioHasta = 0;
    QString valorMinimo;
    QString valorMaximo;
    /// Height of the others' median, when there is one.
    std::optional<double> medianaY;
    /// Entries with the value but without a date, left out of the chart.
    int sinFecha = 0;
    /// The years marked under the chart (at most six, evenly spaced) and where each begins.
    struct Anio
    {
        int anio = 0;
        double x = 0;
    };
    QList<Anio> anios;
};

struct Muestra
{
    std::optional<QDate> fecha;
    double valor = 0;
    bool propio = false;
};

/// Places the values with a date in the chart: x spans whole years from the first to the last year
/// shown, y spans the smallest to the largest value (a single value, or equal ones, stand in the middle).
[[nodiscard]] Grafico grafico(const QList<Muestra> &muestras);

} // namespace HistorialRules
