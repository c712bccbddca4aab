/*
 * Drives a MainLayoutState through taps, long presses and double taps on its tabs and checks the
 * shown tab, the visited tabs and the calls that reach the screens. A gesture may call a screen at
 * once or queue the call until after the next frame, and the tests keep these two moments apart.
 * No window is drawn: a test plays the part of the frame by calling runAfterFrame() itself. One
 * fake object is registered for several tabs, so its list shows all their calls in one sequence.
 */
#include "shell/main_layout.h"

#include <QSignalSpy>
#include <QTest>

namespace {

/// Stands in for the three tab screens' states and records what the layout asks of them.
class FakeTabScreens : public QObject, public EventosTabHooks, public GaleriaTabHooks, public BuscarTabHooks
{
    Q_OBJECT
    Q_INTERFACES(EventosTabHooks GaleriaTabHooks BuscarTabHooks)

public:
    // Shared by the three hook interfaces, so comparing this list checks the order of calls across
    // screens as well as their names.
    QStringList calls;

    void resetToRoot() override { calls.append(QStringLiteral("resetToRoot")); }
    void ensureLoaded() override { calls.append(QStringLiteral("ensureLoaded")); }
    void scrollToTop() override { calls.append(QStringLiteral("scrollToTop")); }
    void resetToSearchHome() override { calls.append(QStringLiteral("resetToSearchHome")); }
    void focusSearchField() override { calls.append(QStringLiteral("focusSearchField")); }
};

// Picks the slot that gestures() calls: tabSelected, tabLongPressed or tabDoubleTapped.
enum class Gesture { Tap, LongPress, DoubleTap };

} // namespace

// Lets QTest keep a Gesture in a data column and QFETCH read it back. It stands outside the
// unnamed namespace because the macro specialises a Qt template, which must happen at global
// scope.
Q_DECLARE_METATYPE(Gesture)

class TestMainLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnEventosWithOnlyItBuilt()
    {
        MainLayoutState layout;
        QCOMPARE(layout.currentIndex(), 0);
        QCOMPARE(layout.visitedTabs(), QList<int>{0});
        QVERIFY(!layout.hasAfterFrameCalls());
    }

    // Each row starts on tab `from`, makes one gesture on `tab` and lists the calls expected
    // before and after the frame. Tabs are numbered 0 Eventos, 1 Galería, 2 Noticias and 3 Buscar,
    // so 4 is the first index outside them.
    void gestures_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("shownAfter");
        QTest::addColumn<QStringList>("atOnce");
        QTest::addColumn<QStringList>("afterFrame");

        const QStringList none;
        // Taps.
        QTest::newRow("tap Galería from Eventos: switch, load after the frame")
            << 0 << Gesture::Tap << 1 << 1 << none << QStringList{"ensureLoaded"};
        QTest::newRow("tap visible Eventos: back to its root")
            << 0 << Gesture::Tap << 0 << 0 << QStringList{"resetToRoot"} << none;
        QTest::newRow("tap visible Galería: scroll to top")
            << 1 << Gesture::Tap << 1 << 1 << QStringList{"scrollToTop"} << none;
        QTest::newRow("tap visible Noticias: nothing") << 2 << Gesture::Tap << 2 << 2 << none << none;
        QTest::newRow("tap visible Buscar: search home")
            << 3 << Gesture::Tap << 3 << 3 << QStringList{"resetToSearchHome"} << none;
        QTest::newRow("tap Buscar from Noticias: only switch") << 2 << Gesture::Tap << 3 << 3 << none << none;
        QTest::newRow("tap Eventos from Buscar: only switch") << 3 << Gesture::Tap << 0 << 0 << none << none;
        QTest::newRow("tap outside the tabs: ignored") << 0 << Gesture::Tap << 4 << 0 << none << none;
        // Long presses.
        QTest::newRow("long press Buscar from Galería: switch, focus after the frame")
            << 1 << Gesture::LongPress << 3 << 3 << none << QStringList{"focusSearchField"};
        QTest::newRow("long press visible Buscar: focus after the frame")
            << 3 << Gesture::LongPress << 3 << 3 << none << QStringList{"focusSearchField"};
        QTest::newRow("long press Noticias: ignored") << 0 << Gesture::LongPress << 2 << 0 << none << none;
        QTest::newRow("long press Eventos: ignored") << 1 << Gesture::LongPress << 0 << 1 << none << none;
        // Double taps.
        QTest::newRow("double tap Eventos from Noticias: switch, reset after the frame")
            << 2 << Gesture::DoubleTap << 0 << 0 << none << QStringList{"resetToRoot"};
        QTest::newRow("double tap visible Eventos: reset after the frame")
            << 0 << Gesture::DoubleTap << 0 << 0 << none << QStringList{"resetToRoot"};
        // The order in the list counts: the comparison fails if the scroll comes before the load.
        QTest::newRow("double tap Galería: load, then scroll, after the frame")
            << 0 << Gesture::DoubleTap << 1 << 1 << none << QStringList{"ensureLoaded", "scrollToTop"};
        QTest::newRow("double tap Noticias: ignored") << 0 << Gesture::DoubleTap << 2 << 0 << none << none;
        QTest::newRow("double tap Buscar: ignored") << 0 << Gesture::DoubleTap << 3 << 0 << none << none;
    }

    void gestures()
    {
        QFETCH(int, from);
        QFETCH(Gesture, gesture);
        QFETCH(int, tab);
        QFETCH(int, shownAfter);
        QFETCH(QStringList, atOnce);
        QFETCH(QStringList, afterFrame);

        MainLayoutState layout;
        FakeTabScreens screens;
        layout.setEventos(&screens);
        layout.setGaleria(&screens);
        layout.setBuscar(&screens);
        // Tab 0 is already shown in a new layout, and tapping it would be a gesture of its own
        // (resetToRoot). For another tab the queue is emptied here, so the ensureLoaded of a first
        // visit to Galería cannot run later among the row's own calls.
        if (from != 0) {
            layout.tabSelected(from);
            layout.runAfterFrame();
        }
        screens.calls.clear();
        // Made after the setup, so it counts only the frame requests of the gesture under test.
        QSignalSpy frameRequests(&layout, &MainLayoutState::afterFrameRequested);

        switch (gesture) {
        case Gesture::Tap:
            layout.tabSelected(tab);
            break;
        case Gesture::LongPress:
            layout.tabLongPressed(tab);
            break;
        case Gesture::DoubleTap:
            layout.tabDoubleTapped(tab);
            break;
        }

        QCOMPARE(layout.currentIndex(), shownAfter);
        QCOMPARE(screens.calls, atOnce);
        // A frame must be asked for exactly when calls are waiting for it; how often it is asked
        // for is not checked.
        QCOMPARE(frameRequests.isEmpty(), afterFrame.isEmpty());
        layout.runAfterFrame();
        // For a double tap on Galería from Eventos the list is empty before this frame and
        // {ensureLoaded, scrollToTop} after it.
        QCOMPARE(screens.calls, atOnce + afterFrame);
        QVERIFY(!layout.hasAfterFrameCalls());
    }

    void visitedTabsOnlyGrow()
    {
        MainLayoutState layout;
        QSignalSpy visited(&layout, &MainLayoutState::visitedTabsChanged);
        layout.tabSelected(3);
        layout.tabSelected(0);
        layout.tabSelected(3);
        layout.tabDoubleTapped(1);
        // Tab 0 is visited from the start, 3 and 1 are added in the order of their first visit,
        // and returning to 0 and 3 adds nothing. That makes two changes, hence two signals.
        QCOMPARE(layout.visitedTabs(), (QList<int>{0, 3, 1}));
        QCOMPARE(visited.count(), 2);
        QVERIFY(!layout.isVisited(2));
    }

    // No screen is registered at first, so both the immediate and the queued calls find no
    // receiver and the tab must still change.
    void callsToScreensNotBuiltAreSkipped()
    {
        MainLayoutState layout;
        layout.tabSelected(0);
        layout.tabSelected(1);
        layout.tabLongPressed(3);
        layout.runAfterFrame();
        QCOMPARE(layout.currentIndex(), 3);

        // A screen that went away is not called either.
        auto gone = std::make_unique<FakeTabScreens>();
        layout.setBuscar(gone.get());
        // Buscar is the visible tab here, so the next tap would call resetToSearchHome on the
        // destroyed screen if the layout still held its pointer.
        gone.reset();
        layout.tabSelected(3);
        QVERIFY(layout.buscar() == nullptr);
    }

    void afterFrameCallReachesTheScreenBuiltDuringTheFrame()
    {
        // The first visit to Galería builds its screen in the frame that follows the switch.
        MainLayoutState layout;
        layout.tabSelected(1);
        FakeTabScreens built;
        // Registered after the tap that queued the call, so the layout has to look the screen up
        // when the call runs, not when it is queued.
        layout.setGaleria(&built);
        layout.runAfterFrame();
        QCOMPARE(built.calls, QStringList{"ensureLoaded"});
    }
};

QTEST_MAIN(TestMainLayout)
#include "tst_main_layout.moc"
