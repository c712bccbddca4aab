#pragma once

#include "fotos/foto_grid_state.h"
#include "orquideas/historial_especie_state.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

/// The state of OrquideaDetailScreen, the page of one orchid entry: its header (name, owner,
/// registration), its photos twelve at a time, and the administrator's actions on the entry.
///
/// The page is given the entry's record (`orquidea`) and keeps it; after an edit it reads the record
/// again and shows it. It closes itself as saved after the entry was deleted (no record) and, when the
/// record was edited while it was open, hands the edited record back as it leaves (a saved result with
/// the record), so that the page below can show the change.
class OrquideaDetailScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap orquidea READ orquidea WRITE setOrquidea NOTIFY orquideaChanged)
    /// The entry's display name (empty when it has no name parts).
    Q_PROPERTY(QString displayName READ displayName NOTIFY orquideaChanged)
    /// The title of the narrow header: the display name, or "Orquidea" when it is empty.
    Q_PROPERTY(QString narrowTitle READ narrowTitle NOTIFY orquideaChanged)
    /// "propietario_nombre", trimmed.
    Q_PROPERTY(QString owner READ owner NOTIFY orquideaChanged)
    /// "Registro: " + "numero_registro", or empty when there is none.
    Q_PROPERTY(QString registrationPill READ registrationPill NOTIFY orquideaChanged)
    /// The record was edited while the page was open (it is handed back when the page leaves).
    Q_PROPERTY(bool edited READ edited NOTIFY orquideaChanged)
    Q_PROPERTY(FotoGridState *fotos READ fotos CONSTANT)
    /// The history of the entry's species (read once the page asks for it: mostrarHistorial).
    Q_PROPERTY(HistorialEspecieState *historial READ historial CONSTANT)

public:
    explicit OrquideaDetailScreenState(QObject *parent = nullptr);

    [[nodiscard]] QVariantMap orquidea() const { return m_record.toVariantMap(); }
    void setOrquidea(const QVariantMap &orquidea);
    [[nodiscard]] const QJsonObject &record() const { return m_record; }
    [[nodiscard]] QString displayName() const;
    [[nodiscard]] QString narrowTitle() const;
    [[nodiscard]] QString owner() const;
    [[nodiscard]] QString registrationPill() const;
    [[nodiscard]] bool edited() const { return m_edited; }
    [[nodiscard]] FotoGridState *fotos() { return &m_fotos; }
    [[nodiscard]] HistorialEspecieState *historial() { return &m_historial; }

    /// The page shows the species' history: it is read once the entry's first photos have loaded, so
    /// that the page's own content comes first.
    Q_INVOKABLE void mostrarHistorial();
    Q_INVOKABLE void showInfo();
    Q_INVOKABLE void showPremios();
    Q_INVOKABLE void editOrquidea();
    Q_INVOKABLE void deleteOrquidea();
    /// A back request: after an edit the page closes itself handing the record back (true: handled);
    /// otherwise false, and the page leaves with no result.
    Q_INVOKABLE bool handleBack();

    // The same actions, awaitable (tests) --------------------------------------------------------------
    QCoro::Task<> editOrquideaFlow();
    QCoro::Task<> deleteOrquideaFlow();

Q_SIGNALS:
    void orquideaChanged();

private:
    [[nodiscard]] std::optional<qint64> orquideaId() const;
    void keepOpen(QCoro::Task<QVariant> dialog);
    /// Reads the record again and shows it; yields false (and keeps the old one) when that failed.
    QCoro::Task<bool> refreshOrquideaData();

    QJsonObject m_record;
    FotoGridState m_fotos;
    HistorialEspecieState m_historial;
    bool m_historialPedido = false;
    bool m_edited = false;
    bool m_busy = false;
};
