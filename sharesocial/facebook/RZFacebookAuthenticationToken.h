#pragma once

#include <QDateTime>
#include <QString>

#include <memory>

// A Facebook access token with the permissions it was granted for.
class RZFacebookAuthenticationToken {
public:
    // secondsToExpiry 0 means the token never expires; a negative value gives
    // an expiry already past.
    static std::shared_ptr<RZFacebookAuthenticationToken>
    initWithToken_secondsToExpiry_permissions(const QString& token, double secondsToExpiry,
                                              const QString& permissions);

    const QString& authenticationToken() const { return m_authenticationToken; }
    void setAuthenticationToken(const QString& token) { m_authenticationToken = token; }

    // Null: never expires.
    const QDateTime& expiry() const { return m_expiry; }
    void setExpiry(const QDateTime& expiry) { m_expiry = expiry; }

    // Comma-joined.
    const QString& permissions() const { return m_permissions; }
    void setPermissions(const QString& permissions) { m_permissions = permissions; }

    bool hasExpired(const QDateTime& now = QDateTime::currentDateTimeUtc()) const;

private:
    QString m_authenticationToken;
    QDateTime m_expiry;
    QString m_permissions;
};
