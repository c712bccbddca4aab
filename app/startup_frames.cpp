/*
 * Listens to a window's frame signals and searches its item tree to learn when the first screen is
 * really drawn. Two of the entry points only measure, and return at once when the trace is off;
 * the third polls until the screen is quiet and then runs a callback once. The connections, timers
 * and watch objects belong to the window or context object passed in, so they end with it.
 */
#include "startup_frames.h"

#include "startup_trace.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// The year list of the Eventos tab, once it has rows and is shown.
bool yearsShown(const QQuickItem *item)
{
    // An invisible item ends the search for its whole subtree, so a list on a hidden page does not
    // count even when it has rows.
    if (item == nullptr || !item->isVisible()) {
        return false;
    }
    if (item->objectName() == QLatin1String("eventosYearList")) {
        return item->property("count").toInt() > 0;
    }
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem *child) { return yearsShown(child); });
}

// The two handlers in watch() share these flags and may run on different threads, hence the
// atomics.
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
            // exchange() returns the old value, so only the first swap prints the mark.
            if (!marks->firstSwapped.exchange(true)) {
                StartupTrace::mark("first-frame");
            }
            if (marks->yearsInScene && !marks->yearsSwapped.exchange(true)) {
                StartupTrace::mark("years-visible");
            }
        },
        Qt::DirectConnection);
}

// Watches one window until its first screen has settled (see whenFirstScreenSettles).
class SettleWatch : public QObject
{
public:
    // The window is the parent: if it is destroyed before the screen settles, `then` never runs.
    SettleWatch(QQuickWindow *window, std::function<void()> then)
        : QObject(window), m_window(window), m_then(std::move(then))
    {
        m_sinceShown.start();
        // A swap signalled from a render thread is queued to this object's thread, so m_sinceFrame
        // is touched there only.
        connect(window, &QQuickWindow::frameSwapped, this, [this] { m_sinceFrame.restart(); });
        connect(&m_poll, &QTimer::timeout, this, &SettleWatch::check);
        m_poll.start(100);
    }

private:
    void check()
    {
        if (!m_homeReady) {
            m_homeReady = m_sinceShown.elapsed() > 10000 || yearsShown(m_window->contentItem());
            if (!m_homeReady) {
                return;
            }
            m_sinceHomeReady.start();
        }
        // Before the first swap m_sinceFrame is invalid, and a window that has drawn nothing does
        // not pass for quiet. With the years found at 1.2 s and the last frame at 1.5 s, the first
        // poll from 1.8 s on finishes; under constant animation it is the first one past 3.2 s.
        const bool quiet = m_sinceFrame.isValid() && m_sinceFrame.elapsed() >= 300;
        if (quiet || m_sinceHomeReady.elapsed() > 2000) {
            // Stopped before the callback, so an event loop run inside it cannot start a second
            // check.
            m_poll.stop();
            m_then();
            deleteLater();
        }
    }

    QQuickWindow *m_window;
    std::function<void()> m_then;
    QTimer m_poll;
    QElapsedTimer m_sinceShown;
    QElapsedTimer m_sinceFrame;
    QElapsedTimer m_sinceHomeReady;
    bool m_homeReady = false;
};

} // namespace

void whenFirstScreenSettles(QObject &root, std::function<void()> then)
{
    // With a root that is not a window, `then` is dropped without being run.
    if (auto *window = qobject_cast<QQuickWindow *>(&root)) {
        new SettleWatch(window, std::move(then));
    }
}

void traceStartupFrames(QObject &root)
{
    if (!StartupTrace::enabled()) {
        return;
    }
    StartupTrace::mark("root-created");
    if (auto *window = qobject_cast<QQuickWindow *>(&root)) {
        watch(window);
    }
}

void traceStalls(QObject &context)
{
    if (!StartupTrace::enabled()) {
        return;
    }
    auto *timer = new QTimer(&context);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto last = std::make_shared<qint64>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [clock, last] {
        const qint64 now = clock->nsecsElapsed();
        // The timer's own period (4 ms) is part of every gap.
        const double gapMs = double(now - *last) / 1e6;
        *last = now;
        // Ticks at 100, 104 and 130 ms give gaps of 4 and 26 ms; only the second is printed, as
        // "26.0 130.0".
        if (gapMs > 16.0) {
            std::fprintf(stderr, "zefa-stall %.1f %.1f\n", gapMs, double(now) / 1e6);
        }
    });
    timer->start(4);
}
