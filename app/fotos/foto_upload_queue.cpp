/*
 * Runs a list model of photos that are prepared in the background and uploaded one after another.
 * New rows enter through append, and pump then decides which row is prepared or sent next. The
 * coroutines prepare and send do the slow work, write the result back through setEstado and ask
 * for another pump. Rows live in one vector that can grow or shrink while a coroutine waits, so a
 * flow remembers a row by id and attempt number and looks it up again after each wait. The rows
 * are touched on the queue's own thread; only the folder reading and the image work run elsewhere.
 */
#include "fotos/foto_upload_queue.h"

#include "api/api.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QNetworkReply>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <utility>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Fallida yields an empty string because its text differs from row to row: setEstado stores the
// failure's own message instead.
QString estadoText(FotoUploadQueue::Estado estado)
{
    switch (estado) {
    case FotoUploadQueue::Estado::EnEspera:
        return text("En espera");
    case FotoUploadQueue::Estado::Preparando:
        return text("Preparando…");
    case FotoUploadQueue::Estado::Subiendo:
        return text("Subiendo");
    case FotoUploadQueue::Estado::Subida:
        return text("Foto subida");
    case FotoUploadQueue::Estado::Cancelada:
        return text("Cancelada");
    case FotoUploadQueue::Estado::Fallida:
        break;
    }
    return {};
}

/// Names as a person sorts them: runs of digits by their value ("IMG_2" before "IMG_10"), the rest
/// without regard to case. (QCollator's numeric mode needs ICU, which not every Qt build has.)
bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit()) {
                ++i;
            }
            while (j < b.size() && b[j].isDigit()) {
                ++j;
            }
            QStringView numberA = QStringView(a).mid(startA, i - startA);
            QStringView numberB = QStringView(b).mid(startB, j - startB);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // compare digit by digit. No conversion to an integer takes place, so a run of any
            // length cannot overflow. One digit is always left, so "000" becomes "0".
            while (numberA.size() > 1 && numberA.front() == QLatin1Char('0')) {
                numberA = numberA.mid(1);
            }
            while (numberB.size() > 1 && numberB.front() == QLatin1Char('0')) {
                numberB = numberB.mid(1);
            }
            if (numberA.size() != numberB.size()) {
                return numberA.size() < numberB.size();
            }
            if (const int order = numberA.compare(numberB)) {
                return order < 0;
            }
            continue;
        }
        const QChar left = a[i].toCaseFolded();
        const QChar right = b[j].toCaseFolded();
        if (left != right) {
            return left < right;
        }
        ++i;
        ++j;
    }
    // One name has run out here: the one with less left sorts first, so a prefix comes before the
    // longer name, and two used-up names are equal.
    return a.size() - i < b.size() - j;
}

/// The images of a folder and its subfolders, by name as a person sorts them ("2" before "10").
QStringList imagesIn(const QString &folder)
{
    QStringList filters;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats) {
        filters.append(QStringLiteral("*.") + QString::fromLatin1(format));
    }
    QStringList paths;
    QDirIterator files(folder, filters, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        paths.append(files.next());
    }
    std::sort(paths.begin(), paths.end(), naturalLess);
    return paths;
}

/// Dropped or chosen addresses as file paths: files as given, folders by their images.
QStringList pathsOf(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir()) {
            paths.append(imagesIn(path));
        } else {
            paths.append(path);
        }
    }
    return paths;
}

bool isActive(FotoUploadQueue::Estado estado)
{
    return estado == FotoUploadQueue::Estado::Preparando || estado == FotoUploadQueue::Estado::Subiendo;
}

// A template because Item is a private type of the queue, which a free function cannot name but
// can deduce.
template<typename Item>
bool canRetry(const Item &item)
{
    return item.estado == FotoUploadQueue::Estado::Cancelada ||
           (item.estado == FotoUploadQueue::Estado::Fallida && item.retryable);
}

} // namespace

FotoUploadQueue::FotoUploadQueue(qint64 orquideaId, QObject *parent)
    : QAbstractListModel(parent), m_orquideaId(orquideaId)
{
}

// The attempts are raised before each abort so that a send flow resuming during the abort, while
// this object still counts as alive, finds itself outdated and leaves the row alone.
FotoUploadQueue::~FotoUploadQueue()
{
    for (Item &item : m_items) {
        ++item.attempt;
        if (item.reply) {
            item.reply->abort();
        }
    }
}

// The map holds guarded pointers: a queue destroyed with its parent, the application object, reads
// as null here and would be replaced, not returned dangling.
FotoUploadQueue *FotoUploadQueue::forOrquidea(qint64 orquideaId)
{
    static QHash<qint64, QPointer<FotoUploadQueue>> queues;
    QPointer<FotoUploadQueue> &queue = queues[orquideaId];
    if (!queue) {
        queue = new FotoUploadQueue(orquideaId, QCoreApplication::instance());
    }
    return queue;
}

