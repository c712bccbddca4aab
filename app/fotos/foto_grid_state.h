#pragma once

#include "fotos/foto_upload_queue.h"
#include "models/json_list_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <optional>

/// The state of a photo grid (`FotoGrid.qml`): which photos, how many are shown, and the actions on
/// them — open one in the viewer, upload one, delete one.
///
/// How to reuse it: the screen state that shows a grid owns one `FotoGridState`, exposes it as a
/// constant property, and hands it to a `FotoGrid` view (`gridState: screenState.fotos`). It decides:
/// - which photos: `showEntry(id, title)` for one orchid entry's photos (the title and the id go to the
///   viewer; the events tab and the entry page), `showAll()` for every photo (the gallery: each photo's
///   own entry names and "orquidea_id" go to the viewer), `clear()` when nothing is selected;
/// - when to reload: `reload()` (or the awaitable `reloadFlow()`) after the owner changed something the
///   photos depend on; uploads and deletions made here reload by themselves. A reload keeps the shown
///   tiles until the new list arrives, then shows its first page; tiles that stay keep their delegates.
///   A reload after a stored upload that fails keeps the grid and is tried again a little later; a
///   deletion whose reload fails takes the photo out of the grid itself (the photo is gone either way);
/// - whether it offers the administrator's upload and delete controls (`editable`; the view shows them
///   only while the session is an administrator's), and the paging: `LoadMore` ("Cargar mas (n)",
///   12 at a time) or `Pages` (the gallery's pager, 50 to a page), with `pageSize`.
/// A failed load shows no photos and reports nothing; a failed deletion shows its message. Uploads go
/// through the entry's `FotoUploadQueue` (`uploads`), whose rows tell each file's outcome; when the
/// queue has nothing more to do, the grid says how it went.
class FotoGridState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The rows the grid shows, each {id, url}: the first page(s), or the current page.
    Q_PROPERTY(JsonListModel *fotos READ fotos CONSTANT)
    Q_PROPERTY(bool editable READ editable WRITE setEditable NOTIFY editableChanged)
    Q_PROPERTY(Paging paging READ paging WRITE setPaging NOTIFY pagingChanged)
    Q_PROPERTY(int pageSize READ pageSize WRITE setPageSize NOTIFY pagingChanged)
    /// The first load of the current photos runs: the view shows its progress indicator.
    Q_PROPERTY(bool loading READ loading NOTIFY fotosChanged)
    /// Every photo of the current selection (not only the rows shown).
    Q_PROPERTY(int totalCount READ totalCount NOTIFY fotosChanged)
    /// "Cargar mas (n)", or empty when every photo is shown (LoadMore paging).
    Q_PROPERTY(QString loadMoreLabel READ loadMoreLabel NOTIFY fotosChanged)
    /// Pages paging: the page shown (from 0), the number of pages, "Pagina x de y".
    Q_PROPERTY(int page READ page NOTIFY fotosChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY fotosChanged)
    Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY fotosChanged)
    /// Upload is possible now: editable, and one entry's photos are shown.
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY sourceChanged)
    /// The upload queue of the entry shown (null for every photo, or none).
    Q_PROPERTY(FotoUploadQueue *uploads READ uploads NOTIFY sourceChanged)

