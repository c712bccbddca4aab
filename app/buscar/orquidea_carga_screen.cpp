/*
 * Loads one record by its identifier and emits arrived() once a value is there; starts and
 * failures of the load pass without it. The identifier must be set before load(), because a later
 * change does not start another request.
 */
#include "orquidea_carga_screen.h"

#include "api/api.h"

#include <QJsonObject>

OrquideaCargaScreenState::OrquideaCargaScreenState(QObject *parent) : QObject(parent)
{
    connect(&m_record, &PendingResult::changed, this, [this] {
        if (m_record.hasValue()) {
            Q_EMIT arrived();
        }
    });
}

void OrquideaCargaScreenState::setOrquideaId(int id)
{
    if (id != m_orquideaId) {
        m_orquideaId = id;
        Q_EMIT orquideaIdChanged();
    }
}

QVariantMap OrquideaCargaScreenState::orquidea() const
{
    return m_record.value().toObject().toVariantMap();
}

void OrquideaCargaScreenState::load()
{
    // A failed load is not idle either, so calling this again after a failure sends nothing.
    if (m_record.idle()) {
        m_record.follow(Api::getOrquideaInfo(m_orquideaId));
    }
}
