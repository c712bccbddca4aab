// Benchmark (not a test: run it by hand, from a Release or RelWithDebInfo build): camera-sized JPEGs
// (6000 × 4000, about 8 MB each) queued at once on one entry's upload queue, shown in its view, and
// prepared and uploaded to the reference server. Two sets of originals, one row each:
//   - "camera": what a camera writes — a scene with a natural image's spread of detail (equal contrast in
//     every octave of scale, from the frame down to a few pixels, the finest softened as a lens and the
//     sensor's colour filter soften it), half of the frame a sharp subject and the rest an out-of-focus
//     background, mild sensor noise (σ 1.5 levels), saved at JPEG quality 96 with the colour at half the
//     width only (4:2:2), as cameras save their JPEGs;
//   - "grain": coarse colour shapes covered in strong random per-pixel grain (±8 levels), saved at
//     quality 92 — far harder to compress than any photo, kept as the worst case.
// Prints per set the total time; the longest stall of the user-interface thread during the run, against
// the longest one of an idle stretch of the same program just before (the machine's own noise); the
// resident memory when idle and at its peak during the run; the bytes of the originals against the
// bytes stored.
//
//   bench_foto_uploads [count=50] [folder for the originals, kept between runs] [camera|grain|both]
//
// Goals: no stall above 50 ms, peak under idle + 300 MB, bytes stored under 20 % of the originals.

#include "images/asset_image_provider.h"
#include "support/process_memory.h"
#include "support/real_server.h"
#include "support/stall_watch.h"
#include "support/test_support.h"

#include "fotos/foto_upload_queue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickView>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <jpeglib.h>

Q_IMPORT_QML_PLUGIN(ZefaPlugin)
Q_IMPORT_QML_PLUGIN(Zefa_CorePlugin)

namespace {

QRgb shifted(QRgb p, int red, int green, int blue)
{
    return qRgb(std::clamp(qRed(p) + red, 0, 255), std::clamp(qGreen(p) + green, 0, 255),
                std::clamp(qBlue(p) + blue, 0, 255));
}

/// Zero-mean noise of about `sigma` levels from the three low bytes of `bits` (a sum of three uniform
/// values is close to normal).
int noise(quint32 bits, double sigma)
{
    const int sum = int(bits & 255) + int((bits >> 8) & 255) + int((bits >> 16) & 255);
    return int(std::lround(sigma * (sum - 382.5) / 127.7));
}

/// The "camera" set: detail of equal contrast in every octave, built coarse to fine by doubling the
/// picture and adding the next octave; the out-of-focus background is the picture three octaves short
/// of the finest; then sensor noise.
QImage cameraPhoto(int seed)
{
    constexpr double octave = 10.0;  // contrast of each octave's detail, in levels
    constexpr double softened = 0.6; // the two finest octaves, softened by lens and colour filter
    constexpr double sensor = 1.5;
    constexpr int levels = 8;
    QRandomGenerator random(quint32(seed) + 7000);
    QImage image(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, random.generate() | 0xff000000u);
        }
    }
    QImage background;
    for (int level = 1; level <= levels; ++level) {
        const QSize size = level == levels ? QSize(6000, 4000) : QSize(24 << level, 16 << level);
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double contrast = level == levels ? 0.0 : octave * (level >= levels - 2 ? softened : 1.0);
        for (int y = 0; contrast > 0 && y < size.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                const quint32 bits = random.generate();
                const int luma = noise(bits, contrast);
                const int hue = noise(bits >> 8, 0.3 * contrast);
                line[x] = shifted(line[x], luma + hue, luma, luma - hue);
            }
        }
        if (level == levels - 3) {
            background = image;
        }
    }
    QImage photo = background.scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    {
        QPainter painter(&photo);
        QPainterPath subject;
        subject.addEllipse(QPointF(3000, 2000), 2390, 1595); // half of the frame
        painter.setClipPath(subject);
        painter.drawImage(0, 0, image);
    }
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = noise(random.generate(), sensor);
            line[x] = shifted(line[x], n, n, n);
        }
    }
    return photo;
}

/// The "grain" set: coarse shapes under strong per-pixel grain.
QImage grainyPicture(int seed)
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
                line[x + k] = shifted(line[x + k], grain, grain, grain);
            }
        }
    }
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("Sans"), 200));
    painter.drawText(QRect(0, 0, 3000, 1000), Qt::AlignCenter, QString::number(seed));
    return image;
}

/// Chroma subsampling of a set's originals.
enum class Chroma { HalfBothWays, HalfWidth };

struct PhotoSet
{
    const char *name;
    std::function<QImage(int)> picture;
    int quality;
    Chroma chroma;
};

