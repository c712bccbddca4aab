#pragma once

#include <QQuickImageProvider>

/// The "image://assets/<kind>/<name>" provider: the application's own pictures, made without an image
/// decoder, so that no image-format plugin is looked for or loaded while the first screen is built.
///   icons/<name>   assets/icons/<name>.svg, drawn at the requested size (its own size if none)
///   logo           assets/logo.svg, likewise (a single requested side keeps the aspect ratio)
///   glows/<name>   a gold glow made at build time (widgets/glows), at its own size
/// Names are lower-case letters, digits and underscores; anything else, or a missing picture, gives a
/// null image (the Image shows its error state). Safe to call from any thread.
class AssetImageProvider : public QQuickImageProvider
{
public:
    /// The provider's name in image:// addresses.
    static constexpr auto providerId = "assets";

    AssetImageProvider();

    [[nodiscard]] QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
