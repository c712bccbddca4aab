#pragma once

#include <QtPlugin>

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

#define EventosTabHooks_iid "org.velmoria.zefa.EventosTabHooks"
#define GaleriaTabHooks_iid "org.velmoria.zefa.GaleriaTabHooks"
#define BuscarTabHooks_iid "org.velmoria.zefa.BuscarTabHooks"
Q_DECLARE_INTERFACE(EventosTabHooks, EventosTabHooks_iid)
Q_DECLARE_INTERFACE(GaleriaTabHooks, GaleriaTabHooks_iid)
Q_DECLARE_INTERFACE(BuscarTabHooks, BuscarTabHooks_iid)
