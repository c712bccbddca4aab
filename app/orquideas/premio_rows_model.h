#pragma once

#include "premio_entry.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

/// The entry form's award rows, for the view: one row per award, with the kinds it may choose.
///
/// Rows are only added (loaded from the record, or by the add button), never removed, and a row's kind
/// can be changed but not cleared. Choosing a kind changes the choices of every other row at once. The
/// texts the user types (score, comment) are kept here as typed; a hidden score keeps its text. A score
/// that cannot be sent is marked once the user has left its field (or a save checked every row), and
/// the mark follows the text from then on.
class PremioRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The award rows belong to the entry form.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// Whether the add button may add a row (fewer than four rows).
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY countChanged)

public:
    enum Role {
        /// The row's position counted from 1, for its labels ("Premio 1").
        NumeroRole = Qt::UserRole + 1,
        /// The row's kind, empty when none was chosen.
        PremioRole,
        /// The kinds the row may choose, in their fixed order.
        DisponiblesRole,
        /// Where the row's kind stands among its choices; -1 when it has none or one of none of the four.
        PremioIndexRole,
        /// Whether the row's kind carries a score, so that its score field shows.
        RequierePuntajeRole,
        PuntajeRole,
        ComentariosRole,
        /// Why the score cannot be sent ("Número entero de 0 a 100"), once marked; else empty.
        PuntajeErrorRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] bool canAdd() const;
    [[nodiscard]] const QList<PremioEntry> &rows() const { return m_rows; }
    /// Replaces every row (the form's pre-filling).
    void setRows(QList<PremioEntry> rows);

    /// Chooses `kind` for `row`; a kind the row may not choose is ignored.
    Q_INVOKABLE void setPremio(int row, const QString &kind);
    Q_INVOKABLE void setPuntaje(int row, const QString &text);
    Q_INVOKABLE void setComentarios(int row, const QString &text);
    /// Adds an empty row, while there are fewer than four.
    Q_INVOKABLE void add();
    /// The user left the row's score field: its score is marked from now on when it cannot be sent.
    Q_INVOKABLE void leavePuntaje(int row);
    /// Marks every row whose score cannot be sent (a save); true when there is one.
    bool markAll();

Q_SIGNALS:
    void countChanged();

private:
    [[nodiscard]] bool isRow(int row) const { return row >= 0 && row < m_rows.size(); }
    [[nodiscard]] QString puntajeErrorOf(int row) const;
    void touch(int row);

    QList<PremioEntry> m_rows;
    /// Per row: the user left its score field, or a save checked it.
    QList<bool> m_tocados;
};
