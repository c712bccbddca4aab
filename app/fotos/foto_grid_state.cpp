/*
 * Keeps the photos of one orchid entry, or of every entry, as raw JSON in m_all and mirrors only
 * the visible part into m_rows. A selection passes through setSource, which empties the grid, and
 * then through a reload whose result lands in setFotos. Paging changes the visible slice without
 * another fetch, while uploads and deletions lead back to setFotos. Loads are coroutines, so after
 * each wait they check that the object still exists and that m_loadSerial has not moved before
 * touching any member.
 */
#include "foto_grid_state.h"

#include "api/api.h"
#include "fotos/photo_grid_rules.h"
#include "navigation/dialogs.h"
#include "navigation/navigator.h"
#include "navigation/notifier.h"
#include "records/json_text.h"
#include "records/orquidea_record.h"
#include "records/whole_number.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>

#include <exception>
#include <utility>

namespace {

QString fotoUrl(const QJsonObject &foto)
{
    return Api::orquideaFotoUrl(JsonText::toText(foto.value(QLatin1String("file_path"))));
}

QJsonObject rowOf(const QJsonObject &foto)
{
    // These two keys are the ones m_rows is constructed with, so a change to either needs the
    // other to follow. The rest of the photo stays in m_all, where the actions look it up by
    // position.
    return QJsonObject{{QStringLiteral("id"), foto.value(QLatin1String("id"))},
                       {QStringLiteral("url"), fotoUrl(foto)}};
}

} // namespace

FotoGridState::FotoGridState(QObject *parent)
    : QObject(parent), m_rows({QByteArrayLiteral("id"), QByteArrayLiteral("url")}, this)
{
    // One start gives one reload. A repeating timer would keep reloading after the first success,
    // since a retry is requested by an explicit start.
    m_reloadTimer.setSingleShot(true);
    connect(&m_reloadTimer, &QTimer::timeout, this, [this] { reloadAfterUpload(); });
}

void FotoGridState::setEditable(bool editable)
{
    if (editable != m_editable) {
        m_editable = editable;
        Q_EMIT editableChanged();
        // canUpload depends on the editable flag but notifies through sourceChanged, so bindings
        // on it would go stale without this second signal.
        Q_EMIT sourceChanged();
    }
}

void FotoGridState::setPaging(Paging paging)
{
    if (paging != m_paging) {
        m_paging = paging;
        Q_EMIT pagingChanged();
    }
}

void FotoGridState::setPageSize(int size)
{
    // Zero and negative sizes are ignored, which keeps m_pageSize positive for the paging
    // arithmetic.
    if (size > 0 && size != m_pageSize) {
        m_pageSize = size;
        Q_EMIT pagingChanged();
    }
}

QString FotoGridState::loadMoreLabel() const
{
    return m_paging == Paging::LoadMore ? PhotoGridRules::loadMoreLabel(m_visible, m_all.size()) : QString();
}

int FotoGridState::pageCount() const
{
    return PhotoGridRules::pageCount(m_all.size(), m_pageSize);
}

QString FotoGridState::pageLabel() const
{
    return PhotoGridRules::pageLabel(m_page, pageCount());
}

// ---- what is shown ----------------------------------------------------------------------------------

void FotoGridState::setSource(Source source, std::optional<qint64> orquideaId)
{
    // Raising the serial makes any load still waiting fail its comparison, so photos of the
    // previous selection cannot land in the new one.
    ++m_loadSerial;
    m_source = source;
    m_orquideaId = orquideaId;
    m_all = QJsonArray();
    m_visible = 0;
    m_page = 0;
    // Stays true until setFotos lowers it. With no source no load follows, so it must start false
    // or the progress indicator would never go away.
    m_loading = source != Source::None;
    m_rows.clear();
    // A reload pending for the previous entry's uploads must not fire against the new selection.
    // followUploads comes next because it reads the source and id set above.
    m_reloadTimer.stop();
    followUploads();
    Q_EMIT sourceChanged();
    Q_EMIT fotosChanged();
}

void FotoGridState::showEntry(std::optional<qint64> orquideaId, const QString &title)
{
    m_title = title;
    setSource(Source::Entry, orquideaId);
    reload();
}

void FotoGridState::showAll()
{
    m_title.clear();
    setSource(Source::All, std::nullopt);
    reload();
}

void FotoGridState::clear()
{
    m_title.clear();
    setSource(Source::None, std::nullopt);
}

void FotoGridState::reload()
{
    // The returned task is dropped and the coroutine carries on by itself. reloadFlow turns
    // failures into false, so no exception is lost here.
    reloadFlow();
}

QCoro::Task<QJsonArray> FotoGridState::fetch() const
{
    switch (m_source) {
    case Source::Entry:
        if (m_orquideaId) {
            return Api::getFotosOrquidea(*m_orquideaId);
        }
        break;
    case Source::All:
        return Api::getTodasLasFotosOrquideas();
    case Source::None:
        break;
    }
    // An entry without an id still yields an awaitable empty list, so callers need no special
    // case. The lambda must capture nothing, because its temporary closure is gone once this
    // statement ends.
    return []() -> QCoro::Task<QJsonArray> { co_return QJsonArray(); }();
}