// ---- what the views read ---------------------------------------------------------------------------

int FotoUploadQueue::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QHash<int, QByteArray> FotoUploadQueue::roleNames() const
{
    return {{NameRole, "name"},         {EstadoRole, "estado"},       {ProgressRole, "progress"},
            {OutcomeRole, "outcome"},   {CanCancelRole, "canCancel"}, {CanRetryRole, "canRetry"}};
}

QVariant FotoUploadQueue::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const Item &item = m_items[size_t(index.row())];
    switch (role) {
    case NameRole:
        return item.name;
    case EstadoRole:
        return int(item.estado);
    case ProgressRole:
        return item.progress;
    case OutcomeRole:
        return item.outcome;
    case CanCancelRole:
        return item.estado == Estado::EnEspera || isActive(item.estado);
    case CanRetryRole:
        return canRetry(item);
    default:
        return {};
    }
}

// Expects a valid row: at() throws for one out of range, whereas data() answers with an empty
// value.
FotoUploadQueue::Estado FotoUploadQueue::estado(int row) const
{
    return m_items.at(size_t(row)).estado;
}

QString FotoUploadQueue::outcome(int row) const
{
    return m_items.at(size_t(row)).outcome;
}

int FotoUploadQueue::failedCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(),
                             [](const Item &item) { return item.estado == Estado::Fallida; }));
}

int FotoUploadQueue::retryableCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const Item &item) {
        return item.estado == Estado::Fallida && canRetry(item);
    }));
}

int FotoUploadQueue::finishedCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(), [](const Item &item) {
        return item.estado == Estado::Subida || item.estado == Estado::Cancelada;
    }));
}

bool FotoUploadQueue::busy() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [](const Item &item) {
        return item.estado == Estado::EnEspera || isActive(item.estado);
    });
}

// Five rows with two uploaded, one failed and two cancelled give "2 de 5 fotos subidas, 1 con
// error, 2 canceladas". Rows still waiting or in work show only as the gap to the total.
QString FotoUploadQueue::summary() const
{
    const auto counted = [this](Estado estado) {
        return int(std::count_if(m_items.cbegin(), m_items.cend(),
                                 [estado](const Item &item) { return item.estado == estado; }));
    };
    QString line = count() == 1 ? text("%1 de 1 foto subida").arg(counted(Estado::Subida))
                                : text("%1 de %2 fotos subidas").arg(counted(Estado::Subida)).arg(count());
    if (const int failed = counted(Estado::Fallida)) {
        line += text(", %1 con error").arg(failed);
    }
    if (const int cancelled = counted(Estado::Cancelada)) {
        line += cancelled == 1 ? text(", 1 cancelada") : text(", %1 canceladas").arg(cancelled);
    }
    return line;
}

// ---- rows ------------------------------------------------------------------------------------------------

int FotoUploadQueue::rowOf(quint64 id) const
{
    for (size_t row = 0; row < m_items.size(); ++row) {
        if (m_items[row].id == id) {
            return int(row);
        }
    }
    return -1;
}

// The pointer is good only until m_items next grows or loses a row, so it must not be kept across
// a co_await.
FotoUploadQueue::Item *FotoUploadQueue::find(quint64 id)
{
    const int row = rowOf(id);
    return row < 0 ? nullptr : &m_items[size_t(row)];
}

void FotoUploadQueue::changed(int row)
{
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}

// Every change of state after insertion goes through here, so that the row's text, its progress
// and both signals stay in step. Entering Subiendo leaves the progress alone: it is already 0 from
// the waiting state, and the upload callbacks raise it from there.
void FotoUploadQueue::setEstado(int row, Estado estado, const QString &outcome)
{
    Item &item = m_items[size_t(row)];
    item.estado = estado;
    item.outcome = estado == Estado::Fallida ? outcome : estadoText(estado);
    if (estado != Estado::Subiendo) {
        item.progress = estado == Estado::Subida ? 1.0 : 0.0;
    }
    changed(row);
    Q_EMIT summaryChanged();
}

void FotoUploadQueue::append(std::vector<Item> items)
{
    // An empty batch would announce a range whose last row lies before its first, which the model
    // protocol forbids. With three rows present, two new ones are announced as 3 to 4.
    if (items.empty()) {
        return;
    }
    beginInsertRows({}, count(), count() + int(items.size()) - 1);
    for (Item &item : items) {
        item.id = m_nextId++;
        item.key = Api::newIdempotencyKey();
        // Set directly and not through setEstado, which would report a change in a row the views
        // do not know yet.
        item.outcome = estadoText(Estado::EnEspera);
        m_items.push_back(std::move(item));
    }
    endInsertRows();
    Q_EMIT countChanged();
    Q_EMIT summaryChanged();
    pump();
}

