// The root view built in slices: events queued meanwhile are served before it is complete, the window
// then paces later asynchronous loading, and a broken view reports null.

#include "root_incubation.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

class TstRootIncubation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventsServedWhileBuilding()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // A window with enough objects that building them takes many slices.
        component.setData(R"(
            import QtQuick
            Window {
                width: 200; height: 100
                Repeater {
                    model: 3000
                    delegate: Item { property int twice: index * 2; Rectangle { width: 1; height: 1 } }
                }
            })",
                          QUrl(QStringLiteral("memory:/window.qml")));
        QTRY_VERIFY2(component.isReady(), qPrintable(component.errorString()));

        RootIncubation building(engine);
        bool eventServedBeforeDone = false;
        bool done = false;
        std::unique_ptr<QObject> root;
        building.start(component, [&](QObject *created) {
            root.reset(created);
            done = true;
        });
        // Queued after the building started: built in one go, it would come after the window.
        QTimer::singleShot(0, this, [&] { eventServedBeforeDone = !done; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QVERIFY(eventServedBeforeDone);
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        QVERIFY(window != nullptr);
        QCOMPARE(window->contentItem()->childItems().size(), 3001); // the Repeater and its items
        QCOMPARE(engine.incubationController(), window->incubationController());
    }

    void brokenViewReportsNull()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nWindow { width: notDefinedAnywhere.width }",
                          QUrl(QStringLiteral("memory:/broken.qml")));
        QQmlComponent missing(&engine);
        missing.setData("import QtQuick\nNoSuchType {}", QUrl(QStringLiteral("memory:/missing.qml")));
        for (QQmlComponent *view : {&component, &missing}) {
            RootIncubation building(engine);
            bool done = false;
            QObject *reported = this;
            building.start(*view, [&](QObject *created) {
                reported = created;
                done = true;
            });
            QTRY_VERIFY(done);
            if (view == &missing) {
                QCOMPARE(reported, nullptr);
            } else {
                // A binding error is only a warning: the window is still made.
                QVERIFY(reported != nullptr);
                delete reported;
            }
        }
    }
};

QTEST_MAIN(TstRootIncubation)
#include "tst_root_incubation.moc"
