/*
 * Works out how one entry compares with the others of its species, as plain functions that keep no
 * state between calls. claveEspecie reduces genus and species to one folded key, otrasDeLaEspecie
 * uses that key to pick matching items from an exhibition's list, and vaAntes is the comparator
 * for sorting what was picked. valor pulls a measurement out of a record; such numbers feed
 * comparacion for the sentence and grafico for the chart, and both take their middle value from
 * mediana. The remaining functions turn awards, measurements and dates into row texts.
 */
#include "historial_rules.h"

#include "documentos/campos.h"
#include "documentos/documento_rules.h"
#include "eventos/evento_fecha.h"
#include "eventos/eventos_rules.h"
#include "records/json_text.h"

#include <algorithm>
#include <cmath>

namespace HistorialRules {

namespace {

const QString separador = QStringLiteral(" · ");

QString plegado(const QJsonValue &value)
{
    return DocumentoRules::foldKey(JsonText::toText(value).simplified());
}

/// The column heading of a count or measurement, "Envergadura (mm)".
QString tituloDe(const QString &clave)
{
    // A key that is not among the known fields is returned as it stands, so a row still gets a
    // heading.
    for (const Campos::Campo &campo : Campos::todos()) {
        if (campo.key == clave) {
            return campo.titulo;
        }
    }
    return clave;
}

// Expects a count of at least one; comparacion returns before calling it when there are no other
// values.
QString conQuien(qsizetype otros)
{
    return otros == 1 ? QStringLiteral("la otra inscripción")
                      : QStringLiteral("la mediana de %1 inscripciones").arg(otros);
}

} // namespace

QString claveEspecie(const QJsonObject &orquidea)
{
    const QString genero = plegado(orquidea.value(QStringLiteral("genero")));
    const QString especie = plegado(orquidea.value(QStringLiteral("especie")));
    if (genero.isEmpty() || especie.isEmpty()) {
        return {};
    }
    return genero + QLatin1Char(' ') + especie;
}

Exposicion Exposicion::fromRecord(const QJsonObject &evento)
{
    // An exhibition without an id gets 0, so on an equal date vaAntes places it after those with
    // positive ids.
    return {EventosRules::idOf(evento).value_or(0), JsonText::toText(evento.value(QStringLiteral("nombre"))).trimmed(),
            EventoFecha::parse(JsonText::toText(evento.value(QStringLiteral("fecha"))))};
}

QList<Entrada> otrasDeLaEspecie(const QJsonArray &items, const QString &clave, qint64 propioId,
                                const Exposicion &exposicion, QHash<QString, QString> *claves)
{
    QList<Entrada> result;
    if (clave.isEmpty()) {
        return result;
    }
    const auto claveDe = [claves](const QJsonObject &record) {
        if (!claves) {
            return claveEspecie(record);
        }
        // The cache is keyed by the raw spelling, with a line break between the parts so that "Ab"
        // + "c" and "A" + "bc" stay apart. Several spellings may lead to the same folded key.
        const QString escrita = JsonText::toText(record.value(QStringLiteral("genero"))) + QLatin1Char('\n') +
                                JsonText::toText(record.value(QStringLiteral("especie")));
        auto found = claves->constFind(escrita);
        if (found == claves->constEnd()) {
            found = claves->insert(escrita, claveEspecie(record));
        }
        return *found;
    };
    for (const QJsonValue &item : items) {
        const QJsonObject record = item.toObject();
        const auto id = EventosRules::idOf(record);
        // The cheap id tests come first, so no key is worked out for an item that is skipped
        // anyway. Since `clave` is not empty here, a record with a blank genus or species, whose
        // key is empty, cannot match.
        if (!id || *id == propioId || claveDe(record) != clave) {
            continue;
        }
        result.append({*id, record, exposicion, false});
    }
    return result;
}

bool vaAntes(const Entrada &a, const Entrada &b)
{
    const auto &fa = a.exposicion.fecha;
    const auto &fb = b.exposicion.fecha;
    // Only one of the two has a date: that one goes first. When both lack one, the ids below
    // decide.
    if (fa.has_value() != fb.has_value()) {
        return fa.has_value();
    }
    // After the test above, a date in `fa` means there is one in `fb` too, so both can be read.
    if (fa && *fa != *fb) {
        return *fa > *fb;
    }
    if (a.exposicion.id != b.exposicion.id) {
        return a.exposicion.id > b.exposicion.id;
    }
    return a.id < b.id;
}

// The list is taken by value because it is sorted here; the caller's order stays as it was. For
// 120, 80, 100, 90 the sorted middle pair is 90 and 100, giving 95.
std::optional<double> mediana(QList<double> valores)
{
    if (valores.isEmpty()) {
        return std::nullopt;
    }
    std::sort(valores.begin(), valores.end());
    const qsizetype mitad = valores.size() / 2;
    if (valores.size() % 2 == 1) {
        return valores[mitad];
    }
    return (valores[mitad - 1] + valores[mitad]) / 2.0;
}

// With 95 against 80 and 90 the median is 85, the difference 10 / 85 = 11.8 %, and the text "12 %
// mayor que la mediana de 2 inscripciones".
QString comparacion(std::optional<double> propio, const QList<double> &otros)
{
    if (!propio) {
        return QStringLiteral("Esta inscripción no tiene este dato registrado.");
    }
    const auto medio = mediana(otros);
    if (!medio) {
        return QStringLiteral("Ninguna otra inscripción de la especie tiene este dato registrado.");
    }
    const QString con = conQuien(otros.size());
    // This also settles zero against a zero median, so the zero branch below only sees values
    // above or below 0.
    if (*propio == *medio) {
        return QStringLiteral("Igual a ") + con;
    }
    const QString sentido = *propio > *medio ? QStringLiteral("mayor") : QStringLiteral("menor");
    if (*medio == 0) {
        // No percentage of a zero median.
        return (*propio > 0 ? QStringLiteral("Mayor") : QStringLiteral("Menor")) + QStringLiteral(" que ") + con;
    }
    // Both parts are absolute, so the percentage is never negative; the direction is told by
    // `sentido` alone.
    const double porcentaje = std::abs(*propio - *medio) / std::abs(*medio) * 100.0;
    const auto redondeado = qint64(std::llround(porcentaje));
    // Differences under half a percent round to 0: 100.4 against 100 lands here, while 100.6 reads
    // "1 %".
    if (redondeado == 0) {
        return QStringLiteral("Menos de 1 % ") + sentido + QStringLiteral(" que ") + con;
    }
    return QStringLiteral("%1 % %2 que %3").arg(redondeado).arg(sentido, con);
}

std::optional<double> valor(const QJsonObject &record, const QString &clave)
{
    return Campos::numero(record.value(clave));
}

QString premiosTexto(const QJsonArray &premios)
{
    QStringList partes;
    for (const QJsonValue &item : premios) {
        const QJsonObject premio = item.toObject();
        const QString tipo = JsonText::toText(premio.value(QStringLiteral("premio"))).trimmed();
        if (tipo.isEmpty()) {
            continue;
        }
        // An award without a readable score is still listed, by its kind alone.
        const auto puntaje = Campos::numero(premio.value(QStringLiteral("puntaje")));
        partes.append(puntaje ? tipo + QLatin1Char(' ') + DocumentoRules::puntajeText(puntaje) : tipo);
    }
    return partes.isEmpty() ? QStringLiteral("Sin premios") : partes.join(separador);
}

QString medidasTexto(const QJsonObject &record, const QString &elegida)
{
    QStringList claves{QStringLiteral("envergadura_mm"), QStringLiteral("altura_mm")};
    if (!elegida.isEmpty() && !claves.contains(elegida)) {
        claves.append(elegida);
    }
    QStringList partes;
    for (const QString &clave : claves) {
        // The test is whether a number is present, not whether it is nonzero, so a measurement of
        // 0 is shown.
        if (const auto numero = valor(record, clave)) {
            partes.append(tituloDe(clave) + QStringLiteral(": ") + JsonText::numberText(*numero));
        }
    }
    return partes.join(separador);
}

QString fechaTexto(const std::optional<QDate> &fecha)
{
    return fecha ? fecha->toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("Fecha desconocida");
}

// Works in two passes, because a point can only be scaled once the full range of years and values
// is known. The first pass keeps pointers into `muestras`, which stays unchanged during the call.
Grafico grafico(const QList<Muestra> &muestras)
{
    Grafico result;
    QList<double> otros;
    QList<const Muestra *> fechadas;
    double minimo = 0;
    double maximo = 0;
    for (const Muestra &muestra : muestras) {
        // Taken before the date test, so values without a date count towards the median although
        // they get no point.
        if (!muestra.propio) {
            otros.append(muestra.valor);
        }
        if (!muestra.fecha) {
            ++result.sinFecha;
            continue;
        }
        // The first dated sample seeds the ranges; starting from 0 would stretch both axes down to
        // zero.
        if (fechadas.isEmpty()) {
            minimo = maximo = muestra.valor;
            result.anioDesde = result.anioHasta = muestra.fecha->year();
        }
        minimo = std::min(minimo, muestra.valor);
        maximo = std::max(maximo, muestra.valor);
        result.anioDesde = std::min(result.anioDesde, muestra.fecha->year());
        result.anioHasta = std::max(result.anioHasta, muestra.fecha->year());
        fechadas.append(&muestra);
    }
    if (fechadas.isEmpty()) {
        return result;
    }
    const auto altura = [minimo, maximo](double v) {
        return maximo > minimo ? (v - minimo) / (maximo - minimo) : 0.5;
    };
    const QDate desde(result.anioDesde, 1, 1);
    // The span ends on 1 January after the last year, so it is never 0 and 31 December stays below
    // 1. For 2024 to 2025 it is 731 days, and 1 July 2025 lies at 547 / 731, about 0.75.
    const double dias = double(desde.daysTo(QDate(result.anioHasta + 1, 1, 1)));
    for (const Muestra *muestra : fechadas) {
        result.puntos.append({double(desde.daysTo(*muestra->fecha)) / dias, altura(muestra->valor), muestra->propio});
    }
    // The step grows with the span to keep to six marks: 2010 to 2021 gives 11 / 6 + 1 = 2,
    // marking 2010, 2012 and so on to 2020.
    const int paso = (result.anioHasta - result.anioDesde) / 6 + 1;
    for (int anio = result.anioDesde; anio <= result.anioHasta; anio += paso) {
        result.anios.append({anio, double(desde.daysTo(QDate(anio, 1, 1))) / dias});
    }
    result.valorMinimo = JsonText::numberText(minimo);
    result.valorMaximo = JsonText::numberText(maximo);
    if (const auto medio = mediana(otros)) {
        // Undated values can push the median outside the dated range. With 80 and 100 dated and
        // 130 and 140 undated it is 115, a height of 1.75, which is held at 1.
        result.medianaY = std::clamp(altura(*medio), 0.0, 1.0);
    }
    return result;
}

} // namespace HistorialRules
