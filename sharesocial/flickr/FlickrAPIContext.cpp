/*
 * Builds the HTTPS addresses of the OAuth and upload endpoints and signs requests with the
 * application's credentials. Key, secret and hosts are fixed at construction, while the token and
 * its secret change during a sign-in and are guarded by a mutex. signRequest reads them when
 * called, so a caller must set them before signing.
 */
#include "sharesocial/flickr/FlickrAPIContext.h"

#include <QMutexLocker>
#include <QUrlQuery>

#include "platform/Defaults.h"

const char* const FlickrAPIHosts::kAPIHostKey = "RZShareSocialFlickrAPIHost";
const char* const FlickrAPIHosts::kUploadHostKey = "RZShareSocialFlickrUploadHost";

FlickrAPIHosts FlickrAPIHosts::fromSettings()
{
    const platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    FlickrAPIHosts hosts;
    const QString api = defaults.stringForKey(QString::fromLatin1(kAPIHostKey)).trimmed();
    const QString upload = defaults.stringForKey(QString::fromLatin1(kUploadHostKey)).trimmed();
    // A missing or blank setting keeps the default of the struct.
    if (!api.isEmpty())
        hosts.api = api;
    if (!upload.isEmpty())
        hosts.upload = upload;
    return hosts;
}

FlickrAPIContext::FlickrAPIContext(const QString& apiKey, const QString& sharedSecret,
                                   const FlickrAPIHosts& hosts)
    : m_key(apiKey), m_sharedSecret(sharedSecret), m_hosts(hosts)
{
}

QString FlickrAPIContext::OAuthToken() const
{
    // The copy is made under the lock, so a later set does not change the caller's string.
    QMutexLocker lock(&m_mutex);
    return m_token;
}

void FlickrAPIContext::setOAuthToken(const QString& token)
{
    QMutexLocker lock(&m_mutex);
    m_token = token;
}

QString FlickrAPIContext::OAuthTokenSecret() const
{
    QMutexLocker lock(&m_mutex);
    return m_tokenSecret;
}

void FlickrAPIContext::setOAuthTokenSecret(const QString& secret)
{
    QMutexLocker lock(&m_mutex);
    m_tokenSecret = secret;
}

QUrl FlickrAPIContext::httpsURL(const QString& host, const QString& path) const
{
    QUrl url(QStringLiteral("https://") + host);
    url.setPath(path);
    return url;
}

QUrl FlickrAPIContext::userAuthorizationURLWithRequestToken_requestedPermission(
    const QString& requestToken, const QString& permission) const
{
    QUrl url = httpsURL(m_hosts.api, QStringLiteral("/services/oauth/authorize"));
    // addQueryItem takes its text as already percent-encoded, so a token "a+b" goes in as "a%2Bb";
    // a bare "+" could be read as a space.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("oauth_token"),
                       QString::fromLatin1(QUrl::toPercentEncoding(requestToken)));
    query.addQueryItem(QStringLiteral("perms"), QString::fromLatin1(QUrl::toPercentEncoding(permission)));
    url.setQuery(query);
    return url;
}

QUrl FlickrAPIContext::requestTokenURL() const
{
    return httpsURL(m_hosts.api, QStringLiteral("/services/oauth/request_token"));
}

QUrl FlickrAPIContext::accessTokenURL() const
{
    return httpsURL(m_hosts.api, QStringLiteral("/services/oauth/access_token"));
}

QUrl FlickrAPIContext::uploadURL() const
{
    return httpsURL(m_hosts.upload, QStringLiteral("/services/upload/"));
}

bool FlickrAPIContext::signRequest(platform::HttpRequest& request,
                                   const platform::OAuth1Signer::Parameters& extraOAuth) const
{
    platform::OAuth1Signer signer(QStringLiteral("HMAC-SHA1"), m_key, m_sharedSecret);
    // The getters lock for themselves; holding m_mutex here as well would deadlock, since a QMutex
    // is not recursive.
    signer.setToken(OAuthToken(), OAuthTokenSecret());
    return signer.signRequest(request, extraOAuth);
}
