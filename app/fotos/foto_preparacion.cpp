#include "fotos/foto_preparacion.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>

namespace {

QString notAnImage()
{
    return QString::fromUtf8("El archivo no es una imagen.");
}

QString damaged()
{
    return QString::fromUtf8("La imagen está dañada o incompleta.");
}

/// One thread: a camera photo decoded takes about 100 MB, and the uploads, not the decoding, are what
/// the queue waits for on a real network.
QThreadPool &pool()
{
    static QThreadPool *threads = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(1);
        created->setExpiryTimeout(5000);
        return created;
    }();
    return *threads;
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
    if (!reader.canRead()) {
        failed.error = data.isEmpty() ? QString::fromUtf8("El archivo está vacío.") : notAnImage();
        return failed;
    }
    if (reader.format() == "jpeg" && !jpegComplete(data)) {
        failed.error = damaged();
        return failed;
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
    return QtConcurrent::run(&pool(), [path] { return prepare(path); });
}

QFuture<FotoPreparada> prepareImageLater(const QImage &image, const QString &baseName)
{
    return QtConcurrent::run(&pool(), [image, baseName] { return prepareImage(image, baseName); });
}

} // namespace FotoPreparacion
