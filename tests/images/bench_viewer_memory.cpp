// Peak memory of opening one photo in the viewer's image area (1280×800 window), served over loopback
// HTTPS through the viewer's network access, until it is decoded and drawn.
//
//   bench_viewer_memory                run every case below, each in a process of its own, as a table
//   bench_viewer_memory FILE           open the JPEG in FILE and print "decoded-size peak-KiB start-KiB"
//   bench_viewer_memory none           the same window with no photo: the fixed cost
//   bench_viewer_memory FILE SHOT.png  the same, and save the window as drawn (to look at it)
//
// Not a test: run it by hand from a Release build, with QT_QPA_PLATFORM=offscreen (the software
// renderer then keeps the drawn picture in ordinary memory too).

#include "images/asset_image_provider.h"
#include "support/process_memory.h"
#include "support/test_server.h"

#include "images/viewer_network_factory.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

namespace {

QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name) {
        return item;
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

QByteArray photoJpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Qt::darkGreen);
    gradient.setColorAt(1, Qt::magenta);
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(88);
    writer.write(image);
    return bytes;
}

int openOne(const QString &file, const QString &shot)
{
    TestServer server;
    if (!server.start()) {
        return 2;
    }
    QByteArray bytes;
    if (file != QLatin1String("none")) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            return 2;
        }
        bytes = in.readAll();
        server.enqueue(ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, bytes});
    }
    QUrl url = server.apiUrl();
    url.setPath(QStringLiteral("/uploads/orquideas/foto.jpg"));

    QTemporaryDir cache;
    ViewerNetworkFactory factory(cache.path(), 64LL * 1024 * 1024, {TestServer::certificate()});
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.engine()->addImageProvider(QString::fromLatin1(AssetImageProvider::providerId), new AssetImageProvider);
    view.engine()->setNetworkAccessManagerFactory(&factory);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 800);
    view.setInitialProperties({{QStringLiteral("photo"), bytes.isEmpty() ? QString() : url.toString()}});
    QTemporaryDir qmlDir;
    QFile qml(qmlDir.filePath(QStringLiteral("Bench.qml")));
    qml.open(QIODevice::WriteOnly);
    qml.write(R"(
        import QtQuick
        import Zefa
        import Zefa.Core
        Rectangle {
            id: page
            required property string photo
            color: "black"
            OrquideaFotoViewerScreenState { id: viewerState; imageUrl: page.photo }
            OrquideaFotoViewerImage { anchors.fill: parent; screenState: viewerState }
        })");
    qml.close();
    view.setSource(QUrl::fromLocalFile(qml.fileName()));
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        return 2;
    }
    const long start = statusKiB("VmRSS:");
    QSize decoded;
    if (!bytes.isEmpty()) {
        QQuickItem *image = nullptr;
        const bool ready = QTest::qWaitFor(
            [&] {
                image = findItem(view.rootObject(), QStringLiteral("viewerPhoto"));
                return image != nullptr && image->property("status").toInt() == 1;
            },
            20000);
        if (!ready) {
            return 3;
        }
        decoded = QSize(qRound(image->implicitWidth()), qRound(image->implicitHeight()));
    }
    // Draw a few frames, so that the picture is on screen as well.
    QImage drawn;
    for (int i = 0; i < 3; ++i) {
        drawn = view.grabWindow();
        QTest::qWait(50);
    }
    if (!shot.isEmpty()) {
        drawn.save(shot);
    }
    std::printf("%dx%d %ld %ld\n", decoded.width(), decoded.height(), statusKiB("VmHWM:"), start);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2) {
        return openOne(args.at(1), args.value(2));
    }
    QTemporaryDir photos;
    std::printf("Viewer image area, 1280x800 window, one photo over loopback HTTPS\n");
    std::printf("%-12s %14s %16s %16s\n", "photo", "decoded", "peak RSS (MiB)", "above no photo");
    double baseline = 0;
    for (const QSize size : {QSize(), QSize(800, 600), QSize(2000, 1500)}) {
        QString argument = QStringLiteral("none");
        if (size.isValid()) {
            argument = photos.filePath(QStringLiteral("%1x%2.jpg").arg(size.width()).arg(size.height()));
            QFile out(argument);
            out.open(QIODevice::WriteOnly);
            out.write(photoJpeg(size));
        }
        QProcess child;
        child.start(app.applicationFilePath(), {argument});
        child.waitForFinished(-1);
        const QStringList out = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(' ');
        if (child.exitCode() != 0 || out.size() < 3) {
            std::printf("%-12s failed (%d): %s\n", qPrintable(argument), child.exitCode(),
                        child.readAllStandardError().constData());
            continue;
        }
        const double peak = out[1].toDouble() / 1024;
        if (!size.isValid()) {
            baseline = peak;
        }
        const QString name =
            size.isValid() ? QStringLiteral("%1x%2").arg(size.width()).arg(size.height()) : argument;
        std::printf("%-12s %14s %16.1f %16.1f\n", qPrintable(name), size.isValid() ? qPrintable(out[0]) : "-",
                    peak, peak - baseline);
    }
    return 0;
}
