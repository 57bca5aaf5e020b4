#pragma once

#include <QMutex>
#include <QString>
#include <QUrl>

#include "platform/net/OAuth1Signer.h"

// Flickr's hosts, each "name" or "name:port": settings with the public
// service as default. Every request goes over HTTPS.
struct FlickrAPIHosts {
    QString api = QStringLiteral("www.flickr.com");
    QString upload = QStringLiteral("up.flickr.com");

    static const char* const kAPIHostKey;
    static const char* const kUploadHostKey;
    static FlickrAPIHosts fromSettings();
};

// The application's Flickr credentials and the user's OAuth token.
class FlickrAPIContext {
public:
    FlickrAPIContext(const QString& apiKey, const QString& sharedSecret,
                     const FlickrAPIHosts& hosts = FlickrAPIHosts::fromSettings());

    const QString& key() const { return m_key; }
    const QString& sharedSecret() const { return m_sharedSecret; }
    const FlickrAPIHosts& hosts() const { return m_hosts; }

    // The request token during a sign-in, the access token after it; a null
    // string clears.
    QString OAuthToken() const;
    void setOAuthToken(const QString& token);
    QString OAuthTokenSecret() const;
    void setOAuthTokenSecret(const QString& secret);

    QUrl userAuthorizationURLWithRequestToken_requestedPermission(const QString& requestToken,
                                                                  const QString& permission) const;
    QUrl requestTokenURL() const;
    QUrl accessTokenURL() const;
    QUrl uploadURL() const;

    // Signs with the credentials and token of this moment; false for an
    // address that is not https.
    bool signRequest(platform::HttpRequest& request,
                     const platform::OAuth1Signer::Parameters& extraOAuth = {}) const;

private:
    QUrl httpsURL(const QString& host, const QString& path) const;

    const QString m_key;
    const QString m_sharedSecret;
    const FlickrAPIHosts m_hosts;
    mutable QMutex m_mutex;
    QString m_token;
    QString m_tokenSecret;
};
