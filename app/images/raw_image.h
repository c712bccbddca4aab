#pragma once

#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <cstring>

/// The application's own pictures made at build time, stored as raw premultiplied ARGB pixels: read back
/// with a copy, no image decoder (and so no image-format plugin) involved. The resource compiler
/// compresses them. Layout: "ZRAW", width and height (32-bit little-endian), then the rows, each pixel a
/// 32-bit little-endian 0xAARRGGBB.
namespace RawImage {

inline constexpr char suffix[] = ".zraw";
inline constexpr char magic[4] = {'Z', 'R', 'A', 'W'};
inline constexpr qsizetype headerSize = 12;
// Larger than any picture of the application, small enough that a corrupt size cannot exhaust memory.
inline constexpr quint32 maximumSide = 4096;

[[nodiscard]] inline QByteArray encode(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray data(headerSize + qsizetype(pixels.width()) * pixels.height() * 4, Qt::Uninitialized);
    char *out = data.data();
    std::memcpy(out, magic, sizeof magic);
    qToLittleEndian<quint32>(quint32(pixels.width()), out + 4);
    qToLittleEndian<quint32>(quint32(pixels.height()), out + 8);
    out += headerSize;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x, out += 4) {
            qToLittleEndian<quint32>(line[x], out);
        }
    }
    return data;
}

/// A null image when `data` is not a whole raw image.
[[nodiscard]] inline QImage decode(const QByteArray &data)
{
    if (data.size() < headerSize || std::memcmp(data.constData(), magic, sizeof magic) != 0) {
        return {};
    }
    const quint32 width = qFromLittleEndian<quint32>(data.constData() + 4);
    const quint32 height = qFromLittleEndian<quint32>(data.constData() + 8);
    if (width == 0 || height == 0 || width > maximumSide || height > maximumSide
        || data.size() != headerSize + qsizetype(width) * height * 4) {
        return {};
    }
    QImage image(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
    const char *in = data.constData() + headerSize;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x, in += 4) {
            line[x] = qFromLittleEndian<quint32>(in);
        }
    }
    return image;
}

} // namespace RawImage
