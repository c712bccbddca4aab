#pragma once

#include "fotos/foto_grid_state.h"
#include "shell/tab_hooks.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

/// The state of the Galería tab: every photo of every entry, 50 to a page, loaded once for the life of
/// the screen. Nothing loads until the main layout calls `ensureLoaded` (after the frame in which the
/// tab became visible); a failed load shows the empty text and is not tried again. A click opens the
/// photo in the viewer, titled with its entry's display name and given its "orquidea_id".
class GaleriaScreenState : public QObject, public GaleriaTabHooks, public ReloadTabHooks
{
    Q_OBJECT
    Q_INTERFACES(GaleriaTabHooks ReloadTabHooks)
    QML_ELEMENT
    /// The photos and the pager (all photos, pages of 50, no administrator controls).
    Q_PROPERTY(FotoGridState *fotos READ fotos CONSTANT)
    /// The load has finished, successfully or not: the grid or the empty text replace the indicator.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    static constexpr int pageSize = 50;

    explicit GaleriaScreenState(QObject *parent = nullptr);

    [[nodiscard]] FotoGridState *fotos() { return &m_fotos; }
    [[nodiscard]] bool loaded() const { return m_started && !m_fotos.loading(); }

    /// Starts the one load of the screen's life; later calls do nothing.
    Q_INVOKABLE void ensureLoaded() override;
    /// Brings the grid back to its first row, animated (the view does it: `scrollToTopRequested`).
    Q_INVOKABLE void scrollToTop() override;
    /// "Recargar datos": the photos again from the server, from the first page; fails with the load's
    /// failure (the grid then shows the empty text). Does nothing before the first load was asked for.
    QCoro::Task<> reloadData() override;

Q_SIGNALS:
    void loadedChanged();
    void scrollToTopRequested();

private:
    FotoGridState m_fotos;
    bool m_started = false;
    bool m_wasLoaded = false;
};
