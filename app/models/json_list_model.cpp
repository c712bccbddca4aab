/*
 * Feeds a flat list of JSON objects to views and turns a fresh load into row-level removals,
 * moves, inserts and updates. Rows and their matching keys sit in two parallel lists, so a
 * structural change touches both between its begin and end calls. A reload drops rows whose key is
 * absent from the new records, settles positions from the top down, then trims what remains below.
 * Appending skips this matching.
 */
#include "json_list_model.h"

#include "records/json_text.h"

#include <QSet>

namespace {

/// The key that matches a row across loads: the text form of its "id", empty when it has none.
QString rowKey(const QJsonObject &record)
{
    const QJsonValue id = record.value(QLatin1String("id"));
    return id.isString() || id.isDouble() ? JsonText::toText(id) : QString();
}

} // namespace

JsonListModel::JsonListModel(QByteArrayList roleKeys, QObject *parent)
    : QAbstractListModel(parent), m_roleKeys(std::move(roleKeys))
{
}

int JsonListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant JsonListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const QJsonObject &row = m_rows.at(index.row());
    if (role == RecordRole) {
        return row.toVariantMap();
    }
    // Inverts the numbering of roleNames: RecordRole + 1 gives index 0, RecordRole + 2 gives index
    // 1. Built-in roles such as Qt::DisplayRole come out negative.
    const int key = role - RecordRole - 1;
    if (key < 0 || key >= m_roleKeys.size()) {
        return {};
    }
    return row.value(QLatin1String(m_roleKeys.at(key))).toVariant();
}

QHash<int, QByteArray> JsonListModel::roleNames() const
{
    QHash<int, QByteArray> names{{RecordRole, QByteArrayLiteral("record")}};
    for (int i = 0; i < m_roleKeys.size(); ++i) {
        names.insert(RecordRole + 1 + i, m_roleKeys.at(i));
    }
    return names;
}

QJsonObject JsonListModel::recordAt(int row) const
{
    return row >= 0 && row < count() ? m_rows.at(row) : QJsonObject();
}

QVariantMap JsonListModel::get(int row) const
{
    return recordAt(row).toVariantMap();
}

void JsonListModel::setRecords(const QList<QJsonObject> &records)
{
    const int before = count();
    // Old keys A, B, C and new keys C, A, D: B is removed, C moves from row 1 to row 0, A already
    // sits at row 1, and D is inserted at row 2.
    removeRowsNotIn(records);
    for (int row = 0; row < records.size(); ++row) {
        placeRow(row, records.at(row));
    }
    // What is left below the new rows are surplus duplicates of ids that stay.
    if (count() > records.size()) {
        beginRemoveRows({}, int(records.size()), count() - 1);
        m_rows.resize(records.size());
        m_keys.resize(records.size());
        endRemoveRows();
    }
    if (count() != before) {
        Q_EMIT countChanged();
    }
}

void JsonListModel::appendRecords(const QList<QJsonObject> &records)
{
    // beginInsertRows needs a last row that is not before the first, which an empty list would
    // break.
    if (records.isEmpty()) {
        return;
    }
    beginInsertRows({}, count(), count() + int(records.size()) - 1);
    m_rows.append(records);
    for (const QJsonObject &record : records) {
        m_keys.append(rowKey(record));
    }
    endInsertRows();
    Q_EMIT countChanged();
}

void JsonListModel::clear()
{
    setRecords({});
}

void JsonListModel::removeRowsNotIn(const QList<QJsonObject> &records)
{
    QSet<QString> keep;
    for (const QJsonObject &record : records) {
        if (const QString key = rowKey(record); !key.isEmpty()) {
            keep.insert(key);
        }
    }
    // From the bottom up, one contiguous run at a time.
    int row = count() - 1;
    while (row >= 0) {
        if (keep.contains(m_keys.at(row))) {
            --row;
            continue;
        }
        // With keys A, X, Y, B and only A and B kept, rows 1 to 2 go in one removal. A row without
        // an id has an empty key, which is never in keep, so it goes too.
        int first = row;
        while (first > 0 && !keep.contains(m_keys.at(first - 1))) {
            --first;
        }
        beginRemoveRows({}, first, row);
        m_rows.remove(first, row - first + 1);
        m_keys.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }
}

void JsonListModel::placeRow(int row, const QJsonObject &record)
{
    const QString key = rowKey(record);
    // The search starts at row, so rows already placed are out of reach: a second record with the
    // same id gets a row of its own instead of taking the first one's.
    const int found = key.isEmpty() ? -1 : findFrom(row, key);
    if (found < 0) {
        beginInsertRows({}, row, row);
        m_rows.insert(row, record);
        m_keys.insert(row, key);
        endInsertRows();
        return;
    }
    if (found != row) {
        // found is greater than row here, so the move goes upwards and beginMoveRows takes row
        // itself as the destination.
        beginMoveRows({}, found, found, {}, row);
        m_rows.move(found, row);
        m_keys.move(found, row);
        endMoveRows();
    }
    updateRow(row, record);
}

void JsonListModel::updateRow(int row, const QJsonObject &record)
{
    // A copy, since the row is overwritten before the roles are compared.
    const QJsonObject old = m_rows.at(row);
    if (old == record) {
        return;
    }
    m_rows[row] = record;
    m_keys[row] = rowKey(record);
    QList<int> roles{RecordRole};
    for (int i = 0; i < m_roleKeys.size(); ++i) {
        const QLatin1String key(m_roleKeys.at(i));
        if (old.value(key) != record.value(key)) {
            roles.append(RecordRole + 1 + i);
        }
    }
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at, roles);
}

int JsonListModel::findFrom(int from, const QString &key) const
{
    const qsizetype found = m_keys.indexOf(key, from);
    return found < 0 ? -1 : int(found);
}
