// The reference of the start-up benchmark: a bare Qt Quick Controls window in the Material style, dark,
// the size of ZEFA's, showing a short list of cards, and nothing else: no network, no session, no
// module of ours. With ZEFA_STARTUP_TRACE set it prints the same marks as the application
// ("first-frame", and "years-visible" for the frame that first shows its list), so a script can
// time both the same way.

#include "startup_trace.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <atomic>
#include <memory>

namespace {

const char *const windowSource = R"(
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    title: "Referencia"
    color: "#14171A"

    ListView {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14
        model: ["2026", "2025", "2024"]
        delegate: Frame {
            required property string modelData
            width: ListView.view.width
            Column {
                Label { text: parent.parent.modelData; font.pixelSize: 26 }
                Label { text: "2 exposiciones" }
            }
        }
    }
}
)";

} // namespace

int main(int argc, char *argv[])
{
    StartupTrace::mark("main");
    QGuiApplication app(argc, argv);
    StartupTrace::mark("platform");
    QQuickStyle::setStyle(QStringLiteral("Material"));
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Dark");

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &engine, [](QObject *object) {
        StartupTrace::mark("root-created");
        auto *window = qobject_cast<QQuickWindow *>(object);
        if (window == nullptr) {
            QCoreApplication::exit(1);
            return;
        }
        // The list's rows exist before the first frame, so that frame shows the content too.
        auto swapped = std::make_shared<std::atomic_bool>(false);
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [swapped] {
                if (!swapped->exchange(true)) {
                    StartupTrace::mark("first-frame");
                    StartupTrace::mark("years-visible");
                }
            },
            Qt::DirectConnection);
    });
    engine.loadData(QByteArray(windowSource));
    return QGuiApplication::exec();
}
