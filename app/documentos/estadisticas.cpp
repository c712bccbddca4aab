/*
 * Condenses a list of entries into figures and turns those into maps for the views. calcular
 * gathers bars of entries per genus, of awards per kind and of scores in bins, plus the median and
 * range of the numeric fields. The values stay numbers until medidas rounds them to two decimals
 * and renders them as text; barras adds the relative length of a bar.
 */
#include "estadisticas.h"

#include "campos.h"
#include "documento_rules.h"

#include "records/json_text.h"

#include <QHash>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace Estadisticas {

namespace {

// The bin width times the number of bins has to stay 100, so the two constants change together.
constexpr int anchoBin = 5;
constexpr int bins = 20;

// Groups by the folded genus, so spellings that fold alike share one bar. The bar shows the
// spelling of the first entry met in the order porNumero gives, or the sinGenero text when that
// entry has no genus.
QList<Barra> porGenero(const QList<Inscripcion> &inscripciones)
{
    QList<Barra> result;
    QHash<QString, qsizetype> index;
    for (const Inscripcion &inscripcion : DocumentoRules::porNumero(inscripciones)) {
        const QString key = DocumentoRules::foldKey(inscripcion.genero);
        auto it = index.constFind(key);
        if (it == index.cend()) {
            // The size before the append is the position the new bar takes. The sort has to wait
            // until the counting is over, because it makes these positions stale.
            it = index.insert(key, result.size());
            result.append({inscripcion.genero.isEmpty() ? DocumentoRules::sinGenero() : inscripcion.genero, 0});
        }
        ++result[*it].cantidad;
    }
    std::stable_sort(result.begin(), result.end(), [](const Barra &a, const Barra &b) {
        if (a.cantidad != b.cantidad) {
            return a.cantidad > b.cantidad;
        }
        return DocumentoRules::foldKey(a.etiqueta) < DocumentoRules::foldKey(b.etiqueta);
    });
    return result;
}

QString numero(const std::optional<double> &value)
{
    return value ? JsonText::numberText(std::round(*value * 100) / 100) : QStringLiteral("—");
}

} // namespace

// Takes the list by value, so sorting it leaves the caller's order alone. 4, 1, 3, 2 becomes 1, 2,
// 3, 4 and gives (2 + 3) / 2 = 2.5.
std::optional<double> mediana(QList<double> valores)
{
    if (valores.isEmpty()) {
        return std::nullopt;
    }
    std::sort(valores.begin(), valores.end());
    const qsizetype middle = valores.size() / 2;
    if (valores.size() % 2 == 1) {
        return valores[middle];
    }
    return (valores[middle - 1] + valores[middle]) / 2;
}

Resumen calcular(const QList<Inscripcion> &inscripciones)
{
    Resumen resumen;
    resumen.inscripciones = int(inscripciones.size());
    resumen.generos = porGenero(inscripciones);
    for (const DocumentoRules::Conteo &conteo : DocumentoRules::totales(inscripciones).premiosPorTipo) {
        resumen.premios.append({conteo.etiqueta, conteo.cantidad});
    }
    for (int i = 0; i < bins; ++i) {
        const int desde = i * anchoBin;
        const int hasta = i == bins - 1 ? 100 : desde + anchoBin - 1;
        resumen.puntajes.append({QStringLiteral("%1–%2").arg(desde).arg(hasta), 0});
    }
    for (const Inscripcion &inscripcion : inscripciones) {
        for (const PremioInscripcion &premio : inscripcion.premios) {
            if (!premio.puntaje) {
                continue;
            }
            const double score = *premio.puntaje;
            if (score < 0 || score > 100) {
                ++resumen.puntajesFueraDeRango;
                continue;
            }
            // Truncation picks the bin: 87.5 / 5 is 17.5, so bin 17, "85–89". A score of 100 gives
            // 20, one past the end, and min brings it back to 19.
            ++resumen.puntajes[std::min(bins - 1, int(score / anchoBin))].cantidad;
        }
    }
    for (const Campos::Campo &campo : Campos::numericos()) {
        QList<double> valores;
        for (const Inscripcion &inscripcion : inscripciones) {
            // An entry without a number for the field is skipped rather than counted as 0, so
            // cantidad can be lower than the number of entries.
            if (const auto value = Campos::numero(inscripcion.record.value(campo.key))) {
                valores.append(*value);
            }
        }
        Medida medida{campo.titulo, int(valores.size()), mediana(valores), std::nullopt, std::nullopt};
        if (!valores.isEmpty()) {
            const auto [min, max] = std::minmax_element(valores.cbegin(), valores.cend());
            medida.minimo = *min;
            medida.maximo = *max;
        }
        resumen.medidas.append(medida);
    }
    return resumen;
}

QVariantList barras(const QList<Barra> &barras)
{
    // Stays 0 for no bars or only zero counts, hence the test before the division. Counts of 8 and
    // 4 give fractions 1.0 and 0.5.
    int max = 0;
    for (const Barra &barra : barras) {
        max = std::max(max, barra.cantidad);
    }
    QVariantList result;
    for (const Barra &barra : barras) {
        result.append(QVariantMap{{QStringLiteral("etiqueta"), barra.etiqueta},
                                  {QStringLiteral("cantidad"), barra.cantidad},
                                  {QStringLiteral("fraccion"), max > 0 ? double(barra.cantidad) / max : 0.0}});
    }
    return result;
}

QVariantList medidas(const QList<Medida> &medidas)
{
    QVariantList result;
    for (const Medida &medida : medidas) {
        const QString rango = medida.minimo ? numero(medida.minimo) + QStringLiteral(" – ") + numero(medida.maximo)
                                            : QStringLiteral("—");
        result.append(QVariantMap{{QStringLiteral("campo"), medida.campo},
                                  {QStringLiteral("cantidad"), medida.cantidad},
                                  {QStringLiteral("mediana"), numero(medida.mediana)},
                                  {QStringLiteral("rango"), rango}});
    }
    return result;
}

} // namespace Estadisticas
