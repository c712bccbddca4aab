#pragma once

#include "api/pending_result.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

/// The state of the page that opens an entry found by the search: it loads the entry's full record
/// (`Api::getOrquideaInfo`) and, once it has arrived, the page shows it as OrquideaDetailScreen. When
/// the record cannot be loaded the page shows the failure's text and a way back.
class OrquideaCargaScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int orquideaId READ orquideaId WRITE setOrquideaId NOTIFY orquideaIdChanged)
    /// The load: waiting (the progress indicator), failed (its text), or the record.
    Q_PROPERTY(PendingResult *record READ record CONSTANT)
    /// The record as a map, once it has arrived (the detail page's `orquidea`).
    Q_PROPERTY(QVariantMap orquidea READ orquidea NOTIFY arrived)

public:
    explicit OrquideaCargaScreenState(QObject *parent = nullptr);

    [[nodiscard]] int orquideaId() const { return m_orquideaId; }
    void setOrquideaId(int id);
    [[nodiscard]] PendingResult *record() { return &m_record; }
    [[nodiscard]] QVariantMap orquidea() const;

    /// Loads the entry; only the first call does.
    Q_INVOKABLE void load();

Q_SIGNALS:
    void orquideaIdChanged();
    /// The record arrived: the view shows the detail page.
    void arrived();

private:
    int m_orquideaId = 0;
    PendingResult m_record;
};
