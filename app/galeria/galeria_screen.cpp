/*
 * Configures a read-only, paged photo grid and turns its general change signal into loadedChanged
 * only when the loaded state flips.
 */
#include "galeria_screen.h"

GaleriaScreenState::GaleriaScreenState(QObject *parent) : QObject(parent)
{
    m_fotos.setPaging(FotoGridState::Paging::Pages);
    m_fotos.setPageSize(pageSize);
    m_fotos.setEditable(false);
    connect(&m_fotos, &FotoGridState::fotosChanged, this, [this] {
        if (loaded() != m_wasLoaded) {
            m_wasLoaded = loaded();
            Q_EMIT loadedChanged();
        }
    });
}

void GaleriaScreenState::ensureLoaded()
{
    if (m_started) {
        return;
    }
    // Set before showAll because loaded() depends on it, including for signals raised during that
    // call.
    m_started = true;
    m_fotos.showAll();
}

void GaleriaScreenState::scrollToTop()
{
    Q_EMIT scrollToTopRequested();
}

QCoro::Task<> GaleriaScreenState::reloadData()
{
    if (!m_started) {
        return []() -> QCoro::Task<> { co_return; }();
    }
    return m_fotos.reloadOrFail();
}
