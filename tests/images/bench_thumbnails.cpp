// Benchmark of the thumbnail pipeline: the time and peak memory to produce 50 thumbnails of
// 2000-pixel JPEG photos served over loopback HTTPS.
//
//   bench_thumbnails cold   empty caches: download, decode at the tile width, store on disk
//   bench_thumbnails warm   a new process over the disk cache left by "cold": no download
//   bench_thumbnails full   download, decode every photo whole, then scale it to the tile width
//
// Each mode runs in its own process so that its peak resident memory is its own; run without an
// argument to run all three in order and print a table. Not a test: run it by hand (Release build).

#include "support/test_server.h"

#include "images/image_decoding.h"
#include "images/thumbnail_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>

namespace {

constexpr int photoCount = 50;
constexpr int thumbWidth = 360;

/// A 2000×1500 photo-like JPEG (gradients and soft shapes, so it compresses like a real photo).
QByteArray photoJpeg(int seed)
{
    QImage image(2000, 1500, QImage::Format_RGB32);
    QPainter painter(&image);
    QRandomGenerator random(seed);
    QLinearGradient gradient(0, 0, 2000, 1500);
    gradient.setColorAt(0, QColor::fromHsv(random.bounded(360), 160, 90));
    gradient.setColorAt(1, QColor::fromHsv(random.bounded(360), 200, 200));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 120; ++i) {
        painter.setBrush(
            QColor::fromHsv(random.bounded(360), 150 + random.bounded(100), 100 + random.bounded(155), 140));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random.bounded(2000), random.bounded(1500)), 20 + random.bounded(220),
                            20 + random.bounded(160));
    }
    for (int i = 0; i < 4000; ++i) { // fine detail
        painter.setPen(QColor::fromHsv(random.bounded(360), 80, random.bounded(255)));
        painter.drawPoint(random.bounded(2000), random.bounded(1500));
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(88);
    writer.write(image);
    return bytes;
}

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// The photos' addresses; "warm" asks for the addresses "cold" used (its server is gone by then, so
/// anything not served from the disk cache fails and is counted).
QUrl g_base;

QUrl photoUrl(int index)
{
    QUrl url = g_base;
    url.setPath(QStringLiteral("/uploads/orquideas/photo-%1.jpg").arg(index));
    return url;
}

void serve(TestServer &server, const QByteArray &photo)
{
    for (int i = 0; i < photoCount; ++i) {
        server.enqueue(ScriptedResponse{200, {{"Content-Type", "image/jpeg"}}, photo});
    }
}

/// Thumbnails through the pipeline; returns the milliseconds until the last one arrived.
qint64 throughPipeline(const QString &cacheDir, int &failures)
{
    ThumbnailSettings settings;
    settings.cacheDirectory = cacheDir;
    settings.extraCaCertificates = {TestServer::certificate()};
    ThumbnailLoader loader(settings);
    std::atomic<int> done{0};
    std::atomic<int> failed{0};
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < photoCount; ++i) {
        auto job = std::make_shared<ThumbnailJob>();
        job->url = photoUrl(i);
        job->width = thumbWidth;
        job->deliver = [&done, &failed](const QImage &image, const QString &) {
            failed += image.isNull() ? 1 : 0;
            ++done;
        };
        loader.load(job);
    }
    while (done < photoCount) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const qint64 elapsed = clock.elapsed();
    loader.waitForWorkers(); // the disk copies of "cold" are written after the thumbnails are shown
    failures = failed;
    return elapsed;
}

/// Whole-picture decoding and scaling, as a view without a decode width would do.
qint64 fullDecode()
{
    QNetworkAccessManager network;
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    QMutex mutex;
    QList<QImage> thumbnails;
    int arrived = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < photoCount; ++i) {
        QNetworkRequest request(photoUrl(i));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.addCaCertificate(TestServer::certificate());
        request.setSslConfiguration(ssl);
        QNetworkReply *reply = network.get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [reply, &pool, &mutex, &thumbnails, &arrived] {
                             const QByteArray bytes = reply->readAll();
                             reply->deleteLater();
                             ++arrived;
                             pool.start([bytes, &mutex, &thumbnails] {
                                 const auto result = ImageDecoding::decodeFullThenScale(bytes, thumbWidth);
                                 const QMutexLocker lock(&mutex);
                                 thumbnails.append(result.image);
                             });
                         });
    }
    while (arrived < photoCount) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    pool.waitForDone();
    return clock.elapsed();
}

int runMode(const QString &mode, const QString &cacheDir, const QString &base)
{
    TestServer server;
    if (!server.start()) {
        return 2;
    }
    g_base = base.isEmpty() ? server.apiUrl() : QUrl(base);
    const QByteArray photo = photoJpeg(7);
    const long baseline = peakRssKiB();
    qint64 ms = 0;
    int failures = 0;
    if (mode == QLatin1String("full")) {
        serve(server, photo);
        ms = fullDecode();
    } else {
        if (mode == QLatin1String("cold")) {
            serve(server, photo);
        }
        ms = throughPipeline(cacheDir, failures);
    }
    std::printf("%s %lld %ld %ld %lld %lld %d %s\n", qPrintable(mode), static_cast<long long>(ms),
                peakRssKiB(), baseline, static_cast<long long>(server.requests().size()),
                static_cast<long long>(photo.size()), failures, qPrintable(g_base.toString()));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3) {
        return runMode(args.at(1), args.at(2), args.value(3));
    }
    QTemporaryDir cache;
    std::printf("50 thumbnails of 2000x1500 JPEG photos, decoded %d px wide, over loopback HTTPS\n",
                thumbWidth);
    std::printf("%-6s %10s %14s %14s %9s %8s\n", "mode", "time (ms)", "peak RSS (MiB)", "above start",
                "requests", "failed");
    const QStringList modes = {"cold", "warm", "full"};
    QString coldBase;
    for (const QString &mode : modes) {
        QProcess child;
        QStringList childArgs = {mode, cache.path()};
        if (mode == QLatin1String("warm")) {
            childArgs.append(coldBase);
        }
        child.start(app.applicationFilePath(), childArgs);
        child.waitForFinished(-1);
        const QStringList out = QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(' ');
        if (out.size() < 8) {
            std::printf("%-6s failed: %s\n", qPrintable(mode), child.readAllStandardError().constData());
            continue;
        }
        if (mode == QLatin1String("cold")) {
            coldBase = out[7];
        }
        std::printf("%-6s %10s %14.1f %14.1f %9s %8s   (photo %.0f KiB)\n", qPrintable(mode),
                    qPrintable(out[1]), out[2].toDouble() / 1024,
                    (out[2].toDouble() - out[3].toDouble()) / 1024, qPrintable(out[4]), qPrintable(out[6]),
                    out[5].toDouble() / 1024);
    }
    return 0;
}
