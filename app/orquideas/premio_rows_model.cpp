/*
 * Serves the award rows to the view and takes the user's edits back. Two lists run in parallel,
 * the rows and whether each score has been touched, and they must keep the same length. Choices
 * and score errors are not stored but worked out through PremioRules on each read, so an edit only
 * has to announce the roles it affects.
 */
#include "premio_rows_model.h"

#include "premio_rules.h"
#include "records/orquidea_record.h"

int PremioRowsModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so any valid parent reports zero rows.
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
        // The position is within this row's own choices, not the full list of kinds, so it can
        // shift when another row's kind changes.
        return entry.premio ? PremioRules::disponiblesPara(m_rows, index.row()).indexOf(*entry.premio) : -1;
    case RequierePuntajeRole:
        return entry.premio && OrquideaRecord::requierePuntaje(*entry.premio);
    case PuntajeRole:
        return entry.puntaje;
    case ComentariosRole:
        return entry.comentarios;
    case PuntajeErrorRole:
        return puntajeErrorOf(index.row());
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
        {PuntajeErrorRole, "puntajeError"},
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
    // New rows start untouched, so a loaded score that cannot be sent shows no mark until its
    // field is left or a save checks it.
    m_tocados = QList<bool>(m_rows.size(), false);
    endResetModel();
    Q_EMIT countChanged();
}

void PremioRowsModel::setPremio(int row, const QString &kind)
{
    // An unknown row, the kind already chosen and a kind not open to this row all leave the model
    // unchanged.
    if (!isRow(row) || m_rows.at(row).premio == kind ||
        !PremioRules::disponiblesPara(m_rows, row).contains(kind)) {
        return;
    }
    m_rows[row].premio = kind;
    // Every row's choices follow the new kind; this row's score field and its mark too.
    Q_EMIT dataChanged(index(0), index(count() - 1),
                       {PremioRole, DisponiblesRole, PremioIndexRole, RequierePuntajeRole, PuntajeErrorRole});
}

void PremioRowsModel::setPuntaje(int row, const QString &text)
{
    if (!isRow(row) || m_rows.at(row).puntaje == text) {
        return;
    }
    m_rows[row].puntaje = text;
    // Only the error role is announced, and only once the score is touched; the new text itself is
    // stored without a signal.
    if (m_tocados.at(row)) {
        Q_EMIT dataChanged(index(row), index(row), {PuntajeErrorRole});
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
    // The new row goes at the end: with three rows it is inserted at index 3. Both lists must grow
    // between the begin and end calls.
    beginInsertRows(QModelIndex(), count(), count());
    m_rows.append(PremioEntry{});
    m_tocados.append(false);
    endInsertRows();
    // Announces canAdd as well, which shares this signal.
    Q_EMIT countChanged();
}

void PremioRowsModel::leavePuntaje(int row)
{
    if (isRow(row)) {
        touch(row);
    }
}

bool PremioRowsModel::markAll()
{
    bool marked = false;
    for (int row = 0; row < count(); ++row) {
        // Touching comes before the test and does not depend on it, so rows after the first bad
        // score are marked too.
        touch(row);
        marked = marked || PremioRules::puntajeError(m_rows.at(row)).has_value();
    }
    return marked;
}

// The row must exist, as it is not checked here; data() does so before calling.
QString PremioRowsModel::puntajeErrorOf(int row) const
{
    return m_tocados.at(row) ? PremioRules::puntajeError(m_rows.at(row)).value_or(QString()) : QString();
}

void PremioRowsModel::touch(int row)
{
    // Repeated visits to the same field emit nothing further.
    if (!m_tocados.at(row)) {
        m_tocados[row] = true;
        Q_EMIT dataChanged(index(row), index(row), {PuntajeErrorRole});
    }
}
