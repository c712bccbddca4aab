#include "orquidea_foto_viewer_screen.h"

#include "api/api.h"
#include "images/image_decoding.h"
#include "navigation/navigator.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

void OrquideaFotoViewerScreenState::setImageUrl(const QString &url)
{
    if (url != m_imageUrl) {
        m_imageUrl = url;
        Q_EMIT imageChanged();
    }
}

QVariant OrquideaFotoViewerScreenState::orquideaId() const
{
    return m_orquideaId >= 0 ? QVariant(m_orquideaId) : QVariant();
}

void OrquideaFotoViewerScreenState::setOrquideaId(const QVariant &id)
{
    bool ok = false;
    const double number = id.toDouble(&ok);
    const qint64 value =
        ok && id.isValid() && !id.isNull() && std::isfinite(number) && number >= 0 ? qint64(number) : -1;
    if (value != m_orquideaId) {
        m_orquideaId = value;
        Q_EMIT orquideaIdChanged();
    }
}

QUrl OrquideaFotoViewerScreenState::imageSource() const
{
    const QUrl url(m_imageUrl);
    return ImageDecoding::isWebUrl(url) ? url : QUrl();
}

QSizeF OrquideaFotoViewerScreenState::fittedSize(QSizeF image, QSizeF area)
{
    if (image.isEmpty() || area.isEmpty()) {
        return {};
    }
    const double scale = std::min(area.width() / image.width(), area.height() / image.height());
    return image * scale;
}

QString OrquideaFotoViewerScreenState::imageKey() const
{
    return m_imageUrl + QLatin1Char('#') + QString::number(m_retry);
}

void OrquideaFotoViewerScreenState::toggleChrome()
{
    m_chromeVisible = !m_chromeVisible;
    Q_EMIT chromeVisibleChanged();
}

void OrquideaFotoViewerScreenState::retryImage()
{
    ++m_retry;
    Q_EMIT imageChanged();
}

void OrquideaFotoViewerScreenState::setOpening(bool opening)
{
    m_opening = opening;
    Q_EMIT openingChanged();
}

void OrquideaFotoViewerScreenState::verOrquidea()
{
    verOrquideaFlow();
}

QCoro::Task<> OrquideaFotoViewerScreenState::verOrquideaFlow()
{
    if (m_orquideaId < 0 || m_opening) {
        co_return;
    }
    setOpening(true);
    QPointer<OrquideaFotoViewerScreenState> self(this);
    try {
        const QJsonObject record = co_await Api::getOrquideaInfo(m_orquideaId);
        if (!self) {
            co_return;
        }
        QVariantMap properties;
        properties.insert(QString::fromLatin1("orquidea"), record.toVariantMap());
        co_await Navigator::push(QString::fromLatin1("OrquideaDetailScreen"), properties);
    } catch (...) {
        // A failed fetch only ends the busy state.
    }
    if (self) {
        setOpening(false);
    }
}
