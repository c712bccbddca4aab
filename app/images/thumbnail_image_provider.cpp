/*
 * Turns each image request of the QML engine into a job and its response, then hands the job to
 * the loader.
 */
#include "thumbnail_image_provider.h"

#include "thumbnail_response.h"

ThumbnailImageProvider::ThumbnailImageProvider(ThumbnailSettings settings)
    : m_loader(std::make_unique<ThumbnailLoader>(std::move(settings)))
{}

ThumbnailImageProvider::~ThumbnailImageProvider() = default;

QQuickImageResponse *ThumbnailImageProvider::requestImageResponse(const QString &id,
                                                                  const QSize &requestedSize)
{
    // The id is the photo's address, percent-encoded as one component by the view.
    const QUrl url(QUrl::fromPercentEncoding(id.toUtf8()), QUrl::StrictMode);
    auto job = ThumbnailResponse::makeJob(url, requestedSize.width());
    // Built before the load starts, because its constructor sets the job's `deliver`, and a memory
    // hit delivers inside `load` itself.
    auto *response = new ThumbnailResponse(job);
    m_loader->load(job);
    return response;
}
