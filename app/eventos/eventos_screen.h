#pragma once

#include "api/pending_result.h"
#include "eventos/eventos_rules.h"
#include "fotos/foto_grid_state.h"
#include "models/json_list_model.h"
#include "shell/tab_hooks.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

/// The state of the Eventos tab: four levels that replace one another inside the tab — the years, one
/// year's exhibitions, one exhibition with its orchid entries, one entry with its photos — and the
/// administrator's actions on exhibitions, entries and photos. Forms, the photo viewer and the dialogs
/// are opened on top; after each change the affected lists are reloaded.
class EventosScreenState : public QObject, public EventosTabHooks, public ReloadTabHooks
{
    Q_OBJECT
    Q_INTERFACES(EventosTabHooks ReloadTabHooks)
    QML_ELEMENT
    Q_PROPERTY(Level level READ level NOTIFY selectionChanged)
    /// The last started load of the exhibitions and of the selected exhibition's entries.
    Q_PROPERTY(PendingResult *eventos READ eventos CONSTANT)
    Q_PROPERTY(PendingResult *orquideas READ orquideas CONSTANT)
    /// {year, countLabel} per year, most recent first.
    Q_PROPERTY(QVariantList years READ years NOTIFY yearsChanged)
    Q_PROPERTY(int selectedYear READ selectedYear NOTIFY selectionChanged)
    /// {nombre, fecha} per exhibition of the selected year, in the server's order.
    Q_PROPERTY(QVariantList yearEventos READ yearEventos NOTIFY selectionChanged)
    /// {nombre, headerLine} of the selected exhibition.
    Q_PROPERTY(QVariantMap selectedEvento READ selectedEvento NOTIFY selectionChanged)
    /// The selected exhibition's entries, one row each: roles `id`, `title` (the display name) and
    /// `subtitle` (owner and registration), in the server's order.
    Q_PROPERTY(JsonListModel *orquideaRows READ orquideaRows CONSTANT)
    /// {displayName, ownerLine, registrationPill, pills} of the selected entry.
    Q_PROPERTY(QVariantMap selectedOrquidea READ selectedOrquidea NOTIFY selectionChanged)
    /// The selected entry's photo grid (empty while no entry is selected).
    Q_PROPERTY(FotoGridState *fotos READ fotos CONSTANT)

public:
    enum class Level { Years, YearEventos, Evento, Orquidea };
    Q_ENUM(Level)

    explicit EventosScreenState(QObject *parent = nullptr);

    [[nodiscard]] Level level() const;
    [[nodiscard]] PendingResult *eventos() { return &m_eventos; }
    [[nodiscard]] PendingResult *orquideas() { return &m_orquideas; }
    [[nodiscard]] QVariantList years() const;
    [[nodiscard]] int selectedYear() const { return m_selectedYear.value_or(0); }
    [[nodiscard]] QVariantList yearEventos() const;
    [[nodiscard]] QVariantMap selectedEvento() const;
    [[nodiscard]] JsonListModel *orquideaRows() { return &m_orquideaRows; }
    [[nodiscard]] QVariantMap selectedOrquidea() const;
    [[nodiscard]] FotoGridState *fotos() { return &m_fotos; }

    /// Back to the list of years, at once, without loading anything.
    Q_INVOKABLE void resetToRoot() override;
    /// "Recargar datos": loads again the exhibitions and the selected exhibition's entries; fails with the
    /// failure of either.
    QCoro::Task<> reloadData() override;
    /// A back request: goes up one level and answers true, or answers false at the year list.
    Q_INVOKABLE bool handleBack();

    Q_INVOKABLE void reload();
    Q_INVOKABLE void selectYear(int year);
    Q_INVOKABLE void clearYear();
    /// Opens the exhibition at `index` of `yearEventos`.
    Q_INVOKABLE void openEvento(int index);
    Q_INVOKABLE void closeEvento();
    Q_INVOKABLE void reloadOrqs();
    /// Opens the entry at `index` of `orquideaRows`.
    Q_INVOKABLE void openOrquidea(int index);
    Q_INVOKABLE void closeOrquidea();

    // Actions, each finished asynchronously ----------------------------------------------------------
    Q_INVOKABLE void createEvento();
    Q_INVOKABLE void editEvento();
    Q_INVOKABLE void deleteSelectedEvento();
    Q_INVOKABLE void addOrquidea();
    Q_INVOKABLE void editOrquidea();
    Q_INVOKABLE void deleteSelectedOrquidea();
    Q_INVOKABLE void showInfo();
    Q_INVOKABLE void showPremios();

    // The same actions, awaitable (tests) --------------------------------------------------------------
    QCoro::Task<> createEventoFlow();
    QCoro::Task<> editEventoFlow();
    QCoro::Task<> deleteSelectedEventoFlow();
    QCoro::Task<> addOrquideaFlow();
    QCoro::Task<> editOrquideaFlow();
    QCoro::Task<> deleteSelectedOrquideaFlow();

Q_SIGNALS:
    void selectionChanged();
    void yearsChanged();

private:
    void onEventosSettled();
    void onOrquideasSettled();
    void openOrquideaRecord(const QJsonObject &record);
    void clearOrquidea();
    [[nodiscard]] std::optional<EventosRules::YearGroup> selectedGroup() const;
    QCoro::Task<> refreshSelectedEventoFromApi();
    QCoro::Task<> refreshSelectedOrquideaData();
    void notify(const QString &message);

    PendingResult m_eventos;
    PendingResult m_orquideas;
    QList<EventosRules::YearGroup> m_groups;
    std::optional<int> m_selectedYear;
    std::optional<QJsonObject> m_selectedEvento;
    std::optional<QJsonObject> m_selectedOrquidea;
    JsonListModel m_orquideaRows;
    FotoGridState m_fotos;
    /// Grows whenever the selected entry changes, so that a late photo list never lands on another entry.
    quint64 m_orquideaSerial = 0;
};
