#include "asset_image_provider.h"

#include "images/raw_image.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace {

constexpr auto resourceRoot = ":/qt/qml/Zefa/";

bool isPlainName(QStringView name)
{
    if (name.isEmpty()) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    });
}

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// The requested size, with a missing side taken from the picture's own aspect ratio.
QSize targetSize(const QSize &natural, const QSize &requested)
{
    const bool hasWidth = requested.width() > 0;
    const bool hasHeight = requested.height() > 0;
    if (natural.isEmpty() || (hasWidth && hasHeight)) {
        return hasWidth && hasHeight ? requested : natural;
    }
    if (hasWidth) {
        return {requested.width(), qMax(1, qRound(double(natural.height()) * requested.width() / natural.width()))};
    }
    if (hasHeight) {
        return {qMax(1, qRound(double(natural.width()) * requested.height() / natural.height())), requested.height()};
    }
    return natural;
}

QImage drawSvg(const QString &path, const QSize &requested)
{
    QSvgRenderer renderer(readResource(path));
    if (!renderer.isValid()) {
        return {};
    }
    const QSize size = targetSize(renderer.defaultSize(), requested);
    if (size.isEmpty()) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

// A glow, "<name>" or "<name>@<ratio>" for a screen of another density: a BorderImage on such a screen reads
// its borders in the screen's pixels, so a glow left at its build size would be cut at the wrong places (two
// of its corners drawn and nothing else). The picture is scaled by the ratio, as a "@2x" file would be.
QImage glow(const QString &root, QStringView id)
{
    const qsizetype at = id.indexOf(u'@');
    const QStringView name = at < 0 ? id : id.left(at);
    bool ok = true;
    const double ratio = at < 0 ? 1.0 : id.mid(at + 1).toDouble(&ok);
    if (!ok || !isPlainName(name) || !(ratio >= 1.0 && ratio <= 4.0)) {
        return {};
    }
    const QImage image = RawImage::decode(readResource(root + QStringLiteral("glows/") + name.toString()
                                                       + QLatin1String(RawImage::suffix)));
    if (image.isNull() || ratio == 1.0) {
        return image;
    }
    return image.scaled(qRound(image.width() * ratio), qRound(image.height() * ratio), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace

AssetImageProvider::AssetImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage AssetImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QString root = QLatin1String(resourceRoot);
    QImage image;
    const qsizetype slash = id.indexOf(u'/');
    const QStringView kind = slash < 0 ? QStringView(id) : QStringView(id).left(slash);
    const QStringView name = slash < 0 ? QStringView() : QStringView(id).mid(slash + 1);
    if (kind == u"logo" && slash < 0) {
        image = drawSvg(root + QStringLiteral("assets/logo.svg"), requestedSize);
    } else if (kind == u"icons" && isPlainName(name)) {
        image = drawSvg(root + QStringLiteral("assets/icons/") + name.toString() + QStringLiteral(".svg"), requestedSize);
    } else if (kind == u"glows") {
        image = glow(root, name);
    }
    if (size != nullptr) {
        *size = image.size();
    }
    return image;
}
