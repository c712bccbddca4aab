// Draws the views' gold glows into images at build time, so that a view shows each glow as a plain
// texture (GoldGlow.qml, Image) instead of a GL program of its own, which a software rasteriser has to
// compile before the first frame that shows it.
//   zefa_glow_images OUTPUT_DIR
// Each image is written as raw pixels (images/asset_image_provider.h reads them back without an image
// decoder, so no image-format plugin is looked for at start).
//
// A rectangle's glow is the classic "rectangular glow": along each axis the strength rises as a
// smoothstep over `reach` pixels from the outer edge of the glow area (which lies `outset` beyond the
// rectangle), the two axes multiply, and the product goes through the spread curve. Along an axis the
// views give any length, the image holds the ramp on each side and one full-strength texel between them,
// which a BorderImage stretches (exact for any rectangle whose glow area is at least the image's size). Along
// an axis of fixed length, the image holds that exact profile, which does not always reach full strength.

#include "images/raw_image.h"
#include "widgets/zefa_palette.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct RectangleGlow
{
    const char *name;
    double glowRadius;   // how far the blur reaches beyond the rectangle
    double spread;       // 0..1, how much the glow is strengthened near the rectangle
    double cornerRadius; // as asked; clamped to what the rectangle's size allows
    double alpha;        // of the accent colour
    double width;        // of the rectangle, or 0 for any width
    double height;       // of the rectangle, or 0 for any height
};

// Each view's glow, with its outset (glowRadius + clamped cornerRadius) in the view's GoldGlow.
constexpr RectangleGlow rectangleGlows[] = {
    {"login_card", 15, 0.1, 28 + 15, 0.25, 0, 0},  // LoginScreen.qml, outset 58
    {"rail_item", 15, 0.15, 22 + 15, 0.45, 0, 50}, // SidebarItem.qml, outset 52
    {"bar_item", 9, 0.1, 28 + 9, 0.45, 0, 46},     // BottomNavItem.qml, outset 41
    {"bar_item_compact", 9, 0.1, 28 + 9, 0.45, 40, 40}, // BottomNavItem.qml compact, outset 38
};

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double linearstep(double edge0, double edge1, double x)
{
    return std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
}

// The strength along one axis, texel by texel.
std::vector<double> profile(double length, double outset, double reach)
{
    std::vector<double> values;
    if (length <= 0) {
        const int ramp = static_cast<int>(std::ceil(reach));
        for (int i = 0; i < ramp; ++i)
            values.push_back(smoothstep(0, reach, i + 0.5));
        values.push_back(1);
        for (int i = ramp - 1; i >= 0; --i)
            values.push_back(values[static_cast<std::size_t>(i)]);
        return values;
    }
    const int size = static_cast<int>(std::lround(length + 2 * outset));
    for (int i = 0; i < size; ++i)
        values.push_back(smoothstep(0, reach, std::min(i + 0.5, size - i - 0.5)));
    return values;
}

QImage drawRectangleGlow(const RectangleGlow &glow)
{
    double cornerRadius = glow.cornerRadius;
    if (glow.width > 0 || glow.height > 0) {
        const double shorter = std::min(glow.width > 0 ? glow.width : glow.height,
                                        glow.height > 0 ? glow.height : glow.width);
        cornerRadius = std::clamp(cornerRadius, 0.0, shorter / 2 + glow.glowRadius);
    }
    const double outset = glow.glowRadius + cornerRadius;
    const double inverseSpread = 1 - glow.spread;
    const double reach = inverseSpread * inverseSpread * glow.glowRadius + 2 * cornerRadius;
    const double edge = glow.spread / 2;
    const std::vector<double> across = profile(glow.width, outset, reach);
    const std::vector<double> down = profile(glow.height, outset, reach);

    const QColor accent = QColor::fromRgba(ZefaColors::accent);
    QImage image(static_cast<int>(across.size()), static_cast<int>(down.size()),
                 QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double strength = linearstep(edge, 1 - edge, across[static_cast<std::size_t>(x)]
                                                                   * down[static_cast<std::size_t>(y)]);
            const double a = glow.alpha * strength * strength;
            const auto channel = [a](int value) { return static_cast<int>(std::lround(value * a)); };
            line[x] = qRgba(channel(accent.red()), channel(accent.green()), channel(accent.blue()),
                            channel(255));
        }
    }
    return image;
}

// The login page's backdrop: gold at 22 % in the centre fading to the page colour at the radius, the
// colour beyond it. One square image; the page scales it to the circle's size.
QImage drawLoginBackdrop()
{
    constexpr int size = 512;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    QColor gold = QColor::fromRgba(ZefaColors::accent);
    gold.setAlphaF(0.22F);
    QRadialGradient gradient(QPointF(size / 2.0, size / 2.0), size / 2.0);
    gradient.setColorAt(0, gold);
    gradient.setColorAt(1, QColor::fromRgba(ZefaColors::background));
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), gradient);
    return image;
}

bool save(const QImage &image, const QDir &folder, const QString &name)
{
    const QString path = folder.filePath(name + QLatin1String(RawImage::suffix));
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(RawImage::encode(image)) >= 0 && file.commit())
        return true;
    QTextStream(stderr) << "zefa_glow_images: cannot write " << path << '\n';
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: zefa_glow_images OUTPUT_DIR\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    if (!folder.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "zefa_glow_images: cannot create " << folder.path() << '\n';
        return 1;
    }
    bool written = save(drawLoginBackdrop(), folder, QStringLiteral("login_backdrop"));
    for (const RectangleGlow &glow : rectangleGlows)
        written = save(drawRectangleGlow(glow), folder, QString::fromLatin1(glow.name)) && written;
    return written ? 0 : 1;
}
