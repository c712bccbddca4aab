#include "startup_frames.h"

#include "startup_trace.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// The year list of the Eventos tab, once it has rows and is shown.
bool yearsShown(const QQuickItem *item)
{
    if (item == nullptr || !item->isVisible()) {
        return false;
    }
    if (item->objectName() == QLatin1String("eventosYearList")) {
        return item->property("count").toInt() > 0;
    }
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem *child) { return yearsShown(child); });
}

struct FrameMarks
{
    std::atomic_bool firstSwapped = false;
    // Set on the user-interface thread when the years are in the scene; the next swap shows them.
    std::atomic_bool yearsInScene = false;
    std::atomic_bool yearsSwapped = false;
};

void watch(QQuickWindow *window)
{
    auto marks = std::make_shared<FrameMarks>();
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [window, marks] {
        if (!marks->yearsInScene && yearsShown(window->contentItem())) {
            marks->yearsInScene = true;
        }
    });
    // Swaps happen on the render thread where there is one.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [marks] {
            if (!marks->firstSwapped.exchange(true)) {
                StartupTrace::mark("first-frame");
            }
            if (marks->yearsInScene && !marks->yearsSwapped.exchange(true)) {
                StartupTrace::mark("years-visible");
            }
        },
        Qt::DirectConnection);
}

} // namespace

void traceStartupFrames(QQmlApplicationEngine &engine)
{
    if (!StartupTrace::enabled()) {
        return;
    }
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [](QObject *object) {
        StartupTrace::mark("root-created");
        if (auto *window = qobject_cast<QQuickWindow *>(object)) {
            watch(window);
        }
    });
}
