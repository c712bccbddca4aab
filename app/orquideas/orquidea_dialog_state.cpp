/*
 * Loads one entry by its id and offers it to the dialogs as variant lists and maps. Setting a new
 * id starts a request that m_load follows, and its changes are passed on as recordChanged. The
 * getters keep no copy: each call derives its result from the loaded record through
 * OrquideaDialogRules, so they follow the latest load.
 */
#include "orquidea_dialog_state.h"

#include "api/api.h"
#include "orquidea_dialog_rules.h"
#include "records/orquidea_record.h"

#include <QVariantMap>

namespace {

// InfoRow is a plain struct without properties that QML could read, so each row becomes a map. The
// keys "label" and "value" are what the view looks up.
QVariantList rowsToVariant(const QList<OrquideaDialogRules::InfoRow> &rows)
{
    QVariantList list;
    for (const auto &row : rows) {
        QVariantMap item;
        item.insert(QStringLiteral("label"), row.label);
        item.insert(QStringLiteral("value"), row.value);
        list.append(item);
    }
    return list;
}

} // namespace

OrquideaDialogState::OrquideaDialogState(QObject *parent) : QObject(parent)
{
    connect(&m_load, &PendingResult::changed, this, &OrquideaDialogState::recordChanged);
}

void OrquideaDialogState::setOrquideaId(qint64 id)
{
    // Setting the same id again starts no request; reload() is the way to read the entry anew.
    if (id == m_orquideaId) {
        return;
    }
    m_orquideaId = id;
    Q_EMIT orquideaIdChanged();
    reload();
}

void OrquideaDialogState::reload()
{
    m_load.follow(Api::getOrquideaInfo(m_orquideaId));
}

QJsonObject OrquideaDialogState::record() const
{
    // While there is no value this is an empty object, which makes the row and award lists empty,
    // so callers need no separate check.
    return m_load.hasValue() ? m_load.value().toObject() : QJsonObject();
}

QString OrquideaDialogState::displayName() const
{
    return OrquideaRecord::orquideaDisplayName(record());
}

QVariantList OrquideaDialogState::identityRows() const
{
    return rowsToVariant(OrquideaDialogRules::identityRows(record()));
}

QVariantList OrquideaDialogState::measureRows() const
{
    return rowsToVariant(OrquideaDialogRules::measureRows(record()));
}

QVariantList OrquideaDialogState::premios() const
{
    QVariantList list;
    // One map per card, in the order of the record's list. The key names must stay in step with
    // the view that reads them.
    for (const auto &card : OrquideaDialogRules::premioCards(record())) {
        QVariantMap item;
        item.insert(QStringLiteral("nombre"), card.nombre);
        item.insert(QStringLiteral("showPuntaje"), card.showPuntaje);
        item.insert(QStringLiteral("puntajeLine"), card.puntajeLine);
        item.insert(QStringLiteral("comentarios"), card.comentarios);
        list.append(item);
    }
    return list;
}

bool OrquideaDialogState::infoSideBySide(double windowWidth)
{
    return OrquideaDialogRules::infoSideBySide(windowWidth);
}

int OrquideaDialogState::dialogInset(double windowWidth)
{
    return OrquideaDialogRules::dialogInset(windowWidth);
}

double OrquideaDialogState::contentMaxWidth(double windowWidth, double wideLimit)
{
    return OrquideaDialogRules::contentMaxWidth(windowWidth, wideLimit);
}

bool OrquideaDialogState::premiosCompact(double windowWidth)
{
    return OrquideaDialogRules::premiosCompact(windowWidth);
}
