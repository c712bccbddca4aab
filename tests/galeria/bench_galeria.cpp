// Benchmark of the Galería tab: the time and peak memory to show a page of 50 photos with their
// thumbnails from a warm cache, and the time of a page switch on the UI thread.
//
//   bench_galeria            runs everything below in child processes and prints a table
//   bench_galeria prime DIR  serves 100 photos (1600×1200 JPEG) over loopback HTTPS and shows both
//                            pages once, leaving their thumbnails in the disk cache under DIR
//   bench_galeria warm BASE  a new process over that cache: the photo list from the test server, the
//                            thumbnails from the disk cache only (BASE is the gone server's address)
//   bench_galeria bare       the same page with no thumbnails at all: the reference for the grid alone
//
// The window is 1280×800 with the gallery filling it (5 columns); the tiles built are the visible rows
// and those within the grid's cache extent. Timed with the basic render loop, so that building,
// laying out and drawing the tiles all happen on the UI thread. A page switch is timed from the
// pager's call to the first frame drawn after it (the thumbnails of the page shown then arrive from
// the memory cache), side by side with a frame with nothing changed. Not a test: run it by hand
// (ideally from a Release build), under a display (Xvfb) or with QT_QPA_PLATFORM=offscreen.

#include "support/memory_credential_store.h"
#include "support/test_server.h"
#include "support/test_support.h"

#include "fotos/foto_grid_state.h"
#include "galeria/galeria_screen.h"
#include "images/image_loading.h"
#include "session/auth_provider.h"
#include "widgets/zefa_style.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

namespace {

constexpr int photoCount = 100;
constexpr int switches = 20;

QByteArray photoJpeg(int seed)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1600, 1200);
    gradient.setColorAt(0, QColor::fromHsv(random.bounded(360), 170, 90));
    gradient.setColorAt(1, QColor::fromHsv(random.bounded(360), 200, 210));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 80; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 180, 120 + random.bounded(130), 150));
        painter.drawEllipse(QPointF(random.bounded(1600), random.bounded(1200)), 20 + random.bounded(180),
                            20 + random.bounded(140));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// The photo list: photos of entry 1 at `base` + "/uploads/orquideas/photo-N.jpg", or with no address.
QByteArray photoList(const QString &base)
{
    QByteArray json = "{\"items\": [";
    for (int i = 0; i < photoCount; ++i) {
        const QByteArray path = base.isEmpty()
                                    ? QByteArray()
                                    : base.toUtf8() + "/uploads/orquideas/photo-" + QByteArray::number(i) + ".jpg";
        json += (i ? "," : "") + QByteArray("{\"id\": ") + QByteArray::number(i + 1) + ", \"file_path\": \"" +
                path + "\", \"genero\": \"Oncidium\", \"orquidea_id\": 1}";
    }
    return json + "]}";
}

/// The tiles among `item`'s descendants, and the thumbnails' images inside them.
void collectTiles(QQuickItem *item, int &tiles, QList<QQuickItem *> &images)
{
    for (QQuickItem *child : item->childItems()) {
        tiles += child->objectName() == QLatin1String("photoTile") ? 1 : 0;
        if (qstrcmp(child->metaObject()->className(), "QQuickImage") == 0 &&
            child->property("source").toUrl().scheme() == QLatin1String("image")) {
            images.append(child);
        }
        collectTiles(child, tiles, images);
    }
}

QQuickItem *gridOf(QQuickItem *item)
{
    return item->findChild<QQuickItem *>(QStringLiteral("photoGrid"));
}

/// Waits until the grid shows `rows` tiles and every thumbnail built has arrived; returns how many.
int waitForThumbnails(QQuickWindow &window, QQuickItem *screen, int rows, int &failed)
{
    QElapsedTimer patience;
    patience.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (patience.elapsed() > 120000) {
            qFatal("the gallery page did not appear");
        }
        QQuickItem *grid = gridOf(screen);
        if (grid == nullptr || grid->property("count").toInt() != rows) {
            continue;
        }
        int tiles = 0;
        QList<QQuickItem *> images;
        collectTiles(grid, tiles, images);
        const bool loading = std::any_of(images.begin(), images.end(), [](QQuickItem *image) {
            return image->property("status").toInt() == 2; // Image.Loading
        });
        if (tiles > 0 && !loading) {
            failed = int(std::count_if(images.begin(), images.end(), [](QQuickItem *image) {
                return image->property("status").toInt() == 3; // Image.Error
            }));
            window.update();
            return tiles;
        }
    }
}

