#include "premio_rows_model.h"

#include "premio_rules.h"
#include "records/orquidea_record.h"

int PremioRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PremioRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !isRow(index.row())) {
        return {};
    }
    const PremioEntry &entry = m_rows.at(index.row());
    switch (role) {
    case NumeroRole:
        return index.row() + 1;
    case PremioRole:
        return entry.premio.value_or(QString());
    case DisponiblesRole:
        return PremioRules::disponiblesPara(m_rows, index.row());
    case PremioIndexRole:
        return entry.premio ? PremioRules::disponiblesPara(m_rows, index.row()).indexOf(*entry.premio) : -1;
    case RequierePuntajeRole:
        return entry.premio && OrquideaRecord::requierePuntaje(*entry.premio);
    case PuntajeRole:
        return entry.puntaje;
    case ComentariosRole:
        return entry.comentarios;
    default:
        return {};
    }
}

QHash<int, QByteArray> PremioRowsModel::roleNames() const
{
    return {
        {NumeroRole, "numero"},
        {PremioRole, "premio"},
        {DisponiblesRole, "disponibles"},
        {PremioIndexRole, "premioIndex"},
        {RequierePuntajeRole, "requierePuntaje"},
        {PuntajeRole, "puntaje"},
        {ComentariosRole, "comentarios"},
    };
}

bool PremioRowsModel::canAdd() const
{
    return m_rows.size() < PremioRules::maxRows;
}

void PremioRowsModel::setRows(QList<PremioEntry> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    Q_EMIT countChanged();
}

void PremioRowsModel::setPremio(int row, const QString &kind)
{
    if (!isRow(row) || m_rows.at(row).premio == kind ||
        !PremioRules::disponiblesPara(m_rows, row).contains(kind)) {
        return;
    }
    m_rows[row].premio = kind;
    // Every row's choices follow the new kind; this row's score field too.
    Q_EMIT dataChanged(index(0), index(count() - 1),
                       {PremioRole, DisponiblesRole, PremioIndexRole, RequierePuntajeRole});
}

void PremioRowsModel::setPuntaje(int row, const QString &text)
{
    if (isRow(row)) {
        m_rows[row].puntaje = text;
    }
}

void PremioRowsModel::setComentarios(int row, const QString &text)
{
    if (isRow(row)) {
        m_rows[row].comentarios = text;
    }
}

void PremioRowsModel::add()
{
    if (!canAdd()) {
        return;
    }
    beginInsertRows(QModelIndex(), count(), count());
    m_rows.append(PremioEntry{});
    endInsertRows();
    Q_EMIT countChanged();
}
