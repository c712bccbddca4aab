/*
 * Turns gestures on tab items into tab switches and calls on the tab screens. A gesture first
 * updates the current and visited tabs through switchTo; work that may need a screen built by that
 * switch is queued with afterFrame and run by runAfterFrame. Screens are held as weak QObject
 * pointers and reached through their hook interfaces, so an absent screen is skipped. A
 * reconnection reloads the tabs together.
 */
#include "main_layout.h"

#include "api/offline_state.h"

#include <exception>

namespace {

// The QPointer turns null when its layout is destroyed, so current() does not return a dangling
// pointer. An earlier layout that is still alive does not become current again.
QPointer<MainLayoutState> &currentLayout()
{
    static QPointer<MainLayoutState> s_current;
    return s_current;
}

} // namespace

MainLayoutState::MainLayoutState(QObject *parent) : QObject(parent)
{
    currentLayout() = this;
    // Back from saved answers to the server's: every tab shows its lists fresh again.
    connect(OfflineState::instance(), &OfflineState::reconnected, this, &MainLayoutState::reloadAfterReconnection);
}

void MainLayoutState::reloadAfterReconnection()
{
    // A tab whose load fails shows its own failure; there is nobody else to tell.
    QCoro::connect(reloadTabs(), this, [] {});
}

MainLayoutState *MainLayoutState::current()
{
    return currentLayout();
}

QCoro::Task<> MainLayoutState::reloadTabs()
{
    // Started together; each tab's own state guards itself across the awaits.
    std::vector<QCoro::Task<>> reloads;
    // Listed in tab order, 0 to 3, which also decides the failure that is reported. Members are
    // read only in this loop, before the first await.
    for (QObject *tab : {m_eventos.data(), m_galeria.data(), m_noticias.data(), m_buscar.data()}) {
        if (auto *hooks = qobject_cast<ReloadTabHooks *>(tab)) {
            reloads.push_back(hooks->reloadData());
        }
    }
    std::exception_ptr firstFailure;
    for (QCoro::Task<> &reload : reloads) {
        try {
            co_await std::move(reload);
        } catch (...) {
            // Tasks are awaited in tab order, not in order of completion: if Buscar fails at once
            // and Galería fails later, Galería's failure is kept. The loop goes on so that the
            // remaining reloads finish before anything is rethrown.
            if (!firstFailure) {
                firstFailure = std::current_exception();
            }
        }
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

// Setting the same state again is silent. The four setters share one signal, so a change to one
// screen makes bindings on the others re-evaluate too.
void MainLayoutState::setEventos(QObject *state)
{
    if (m_eventos != state) {
        m_eventos = state;
        Q_EMIT tabScreensChanged();
    }
}

void MainLayoutState::setGaleria(QObject *state)
{
    if (m_galeria != state) {
        m_galeria = state;
        Q_EMIT tabScreensChanged();
    }
}

void MainLayoutState::setBuscar(QObject *state)
{
    if (m_buscar != state) {
        m_buscar = state;
        Q_EMIT tabScreensChanged();
    }
}

void MainLayoutState::setNoticias(QObject *state)
{
    if (m_noticias != state) {
        m_noticias = state;
        Q_EMIT tabScreensChanged();
    }
}

void MainLayoutState::tabSelected(int index)
{
    if (index < 0 || index >= tabCount) {
        return;
    }
    // Selecting another tab only switches to it; the switch statement below handles a tap on the
    // tab already shown, where Noticias has no action.
    if (index != m_currentIndex) {
        switchTo(index);
        if (index == Galeria) {
            // On a first visit the gallery's screen only exists after this frame.
            afterFrame([this] { ensureGaleriaLoaded(); });
        }
        return;
    }
    switch (index) {
    case Eventos:
        resetEventos();
        break;
    case Galeria:
        scrollGaleriaToTop();
        break;
    case Buscar:
        resetBuscar();
        break;
    default:
        break;
    }
}

void MainLayoutState::tabLongPressed(int index)
{
    if (index != Buscar) {
        return;
    }
    if (m_currentIndex != Buscar) {
        switchTo(Buscar);
    }
    // Queued even when Buscar is already visible, so that a screen built by the switch above
    // exists before it is asked to take focus.
    afterFrame([this] { focusBuscar(); });
}

void MainLayoutState::tabDoubleTapped(int index)
{
    if (index == Eventos) {
        if (m_currentIndex != Eventos) {
            switchTo(Eventos);
        }
        afterFrame([this] { resetEventos(); });
    } else if (index == Galeria) {
        if (m_currentIndex != Galeria) {
            switchTo(Galeria);
        }
        afterFrame([this] {
            // Loading is requested before scrolling, since a double tap may be the first visit to
            // the gallery.
            ensureGaleriaLoaded();
            scrollGaleriaToTop();
        });
    }
}

void MainLayoutState::runAfterFrame()
{
    // Calls registered while these run wait for the frame after.
    const std::vector<std::function<void()>> calls = std::exchange(m_afterFrame, {});
    // The list was moved out first because a call may register another one, and appending to the
    // vector being iterated could invalidate the loop.
    for (const auto &call : calls) {
        call();
    }
}

// Both members are updated before either signal, so listeners see a consistent state. A first
// switch from Eventos to Galería turns visited from [0] into [0, 1] and emits both signals, the
// visit first; later switches there emit only currentIndexChanged.
void MainLayoutState::switchTo(int index)
{
    const bool firstVisit = !m_visited.contains(index);
    if (firstVisit) {
        m_visited.append(index);
    }
    const bool moved = m_currentIndex != index;
    m_currentIndex = index;
    if (firstVisit) {
        Q_EMIT visitedTabsChanged();
    }
    if (moved) {
        Q_EMIT currentIndexChanged();
    }
}

void MainLayoutState::afterFrame(std::function<void()> call)
{
    // Stored before the signal, so a listener that reacts at once already finds the call.
    m_afterFrame.push_back(std::move(call));
    Q_EMIT afterFrameRequested();
}

// The cast gives null for an absent screen and for a state that does not list the interface in
// Q_INTERFACES. The helpers below rely on the same rule.
void MainLayoutState::resetEventos() const
{
    if (auto *hooks = qobject_cast<EventosTabHooks *>(m_eventos.data())) {
        hooks->resetToRoot();
    }
}

void MainLayoutState::ensureGaleriaLoaded() const
{
    if (auto *hooks = qobject_cast<GaleriaTabHooks *>(m_galeria.data())) {
        hooks->ensureLoaded();
    }
}

void MainLayoutState::scrollGaleriaToTop() const
{
    if (auto *hooks = qobject_cast<GaleriaTabHooks *>(m_galeria.data())) {
        hooks->scrollToTop();
    }
}

void MainLayoutState::resetBuscar() const
{
    if (auto *hooks = qobject_cast<BuscarTabHooks *>(m_buscar.data())) {
        hooks->resetToSearchHome();
    }
}

void MainLayoutState::focusBuscar() const
{
    if (auto *hooks = qobject_cast<BuscarTabHooks *>(m_buscar.data())) {
        hooks->focusSearchField();
    }
}
