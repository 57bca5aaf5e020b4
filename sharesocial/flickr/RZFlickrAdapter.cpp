/*
 * Drives the OAuth 1.0a sign-in and passes its turns on to RZFlickr. getAccessToken() asks for a
 * request token; the delegate method that receives it stores it and hands RZFlickr the
 * authorisation address. The callback address then comes in through the URL event relay and is
 * exchanged for an access token, which replaces the request token in the context. setFlickr() has
 * to come before a sign-in, as without it the steps run but nobody is told.
 */
#include "sharesocial/flickr/RZFlickrAdapter.h"

#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include "platform/Log.h"
#include "sharesocial/flickr/FlickrAPIContext.h"
#include "sharesocial/flickr/RZFlickr.h"
#include "sharesocial/flickr/URLEventRelay.h"

const QString RZFlickrAdapter::kOAuthAuth = QStringLiteral("OAuth");

// The request is built on a bare pointer to the context, so m_context must stay declared before
// m_request: it is then made first and destroyed last.
RZFlickrAdapter::RZFlickrAdapter(const QString& apiKey, const QString& sharedSecret)
    : m_context(std::make_unique<FlickrAPIContext>(apiKey, sharedSecret)),
      m_request(std::make_unique<FlickrAPIRequest>(m_context.get()))
{
    m_urlEvents = QObject::connect(&platform::URLEventRelay::shared(), &platform::URLEventRelay::getURLEvent,
                                   [this](const QString& url) { handleIncomingURL(url); });
    m_request->setDelegate(this);
    m_request->setRequestTimeoutInterval(60);
}

RZFlickrAdapter::~RZFlickrAdapter()
{
    // The relay lives as long as the process and the handler holds a bare this, so an address
    // announced after this point would otherwise call into a destroyed adapter.
    QObject::disconnect(m_urlEvents);
}

std::unique_ptr<RZFlickrAdapter> RZFlickrAdapter::initWithApikey_sharedSecret(const QString& apiKey,
                                                                              const QString& sharedSecret)
{
    return std::make_unique<RZFlickrAdapter>(apiKey, sharedSecret);
}

bool RZFlickrAdapter::getAccessToken()
{
    if (m_context->key().isEmpty() || m_context->sharedSecret().isEmpty()) {
        platform::logWarning(platform::lcShare(), QStringLiteral("Error Flickr API key."));
        return false;
    }
    m_request->setSessionInfo(kOAuthAuth);
    // Forgets the token of an earlier attempt, so that a late callback from it no longer matches.
    m_requestToken.clear();
    // The result tells only about the start; the outcome arrives later through the delegate
    // methods.
    return m_request->fetchOAuthRequestTokenWithCallbackURL(QUrl(RZFlickr::kCallbackURLBaseString));
}

void RZFlickrAdapter::handleIncomingURL(const QString& url)
{
    if (m_flickr)
        m_flickr->SEL_setWevViewURL();
    const QUrl callback(url);
    // The query carries the token and the verifier.
    platform::logMessage(platform::lcShare(),
                         QStringLiteral("Callback URL: %1")
                             .arg(callback.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString()));
    QString token;
    QString verifier;
    if (!FlickrOAuthCallbackURLParse(callback, QUrl(RZFlickr::kCallbackURLBaseString), &token, &verifier)) {
        platform::logWarning(platform::lcShare(), QStringLiteral("Invalid callback URL"));
        return;
    }
    // Only the sign-in this process started may finish: its request token
    // comes back with the callback.
    if (m_requestToken.isEmpty() || token != m_requestToken || verifier.isEmpty()) {
        platform::logWarning(platform::lcShare(), QStringLiteral("Invalid callback URL"));
        return;
    }
    // Cleared before the exchange, so a token counts once: the same callback delivered again finds
    // m_requestToken empty and is refused.
    m_requestToken.clear();
    m_request->fetchOAuthAccessTokenWithRequestToken_verifier(token, verifier);
}

void RZFlickrAdapter::flickrAPIRequest_didObtainOAuthRequestToken_secret(FlickrAPIRequest*,
                                                                         const QString& token,
                                                                         const QString& secret)
{
    // The exchange is later given only the token and the verifier, while OAuth 1.0a signs it with
    // the token's secret too, so the pair has to be in the context before the callback comes.
    m_context->setOAuthToken(token);
    m_context->setOAuthTokenSecret(secret);
    m_requestToken = token;
    const QUrl authURL =
        m_context->userAuthorizationURLWithRequestToken_requestedPermission(token, QStringLiteral("write"));
    if (m_flickr)
        m_flickr->SEL_flickrApiRequestObtainOqt({{QStringLiteral("authURL"), authURL}});
}

void RZFlickrAdapter::flickrAPIRequest_didObtainOAuthAccessToken_secret_userFullName_userName_userNSID(
    FlickrAPIRequest*, const QString& token, const QString& secret, const QString&, const QString&,
    const QString&)
{
    // Stored before RZFlickr is told, so the context already holds the access token when it
    // reacts.
    m_context->setOAuthToken(token);
    m_context->setOAuthTokenSecret(secret);
    if (m_flickr)
        m_flickr->SEL_flickrApiRequestObtainOat({});
}

// The sharing facade reports neither the upload's progress nor its end.
void RZFlickrAdapter::flickrAPIRequest_didCompleteWithResponse(FlickrAPIRequest*, const QVariantMap&) {}

void RZFlickrAdapter::flickrAPIRequest_imageUploadSentBytes_totalBytes(FlickrAPIRequest*, qint64, qint64) {}

void RZFlickrAdapter::flickrAPIRequest_didFailWithError(FlickrAPIRequest*, const platform::NetworkError& error)
{
    platform::logWarning(platform::lcShare(),
                         QStringLiteral("Flickr request failed: %1 %2").arg(error.domain()).arg(error.code()));
    if (m_flickr)
        m_flickr->signInFailed();
}