/// JPEG with the colour at half the width only (4:2:2) and the standard code tables, as a camera writes
/// it; Qt's writer always halves the colour both ways (4:2:0).
bool writeHalfWidthChroma(const QImage &picture, const QString &path, int quality)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(rgb.width());
    info.image_height = JDIMENSION(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto *line = const_cast<JSAMPLE *>(rgb.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(reinterpret_cast<const char *>(buffer), qint64(size)) == qint64(size);
    std::free(buffer);
    return written;
}

QStringList originals(const QString &folder, const PhotoSet &set, int count, qint64 &bytes)
{
    QStringList paths;
    bytes = 0;
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        if (!QFile::exists(path)) {
            if (set.chroma == Chroma::HalfWidth) {
                writeHalfWidthChroma(set.picture(i), path, set.quality);
            } else {
                QImageWriter writer(path, "jpeg");
                writer.setQuality(set.quality);
                writer.write(set.picture(i));
            }
        }
        bytes += QFileInfo(path).size();
        paths.append(path);
    }
    return paths;
}

/// Runs the event loop, asleep between events as the application's own is, until `done`.
void waitUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    check.start(50);
    if (!done()) {
        loop.exec();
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
    const QByteArray which = argc > 3 ? QByteArray(argv[3]) : QByteArray("both");
    std::vector<PhotoSet> sets;
    if (which != "grain") {
        sets.push_back({"camera", cameraPhoto, 96, Chroma::HalfWidth});
    }
    if (which != "camera") {
        sets.push_back({"grain", grainyPicture, 92, Chroma::HalfBothWays});
    }

    std::vector<QStringList> paths;
    std::vector<qint64> originalBytes;
    for (const PhotoSet &set : sets) {
        std::fprintf(stdout, "originals: making or reusing %d of set %s in %s\n", count, set.name, qPrintable(folder));
        std::fflush(stdout);
        qint64 bytes = 0;
        paths.push_back(originals(QDir(folder).filePath(QString::fromLatin1(set.name)), set, count, bytes));
        originalBytes.push_back(bytes);
    }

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

    FotoUploadQueue *queue = FotoUploadQueue::forOrquidea(orquideaId);
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.engine()->addImageProvider(QString::fromLatin1(AssetImageProvider::providerId), new AssetImageProvider);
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
    // The application has shown images (icons, thumbnails) long before it uploads any, and so has its
    // image plugins loaded; here the queue's rows would be the first images and load them all on the
    // user-interface thread (about 60 ms) at the start of the run.
    (void)QImageReader::supportedImageFormats();
    waitFor(1500);

    // The machine's own noise: the same program, shown and idle, for a few seconds.
    StallWatch stalls;
    stalls.reset();
    waitFor(5000);
    const double idleStallMs = stalls.longest();
    const long idle = statusKiB("VmRSS:");

    int failed = 0;
    for (size_t s = 0; s < sets.size(); ++s) {
        queue->clearFinished();
        const qsizetype before = run(Api::getFotosOrquidea(orquideaId)).value->size();
        resetPeak();
        stalls.reset();
        QElapsedTimer clock;
        clock.start();
        QList<QUrl> urls;
        for (const QString &path : paths[s]) {
            urls.append(QUrl::fromLocalFile(path));
        }
        queue->addUrls(urls);
        waitUntil([&] { return queue->count() >= count && !queue->busy(); });
        const qint64 elapsed = clock.elapsed();
        const double runStallMs = stalls.longest();
        const double runStallAt = stalls.longestAt();
        const long peak = statusKiB("VmHWM:");

        // What was stored, fetched back: the bytes sent are stored unchanged.
        const QJsonArray fotos = *run(Api::getFotosOrquidea(orquideaId)).value;
        qint64 stored = 0;
        for (qsizetype i = before; i < fotos.size(); ++i) {
            const QUrl url(
                Api::orquideaFotoUrl(fotos.at(i).toObject().value(QStringLiteral("file_path")).toString()));
            QNetworkReply *reply = Api::network().get(Api::request(url, Api::HeaderMap()));
            const auto answer = run(Api::guard(Api::awaitReply(reply, Api::TimeLimit::WholeResponse)));
            stored += answer.value ? answer.value->body.size() : 0;
        }
        for (int row = 0; row < queue->count(); ++row) {
            if (queue->estado(row) != FotoUploadQueue::Estado::Subida) {
                ++failed;
                std::fprintf(stdout, "row %d: %s\n", row, qPrintable(queue->outcome(row)));
            }
        }
        std::fprintf(stdout,
                     "[%s] photos %d, stored %lld, in %.1f s\n"
                     "  longest UI-thread stall %.1f ms at %.1f s (idle reference %.1f ms)\n"
                     "  idle %ld KiB, peak %ld KiB (+%ld MiB)\n"
                     "  originals %lld bytes (%.2f MB each), stored %lld bytes (%.1f %%)\n",
                     sets[s].name, count, qlonglong(fotos.size() - before), double(elapsed) / 1000.0, runStallMs,
                     runStallAt / 1000.0, idleStallMs, idle, peak, (peak - idle) / 1024,
                     qlonglong(originalBytes[s]), double(originalBytes[s]) / count / 1e6, qlonglong(stored),
                     100.0 * double(stored) / double(originalBytes[s]));
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}
