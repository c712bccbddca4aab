#pragma once

#include "images/thumbnail_loader.h"

#include <QImage>
#include <QMutex>
#include <QQuickImageResponse>

#include <atomic>
#include <memory>

/// The answer to one thumbnail request of the image provider. Filled from any thread; announces
/// itself finished on its own thread, after the image engine has connected to it, exactly once: when
/// its result arrives or when the engine cancels it (the engine deletes a response only once it has
/// finished, cancelled or not).
class ThumbnailResponse : public QQuickImageResponse
{
    Q_OBJECT

public:
    explicit ThumbnailResponse(std::shared_ptr<ThumbnailJob> job);
    ~ThumbnailResponse() override;

    [[nodiscard]] QQuickTextureFactory *textureFactory() const override;
    [[nodiscard]] QString errorString() const override;
    void cancel() override;

    /// Stores the result; called once.
    void setResult(const QImage &image, const QString &error);

    /// The job that fills a response; it outlives the response and forgets it when it goes.
    [[nodiscard]] static std::shared_ptr<ThumbnailJob> makeJob(const QUrl &url, int width);

private:
    /// Lets the job reach this response only while it exists.
    struct Link
    {
        QMutex mutex;
        ThumbnailResponse *response = nullptr;
    };

    /// Queues the one "finished" of this response; later calls do nothing.
    void announceOnce();
    Q_INVOKABLE void announceFinished();

    std::shared_ptr<ThumbnailJob> m_job;
    std::shared_ptr<Link> m_link;
    std::atomic<bool> m_announced{false};
    mutable QMutex m_mutex;
    QImage m_image;
    QString m_error;
};
