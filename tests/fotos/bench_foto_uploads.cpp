// Benchmark (not a test: run it by hand, from a Release or RelWithDebInfo build): camera-sized JPEGs
// (6000 × 4000, about 8 MB each) queued at once on one entry's upload queue, shown in its view, and
// prepared and uploaded to the reference server. Prints the total time; the longest stall of the
// user-interface thread during the run, against the longest one of an idle stretch of the same
// program just before it (the machine's own noise); the resident memory when idle and at its peak during
// the run; the bytes of the originals against the bytes stored.
//
//   bench_foto_uploads [count=50] [folder for the originals, kept between runs]
//
// Goals: no stall above 50 ms, peak under idle + 300 MB, bytes stored under 20 % of the originals.

#include "support/process_memory.h"
#include "support/real_server.h"
#include "support/test_support.h"

#include "fotos/foto_upload_queue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

namespace {

/// The longest gap between two turns of the event loop, watched by a 4 ms timer (whose own period is
/// part of every gap).
class StallWatch
{
public:
    StallWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestMs = std::max(m_longestMs, double(now - m_last) / 1e6);
            m_last = now;
        });
    }

    void restart()
    {
        m_clock.start();
        m_last = 0;
        m_longestMs = 0;
        m_timer.start(4);
    }

    [[nodiscard]] double longestMs() const { return m_longestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_longestMs = 0;
};

/// A 6000 × 4000 picture with about a camera photo's amount of detail: coarse shapes over fine grain.
QImage cameraLike(int seed)
{
    QRandomGenerator random(quint32(seed) + 1);
    QImage coarse(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < coarse.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(coarse.scanLine(y));
        for (int x = 0; x < coarse.width(); ++x) {
            line[x] = random.generate() | 0xff000000u;
        }
    }
    QImage image = coarse.scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); x += 2) {
            const quint32 bits = random.generate();
            for (int k = 0; k < 2 && x + k < image.width(); ++k) {
                const int grain = int((bits >> (16 * k)) & 15) - 8;
                const QRgb p = line[x + k];
                line[x + k] = qRgb(std::clamp(qRed(p) + grain, 0, 255), std::clamp(qGreen(p) + grain, 0, 255),
                                   std::clamp(qBlue(p) + grain, 0, 255));
            }
        }
    }
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("Sans"), 200));
    painter.drawText(QRect(0, 0, 3000, 1000), Qt::AlignCenter, QString::number(seed));
    return image;
}

QStringList originals(const QString &folder, int count, qint64 &bytes)
{
    QStringList paths;
    bytes = 0;
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        if (!QFile::exists(path)) {
            QImageWriter writer(path, "jpeg");
            writer.setQuality(92);
            writer.write(cameraLike(i));
        }
        bytes += QFileInfo(path).size();
        paths.append(path);
    }
    return paths;
}

void waitUntil(const std::function<bool()> &done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

void waitFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    waitUntil([&] { return clock.elapsed() >= ms; });
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 50;
    QTemporaryDir scratch;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path();
    QDir().mkpath(folder);

    std::fprintf(stdout, "originals: making or reusing %d in %s\n", count, qPrintable(folder));
    std::fflush(stdout);
    qint64 originalBytes = 0;
    const QStringList paths = originals(folder, count, originalBytes);

    RealServer server;
    if (!server.start(true)) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.errorText()));
        return 1;
    }
    ApiConfig config;
    config.baseUrl = server.apiUrl();
    config.extraCaCertificates = server.caCertificates();
    Api::configure(config);
    const auto login = run(Api::login(QString::fromLatin1(RealServer::adminEmail),
                                      QString::fromLatin1(RealServer::adminPassword)));
    if (!login.value) {
        std::fprintf(stderr, "login: %s\n", qPrintable(login.error));
        return 1;
    }
    Api::setBearer(login.value->value(QStringLiteral("token")).toString());
    const auto eventos = run(Api::getEventos());
    const auto entries =
        run(Api::listOrquideasByEvento(eventos.value->first().toObject().value(QStringLiteral("id")).toInteger()));
    const qint64 orquideaId = entries.value->first().toObject().value(QStringLiteral("id")).toInteger();
    const qsizetype before = run(Api::getFotosOrquidea(orquideaId)).value->size();

    FotoUploadQueue *queue = FotoUploadQueue::forOrquidea(orquideaId);
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 800);
    view.setInitialProperties({{QStringLiteral("queue"), QVariant::fromValue(queue)}});
    QTemporaryDir qmlDir;
    QFile qml(qmlDir.filePath(QStringLiteral("Bench.qml")));
    if (!qml.open(QIODevice::WriteOnly)) {
        return 1;
    }
    qml.write(R"(
        import QtQuick
        import Zefa
        import Zefa.Core
        Rectangle {
            id: page
            required property FotoUploadQueue queue
            color: ZefaPalette.background
            FotoUploadList { anchors.bottom: parent.bottom; width: parent.width; queue: page.queue }
        })");
    qml.close();
    view.setSource(QUrl::fromLocalFile(qml.fileName()));
    view.show();
    waitFor(1500);

    // The machine's own noise: the same program, shown and idle, for a few seconds.
    StallWatch stalls;
    stalls.restart();
    waitFor(5000);
    const double idleStallMs = stalls.longestMs();
    const long idle = statusKiB("VmRSS:");
    resetPeak();

    stalls.restart();
    QElapsedTimer clock;
    clock.start();
    QList<QUrl> urls;
    for (const QString &path : paths) {
        urls.append(QUrl::fromLocalFile(path));
    }
    queue->addUrls(urls);
    waitUntil([&] { return queue->count() == count && !queue->busy(); });
    const qint64 elapsed = clock.elapsed();
    const double runStallMs = stalls.longestMs();
    const long peak = statusKiB("VmHWM:");

    // What was stored, fetched back: the bytes sent are stored unchanged.
    const QJsonArray fotos = *run(Api::getFotosOrquidea(orquideaId)).value;
    qint64 stored = 0;
    for (qsizetype i = before; i < fotos.size(); ++i) {
        const QUrl url(Api::orquideaFotoUrl(fotos.at(i).toObject().value(QStringLiteral("file_path")).toString()));
        QNetworkReply *reply = Api::network().get(Api::request(url, Api::HeaderMap()));
        const auto answer = run(Api::guard(Api::awaitReply(reply, Api::TimeLimit::WholeResponse)));
        stored += answer.value ? answer.value->body.size() : 0;
    }
    int failed = 0;
    for (int row = 0; row < queue->count(); ++row) {
        if (queue->estado(row) != FotoUploadQueue::Estado::Subida) {
            ++failed;
            std::fprintf(stdout, "row %d: %s\n", row, qPrintable(queue->outcome(row)));
        }
    }
    std::fprintf(stdout,
                 "photos %d, stored %lld, failed %d, in %.1f s\n"
                 "longest UI-thread stall %.1f ms (idle reference %.1f ms)\n"
                 "idle %ld KiB, peak %ld KiB (+%ld MiB)\n"
                 "originals %lld bytes, stored %lld bytes (%.1f %%)\n",
                 count, qlonglong(fotos.size() - before), failed, double(elapsed) / 1000.0, runStallMs, idleStallMs,
                 idle, peak, (peak - idle) / 1024, qlonglong(originalBytes), qlonglong(stored),
                 100.0 * double(stored) / double(originalBytes));
    return failed == 0 ? 0 : 1;
}
