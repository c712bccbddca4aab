#include "fotos/foto_preparacion.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMutex>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>

namespace {

QString notAnImage()
{
    return QString::fromUtf8("El archivo no es una imagen.");
}

QString damaged()
{
    return QString::fromUtf8("La imagen está dañada o incompleta.");
}

/// Runs the preparations one after another on the application's shared thread pool.
///
/// One at a time: a camera photo decoded takes tens of megabytes, and the uploads, not the decoding,
/// are what the queue waits for on a real network. On the shared pool, not on a thread of its own: Qt
/// splits a big image's scaling and conversion into pieces for the shared pool unless it is called from
/// one of that pool's threads, and those pieces then queue ahead of the small ones the user interface
/// thread hands out while it paints, which stalled it for a second at a time. From inside the pool Qt does
/// the work in line. The pool lends the thread back for as long as the preparations run, so that the
/// rest of the application keeps as many pool threads as before.
class OneAtATime
{
public:
    void add(std::function<void()> job)
    {
        const QMutexLocker lock(&m_mutex);
        m_jobs.push_back(std::move(job));
        if (!m_running) {
            m_running = true;
            QThreadPool::globalInstance()->start([this] { drain(); });
        }
    }

private:
    void drain()
    {
        QThreadPool *shared = QThreadPool::globalInstance();
        shared->releaseThread();
        while (std::function<void()> job = next()) {
            job();
        }
        shared->reserveThread();
    }

    std::function<void()> next()
    {
        const QMutexLocker lock(&m_mutex);
        if (m_jobs.empty()) {
            m_running = false;
            return {};
        }
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        return job;
    }

    QMutex m_mutex;
    std::deque<std::function<void()>> m_jobs;
    bool m_running = false;
};

OneAtATime &preparations()
{
    // Never destroyed: a preparation may still be running while the application exits.
    static auto *runner = new OneAtATime;
    return *runner;
}

template<typename Job>
QFuture<FotoPreparada> later(Job job)
{
    auto promise = std::make_shared<QPromise<FotoPreparada>>();
    QFuture<FotoPreparada> future = promise->future();
    promise->start();
    preparations().add([promise, job = std::move(job)] {
        promise->addResult(job());
        promise->finish();
    });
    return future;
}

bool hasTransparency(const QImage &image)
{
    if (!image.hasAlphaChannel()) {
        return false;
    }
    const QImage argb = image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255) {
                return true;
            }
        }
    }
    return false;
}

QImage scaledDown(QImage image)
{
    const QSize size = image.size();
    if (std::max(size.width(), size.height()) <= FotoPreparacion::maxLongSide) {
        return image;
    }
    const QSize target = size.scaled(FotoPreparacion::maxLongSide, FotoPreparacion::maxLongSide, Qt::KeepAspectRatio);
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray encoded(const QImage &image, const QByteArray &format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (format == "jpeg") {
        writer.setQuality(FotoPreparacion::jpegQuality);
        writer.setOptimizedWrite(true);
    }
    if (!writer.write(image)) {
        return {};
    }
    return bytes;
}

quint16 bigEndian16(const QByteArray &data, qsizetype at)
{
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

/// From just past a scan's header: the position of the marker that ends its entropy-coded data, or -1.
qsizetype endOfScan(const QByteArray &data, qsizetype from)
{
    const char *begin = data.constData();
    const qsizetype size = data.size();
    qsizetype at = from;
    while (at < size) {
        const void *found = std::memchr(begin + at, 0xFF, size_t(size - at));
        if (!found) {
            return -1;
        }
        at = static_cast<const char *>(found) - begin;
        if (at + 1 >= size) {
            return -1;
        }
        const quint8 next = quint8(data[at + 1]);
        // A stuffed zero, a restart marker or a fill byte belongs to the scan.
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7) || next == 0xFF) {
            at += next == 0xFF ? 1 : 2;
            continue;
        }
        return at;
    }
    return -1;
}

} // namespace

namespace FotoPreparacion {

bool jpegComplete(const QByteArray &data)
{
    const qsizetype size = data.size();
    if (size < 4 || quint8(data[0]) != 0xFF || quint8(data[1]) != 0xD8) {
        return false;
    }
    qsizetype at = 2;
    while (true) {
        if (at >= size || quint8(data[at]) != 0xFF) {
            return false;
        }
        while (at + 1 < size && quint8(data[at + 1]) == 0xFF) {
            ++at;
        }
        if (at + 1 >= size) {
            return false;
        }
        const quint8 marker = quint8(data[at + 1]);
        at += 2;
        if (marker == 0xD9) {
            return true;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;
        }
        if (at + 2 > size) {
            return false;
        }
        const quint16 length = bigEndian16(data, at);
        if (length < 2 || at + length > size) {
            return false;
        }
        at += length;
        if (marker == 0xDA) {
            at = endOfScan(data, at);
            if (at < 0) {
                return false;
            }
        }
    }
}

FotoPreparada prepareImage(QImage image, const QString &baseName)
{
    FotoPreparada result;
    image = scaledDown(std::move(image));
    result.format = hasTransparency(image) ? QByteArray("png") : QByteArray("jpeg");
    if (result.format == "jpeg" && image.hasAlphaChannel()) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    result.bytes = encoded(image, result.format);
    if (result.bytes.isEmpty()) {
        result.error = QString::fromUtf8("No se pudo preparar la imagen para subirla.");
        return result;
    }
    result.size = image.size();
    result.fileName = baseName + (result.format == "png" ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    return result;
}

FotoPreparada prepare(const QString &path)
{
    FotoPreparada failed;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failed.error = QString::fromUtf8("No se pudo abrir el archivo.");
        return failed;
    }
    QByteArray data = file.readAll();
    file.close();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    failed.unusable = true;
    if (!reader.canRead()) {
        failed.error = data.isEmpty() ? QString::fromUtf8("El archivo está vacío.") : notAnImage();
        return failed;
    }
    if (reader.format() == "jpeg" && !jpegComplete(data)) {
        failed.error = damaged();
        return failed;
    }
    // A camera photo is decoded straight at about the size that is sent: the decoder does most of
    // the scaling (in eighths) at a fraction of the work and memory, and the rest is smoothed.
    const QSize stored = reader.size();
    if (std::max(stored.width(), stored.height()) > maxLongSide) {
        reader.setScaledSize(stored.scaled(maxLongSide, maxLongSide, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        failed.error = damaged();
        return failed;
    }
    buffer.close();
    data = QByteArray(); // the original is not needed past the decoding
    return prepareImage(std::move(image), QFileInfo(path).completeBaseName());
}

QFuture<FotoPreparada> prepareLater(const QString &path)
{
    return later([path] { return prepare(path); });
}

QFuture<FotoPreparada> prepareImageLater(const QImage &image, const QString &baseName)
{
    return later([image, baseName] { return prepareImage(image, baseName); });
}

} // namespace FotoPreparacion
