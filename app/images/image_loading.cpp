/*
 * Connects picture loading to a QML engine: sets the process-wide decoding limit, registers the
 * two image providers and sets the factory for full-size photos. Thumbnails and photos share one
 * cache location but keep separate subdirectories.
 */
#include "image_loading.h"

#include "images/asset_image_provider.h"
#include "images/thumbnail_image_provider.h"
#include "api/api.h"

#include <QImageReader>
#include <QQmlEngine>
#include <QStandardPaths>

std::unique_ptr<ViewerNetworkFactory> installImageLoading(QQmlEngine &engine)
{
    // Any picture whose decoding would need more than this fails like a broken image.
    QImageReader::setAllocationLimit(128);

    engine.addImageProvider(QString::fromLatin1(AssetImageProvider::providerId), new AssetImageProvider);

    // This path is derived from the application and organization names, so both must be set before
    // this function runs.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    ThumbnailSettings thumbnails;
    thumbnails.cacheDirectory = cache + QStringLiteral("/thumbnails");
    thumbnails.extraCaCertificates = Api::config().extraCaCertificates;
    thumbnails.timeout = Api::config().timeout;
    engine.addImageProvider(QString::fromLatin1(ThumbnailImageProvider::providerId),
                            new ThumbnailImageProvider(std::move(thumbnails)));

    auto factory = std::make_unique<ViewerNetworkFactory>(
        cache + QStringLiteral("/photos"), 64LL * 1024 * 1024, Api::config().extraCaCertificates);
    engine.setNetworkAccessManagerFactory(factory.get());
    return factory;
}
