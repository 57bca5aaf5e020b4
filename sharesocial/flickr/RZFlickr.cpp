/*
 * Runs the Flickr sign-in and photo upload on top of an adapter, from which it takes the shared
 * context and request. getAccessToken starts the sign-in; SEL_flickrApiRequestObtainOqt then opens
 * the authorization page, and SEL_flickrApiRequestObtainOat or cancelGetAccessToken closes the
 * attempt and tells the delegate. One flag records that an access token is held, another that a
 * sign-in is under way.
 */
#include "sharesocial/flickr/RZFlickr.h"

#include <QBuffer>
#include <QByteArray>
#include <QMap>

#include "platform/Defaults.h"
#include "sharesocial/RZShareSocialSettings.h"
#include "sharesocial/flickr/FlickrAPIContext.h"
#include "sharesocial/flickr/FlickrAPIRequest.h"
#include "sharesocial/flickr/RZFlickrAdapter.h"
#include "sharesocial/flickr/RZFlickrWebviewControl.h"

const char* const RZFlickr::kHomePageKey = "RZShareSocialFlickrHomePage";
const QString RZFlickr::kCallbackURLBaseString = QStringLiteral("oatransquv://callback");

RZFlickr::RZFlickr()
{
    const RZShareSocialSettings settings = RZShareSocialSettings::current();
    _flickrAdp = RZFlickrAdapter::initWithApikey_sharedSecret(settings.flickrAPIKey, settings.flickrSharedSecret);
    _flickrAdp->setFlickr(this);
    _flickrContext = _flickrAdp->flickrContext();
    _flickrRequest = _flickrAdp->flickrRequest();
}

// Resetting the control here, before the members are destroyed, means such a report still finds
// the rest of this object in place.
RZFlickr::~RZFlickr()
{
    // The control's window may report its closing while going.
    _flickrCrl.reset();
}

QString RZFlickr::homePageURL()
{
    const QString value =
        platform::Defaults::standardUserDefaults().stringForKey(QString::fromLatin1(kHomePageKey)).trimmed();
    return value.isEmpty() ? QStringLiteral("https://www.flickr.com/") : value;
}

bool RZFlickr::getAccessToken()
{
    // With a token at hand the delegate is answered before this returns and no sign-in begins.
    // Otherwise true means that one has started and the outcome comes later.
    if (_isHasAcessToken) {
        if (_delegate)
            _delegate->getFlickrAccessToken_withError(this, RZShareSocial::resultWith(true, QString()));
        return true;
    }
    m_signingIn = _flickrAdp->getAccessToken();
    return m_signingIn;
}

void RZFlickr::signInFailed()
{
    m_signingIn = false;
}

bool RZFlickr::uploadImage(const QImage& image)
{
    if (!_flickrRequest || image.isNull())
        return false;
    // The service is told JPEG: send JPEG, not the TIFF the name would belie.
    QByteArray bytes;
    {
        // The block closes the buffer before the bytes are handed on.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", 95))
            return false;
    }
    // True means the upload has started. It is false while the shared request is busy, for
    // instance with a sign-in call. With is_public at "0" the photo is not made public.
    return _flickrRequest->uploadImageStream_suggestedFilename_MIMEType_arguments(
        bytes, QStringLiteral("quv.jpg"), QStringLiteral("image/jpeg"),
        QMap<QString, QString>{{QStringLiteral("is_public"), QStringLiteral("0")}});
}

void RZFlickr::invalidateCachedAccessToken()
{
    // Dropped whatever the context holds, so the next getAccessToken goes to the adapter again.
    _isHasAcessToken = false;
    if (_flickrContext && !_flickrContext->OAuthToken().isEmpty() &&
        !_flickrContext->OAuthTokenSecret().isEmpty()) {
        _flickrContext->setOAuthToken({});
        _flickrContext->setOAuthTokenSecret({});
    }
}

void RZFlickr::SEL_flickrApiRequestObtainOqt(const QVariantMap& info)
{
    if (_delegate)
        _delegate->getFlickrAccessTokenWindowWillShow(this);
    // The control is kept for later sign-ins, but its interface is loaded anew for each one. The
    // address is loaded only after that succeeds, because webView() has no window before it.
    if (!_flickrCrl)
        _flickrCrl = RZFlickrWebviewControl::initWithFlickr(this);
    if (_flickrCrl->loadInterface())
        _flickrCrl->webView()->loadURL(info.value(QStringLiteral("authURL")).toUrl());
    // At this stage the user has yet to approve, so no access token is held.
    _isHasAcessToken = false;
}

void RZFlickr::SEL_flickrApiRequestObtainOat(const QVariantMap&)
{
    if (_flickrCrl)
        _flickrCrl->removeWindow();
    // The window goes first, then the delegate hears of the success. The flags change after that,
    // so during the delegate's call the sign-in still counts as under way.
    if (_delegate)
        _delegate->getFlickrAccessTokenWindowWillDismiss_withError(this, RZShareSocial::resultWith(true, QString()));
    _isHasAcessToken = true;
    m_signingIn = false;
}

void RZFlickr::SEL_setWevViewURL()
{
    if (_flickrCrl && _flickrCrl->webView())
        _flickrCrl->webView()->loadURL(QUrl(homePageURL()));
}

void RZFlickr::cancelGetAccessToken()
{
    // Unlike on success, the state and the tokens are cleared before the delegate hears of it.
    m_signingIn = false;
    invalidateCachedAccessToken();
    if (_delegate)
        _delegate->getFlickrAccessTokenWindowWillDismiss_withError(
            this, RZShareSocial::resultWith(false, vRZShareSocialErrorCancelled()));
    _isHasAcessToken = false;
}
