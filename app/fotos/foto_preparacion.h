#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>

/// One photo made ready to send: decoded, turned upright by its EXIF orientation, scaled so its long
/// side is at most `FotoPreparacion::maxLongSide` pixels (never up), and encoded again — as PNG when it
/// has transparent pixels, else as JPEG at quality `FotoPreparacion::jpegQuality`. On failure only
/// `error` is set (a Spanish sentence for the queue's row) and nothing is to be sent.
struct FotoPreparada
{
    QByteArray bytes;
    /// The file name to send: the original's base name with the extension of `format`.
    QString fileName;
    /// "jpeg" or "png".
    QByteArray format;
    /// The pixel size of what is sent.
    QSize size;
    QString error;
    /// The failure lies in the file's content (empty, not an image, cut short or damaged): sending it
    /// again cannot help. A file that could not be opened may be there on a retry.
    bool unusable = false;

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

/// The preparation of photos before upload. `prepare` and `prepareImage` block: `prepareLater` and
/// `prepareImageLater` run them on the shared thread pool, one photo at a time, so that at most one
/// camera-sized image is decoded in memory at once and the user interface never waits for it.
namespace FotoPreparacion {

inline constexpr int maxLongSide = 4096;
inline constexpr int jpegQuality = 85;

[[nodiscard]] FotoPreparada prepare(const QString &path);
/// A decoded image (the clipboard's), named `baseName` plus the extension of the format chosen.
[[nodiscard]] FotoPreparada prepareImage(QImage image, const QString &baseName);
[[nodiscard]] QFuture<FotoPreparada> prepareLater(const QString &path);
[[nodiscard]] QFuture<FotoPreparada> prepareImageLater(const QImage &image, const QString &baseName);

/// Whether a JPEG stream runs from its start marker to its end marker: the segments before each scan
/// are walked by their lengths (so an embedded thumbnail's markers are skipped) and each scan's
/// entropy-coded data up to the next marker. A file cut short fails, although the decoder would fill
/// the missing part with grey and call it read.
[[nodiscard]] bool jpegComplete(const QByteArray &data);

} // namespace FotoPreparacion
