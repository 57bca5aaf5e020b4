#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QUrl>

#include "platform/net/HttpRequest.h"

namespace platform {

// OAuth 1.0a credentials and the HMAC-SHA1 request signer. The token and its
// secret are set by a sign-in on the main thread while requests are signed on
// any thread, hence the lock.
class OAuth1Signer {
public:
    using Parameters = QList<QPair<QByteArray, QByteArray>>;

    // Only "HMAC-SHA1" signs; any other method leaves requests unsigned.
    OAuth1Signer(const QString& signatureMethod, const QString& consumerKey, const QString& consumerSecret);

    QString signatureMethod() const { return m_signatureMethod; }
    QString consumerKey() const { return m_consumerKey; }
    QString serviceProvider() const;
    void setServiceProvider(const QString& name);
    QUrl callback() const;
    void setCallback(const QUrl& callback);

    // The request token during a sign-in, the access token after it.
    QString token() const;
    QString tokenSecret() const;
    void setToken(const QString& token, const QString& secret);
    // True once a sign-in of this process has finished with an access token.
    bool hasAccessToken() const;
    void setHasAccessToken(bool has);

    // Adds the "Authorization" header when there is an access token and the
    // address is https (a signature never travels in the clear); does
    // nothing otherwise.
    void authorizeRequest(HttpRequest& request) const;

    // Signs with the current token (empty during the first leg) and the given
    // extra oauth_ parameters (oauth_callback, oauth_verifier). Answers false,
    // leaving the request alone, for an address that is not https.
    bool signRequest(HttpRequest& request, const Parameters& extraOAuth = {}) const;

    // The pieces, public for their test vectors.
    // RFC 3986 unreserved characters stay, everything else is %XX in upper case.
    static QByteArray percentEncode(const QByteArray& bytes);
    // The oauth_ parameters, without oauth_signature.
    Parameters oauthParameters(const QByteArray& nonce, const QByteArray& timestamp,
                               const Parameters& extraOAuth) const;
    // The signature base string: the query's parameters, a form body's
    // parameters (only with the form content type) and the oauth_ ones.
    static QByteArray signatureBaseString(const HttpRequest& request, const Parameters& oauth);
    static QByteArray hmacSha1(const QByteArray& baseString, const QString& consumerSecret,
                               const QString& tokenSecret);
    // The header value for fixed nonce and time.
    QByteArray authorizationHeader(const HttpRequest& request, const QByteArray& nonce,
                                   const QByteArray& timestamp, const Parameters& extraOAuth = {}) const;

private:
    const QString m_signatureMethod;
    const QString m_consumerKey;
    const QString m_consumerSecret;
    mutable QMutex m_mutex;
    QString m_serviceProvider;
    QUrl m_callback;
    QString m_token;
    QString m_tokenSecret;
    bool m_hasAccessToken = false;
};

} // namespace platform
