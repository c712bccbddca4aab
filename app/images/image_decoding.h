#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

/// Decoding of downloaded photos, shared by the thumbnail pipeline and its benchmark.
namespace ImageDecoding {

/// Largest source picture we agree to decode, in pixels (about 64 megapixels). Anything larger is
/// treated as a broken image, so a decompression bomb never reaches the allocator.
inline constexpr qint64 maxSourcePixels = 64LL * 1024 * 1024;

/// Largest photo download, in bytes, for thumbnails and the viewer alike: four times the largest photo
/// the server accepts (10 MB). A larger download is abandoned and shown as a broken image.
inline constexpr qint64 maxDownloadBytes = 40LL * 1024 * 1024;

/// Narrowest and widest decode widths a caller may ask for, in physical pixels.
inline constexpr int minThumbnailWidth = 180;
inline constexpr int maxThumbnailWidth = 720;

/// True for absolute http and https addresses with a host: the only ones images are loaded from.
[[nodiscard]] bool isWebUrl(const QUrl &url);

/// The decode width to use for a requested width: clamped to the thumbnail range; a missing request
/// (zero or negative) gets the widest thumbnail.
[[nodiscard]] int thumbnailWidthFor(int requestedWidth);

struct Result
{
    QImage image;
    /// Empty on success.
    QString error;
};

/// Decodes `bytes` no wider than `width` (smaller pictures keep their size; the aspect ratio is kept and
/// the EXIF orientation applied). Scaled decoding lets JPEG skip most of the work. Pictures over
/// `maxSourcePixels` fail without being decoded.
[[nodiscard]] Result decodeAtWidth(const QByteArray &bytes, int width);

/// Decodes the whole picture and then scales it to `width`: the slow way, kept for the benchmark.
[[nodiscard]] Result decodeFullThenScale(const QByteArray &bytes, int width);

/// The bytes stored in the disk cache for a decoded thumbnail (JPEG, or PNG when it has transparency).
[[nodiscard]] QByteArray encodeForCache(const QImage &image);

} // namespace ImageDecoding