void FotoUploadQueue::addUrls(const QList<QUrl> &urls)
{
    addUrlsFlow(urls);
}

// Takes the list by value: the coroutine outlives the call in addUrls, and a reference could
// dangle once it has suspended. The members are used only after the guarded pointer shows that the
// queue survived the wait.
QCoro::Task<> FotoUploadQueue::addUrlsFlow(QList<QUrl> urls)
{
    QPointer<FotoUploadQueue> self(this);
    QFuture<QStringList> reading = QtConcurrent::run(pathsOf, urls);
    co_await reading;
    const QStringList paths = reading.result();
    if (!self) {
        co_return;
    }
    std::vector<Item> items;
    for (const QString &path : paths) {
        Item item;
        item.path = path;
        item.name = QFileInfo(path).fileName();
        items.push_back(std::move(item));
    }
    append(std::move(items));
}

void FotoUploadQueue::addImage(const QImage &image)
{
    if (image.isNull()) {
        return;
    }
    Item item;
    item.image = image;
    item.name = text("Imagen pegada");
    std::vector<Item> items;
    items.push_back(std::move(item));
    append(std::move(items));
}

void FotoUploadQueue::cancel(int row)
{
    if (row < 0 || row >= count()) {
        return;
    }
    Item &item = m_items[size_t(row)];
    if (item.estado != Estado::EnEspera && !isActive(item.estado)) {
        return;
    }
    // The order matters. Raising the attempt first makes the running flow outdated, and the reply
    // is taken out of the row before any signal goes out. The abort comes last because it can
    // finish the request at once, and the flow that then resumes must already find the row
    // cancelled. A preparation cannot be stopped; its result is dropped on return.
    ++item.attempt;
    const QPointer<QNetworkReply> reply = item.reply;
    item.reply.clear();
    setEstado(row, Estado::Cancelada);
    if (reply) {
        reply->abort();
    }
    pump();
}

void FotoUploadQueue::retry(int row)
{
    if (row < 0 || row >= count()) {
        return;
    }
    Item &item = m_items[size_t(row)];
    if (!canRetry(item)) {
        return;
    }
    // A row whose upload failed, or that was cancelled after preparation, has no error here and
    // keeps its bytes, so the next pump can send it without preparing it again.
    if (!item.prepared.ok()) {
        item.prepared = {}; // prepared again: the file may have been replaced
    }
    setEstado(row, Estado::EnEspera);
    pump();
}

void FotoUploadQueue::retryFailed()
{
    for (int row = 0; row < count(); ++row) {
        if (m_items[size_t(row)].estado == Estado::Fallida) {
            retry(row); // passes over the rows a retry cannot help
        }
    }
}

void FotoUploadQueue::clearFinished()
{
    // Goes from the last row to the first so that a removal shifts only rows already looked at.
    for (int row = count() - 1; row >= 0; --row) {
        const Estado estado = m_items[size_t(row)].estado;
        if (estado == Estado::Subida || estado == Estado::Cancelada) {
            beginRemoveRows({}, row, row);
            m_items.erase(m_items.begin() + row);
            endRemoveRows();
        }
    }
    Q_EMIT countChanged();
    Q_EMIT summaryChanged();
}

// ---- the work ------------------------------------------------------------------------------------------

bool FotoUploadQueue::anyIn(Estado estado) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(), [estado](const Item &item) { return item.estado == estado; });
}

// EnEspera covers rows before and after preparation; the prepared bytes tell the two apart.
bool FotoUploadQueue::readyToSend(const Item &item)
{
    return item.estado == Estado::EnEspera && !item.prepared.bytes.isEmpty();
}

int FotoUploadQueue::inWork() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(),
                             [](const Item &item) { return isActive(item.estado) || readyToSend(item); }));
}

// Starts whatever may start now and does nothing otherwise, so extra calls do no harm. With three
// new rows the first call prepares row 0. Once that is ready, the next call sends row 0 and
// prepares row 1. When row 1 is ready too, two rows are in work and row 2 waits until row 0 has
// ended.
void FotoUploadQueue::pump()
{
    // One photo goes to the server at a time, in the order the rows were made ready, while the next one
    // is prepared: the server numbers photos as it stores them and the entry's grid lists them so, and
    // two sends at once would let a small photo overtake a larger one sent before it.
    if (!anyIn(Estado::Subiendo)) {
        for (Item &item : m_items) {
            if (readyToSend(item)) {
                send(item.id, ++item.attempt);
                break;
            }
        }
    }
    // Relies on send having run up to its first wait inside the call above: the row just started
    // already counts as Subiendo here.
    if (!anyIn(Estado::Preparando) && inWork() < maxActive) {
        for (Item &item : m_items) {
            if (item.estado == Estado::EnEspera && item.prepared.bytes.isEmpty()) {
                prepare(item.id, ++item.attempt);
                break;
            }
        }
    }
    // The counters are reset before the signal, so a pump run from a slot cannot report the same
    // results twice. If rows were only cancelled, nothing is reported.
    if (!busy() && (m_subidas > 0 || m_fallidas > 0)) {
        const int subidas = std::exchange(m_subidas, 0);
        const int fallidas = std::exchange(m_fallidas, 0);
        Q_EMIT drained(subidas, fallidas);
    }
}

