#include "inscripcion.h"

#include "records/json_text.h"
#include "records/orquidea_record.h"

#include <QJsonArray>

namespace {

std::optional<double> puntajeOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        return OrquideaRecord::doubleOrNull(value.toString());
    }
    return std::nullopt;
}

QString trimmedText(const QJsonObject &record, const QString &key)
{
    return JsonText::toText(record.value(key)).trimmed();
}

} // namespace

Inscripcion Inscripcion::fromRecord(const QJsonObject &record, qint64 eventoId)
{
    Inscripcion inscripcion;
    inscripcion.id = record.value(QStringLiteral("id")).toInteger();
    inscripcion.eventoId = eventoId;
    inscripcion.record = record;
    inscripcion.numero = trimmedText(record, QStringLiteral("numero_registro"));
    inscripcion.nombre = OrquideaRecord::orquideaDisplayName(record);
    inscripcion.genero = trimmedText(record, QStringLiteral("genero"));
    inscripcion.propietario = trimmedText(record, QStringLiteral("propietario_nombre"));
    const QJsonArray premios = record.value(QStringLiteral("premios")).toArray();
    for (const QJsonValue &item : premios) {
        if (!item.isObject()) {
            continue;
        }
        const QJsonObject premio = item.toObject();
        inscripcion.premios.append({trimmedText(premio, QStringLiteral("premio")),
                                    puntajeOf(premio.value(QStringLiteral("puntaje"))),
                                    trimmedText(premio, QStringLiteral("comentarios"))});
    }
    return inscripcion;
}
