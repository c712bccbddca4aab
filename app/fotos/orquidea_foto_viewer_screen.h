#pragma once

#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

/// The state of OrquideaFotoViewerScreen: one photo on black, its chrome (top bar and "Ver orquidea"),
/// the retry counter of the full image, and the way to the entry's detail page.
class OrquideaFotoViewerScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageChanged)
    /// The entry the photo belongs to (a whole number), or null/undefined for none.
    Q_PROPERTY(QVariant orquideaId READ orquideaId WRITE setOrquideaId NOTIFY orquideaIdChanged)
    Q_PROPERTY(bool showVerOrquidea READ showVerOrquidea NOTIFY orquideaIdChanged)
    /// The address the image view loads: empty when the photo's address is not http or https (the view
    /// then shows its failure state at once).
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY imageChanged)
    /// Identity of the image view: address, "#", retries. A change recreates the view.
    Q_PROPERTY(QString imageKey READ imageKey NOTIFY imageChanged)
    Q_PROPERTY(bool chromeVisible READ chromeVisible NOTIFY chromeVisibleChanged)
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(int retry READ retry NOTIFY imageChanged)
    /// The box a full photo is decoded into (the image view's sourceSize): a photo keeps its own size
    /// when it fits, and is shrunk to fit when it does not; it is never decoded larger than it is.
    Q_PROPERTY(QSize decodeBox READ decodeBox CONSTANT)
    /// "Guardar foto" runs: the photo is fetched and written.
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    /// The name the save dialog proposes: the photo's own file name.
    Q_PROPERTY(QString suggestedFileName READ suggestedFileName NOTIFY imageChanged)

public:
    using QObject::QObject;

    /// Longest side of a decoded full photo, in pixels (4096 × 4096 × 4 bytes is 64 MiB at most).
    static constexpr int maxDecodedSide = 4096;

    [[nodiscard]] static QSize decodeBox() { return {maxDecodedSide, maxDecodedSide}; }
    /// The size at which a decoded image of `image` pixels is shown whole in `area`: as large as fits,
    /// with the image's proportions. Empty while either size is empty.
    Q_INVOKABLE [[nodiscard]] static QSizeF fittedSize(QSizeF image, QSizeF area);

    [[nodiscard]] const QString &imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &url);
    [[nodiscard]] QVariant orquideaId() const;
    void setOrquideaId(const QVariant &id);
    [[nodiscard]] bool showVerOrquidea() const { return m_orquideaId.has_value(); }
    [[nodiscard]] QUrl imageSource() const;
    [[nodiscard]] QString imageKey() const;
    [[nodiscard]] bool chromeVisible() const { return m_chromeVisible; }
    [[nodiscard]] bool opening() const { return m_opening; }
    [[nodiscard]] int retry() const { return m_retry; }
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] QString suggestedFileName() const;

    Q_INVOKABLE void toggleChrome();
    Q_INVOKABLE void retryImage();
    Q_INVOKABLE void verOrquidea();
    /// The same, awaitable (tests).
    QCoro::Task<> verOrquideaFlow();
    /// "Guardar foto": the photo's bytes as the server serves them, written to `destino` (a local file
    /// address chosen in the file chooser); says "Foto guardada" or why not.
    Q_INVOKABLE void guardarFoto(const QUrl &destino);
    /// The folder the save chooser opens in: Pictures when it exists, else the home folder.
    Q_INVOKABLE QUrl carpetaPropuesta() const;
    QCoro::Task<> guardarFotoFlow(QUrl destino);

Q_SIGNALS:
    void imageChanged();
    void orquideaIdChanged();
    void chromeVisibleChanged();
    void openingChanged();
    void savingChanged();

private:
    void setOpening(bool opening);

    QString m_imageUrl;
    std::optional<qint64> m_orquideaId;
    bool m_chromeVisible = true;
    bool m_opening = false;
    int m_retry = 0;
    bool m_saving = false;
};
