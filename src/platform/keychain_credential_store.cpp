/*
 * Reads, writes and deletes keychain entries as asynchronous qtkeychain jobs. Each operation sets
 * up a job for the service and key, awaits it through one shared coroutine, and only then looks at
 * its error, throwing CredentialStoreError on failure.
 */
#include "platform/keychain_credential_store.h"

#include <qt6keychain/keychain.h>

#include <stdexcept>

#include "platform/completion.h"

namespace vg {

namespace {

// Runs a job and waits for it; the job is deleted afterwards.
QCoro::Task<> run(QKeychain::Job* job) {
    // The job must outlive its finished signal, because the caller still reads its error and text.
    job->setAutoDelete(false);
    // Never the library's plain-text settings file in place of a keychain.
    job->setInsecureFallback(false);
    Completion<bool> done;
    // Connected before the start, so that the end of the job can't be missed.
    QObject::connect(job, &QKeychain::Job::finished, job, [done] { done.complete(true); });
    job->start();
    co_await done;
    // Deletion waits for the event loop, so the caller, which resumes straight after this, can
    // still use the job.
    job->deleteLater();
}

[[noreturn]] void fail(const QString& what, const QKeychain::Job& job) {
    throw CredentialStoreError(
        (QStringLiteral("Keychain ") + what + QStringLiteral(" failed: ") + job.errorString())
            .toStdString());
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString name) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(name);
    co_await run(job);
    // A missing entry is a normal answer, kept apart from a keychain that failed.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail(QStringLiteral("read"), *job);
    co_return job->textData();
}

QCoro::Task<> KeychainCredentialStore::write(QString name, QString value) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(name);
    job->setTextData(value);
    co_await run(job);
    if (job->error() != QKeychain::NoError)
        fail(QStringLiteral("write"), *job);
}

QCoro::Task<> KeychainCredentialStore::remove(QString name) {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(name);
    co_await run(job);
    // Removing an entry that doesn't exist counts as success, so a repeated removal doesn't throw.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail(QStringLiteral("delete"), *job);
}

}  // namespace vg