public:
    enum class Paging { LoadMore, Pages };
    Q_ENUM(Paging)

    explicit FotoGridState(QObject *parent = nullptr);

    [[nodiscard]] JsonListModel *fotos() { return &m_rows; }
    [[nodiscard]] bool editable() const { return m_editable; }
    void setEditable(bool editable);
    [[nodiscard]] Paging paging() const { return m_paging; }
    void setPaging(Paging paging);
    [[nodiscard]] int pageSize() const { return m_pageSize; }
    void setPageSize(int size);
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] int totalCount() const { return int(m_all.size()); }
    [[nodiscard]] QString loadMoreLabel() const;
    [[nodiscard]] int page() const { return m_page; }
    [[nodiscard]] int pageCount() const;
    [[nodiscard]] QString pageLabel() const;
    [[nodiscard]] FotoUploadQueue *uploads() const { return m_uploads; }
    [[nodiscard]] bool canUpload() const { return m_editable && m_source == Source::Entry && m_orquideaId; }

    /// Shows the photos of one entry (none when `orquideaId` is unknown), loading them at once.
    void showEntry(std::optional<qint64> orquideaId, const QString &title);
    /// Shows every photo of every entry, loading them at once.
    void showAll();
    /// Shows nothing and forgets any load in flight.
    Q_INVOKABLE void clear();
    /// The viewer's title for an entry's photos (after the entry was renamed).
    void setTitle(const QString &title) { m_title = title; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void goToPage(int page);
    /// Opens the photo at `row` of `fotos` in the viewer.
    Q_INVOKABLE void openFoto(int row);
    /// The screen reader's name of the tile of `row` of the shown photos ("Foto 3 de 12"); `total` is
    /// `totalCount`, passed so that a view's binding follows it.
    Q_INVOKABLE QString tileName(int row, int total) const;
    Q_INVOKABLE void deleteFoto(int row);
    /// Puts the chosen or dropped files (local addresses; folders by their images) in the upload queue.
    Q_INVOKABLE void subirFotos(const QList<QUrl> &files);
    /// Ctrl+V: the clipboard's files, or its image, go to the upload queue.
    Q_INVOKABLE void pegarImagen();
    /// How long a failed reload after an upload waits before it is tried again.
    void setReloadRetryDelay(std::chrono::milliseconds delay) { m_reloadRetryDelay = delay; }

    // The same, awaitable ------------------------------------------------------------------------------
    /// Loads the current photos; yields false when the load failed (the grid then shows none).
    QCoro::Task<bool> reloadFlow();
    /// The same, failing with the load's FriendlyException (for "Recargar datos", which reports it).
    QCoro::Task<> reloadOrFail();
    QCoro::Task<> deleteFotoFlow(QJsonObject foto);

Q_SIGNALS:
    void editableChanged();
    void pagingChanged();
    void fotosChanged();
    void sourceChanged();
    /// `goToPage` showed another page (the view brings the grid back to its first row).
    void pageShown();

private:
    enum class Source { None, Entry, All };

    void setSource(Source source, std::optional<qint64> orquideaId);
    [[nodiscard]] QCoro::Task<QJsonArray> fetch() const;
    void setFotos(const QJsonArray &fotos);
    void showRows(qsizetype from, qsizetype to);
    void followUploads();
    void uploadsDrained(int subidas, int fallidas);
    QCoro::Task<> reloadAfterUpload();
    void removeFoto(qint64 fotoId);
    [[nodiscard]] qsizetype firstShown() const;
    [[nodiscard]] QVariantMap viewerProperties(const QJsonObject &foto) const;

    JsonListModel m_rows;
    QJsonArray m_all;
    Source m_source = Source::None;
    std::optional<qint64> m_orquideaId;
    QString m_title;
    bool m_editable = false;
    Paging m_paging = Paging::LoadMore;
    int m_pageSize = 12;
    /// LoadMore: how many of `m_all` are shown. Pages: the page shown.
    qsizetype m_visible = 0;
    int m_page = 0;
    bool m_loading = false;
    QPointer<FotoUploadQueue> m_uploads;
    /// Gathers the uploads that end close together into one reload, and waits before a failed one is
    /// tried again.
    QTimer m_reloadTimer;
    std::chrono::milliseconds m_reloadRetryDelay{5000};
    /// A reload after uploads that keeps failing is left to the next visit after this many tries.
    static constexpr int maxReloadRetries = 3;
    int m_reloadRetries = 0;
    /// Grows with every change of source and every load started: only the newest load lands.
    quint64 m_loadSerial = 0;
};
