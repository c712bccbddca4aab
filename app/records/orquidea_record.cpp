/*
 * Holds the fixed key and kind lists of an entry, and converts between its JSON values and the
 * text a screen shows or takes in. Values to be shown go through JsonText::toText, so a number and
 * a text are handled alike. The two number parsers first match the whole trimmed input against a
 * pattern and then convert it; the conversion catches what a pattern cannot, a value out of range.
 */
#include "orquidea_record.h"

#include "json_text.h"

#include <QRegularExpression>

#include <cmath>

namespace OrquideaRecord {

const QStringList &dataKeys()
{
    static const QStringList keys{
        QStringLiteral("numero_registro"),
        QStringLiteral("genero"),
        QStringLiteral("especie"),
        QStringLiteral("variedad"),
        QStringLiteral("clon"),
        QStringLiteral("sustancia"),
        QStringLiteral("colores_dominantes"),
        QStringLiteral("propietario_nombre"),
        QStringLiteral("propietario_direccion"),
        QStringLiteral("comentarios"),
        QStringLiteral("cant_inflorescencias"),
        QStringLiteral("long_inflorescencia_cm"),
        QStringLiteral("cant_flores_abiertas"),
        QStringLiteral("cant_botones"),
        QStringLiteral("envergadura_mm"),
        QStringLiteral("altura_mm"),
        QStringLiteral("ancho_sepalo_dorsal_mm"),
        QStringLiteral("largo_sepalo_dorsal_mm"),
        QStringLiteral("ancho_petalos_laterales_mm"),
        QStringLiteral("largo_petalos_laterales_mm"),
        QStringLiteral("ancho_labelo_mm"),
        QStringLiteral("largo_labelo_mm"),
    };
    return keys;
}

// requierePuntaje compares against two of these spellings, so a change to either must be made in
// both places.
const QStringList &premioKinds()
{
    static const QStringList kinds{QStringLiteral("Cultivo"), QStringLiteral("Merito Botanico"),
                                   QStringLiteral("Calidad"), QStringLiteral("Recomendacion del juez")};
    return kinds;
}

QString orquideaDisplayName(const QJsonObject &record)
{
    static const QStringList parts{QStringLiteral("genero"), QStringLiteral("especie"),
                                   QStringLiteral("variedad"), QStringLiteral("clon")};
    QStringList shown;
    for (const QString &key : parts) {
        const QString text = JsonText::toText(record.value(key));
        // Only the blank test trims; a part that is shown keeps its own outer spaces.
        if (!text.trimmed().isEmpty()) {
            shown.append(text);
        }
    }
    return shown.join(QLatin1Char(' '));
}

std::optional<qint64> intOrNull(const QString &text)
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!wholeNumber.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    // "9223372036854775808" matches the pattern but is one above the largest qint64, so the
    // conversion fails and the result is null.
    const qint64 number = trimmed.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<double> doubleOrNull(const QString &text)
{
    // Digits are needed on at least one side of the point: "5." and ".5" match, a lone "." does
    // not.
    static const QRegularExpression decimalNumber(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    // Every comma becomes a point, so "12,5" reads as 12.5, while "1,234.5" turns into "1.234.5"
    // and is refused.
    const QString normalised = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    if (!decimalNumber.match(normalised).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double number = normalised.toDouble(&ok);
    // An overflowing exponent cannot be sent: JSON has no infinity.
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

QString clonEditable(const QJsonValue &value)
{
    const QString text = JsonText::toText(value).trimmed();
    const auto isQuote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Each end is peeled on its own, so the marks need not pair up. The bounds stop both loops on
    // a text made only of quote marks, which gives an empty clone.
    while (begin < end && isQuote(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isQuote(text.at(end - 1))) {
        --end;
    }
    return text.mid(begin, end - begin).trimmed();
}

// A plain QString, as buildPremios passes, converts to a JSON text; a kind of any other JSON type
// carries no score.
bool requierePuntaje(const QJsonValue &kind)
{
    if (!kind.isString()) {
        return false;
    }
    const QString text = kind.toString();
    return text == QLatin1String("Cultivo") || text == QLatin1String("Calidad");
}

} // namespace OrquideaRecord
