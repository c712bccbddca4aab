/*
 * Keeps the last good answers through a pool of one thread. The calling thread copies the shared
 * Holder into a task and queues it; the task opens the store if that has not been tried yet, then
 * reads or writes. Each task has its own reference, so replacing the current Holder leaves queued
 * tasks with the one they were given. Until configure has been given a file, prepare and save do
 * nothing and lookup yields nothing.
 */
#include "offline_answers.h"

#include "storage/offline_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace {

/// The store of one configuration, opened on the worker at its first use.
struct Holder
{
    QString file;
    qint64 maxBytes = 0;
    bool opened = false;
    std::unique_ptr<OfflineStore> store;

    // Called only from tasks on the worker, so the fields need no lock. `opened` is set before the
    // attempt: a store that could not be opened stays null and is not tried again, and callers
    // must check for null.
    OfflineStore *get()
    {
        if (!opened) {
            opened = true;
            store = OfflineStore::open(file, maxBytes);
        }
        return store.get();
    }
};

std::shared_ptr<Holder> &current()
{
    static std::shared_ptr<Holder> holder;
    return holder;
}

QThreadPool *s_worker = nullptr;

void deleteWorker()
{
    // Queued writes are finished before the program ends.
    delete s_worker;
    // A later waitForQueued then finds no pool instead of a deleted one.
    s_worker = nullptr;
}

/// One thread, kept for the life of the program: the operations run one after another, in order.
QThreadPool &worker()
{
    if (s_worker == nullptr) {
        s_worker = new QThreadPool;
        s_worker->setMaxThreadCount(1);
        s_worker->setExpiryTimeout(-1);
        qAddPostRoutine(deleteWorker);
    }
    return *s_worker;
}

// Expects a list or an object, which save has checked; any other value would come out as an empty
// object.
QByteArray jsonText(const QJsonValue &value)
{
    const QJsonDocument document = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return document.toJson(QJsonDocument::Compact);
}

// Text that does not parse gives a document that is neither list nor object, so it counts as
// nothing saved.
std::optional<OfflineAnswers::Answer> decoded(const OfflineStore::Saved &saved)
{
    const QJsonDocument document = QJsonDocument::fromJson(saved.json);
    if (document.isArray()) {
        return OfflineAnswers::Answer{document.array(), QDateTime::fromMSecsSinceEpoch(saved.savedAtMs)};
    }
    if (document.isObject()) {
        return OfflineAnswers::Answer{document.object(), QDateTime::fromMSecsSinceEpoch(saved.savedAtMs)};
    }
    return std::nullopt;
}

QFuture<std::optional<OfflineAnswers::Answer>> lookupOnWorker(std::shared_ptr<Holder> holder, QString key)
{
    return QtConcurrent::run(&worker(), [holder = std::move(holder), key = std::move(key)] {
        OfflineStore *store = holder->get();
        const std::optional<OfflineStore::Saved> saved = store ? store->take(key) : std::nullopt;
        return saved ? decoded(*saved) : std::nullopt;
    });
}

} // namespace

void OfflineAnswers::configure(const QString &file, qint64 maxBytes)
{
    waitForQueued();
    if (file.isEmpty()) {
        current().reset();
        return;
    }
    auto holder = std::make_shared<Holder>();
    holder->file = file;
    holder->maxBytes = maxBytes;
    current() = std::move(holder);
}

void OfflineAnswers::prepare()
{
    if (std::shared_ptr<Holder> holder = current()) {
        (void)QtConcurrent::run(&worker(), [holder] { (void)holder->get(); });
    }
}

void OfflineAnswers::save(const QString &key, const QJsonValue &value, const QDateTime &savedAt)
{
    std::shared_ptr<Holder> holder = current();
    // A JSON document holds only a list or an object at its top, so a bare number, string or null
    // is not kept.
    if (!holder || (!value.isArray() && !value.isObject())) {
        return;
    }
    (void)QtConcurrent::run(&worker(), [holder, key, value, savedAtMs = savedAt.toMSecsSinceEpoch()] {
        if (OfflineStore *store = holder->get()) {
            store->put(key, jsonText(value), savedAtMs);
        }
    });
}

QCoro::Task<std::optional<OfflineAnswers::Answer>> OfflineAnswers::lookup(QString key)
{
    std::shared_ptr<Holder> holder = current();
    if (!holder) {
        co_return std::nullopt;
    }
    // The task owns both the holder and the key; awaiting its future lets the calling thread go on
    // with its event loop meanwhile.
    QFuture<std::optional<Answer>> looking = lookupOnWorker(std::move(holder), std::move(key));
    co_return co_await looking;
}

void OfflineAnswers::waitForQueued()
{
    if (s_worker != nullptr) {
        s_worker->waitForDone();
    }
}