/// Milliseconds from `change` to the first frame drawn after it.
double frameAfter(QQuickWindow &window, const std::function<void()> &change)
{
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    QElapsedTimer clock;
    clock.start();
    change();
    window.update();
    while (!swapped) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QObject::disconnect(connection);
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

int runMode(const QString &mode, const QString &arg)
{
    TestServer server;
    if (!server.start()) {
        return 2;
    }
    configureApiFor(server, std::chrono::milliseconds(15000));
    const QString base = mode == QLatin1String("prime") ? server.apiUrl().toString(QUrl::RemovePath)
                         : mode == QLatin1String("warm") ? arg
                                                         : QString();
    server.enqueue(ScriptedResponse::json(200, photoList(base)));
    if (mode == QLatin1String("prime")) {
        const QByteArray photo = photoJpeg(3);
        for (int i = 0; i < photoCount; ++i) {
            server.enqueue(ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, photo});
        }
    }

    // The views read the session (a visitor's).
    AuthProvider session(std::make_unique<MemoryCredentialStore>());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    const auto imageNetwork = installImageLoading(engine);
    QQmlComponent component(&engine);
    component.setData("import Zefa\nGaleriaScreen {}", QUrl());
    QQuickWindow window;
    window.resize(1280, 800);
    auto *screen = qobject_cast<QQuickItem *>(component.create());
    if (screen == nullptr) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 3;
    }
    screen->setParentItem(window.contentItem());
    screen->setSize(QSizeF(1280, 800));
    window.show();
    frameAfter(window, [] {});
    auto *state = qobject_cast<GaleriaScreenState *>(screen->property("screenState").value<QObject *>());
    const long baseline = peakRssKiB();

    QElapsedTimer clock;
    clock.start();
    state->ensureLoaded();
    int failed = 0;
    const int tiles = waitForThumbnails(window, screen, 50, failed);
    frameAfter(window, [] {});
    const double shown = double(clock.nsecsElapsed()) / 1e6;
    const long peak = peakRssKiB();

    // Page switches, each timed to its first frame, alternating with frames where nothing changed.
    FotoGridState &fotos = *state->fotos();
    if (mode == QLatin1String("prime")) {
        fotos.goToPage(1);
        waitForThumbnails(window, screen, 50, failed);
        fotos.goToPage(0);
        waitForThumbnails(window, screen, 50, failed);
    }
    QList<double> switchMs;
    QList<double> idleMs;
    for (int i = 0; i < switches; ++i) {
        switchMs.append(frameAfter(window, [&fotos, i] { fotos.goToPage((i + 1) % 2); }));
        idleMs.append(frameAfter(window, [] {}));
    }
    std::printf("%s %.1f %d %d %ld %ld %.2f %.2f %s\n", qPrintable(mode), shown, tiles, failed, peak, baseline,
                median(switchMs), median(idleMs), qPrintable(base.isEmpty() ? QStringLiteral("-") : base));
    delete screen;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QSG_RENDER_LOOP", "basic");
    QGuiApplication app(argc, argv);
    ZefaStyle::apply();
    const QStringList args = app.arguments();
    if (args.size() >= 2) {
        return runMode(args.at(1), args.value(2));
    }
    QTemporaryDir cache;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    const auto runChild = [&](const QStringList &childArgs) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(app.applicationFilePath(), childArgs);
        child.waitForFinished(-1);
        const QStringList out = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(' ');
        if (out.size() < 9) {
            std::printf("%s failed: %s\n", qPrintable(childArgs.value(0)), child.readAllStandardError().constData());
        }
        return out;
    };
    std::printf("Gallery page of 50 photos at 1280x800 (thumbnails of 1600x1200 JPEG photos), %d page switches\n",
                switches);
    std::printf("%-6s %14s %6s %7s %15s %12s %16s %15s %7s\n", "mode", "shown (ms)", "tiles", "failed",
                "peak RSS (MiB)", "above start", "switch frame ms", "idle frame ms", "ratio");
    const QStringList primed = runChild({QStringLiteral("prime")});
    if (primed.size() < 9) {
        return 1;
    }
    const auto row = [](const QStringList &out) {
        std::printf("%-6s %14s %6s %7s %15.1f %12.1f %16s %15s %7.1f\n", qPrintable(out[0]), qPrintable(out[1]),
                    qPrintable(out[2]), qPrintable(out[3]), out[4].toDouble() / 1024,
                    (out[4].toDouble() - out[5].toDouble()) / 1024, qPrintable(out[6]), qPrintable(out[7]),
                    out[7].toDouble() > 0 ? out[6].toDouble() / out[7].toDouble() : 0.0);
    };
    row(primed);
    // Warm and bare side by side, alternated, so that the machine's load touches both alike.
    for (int run = 0; run < 3; ++run) {
        for (const QStringList &childArgs : {QStringList{QStringLiteral("warm"), primed[8]}, QStringList{QStringLiteral("bare")}}) {
            const QStringList out = runChild(childArgs);
            if (out.size() >= 9) {
                row(out);
            }
        }
    }
    return 0;
}
