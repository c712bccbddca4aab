/*
 * Holds the state of a single-photo viewer and runs its two slow jobs: fetching an entry to open
 * its detail page, and saving the photo to a local file. Address, source, key and suggested name
 * are all worked out from the stored address and retry counter when read, so one imageChanged
 * signal refreshes them together. Each job has its own busy flag, raised before the first wait to
 * turn away a second call, and checks a guarded pointer afterwards because the viewer may be
 * closed meanwhile.
 */
#include "orquidea_foto_viewer_screen.h"

#include "api/api.h"
#include "fotos/foto_guardado.h"
#include "images/image_decoding.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "records/whole_number.h"
#include "storage/carpeta_propuesta.h"

#include <QColor>
#include <QPointer>

#include <algorithm>

void OrquideaFotoViewerScreenState::setImageUrl(const QString &url)
{
    if (url != m_imageUrl) {
        m_imageUrl = url;
        Q_EMIT imageChanged();
    }
}

QVariant OrquideaFotoViewerScreenState::orquideaId() const
{
    return m_orquideaId ? QVariant(*m_orquideaId) : QVariant();
}

void OrquideaFotoViewerScreenState::setOrquideaId(const QVariant &id)
{
    const std::optional<qint64> value = WholeNumber::ofVariant(id);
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

// The smaller of the two ratios keeps the whole image inside: 4000 × 3000 in 1000 × 1000 gives
// 0.25 and 0.33, so 1000 × 750. A small image is enlarged. The check for empty sizes also prevents
// a division by zero.
QSizeF OrquideaFotoViewerScreenState::fittedSize(QSizeF image, QSizeF area)
{
    if (image.isEmpty() || area.isEmpty()) {
        return {};
    }
    const double scale = std::min(area.width() / image.width(), area.height() / image.height());
    return image * scale;
}

// The counter makes the key differ after a retry even though the address is the same.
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
    if (!m_orquideaId || m_opening) {
        co_return;
    }
    setOpening(true);
    QPointer<OrquideaFotoViewerScreenState> self(this);
    try {
        const QJsonObject record = co_await Api::getOrquideaInfo(*m_orquideaId);
        if (!self) {
            co_return;
        }
        QVariantMap properties;
        properties.insert(QString::fromLatin1("orquidea"), record.toVariantMap());
        // The busy state lasts until the push has completed, not just the fetch.
        co_await Navigator::push(QString::fromLatin1("OrquideaDetailScreen"), properties);
    } catch (...) {
        // A failed fetch only ends the busy state.
    }
    if (self) {
        setOpening(false);
    }
}

QString OrquideaFotoViewerScreenState::suggestedFileName() const
{
    return FotoGuardado::suggestedName(QUrl(m_imageUrl));
}

void OrquideaFotoViewerScreenState::guardarFoto(const QUrl &destino)
{
    guardarFotoFlow(destino);
}

QUrl OrquideaFotoViewerScreenState::carpetaPropuesta() const
{
    return CarpetaPropuesta::para(QStandardPaths::PicturesLocation);
}

QCoro::Task<> OrquideaFotoViewerScreenState::guardarFotoFlow(QUrl destino)
{
    // Read once at the start, so a change of photo during the save does not affect which one is
    // written.
    const QUrl source = imageSource();
    if (m_saving || !destino.isLocalFile() || source.isEmpty()) {
        co_return;
    }
    m_saving = true;
    Q_EMIT savingChanged();
    QPointer<OrquideaFotoViewerScreenState> self(this);
    QString message = QString::fromUtf8("Foto guardada");
    QColor color = QColor::fromRgba(Notifier::successColor);
    try {
        co_await FotoGuardado::guardar(source, destino.toLocalFile());
    } catch (const FriendlyException &e) {
        message = QString::fromUtf8("Error al guardar foto: ") + e.message();
        color = QColor();
    }
    if (self) {
        m_saving = false;
        Q_EMIT savingChanged();
        Notifier::show(this, message, color);
    }
}
