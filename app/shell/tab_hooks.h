#pragma once

#include <QtPlugin>

#include <qcoro/qcorotask.h>

// What the main layout asks of the tab screens it hosts. A tab's screen state implements its interface
// (and lists it with Q_INTERFACES); the tab's view hands the state to MainLayoutState when it is built:
//
//     class EventosScreenState : public QObject, public EventosTabHooks {
//         Q_OBJECT
//         Q_INTERFACES(EventosTabHooks)
//         QML_ELEMENT
//     public:
//         void resetToRoot() override;
//         ...
//     };
//
//     // in MainLayout.qml's tab component:  EventosScreen { Component.onCompleted: layoutState.eventos =
//     state }
//
// Calls to a tab whose screen is not built (or whose state does not implement the interface) are skipped.

/// The Eventos tab (tab 0).
class EventosTabHooks
{
public:
    virtual ~EventosTabHooks() = default;
    /// Back to the list of years.
    virtual void resetToRoot() = 0;
};

/// The Galería tab (tab 1).
class GaleriaTabHooks
{
public:
    virtual ~GaleriaTabHooks() = default;
    /// Starts the first load if it has not run yet.
    virtual void ensureLoaded() = 0;
    virtual void scrollToTop() = 0;
};

/// The Buscar tab (tab 3).
class BuscarTabHooks
{
public:
    virtual ~BuscarTabHooks() = default;
    /// Clears the query and shows the search's home.
    virtual void resetToSearchHome() = 0;
    /// Puts the keyboard focus into the search field.
    virtual void focusSearchField() = 0;
};

/// Any tab whose lists come from the server (Configuración → "Recargar datos").
class ReloadTabHooks
{
public:
    virtual ~ReloadTabHooks() = default;
    /// Loads again, from the server, the lists the tab shows now; completes once they have arrived, or
    /// fails with the FriendlyException of the first load that failed.
    virtual QCoro::Task<> reloadData() = 0;
};

#define ReloadTabHooks_iid "org.velmoria.zefa.ReloadTabHooks"
#define EventosTabHooks_iid "org.velmoria.zefa.EventosTabHooks"
#define GaleriaTabHooks_iid "org.velmoria.zefa.GaleriaTabHooks"
#define BuscarTabHooks_iid "org.velmoria.zefa.BuscarTabHooks"
Q_DECLARE_INTERFACE(EventosTabHooks, EventosTabHooks_iid)
Q_DECLARE_INTERFACE(GaleriaTabHooks, GaleriaTabHooks_iid)
Q_DECLARE_INTERFACE(BuscarTabHooks, BuscarTabHooks_iid)
Q_DECLARE_INTERFACE(ReloadTabHooks, ReloadTabHooks_iid)
