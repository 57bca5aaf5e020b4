#include "platform/Keychain.h"

#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>

#include <qt6keychain/keychain.h>

namespace platform {

namespace {

// Waits for a job; the job is owned here, never auto-deleted.
bool run(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    // A file in the clear is no place for a token.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

class SecretServiceKeychain final : public Keychain {
public:
    bool writePassword(const QString& service, const QString& account, const QByteArray& secret) override
    {
        QKeychain::WritePasswordJob job(service);
        job.setKey(account);
        job.setBinaryData(secret);
        return run(job);
    }

    std::optional<QByteArray> readPassword(const QString& service, const QString& account) override
    {
        QKeychain::ReadPasswordJob job(service);
        job.setKey(account);
        if (!run(job))
            return std::nullopt;
        return job.binaryData();
    }

    bool deletePassword(const QString& service, const QString& account) override
    {
        QKeychain::DeletePasswordJob job(service);
        job.setKey(account);
        return run(job) || job.error() == QKeychain::EntryNotFound;
    }
};

QMutex s_mutex;
std::shared_ptr<Keychain> s_shared;

} // namespace

std::shared_ptr<Keychain> Keychain::shared()
{
    QMutexLocker lock(&s_mutex);
    if (!s_shared)
        s_shared = std::make_shared<SecretServiceKeychain>();
    return s_shared;
}

void Keychain::setShared(std::shared_ptr<Keychain> keychain)
{
    QMutexLocker lock(&s_mutex);
    s_shared = std::move(keychain);
}

} // namespace platform
