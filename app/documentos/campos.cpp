/*
 * Holds the fixed table of fields and turns a field's JSON value into text. The table is the one
 * source of order, headings and numeric flags: numericos filters it, and valor reads the flag to
 * choose between number formatting and plain text. valor does not look at the key, so the caller
 * has to pass the value that belongs to the field.
 */
#include "campos.h"

#include "records/json_text.h"
#include "records/orquidea_record.h"

#include <cmath>

namespace Campos {

const QList<Campo> &todos()
{
    // Built on the first call and shared by later ones, so the returned reference stays valid
    // while the program runs. numericos keeps this order too, so moving a line here moves a
    // numeric field in both lists.
    static const QList<Campo> campos{
        {QStringLiteral("numero_registro"), QStringLiteral("Numero de registro"), false},
        {QStringLiteral("genero"), QStringLiteral("Genero"), false},
        {QStringLiteral("especie"), QStringLiteral("Especie"), false},
        {QStringLiteral("variedad"), QStringLiteral("Variedad"), false},
        {QStringLiteral("clon"), QStringLiteral("Clon"), false},
        {QStringLiteral("sustancia"), QStringLiteral("Sustancia"), false},
        {QStringLiteral("colores_dominantes"), QStringLiteral("Colores dominantes"), false},
        {QStringLiteral("propietario_nombre"), QStringLiteral("Propietario"), false},
        {QStringLiteral("propietario_direccion"), QStringLiteral("Direccion"), false},
        {QStringLiteral("comentarios"), QStringLiteral("Comentarios"), false},
        {QStringLiteral("cant_inflorescencias"), QStringLiteral("Inflorescencias"), true},
        {QStringLiteral("long_inflorescencia_cm"), QStringLiteral("Long. inflorescencia (cm)"), true},
        {QStringLiteral("cant_flores_abiertas"), QStringLiteral("Flores abiertas"), true},
        {QStringLiteral("cant_botones"), QStringLiteral("Botones"), true},
        {QStringLiteral("envergadura_mm"), QStringLiteral("Envergadura (mm)"), true},
        {QStringLiteral("altura_mm"), QStringLiteral("Altura (mm)"), true},
        {QStringLiteral("ancho_sepalo_dorsal_mm"), QStringLiteral("Ancho sepalo dorsal (mm)"), true},
        {QStringLiteral("largo_sepalo_dorsal_mm"), QStringLiteral("Largo sepalo dorsal (mm)"), true},
        {QStringLiteral("ancho_petalos_laterales_mm"), QStringLiteral("Ancho petalos laterales (mm)"), true},
        {QStringLiteral("largo_petalos_laterales_mm"), QStringLiteral("Largo petalos laterales (mm)"), true},
        {QStringLiteral("ancho_labelo_mm"), QStringLiteral("Ancho labelo (mm)"), true},
        {QStringLiteral("largo_labelo_mm"), QStringLiteral("Largo labelo (mm)"), true},
    };
    return campos;
}

QList<Campo> numericos()
{
    QList<Campo> result;
    for (const Campo &campo : todos()) {
        if (campo.numerico) {
            result.append(campo);
        }
    }
    return result;
}

std::optional<double> numero(const QJsonValue &value)
{
    // Infinite and NaN values count as no number; so do null, booleans, arrays and objects, which
    // reach the end.
    if (value.isDouble() && std::isfinite(value.toDouble())) {
        return value.toDouble();
    }
    if (value.isString()) {
        return OrquideaRecord::doubleOrNull(value.toString());
    }
    return std::nullopt;
}

QString valor(const Campo &campo, const QJsonValue &value)
{
    if (campo.numerico) {
        // A numeric field whose value does not read as a number falls through to the plain text
        // form below.
        if (const auto number = numero(value)) {
            return JsonText::numberText(*number);
        }
    }
    return JsonText::toText(value);
}

} // namespace Campos
