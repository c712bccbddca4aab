/*
 * Turns an entry record into the label and value rows and the award cards of the dialogs, and
 * picks layout sizes from the window width. Two constant tables fix which keys are shown, in what
 * order and with which unit; rowsOf walks a table and lets rowValue format each value or drop the
 * row. Awards take a separate path through premioCards and cardOf. Nothing is stored between
 * calls.
 */
#include "orquidea_dialog_rules.h"

#include "records/json_text.h"
#include "records/orquidea_record.h"

#include <QJsonArray>

#include <array>

namespace OrquideaDialogRules {

namespace {

// The pointers refer to string literals, which live as long as the program. Labels and units are
// decoded as UTF-8 but keys as Latin-1, so a key with characters outside Latin-1 would not be
// found.
struct RowDef
{
    const char *label;
    const char *key;
    const char *unit;
};

// Table order is display order. The array size must follow the number of rows: too many do not
// compile, too few leave trailing rows with null pointers.
constexpr std::array<RowDef, 10> identityDefs{{
    {"Numero de registro", "numero_registro", ""},
    {"Genero", "genero", ""},
    {"Especie", "especie", ""},
    {"Variedad", "variedad", ""},
    {"Clon", "clon", ""},
    {"Sustancia", "sustancia", ""},
    {"Colores dominantes", "colores_dominantes", ""},
    {"Propietario", "propietario_nombre", ""},
    {"Direccion", "propietario_direccion", ""},
    {"Comentarios", "comentarios", ""},
}};

constexpr std::array<RowDef, 12> measureDefs{{
    {"Inflorescencias", "cant_inflorescencias", ""},
    {"Long. inflorescencia", "long_inflorescencia_cm", "cm"},
    {"Flores abiertas", "cant_flores_abiertas", ""},
    {"Botones", "cant_botones", ""},
    {"Envergadura", "envergadura_mm", "mm"},
    {"Altura", "altura_mm", "mm"},
    {"Ancho sepalo dorsal", "ancho_sepalo_dorsal_mm", "mm"},
    {"Largo sepalo dorsal", "largo_sepalo_dorsal_mm", "mm"},
    {"Ancho petalos laterales", "ancho_petalos_laterales_mm", "mm"},
    {"Largo petalos laterales", "largo_petalos_laterales_mm", "mm"},
    {"Ancho labelo", "ancho_labelo_mm", "mm"},
    {"Largo labelo", "largo_labelo_mm", "mm"},
}};

template<std::size_t N>
QList<InfoRow> rowsOf(const QJsonObject &record, const std::array<RowDef, N> &defs)
{
    QList<InfoRow> rows;
    for (const RowDef &def : defs) {
        // A missing key yields an undefined value, and a row whose text form is empty is left out.
        const auto value = rowValue(record.value(QLatin1String(def.key)), QString::fromUtf8(def.unit));
        if (value) {
            rows.append(InfoRow{QString::fromUtf8(def.label), *value});
        }
    }
    return rows;
}

PremioCard cardOf(const QJsonObject &premio)
{
    PremioCard card;
    card.nombre = JsonText::toText(premio.value(QStringLiteral("premio")));
    card.showPuntaje = OrquideaRecord::requierePuntaje(premio.value(QStringLiteral("premio")));
    const QJsonValue puntaje = premio.value(QStringLiteral("puntaje"));
    // The line is built even when showPuntaje is false; the flag tells whether to show it. A null
    // or missing score reads "-", while a score of 0 is printed as a value.
    card.puntajeLine =
        QStringLiteral("Puntaje: ") +
        (puntaje.isNull() || puntaje.isUndefined() ? QStringLiteral("-") : JsonText::toText(puntaje));
    const QString comentarios = JsonText::toText(premio.value(QStringLiteral("comentarios")));
    // Trimming serves only to detect blank text.
    card.comentarios = comentarios.trimmed().isEmpty() ? QString() : comentarios;
    return card;
}

} // namespace

std::optional<QString> rowValue(const QJsonValue &value, const QString &unit)
{
    // Trimmed before the test, so text made of spaces drops the row instead of showing a lone
    // unit. " 85 " with unit "mm" becomes "85 mm".
    const QString text = JsonText::toText(value).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

QList<InfoRow> identityRows(const QJsonObject &record)
{
    return rowsOf(record, identityDefs);
}

QList<InfoRow> measureRows(const QJsonObject &record)
{
    return rowsOf(record, measureDefs);
}

QList<PremioCard> premioCards(const QJsonObject &record)
{
    QList<PremioCard> cards;
    const QJsonValue premios = record.value(QStringLiteral("premios"));
    // A record without "premios" ends here as well, since an undefined value is not an array.
    if (!premios.isArray()) {
        return cards;
    }
    for (const QJsonValue &premio : premios.toArray()) {
        if (premio.isObject()) {
            cards.append(cardOf(premio.toObject()));
        }
    }
    return cards;
}

bool infoSideBySide(double windowWidth)
{
    return windowWidth >= 430;
}

int dialogInset(double windowWidth)
{
    return windowWidth >= 480 ? 24 : 12;
}

double contentMaxWidth(double windowWidth, double wideLimit)
{
    // A window 400 wide gives 360, while one of exactly 480 already gets `wideLimit`. The switch
    // is at the same width as in dialogInset.
    return windowWidth >= 480 ? wideLimit : windowWidth - 40;
}

bool premiosCompact(double windowWidth)
{
    // Independent of the 430 limit for information rows: at 425 the awards are not compact, yet
    // labels and values are not side by side.
    return windowWidth < 420;
}

} // namespace OrquideaDialogRules