QCoro::Task<bool> FotoGridState::reloadFlow()
{
    if (m_source == Source::None) {
        co_return false;
    }
    try {
        co_await reloadOrFail();
    } catch (...) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<> FotoGridState::reloadOrFail()
{
    if (m_source == Source::None) {
        co_return;
    }
    const quint64 serial = ++m_loadSerial;
    QPointer<FotoGridState> self(this);
    QJsonArray fotos;
    std::exception_ptr failure;
    try {
        fotos = co_await fetch();
    } catch (...) {
        // The failure is kept aside so that the grid can be emptied before the caller sees the
        // exception. It is a local, so it can be rethrown even when the object is gone.
        failure = std::current_exception();
    }
    // A failed load shows no photos, like an empty one.
    if (self && serial == m_loadSerial) {
        setFotos(fotos);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void FotoGridState::setFotos(const QJsonArray &fotos)
{
    m_all = fotos;
    m_loading = false;
    m_page = 0;
    m_visible = PhotoGridRules::initialVisible(m_all.size(), m_pageSize);
    showRows(0, m_paging == Paging::LoadMore ? m_visible : std::min<qsizetype>(m_pageSize, m_all.size()));
    Q_EMIT fotosChanged();
}

void FotoGridState::showRows(qsizetype from, qsizetype to)
{
    QList<QJsonObject> rows;
    for (qsizetype i = from; i < to; ++i) {
        rows.append(rowOf(m_all.at(i).toObject()));
    }
    m_rows.setRecords(rows);
}

void FotoGridState::loadMore()
{
    if (m_paging != Paging::LoadMore) {
        return;
    }
    // Only the added rows are built and appended, so the tiles already shown are left alone. Going
    // from 12 to 24 visible photos appends indexes 12 to 23.
    const qsizetype next = PhotoGridRules::nextVisible(m_visible, m_all.size(), m_pageSize);
    QList<QJsonObject> rows;
    for (qsizetype i = m_visible; i < next; ++i) {
        rows.append(rowOf(m_all.at(i).toObject()));
    }
    m_visible = next;
    m_rows.appendRecords(rows);
    Q_EMIT fotosChanged();
}

void FotoGridState::goToPage(int page)
{
    const int target = PhotoGridRules::clampPage(page, m_all.size(), m_pageSize);
    if (m_paging != Paging::Pages || target == m_page) {
        return;
    }
    m_page = target;
    const qsizetype from = qsizetype(m_page) * m_pageSize;
    // The last page may be short: page 2 with 50 to a page and 120 photos covers indexes 100 to
    // 119.
    showRows(from, std::min<qsizetype>(from + m_pageSize, m_all.size()));
    Q_EMIT fotosChanged();
    Q_EMIT pageShown();
}

qsizetype FotoGridState::firstShown() const
{
    return m_paging == Paging::Pages ? qsizetype(m_page) * m_pageSize : 0;
}

QString FotoGridState::tileName(int row, int total) const
{
    // Rows count from zero within the page, names from one across the whole list: row 3 of page 2,
    // at 50 to a page, is photo 104.
    return PhotoGridRules::tileName(firstShown() + row + 1, total);
}

// ---- actions -------------------------------------------------------------------------------------------

QVariantMap FotoGridState::viewerProperties(const QJsonObject &foto) const
{
    const bool all = m_source == Source::All;
    // In the full gallery each photo names its own entry. When no id is found, the viewer receives
    // an invalid QVariant.
    const std::optional<qint64> orquideaId =
        all ? WholeNumber::of(foto.value(QLatin1String("orquidea_id"))) : m_orquideaId;
    QVariantMap properties;
    properties.insert(QStringLiteral("imageUrl"), fotoUrl(foto));
    properties.insert(QStringLiteral("title"), all ? OrquideaRecord::orquideaDisplayName(foto) : m_title);
    properties.insert(QStringLiteral("orquideaId"), orquideaId ? QVariant(*orquideaId) : QVariant());
    return properties;
}

void FotoGridState::openFoto(int row)
{
    if (row < 0 || row >= m_rows.count()) {
        return;
    }
    const QJsonObject foto = m_all.at(firstShown() + row).toObject();
    Navigator::instance()->open(QStringLiteral("OrquideaFotoViewerScreen"), viewerProperties(foto));
}

void FotoGridState::deleteFoto(int row)
{
    if (m_editable && row >= 0 && row < m_rows.count()) {
        // The photo itself is passed on, not its row, because a reload may reorder or shorten
        // m_all while the confirmation is open.
        deleteFotoFlow(m_all.at(firstShown() + row).toObject());
    }
}

void FotoGridState::subirFotos(const QList<QUrl> &files)
{
    if (canUpload() && m_uploads && !files.isEmpty()) {
        m_uploads->addUrls(files);
    }
}

void FotoGridState::pegarImagen()
{
    if (!canUpload() || !m_uploads) {
        return;
    }
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Addresses are tried before image data, so a clipboard offering both uploads the files
    // themselves.
    if (mime && mime->hasUrls()) {
        subirFotos(mime->urls());
    } else if (mime && mime->hasImage()) {
        m_uploads->addImage(qvariant_cast<QImage>(mime->imageData()));
    } else {
        Notifier::show(this, QString::fromUtf8("El portapapeles no contiene una imagen"));
    }
}

void FotoGridState::followUploads()
{
    if (m_uploads) {
        // Without this, uploads of an entry no longer shown would still reload the grid, and
        // selecting the same queue again would connect it twice.
        disconnect(m_uploads, nullptr, this, nullptr);
    }
    m_uploads = m_source == Source::Entry && m_orquideaId ? FotoUploadQueue::forOrquidea(*m_orquideaId) : nullptr;
    if (m_uploads) {
        // Uploads that end close together are seen in one reload.
        connect(m_uploads, &FotoUploadQueue::fotoSubida, this, [this] {
            m_reloadRetries = 0;
            // Starting a running timer restarts it: uploads ending at 0 and 300 ms give one reload
            // at 700 ms.
            m_reloadTimer.start(400);
        });
        connect(m_uploads, &FotoUploadQueue::drained, this, &FotoGridState::uploadsDrained);
    }
}

void FotoGridState::uploadsDrained(int subidas, int fallidas)
{
    if (fallidas == 0) {
        Notifier::show(this,
                       subidas == 1 ? QString::fromUtf8("Foto subida") : QString::fromUtf8("%1 fotos subidas").arg(subidas),
                       QColor::fromRgba(Notifier::successColor));
    } else if (subidas == 0) {
        Notifier::show(this, fallidas == 1 ? QString::fromUtf8("No se pudo subir 1 foto")
                                           : QString::fromUtf8("No se pudieron subir %1 fotos").arg(fallidas));
    } else {
        Notifier::show(this, QString::fromUtf8("%1 fotos subidas, %2 con error").arg(subidas).arg(fallidas));
    }
}

QCoro::Task<> FotoGridState::reloadAfterUpload()
{
    if (m_source != Source::Entry) {
        co_return;
    }
    const quint64 serial = ++m_loadSerial;
    QPointer<FotoGridState> self(this);
    try {
        const QJsonArray fotos = co_await fetch();
        if (self && serial == m_loadSerial) {
            setFotos(fotos);
        }
    } catch (...) {
        // The photo is stored: the grid keeps what it shows, and looks again a little later.
        if (self && serial == m_loadSerial && ++m_reloadRetries <= maxReloadRetries) {
            m_reloadTimer.start(m_reloadRetryDelay);
        }
    }
}

void FotoGridState::removeFoto(qint64 fotoId)
{
    QJsonArray rest;
    for (const QJsonValue &foto : std::as_const(m_all)) {
        // A photo without a readable id gives an empty optional, which differs from every number,
        // so it is kept.
        if (WholeNumber::of(foto.toObject().value(QLatin1String("id"))) != fotoId) {
            rest.append(foto);
        }
    }
    setFotos(rest);
}

QCoro::Task<> FotoGridState::deleteFotoFlow(QJsonObject foto)
{
    const auto fotoId = WholeNumber::of(foto.value(QLatin1String("id")));
    if (!fotoId || m_source == Source::None) {
        co_return;
    }
    QPointer<FotoGridState> self(this);
    const bool confirmed = co_await Dialogs::confirm(
        QString::fromUtf8("Eliminar foto"), QString::fromUtf8("Esta foto se eliminará permanentemente."));
    // The dialog may outlive this object, so self is tested before any member is used.
    if (!self || !confirmed) {
        co_return;
    }
    // The photos of the source shown when the deletion began; a later selection drops the reload.
    const quint64 serial = m_loadSerial;
    try {
        co_await Api::deleteOrquideaFoto(*fotoId);
    } catch (const FriendlyException &e) {
        if (self) {
            Notifier::show(this, QString::fromUtf8("Error al eliminar foto: ") + e.message());
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    // The photo is deleted whatever the reload says: when the list cannot be read again, the grid
    // drops the tile itself.
    std::optional<QJsonArray> fotos;
    try {
        fotos = co_await fetch();
    } catch (...) {
    }
    if (!self) {
        co_return;
    }
    // The deletion does not raise the serial itself, so a reload or selection started meanwhile
    // takes precedence over this result.
    if (serial == m_loadSerial) {
        if (fotos) {
            setFotos(*fotos);
        } else {
            removeFoto(*fotoId);
        }
    }
    Notifier::show(this, QString::fromUtf8("Foto eliminada"));
}
