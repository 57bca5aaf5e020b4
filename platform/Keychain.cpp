#include "platform/Keychain.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>

#include <chrono>

#include <qt6keychain/keychain.h>

#include "platform/Log.h"
#include "platform/SignalWait.h"

namespace platform {

namespace {

// How long a call waits for the Secret Service: time enough to answer the
// keyring's unlock prompt, and a keyring that never answers (a prompt that
// nobody sees, a hung daemon) then fails the call instead of holding the
// sign-in that asked for good.
constexpr std::chrono::seconds kKeychainTimeout{30};

// A job the keyring has not answered. Its backend still holds it and calls
// into it if it ever answers, so it is never deleted here: it deletes itself
// then. The keyring runs one job at a time, so every later job would only
// wait behind it.
QPointer<QKeychain::Job> s_unanswered;

// Runs a job; answers it once the keyring has answered, null when it did not
// answer in time (or the wait was ended by the thread's stop).
template <typename JobType>
std::unique_ptr<JobType> run(std::unique_ptr<JobType> job)
{
    job->setAutoDelete(false);
    // A file in the clear is no place for a token.
    job->setInsecureFallback(false);
    if (s_unanswered) {
        logWarning(lcPlatform(), QStringLiteral("The keychain has not yet answered an earlier request."));
        return nullptr;
    }
    JobType* started = job.get();
    if (startAndWaitForSignal(started, &QKeychain::Job::finished, [started] { started->start(); }, kKeychainTimeout))
        return job;
    started->setAutoDelete(true);
    s_unanswered = job.release();
    logWarning(lcPlatform(), QStringLiteral("The keychain did not answer within %1 seconds.")
                                 .arg(std::chrono::seconds(kKeychainTimeout).count()));
    return nullptr;
}

class SecretServiceKeychain final : public Keychain {
public:
    bool writePassword(const QString& service, const QString& account, const QByteArray& secret) override
    {
        auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
        job->setKey(account);
        job->setBinaryData(secret);
        const auto answered = run(std::move(job));
        return answered && answered->error() == QKeychain::NoError;
    }

    std::optional<QByteArray> readPassword(const QString& service, const QString& account) override
    {
        auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
        job->setKey(account);
        const auto answered = run(std::move(job));
        if (!answered || answered->error() != QKeychain::NoError)
            return std::nullopt;
        return answered->binaryData();
    }

    bool deletePassword(const QString& service, const QString& account) override
    {
        auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
        job->setKey(account);
        const auto answered = run(std::move(job));
        return answered &&
               (answered->error() == QKeychain::NoError || answered->error() == QKeychain::EntryNotFound);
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
