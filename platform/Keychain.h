#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Generic passwords in the desktop's Secret Service. Without a Secret Service
// every call fails: nothing is ever kept in a file in the clear instead.
// Calls block on a local event loop, main thread, for a bounded time: a
// keyring that does not answer within it fails the call, and so do the calls
// after it until it has answered.
class Keychain {
public:
    virtual ~Keychain() = default;

    virtual bool writePassword(const QString& service, const QString& account, const QByteArray& secret) = 0;
    virtual std::optional<QByteArray> readPassword(const QString& service, const QString& account) = 0;
    // True also when there was nothing to delete.
    virtual bool deletePassword(const QString& service, const QString& account) = 0;

    // The process's keychain: the Secret Service, or what a test installed.
    static std::shared_ptr<Keychain> shared();
    // Null restores the Secret Service.
    static void setShared(std::shared_ptr<Keychain> keychain);
};

} // namespace platform
