/*
 * Turns downloaded bytes into an image of limited width and encodes images for the cache. Decoding
 * checks the size the reader reports before any pixels are read, then lets the reader scale while
 * decoding. Failures travel as a null image with an error text, or as empty bytes when encoding.
 */
#include "image_decoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>

namespace ImageDecoding {

namespace {

/// The final width and height once the EXIF orientation has been applied.
QSize orientedSize(const QImageReader &reader, QSize size)
{
    // A quarter turn swaps the sides; mirroring and half turns leave the size as it is.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) {
        size.transpose();
    }
    return size;
}

Result failure(const QString &text)
{
    return Result{QImage(), text};
}

} // namespace

bool isWebUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
           !url.host().isEmpty();
}

int thumbnailWidthFor(int requestedWidth)
{
    if (requestedWidth <= 0) {
        return maxThumbnailWidth;
    }
    return std::clamp(requestedWidth, minThumbnailWidth, maxThumbnailWidth);
}

Result decodeAtWidth(const QByteArray &bytes, int width)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize source = reader.size();
    if (!source.isValid() || source.isEmpty()) {
        return failure(QStringLiteral("Imagen no reconocida"));
    }
    // Widened before multiplying, as the product of two int sides could overflow and slip under
    // the limit.
    if (qint64(source.width()) * source.height() > maxSourcePixels) {
        return failure(QStringLiteral("Imagen demasiado grande"));
    }
    const QSize oriented = orientedSize(reader, source);
    if (width > 0 && oriented.width() > width) {
        // The scaled size applies before the orientation transform, so scale the stored axes.
        const double factor = double(width) / oriented.width();
        // A photo stored as 4000 x 3000 and shown as 3000 x 4000 has factor 0.24 at width 720: it
        // is read at 960 x 720 and turned to 720 x 960. The minimum of 1 keeps very thin pictures
        // from losing a side.
        reader.setScaledSize(QSize(std::max(1, qRound(source.width() * factor)),
                                   std::max(1, qRound(source.height() * factor))));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return failure(reader.errorString());
    }
    return Result{std::move(image), QString()};
}

Result decodeFullThenScale(const QByteArray &bytes, int width)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        return failure(QStringLiteral("Imagen no reconocida"));
    }
    if (image.width() > width) {
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    }
    return Result{std::move(image), QString()};
}

QByteArray encodeForCache(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool alpha = image.hasAlphaChannel();
    // JPEG cannot hold transparency, so the alpha channel decides the format.
    QImageWriter writer(&buffer, alpha ? "png" : "jpeg");
    if (!alpha) {
        writer.setQuality(90);
    }
    if (!writer.write(image)) {
        return {};
    }
    return bytes;
}

} // namespace ImageDecoding
