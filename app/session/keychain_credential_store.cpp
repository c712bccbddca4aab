/*
 * Runs one QtKeychain job per operation and turns its outcome into a value or a
 * CredentialStoreError. Each operation builds its job with makeJob, waits for it in run, and only
 * then reads the job's error.
 */
#include "keychain_credential_store.h"

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Deletion is left to the event loop because the coroutine resumes from the job's own finished
// signal; deleting the job directly could destroy the sender while it is still emitting.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

template<typename JobType>
std::unique_ptr<JobType, DeleteLater> makeJob(const QString &service, const QString &key)
{
    std::unique_ptr<JobType, DeleteLater> job(new JobType(service));
    // QtKeychain jobs delete themselves after finishing by default. Here the unique_ptr owns the
    // job, and its error and text are read after it has finished.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QCoro::Task<> run(QKeychain::Job *job)
{
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    // Tested before the general check, since EntryNotFound also differs from NoError and would
    // throw there.
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        throw CredentialStoreError(job->errorString().toStdString());
    }
    co_return job->textData();
}

QCoro::Task<> KeychainCredentialStore::write(QString key, QString value)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) {
        throw CredentialStoreError(job->errorString().toStdString());
    }
}

QCoro::Task<> KeychainCredentialStore::remove(QString key)
{
    const auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw CredentialStoreError(job->errorString().toStdString());
    }
}
