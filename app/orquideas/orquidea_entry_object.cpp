/*
 * Converts an entry record into the form's texts and the texts back into the JSON members a save
 * sends, and judges whether a text can be sent. Both directions walk the same list of data keys.
 * Building and checking share one conversion, so a field is marked by the same reading of its text
 * that a save applies.
 */
#include "orquidea_entry_object.h"

#include "records/json_text.h"
#include "records/orquidea_record.h"

#include <QSet>

namespace OrquideaEntryObject {

namespace {

const QString &clonKey()
{
    static const QString key = QStringLiteral("clon");
    return key;
}

const QString &generoKey()
{
    static const QString key = QStringLiteral("genero");
    return key;
}

const QSet<QString> &wholeNumberKeys()
{
    static const QSet<QString> keys{QStringLiteral("cant_inflorescencias"), QStringLiteral("cant_flores_abiertas"),
                                    QStringLiteral("cant_botones")};
    return keys;
}

const QSet<QString> &decimalKeys()
{
    static const QSet<QString> keys{
        QStringLiteral("long_inflorescencia_cm"),     QStringLiteral("envergadura_mm"),
        QStringLiteral("altura_mm"),                  QStringLiteral("ancho_sepalo_dorsal_mm"),
        QStringLiteral("largo_sepalo_dorsal_mm"),     QStringLiteral("ancho_petalos_laterales_mm"),
        QStringLiteral("largo_petalos_laterales_mm"), QStringLiteral("ancho_labelo_mm"),
        QStringLiteral("largo_labelo_mm"),
    };
    return keys;
}

// Whole-number keys are tried first, then decimal ones, and any other key is trimmed text. An
// unreadable number turns into null without a message, so campoError has to run before build if
// the user is to hear of it.
QJsonValue valueOf(const QString &key, const QString &text)
{
    if (wholeNumberKeys().contains(key)) {
        const auto number = OrquideaRecord::intOrNull(text);
        return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
    }
    if (decimalKeys().contains(key)) {
        const auto number = OrquideaRecord::doubleOrNull(text);
        return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
    }
    const QString trimmed = text.trimmed();
    // A blank genus stays an empty string, while a blank "especie" becomes null.
    if (trimmed.isEmpty() && key != generoKey()) {
        return QJsonValue(QJsonValue::Null);
    }
    return QJsonValue(trimmed);
}

} // namespace

Textos textosOf(const QJsonObject &record)
{
    Textos textos;
    // Every data key gets a text, even from an empty record; the form ignores edits to a key that
    // has none.
    for (const QString &key : OrquideaRecord::dataKeys()) {
        textos.insert(key, key == clonKey() ? OrquideaRecord::clonEditable(record.value(key))
                                            : JsonText::toText(record.value(key)));
    }
    return textos;
}

OrderedJson::Members build(const Textos &textos)
{
    OrderedJson::Members members;
    // The order comes from the key list, because a QHash has no fixed order of its own.
    for (const QString &key : OrquideaRecord::dataKeys()) {
        members.append({key, valueOf(key, textos.value(key))});
    }
    return members;
}

std::optional<QString> campoError(const QString &key, const QString &text)
{
    // Blank text leaves here because null is its proper value; further down, null can only mean an
    // unreadable number.
    if (text.trimmed().isEmpty() || !(wholeNumberKeys().contains(key) || decimalKeys().contains(key))) {
        return std::nullopt;
    }
    if (valueOf(key, text).isNull()) {
        return QStringLiteral("Número");
    }
    return std::nullopt;
}

QString idText(const QJsonObject &record)
{
    const QJsonValue id = record.value(QLatin1String("id"));
    return id.isNull() || id.isUndefined() ? QStringLiteral("null") : JsonText::toText(id);
}

} // namespace OrquideaEntryObject
