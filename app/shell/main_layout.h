#pragma once

#include "shell/tab_hooks.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

/// The state of MainLayout.qml: which of the four tabs is visible, which have been built, and what a
/// tap, a repeated tap, a long press or a double tap on a tab item does.
///
/// Tab screens are built on their first visit and then kept. The layout reaches the Eventos, Galería
/// and Buscar screens through their states (see tab_hooks.h); a call to a screen that is not built is
/// skipped. Some calls must wait until the next frame (a tab built by the switch only exists after
/// it): the view calls `runAfterFrame()` once a frame has been laid out after `afterFrameRequested`.
class MainLayoutState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QList<int> visitedTabs READ visitedTabs NOTIFY visitedTabsChanged)
    /// The Eventos screen's state (an EventosTabHooks), set by its view when built.
    Q_PROPERTY(QObject *eventos READ eventos WRITE setEventos NOTIFY tabScreensChanged)
    /// The Galería screen's state (a GaleriaTabHooks).
    Q_PROPERTY(QObject *galeria READ galeria WRITE setGaleria NOTIFY tabScreensChanged)
    /// The Buscar screen's state (a BuscarTabHooks).
    Q_PROPERTY(QObject *buscar READ buscar WRITE setBuscar NOTIFY tabScreensChanged)
    /// The Noticias screen's state (a ReloadTabHooks only).
    Q_PROPERTY(QObject *noticias READ noticias WRITE setNoticias NOTIFY tabScreensChanged)

public:
    enum Tab { Eventos = 0, Galeria = 1, Noticias = 2, Buscar = 3 };
    Q_ENUM(Tab)
    static constexpr int tabCount = 4;

    explicit MainLayoutState(QObject *parent = nullptr);

    /// The layout created last and still alive (the application has one), or null.
    [[nodiscard]] static MainLayoutState *current();

    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] QList<int> visitedTabs() const { return m_visited; }
    Q_INVOKABLE bool isVisited(int index) const { return m_visited.contains(index); }

    [[nodiscard]] QObject *eventos() const { return m_eventos; }
    [[nodiscard]] QObject *galeria() const { return m_galeria; }
    [[nodiscard]] QObject *buscar() const { return m_buscar; }
    [[nodiscard]] QObject *noticias() const { return m_noticias; }
    void setEventos(QObject *state);
    void setGaleria(QObject *state);
    void setBuscar(QObject *state);
    void setNoticias(QObject *state);

    /// A tap on a tab item (side rail or bottom bar).
    Q_INVOKABLE void tabSelected(int index);
    /// A long press on a tab item of the bottom bar.
    Q_INVOKABLE void tabLongPressed(int index);
    /// A double tap on a tab item of the bottom bar.
    Q_INVOKABLE void tabDoubleTapped(int index);

    /// Runs, in order, the calls registered since the last frame.
    Q_INVOKABLE void runAfterFrame();
    [[nodiscard]] bool hasAfterFrameCalls() const { return !m_afterFrame.empty(); }

    /// Has every built tab that implements ReloadTabHooks load its lists again, all at once; completes
    /// when all have finished, failing with the first failure in tab order.
    QCoro::Task<> reloadTabs();

Q_SIGNALS:
    void currentIndexChanged();
    void visitedTabsChanged();
    void tabScreensChanged();
    /// Calls are waiting for the next frame.
    void afterFrameRequested();

private:
    void reloadAfterReconnection();
    void switchTo(int index);
    void afterFrame(std::function<void()> call);
    void resetEventos() const;
    void ensureGaleriaLoaded() const;
    void scrollGaleriaToTop() const;
    void resetBuscar() const;
    void focusBuscar() const;

    int m_currentIndex = Eventos;
    QList<int> m_visited{Eventos};
    QPointer<QObject> m_eventos;
    QPointer<QObject> m_galeria;
    QPointer<QObject> m_buscar;
    QPointer<QObject> m_noticias;
    std::vector<std::function<void()>> m_afterFrame;
};
