#pragma once

#include "images/thumbnail_loader.h"

#include <QQuickAsyncImageProvider>

/// The "image://thumbs/<encoded address>" provider: photo thumbnails decoded at the Image's
/// sourceSize.width (180 to 720 physical pixels), from the memory cache, the disk cache or the network.
class ThumbnailImageProvider : public QQuickAsyncImageProvider
{
public:
    /// The provider's name in image:// addresses.
    static constexpr auto providerId = "thumbs";

    explicit ThumbnailImageProvider(ThumbnailSettings settings);
    ~ThumbnailImageProvider() override;

    [[nodiscard]] QQuickImageResponse *requestImageResponse(const QString &id,
                                                            const QSize &requestedSize) override;

    [[nodiscard]] ThumbnailLoader &loader() { return *m_loader; }

private:
    // The loader lives on the thread that created the provider (the user-interface thread).
    std::unique_ptr<ThumbnailLoader> m_loader;
};
