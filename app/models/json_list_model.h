#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// A list of JSON records for a QML list or grid view, changed row by row.
///
/// How to reuse it: a screen state owns one model per list it shows, declares the role names once (each
/// role reads the record key of the same name; the role `record` gives the whole row as a map), and
/// turns the server's records into display rows — a `QJsonObject` holding "id" and the display-ready
/// texts — at its own boundary. Then:
/// - `setRecords` after every load or reload: rows are matched by their "id" (the text form of the
///   value; a row without one never matches), so a row that stays keeps its place or is moved, a changed
///   row emits `dataChanged` for the roles whose value changed, a gone row is removed and a new row is
///   inserted. Views keep the delegates and the scroll position of the rows that stay; nothing resets.
/// - `appendRecords` for one more page ("Cargar mas"): rows are inserted below the last one.
/// - `clear` when the list's owner record goes away.
/// The model never loads anything itself; paging and the records it holds are the owner's rules.
class JsonListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    /// The role of the whole row, as a map.
    static constexpr int RecordRole = Qt::UserRole;

    /// `roleKeys`: the record keys exposed as roles of the same names (from Qt::UserRole + 1 on).
    explicit JsonListModel(QByteArrayList roleKeys, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] const QList<QJsonObject> &records() const { return m_rows; }
    [[nodiscard]] QJsonObject recordAt(int row) const;
    /// The row as a map, or an empty map when `row` is out of range (for views and tests).
    Q_INVOKABLE [[nodiscard]] QVariantMap get(int row) const;

    /// Makes the rows equal to `records`, changing only what differs (see the class comment).
    void setRecords(const QList<QJsonObject> &records);
    /// Adds `records` below the last row.
    void appendRecords(const QList<QJsonObject> &records);
    void clear();

Q_SIGNALS:
    void countChanged();

private:
    void removeRowsNotIn(const QList<QJsonObject> &records);
    void placeRow(int row, const QJsonObject &record);
    void updateRow(int row, const QJsonObject &record);
    [[nodiscard]] int findFrom(int from, const QString &key) const;

    QByteArrayList m_roleKeys;
    QList<QJsonObject> m_rows;
    /// The matching key of each row (see `setRecords`), kept beside the rows so a diff reads no JSON.
    QStringList m_keys;
};