void FotoUploadQueue::pumpLater()
{
    // Queued: a row that ends at once does not start the next one inside its own call.
    QMetaObject::invokeMethod(this, &FotoUploadQueue::pump, Qt::QueuedConnection);
}

FotoUploadQueue::Item *FotoUploadQueue::current(quint64 id, quint64 attempt)
{
    Item *item = find(id);
    return item && item->attempt == attempt ? item : nullptr;
}

// The caller must pass the attempt it has just raised, since the first lookup is used without a
// null check. Success puts the row back to EnEspera, now with bytes, which is what makes it ready
// to send.
QCoro::Task<> FotoUploadQueue::prepare(quint64 id, quint64 attempt)
{
    QPointer<FotoUploadQueue> self(this);
    Item *item = current(id, attempt);
    setEstado(rowOf(id), Estado::Preparando);
    // Named: GCC 12 mishandles a temporary chosen by ?: inside co_await.
    QFuture<FotoPreparada> preparing = item->image.isNull()
                                           ? FotoPreparacion::prepareLater(item->path)
                                           : FotoPreparacion::prepareImageLater(item->image, item->name);
    co_await preparing;
    FotoPreparada prepared = preparing.result();
    // Null when the queue is gone, the row was removed, or a cancel or newer start raised the
    // attempt during the wait. The result then belongs to nobody and is discarded.
    item = self ? current(id, attempt) : nullptr;
    if (!item) {
        if (self) {
            pumpLater();
        }
        co_return;
    }
    item->prepared = prepared;
    if (prepared.ok()) {
        setEstado(rowOf(id), Estado::EnEspera);
    } else {
        item->retryable = !prepared.unusable;
        ++m_fallidas;
        setEstado(rowOf(id), Estado::Fallida, prepared.error);
    }
    pumpLater();
}

QCoro::Task<> FotoUploadQueue::send(quint64 id, quint64 attempt)
{
    QPointer<FotoUploadQueue> self(this);
    Item *item = current(id, attempt);
    // A copy held by the coroutine, because the row can be cancelled and removed while the request
    // is still under way.
    const FotoPreparada prepared = item->prepared;
    setEstado(rowOf(id), Estado::Subiendo);

    Api::UploadControl control;
    control.idempotencyKey = item->key;
    control.started = [this, self, id, attempt](QNetworkReply *reply) {
        Item *sent = self ? current(id, attempt) : nullptr;
        if (!sent) {
            return;
        }
        sent->reply = reply;
        // The row is found by id at each report, since rows may have moved. 512 of 2048 bytes
        // gives 0.25; a total of zero or less gives no fraction and is skipped. The final report
        // passes even when its step is below one percent.
        connect(reply, &QNetworkReply::uploadProgress, this, [this, id](qint64 done, qint64 total) {
            Item *progressing = find(id);
            if (!progressing || progressing->estado != Estado::Subiendo || total <= 0) {
                return;
            }
            const double progress = double(done) / double(total);
            // A step of one percent is worth a repaint; the socket reports far smaller ones.
            if (progress - progressing->progress >= 0.01 || done == total) {
                progressing->progress = progress;
                changed(rowOf(id));
            }
        });
    };
    QString failure;
    try {
        co_await Api::uploadOrquideaFoto(m_orquideaId, prepared.bytes, prepared.fileName, std::move(control));
    } catch (const FriendlyException &e) {
        failure = e.message();
    }
    item = self ? current(id, attempt) : nullptr;
    if (!item) {
        if (self) {
            pumpLater();
        }
        co_return;
    }
    item->reply.clear();
    if (failure.isEmpty()) {
        // Frees the encoded photo, which an uploaded row no longer needs. A failed row keeps it,
        // so that a retry sends the same bytes under the same key.
        item->prepared = {};
        ++m_subidas;
        setEstado(rowOf(id), Estado::Subida);
        Q_EMIT fotoSubida();
    } else {
        ++m_fallidas;
        setEstado(rowOf(id), Estado::Fallida, failure);
    }
    pumpLater();
}
