/*
 * Routes sign-in checks, invalidation and image uploads to one of three services chosen by a
 * social type number, and relays their sign-in events to a single application delegate. A service
 * object is made by the factory on the first request that needs it and then kept, so a Facebook or
 * Twitter upload depends on an earlier getAccessTokenWithParameter() call in the same run.
 * Messages travel as copies of the exported string objects and are recognised by storage, not
 * text. The error table and the result dictionary builder here are static, so that the services
 * can use them too.
 */
#include "sharesocial/RZShareSocial.h"

#include <QVariant>

#include <mutex>

#include "platform/net/NetworkError.h"
#include "sharesocial/RZShareSocialSettings.h"
#include "sharesocial/RZTwitter.h"
#include "sharesocial/facebook/RZFacebook.h"
#include "sharesocial/flickr/RZFlickr.h"

namespace {

// Built at run time, so that each object has storage of its own: a literal's
// static text could be shared with an equal literal elsewhere, and identity
// would then mean nothing.
#define RZ_EXPORTED_STRING(name, text)                                    \
    const QString& name()                                                 \
    {                                                                     \
        static const QString* const object = new QString(QString::fromUtf8(text)); \
        return *object;                                                   \
    }

} // namespace

// C++ runs a function-local static's initialisation once even when threads race, so an upload
// thread and the main thread get the same object. As it is never freed, the reference stays valid
// until the process ends.
RZ_EXPORTED_STRING(kRZAccessTokenValid, "Access token valid")
RZ_EXPORTED_STRING(kRZShareSocialErrorDescription, "Error description")
RZ_EXPORTED_STRING(kRZShareSocialSignInDeclined, "Sign-in declined")
RZ_EXPORTED_STRING(vRZShareSocialErrorSucceed, "Successful.")
RZ_EXPORTED_STRING(vRZShareSocialErrorCancelled, "Cancelled.")
RZ_EXPORTED_STRING(vRZShareSocialErrorCannotFindHostName, "Can not find host name.")
RZ_EXPORTED_STRING(vRZShareSocialErrorTimeOut, "respond time out.")
RZ_EXPORTED_STRING(vRZShareSocialErrorInvalidateParameter, "Invalidate parameter.")
RZ_EXPORTED_STRING(vRZShareSocialErrorCannotConnectToHost, "Can not connect to host.")
RZ_EXPORTED_STRING(vRZShareSocialErrorNetworkConnectionLost, "Network connection lost")
RZ_EXPORTED_STRING(vRZShareSocialErrorNotConnectedToInternet, "Not connected to internet.")
RZ_EXPORTED_STRING(vRZShareSocialErrorDNSLookupFailed, "DNS look up failure.")
RZ_EXPORTED_STRING(vRZShareSocialErrorInvalidateAccessToken, "Invalidate access token.")
RZ_EXPORTED_STRING(vRZShareSocialErrorUnknown, "Unknown error.")
RZ_EXPORTED_STRING(kRZAccessTokenParameterAppID, "Application ID")
RZ_EXPORTED_STRING(kRZAccessTokenParameterScape, "Authentition scape")
RZ_EXPORTED_STRING(vRZAccessTokenScapePublishStream, "publish_stream")
RZ_EXPORTED_STRING(kRZAccessTokenParameterSocialType, "Social Type")
RZ_EXPORTED_STRING(RZSuccessAccess, "Succeed to get access token")
RZ_EXPORTED_STRING(RZDefaultPhotoDescription, "Upload photo with Pelorin app.")

const QString& vRZAccessTokenDefaultAppID()
{
    // A deployment setting, fixed for the run once read.
    static const QString* const object = new QString(RZShareSocialSettings::current().facebookAppID);
    // A later RZShareSocialSettings::setCurrent() does not change this value.
    return *object;
}

std::unique_ptr<RZFacebook> RZShareSocialServiceFactory::makeFacebook(const QString& appID,
                                                                      RZFacebookDelegate* delegate)
{
    return std::make_unique<RZFacebook>(appID, delegate);
}

std::unique_ptr<RZTwitter> RZShareSocialServiceFactory::makeTwitter(RZTwitterDelegate* delegate)
{
    return std::make_unique<RZTwitter>(delegate);
}

// Unlike the other two, this service is made without a delegate; the facade sets one before each
// request.
std::unique_ptr<RZFlickr> RZShareSocialServiceFactory::makeFlickr()
{
    return std::make_unique<RZFlickr>();
}

RZShareSocial* RZShareSocial::shareSocial()
{
    static std::once_flag once;
    static RZShareSocial* facade = nullptr;
    // Concurrent first callers wait here until the one object exists. It gets the default factory,
    // and so the real services.
    std::call_once(once, [] { facade = new RZShareSocial(std::make_unique<RZShareSocialServiceFactory>()); });
    return facade;
}

// A null factory is replaced by the default one, so _factory is never null and the make calls need
// no check.
RZShareSocial::RZShareSocial(std::unique_ptr<RZShareSocialServiceFactory> factory)
    : _factory(factory ? std::move(factory) : std::make_unique<RZShareSocialServiceFactory>())
{
}

// Defined here because destroying the unique_ptr members needs the complete service types, which
// the header only forward-declares.
RZShareSocial::~RZShareSocial() = default;

// The pointer is kept bare, so it has to be set to null before the delegate is destroyed.
void RZShareSocial::setDelegate(RZShareSocialDelegate* delegate)
{
    _delegate = delegate;
}

bool RZShareSocial::getAccessTokenWithParameter(const QVariantMap& parameters)
{
    // A missing type reads as 0, Facebook.
    bool isNumber = true;
    const QVariant typeValue = parameters.value(kRZAccessTokenParameterSocialType());
    // Text that holds a number is accepted: "1" selects Twitter, while "abc" clears isNumber and
    // ends the request. The isValid() test is needed because converting an absent value would
    // clear isNumber as well.
    const qlonglong type = typeValue.isValid() ? typeValue.toLongLong(&isNumber) : 0;
    if (!isNumber)
        return false;
    // The switch works on the full 64-bit value. Narrowed to 32 bits, 4294967296 would become 0
    // and pass for Facebook.
    switch (type) {
    case RZSocialTypeFacebook: {
        const QVariant appID = parameters.value(kRZAccessTokenParameterAppID());
        const QVariant scope = parameters.value(kRZAccessTokenParameterScape());
        // With both keys given, the service may be created. Only the presence of the scope counts
        // on this path; its value is not passed on.
        if (appID.isValid() && scope.isValid()) {
            if (!_facebook) {
                // The application ID is used only at creation; later requests keep the existing
                // object. The assignment has to precede the invalidation, which skips a null
                // service.
                _facebook = _factory->makeFacebook(appID.toString(), this);
                // Every run's first Facebook request goes through the sign-in page.
                invalidateAccessToken(RZSocialTypeFacebook);
            }
            return _facebook->getAccessTokenForPermissions(true);
        }
        // With either key missing, only an existing service can be asked.
        if (_facebook) {
            // A plain string would convert to a list of one entry, so the type is tested first.
            // Anything but a list counts as no permissions and leads to the general request below.
            const QStringList permissions =
                scope.typeId() == QMetaType::QStringList || scope.typeId() == QMetaType::QVariantList
                ? scope.toStringList()
                : QStringList();
            if (!permissions.isEmpty())
                return _facebook->getAccessTokenForPermissions_cached(permissions, true);
            return _facebook->getAccessTokenForPermissions(true);
        }
        // No service was made, so isSignInUnderWay() is false as well and no callback follows.
        return false;
    }
    case RZSocialTypeTwitter:
        if (!_twitter)
            _twitter = _factory->makeTwitter(this);
        return _twitter->getAccessToken();
    case RZSocialTypeFlickr:
        if (!_flickr)
            _flickr = _factory->makeFlickr();
        // Set before the request, so that its events have somewhere to go.
        _flickr->setDelegate(this);
        // The service's own answer is dropped; the outcome comes through the delegate calls.
        _flickr->getAccessToken();
        return true;
    default:
        return false;
    }
}

// Does nothing for a service that has not been requested yet, and never creates one.
void RZShareSocial::invalidateAccessToken(int socialType)
{
    switch (socialType) {
    case RZSocialTypeFacebook:
        if (_facebook)
            _facebook->invalidateCachedAccessToken();
        break;
    case RZSocialTypeTwitter:
        if (_twitter)
            _twitter->invalidateCachedAccessToken();
        break;
    case RZSocialTypeFlickr:
        if (_flickr)
            _flickr->invalidateCachedAccessToken();
        break;
    default:
        break;
    }
}

// A service that was never created reads as false.
bool RZShareSocial::isSignInUnderWay(int socialType) const
{
    switch (socialType) {
    case RZSocialTypeFacebook:
        return _facebook && _facebook->isSignInUnderWay();
    case RZSocialTypeTwitter:
        return _twitter && _twitter->isSignInUnderWay();
    case RZSocialTypeFlickr:
        return _flickr && _flickr->isSignInUnderWay();
    default:
        return false;
    }
}

QString RZShareSocial::uploadNSImage_toSocial(const QImage& image, int socialType)
{
    return uploadNSImage_toSocial_withDescription(image, socialType, RZDefaultPhotoDescription());
}

// The description reaches Twitter only, as the text of the tweet; the other two services are given
// just the image.
QString RZShareSocial::uploadNSImage_toSocial_withDescription(const QImage& image, int socialType,
                                                              const QString& description)
{
    // Tested before the type, so a null image gets this answer for every service, created or not.
    if (image.isNull())
        return vRZShareSocialErrorInvalidateParameter();
    switch (socialType) {
    case RZSocialTypeFacebook:
        if (!_facebook)
            return vRZShareSocialErrorInvalidateAccessToken();
        return _facebook->uploadNSImage(image);
    case RZSocialTypeTwitter:
        if (!_twitter)
            return vRZShareSocialErrorInvalidateAccessToken();
        return _twitter->uploadNSImage_withTweet(image, description);
    case RZSocialTypeFlickr:
        // Asynchronous; nobody reads this answer.
        if (_flickr)
            _flickr->uploadImage(image);
        // The same answer comes back whether or not an upload was started, so it tells the caller
        // nothing about the outcome.
        return vRZShareSocialErrorInvalidateParameter();
    default:
        return vRZShareSocialErrorInvalidateParameter();
    }
}

// Compares the address of the character data, which implicitly shared copies have in common. A
// separately built "Cancelled." has the same 10 characters but its own storage, so it does not
// match. A copy that is modified detaches and stops matching too. A null message matches nothing.
bool RZShareSocial::isMessage(const QString& message, const QString& constant)
{
    return !message.isNull() && message.size() == constant.size() && message.constData() == constant.constData();
}

// Returns the exported object itself, so the result can go straight to isMessage(), as RZTwitter
// does to detect the default case.
const QString& RZShareSocial::messageForErrorCode(int code)
{
    switch (code) {
    case platform::NetworkError::Cancelled:
        return vRZShareSocialErrorCancelled();
    case platform::NetworkError::CannotFindHost:
        return vRZShareSocialErrorCannotFindHostName();
    case platform::NetworkError::CannotConnectToHost:
        return vRZShareSocialErrorCannotConnectToHost();
    case platform::NetworkError::NetworkConnectionLost:
        return vRZShareSocialErrorNetworkConnectionLost();
    case platform::NetworkError::NotConnectedToInternet:
        return vRZShareSocialErrorNotConnectedToInternet();
    case platform::NetworkError::DNSLookupFailed:
        return vRZShareSocialErrorDNSLookupFailed();
    case platform::NetworkError::TimedOut:
        return vRZShareSocialErrorTimeOut();
    default:
        return vRZShareSocialErrorUnknown();
    }
}

QVariantMap RZShareSocial::resultWith(bool valid, const QString& message)
{
    QVariantMap result;
    result.insert(kRZAccessTokenValid(), valid);
    // Only null leaves the key out; an empty string that is not null is still inserted.
    if (!message.isNull())
        result.insert(kRZShareSocialErrorDescription(), message);
    return result;
}

// As in the other forwarders, the event is dropped when no delegate is set.
void RZShareSocial::getAccessToken_withError(RZFacebook*, const QVariantMap& result)
{
    if (_delegate)
        _delegate->shareSocialGetAccessTokenComplete_withResult(this, result);
}

void RZShareSocial::getAccessTokenWindowWillShow(RZFacebook*)
{
    if (_delegate)
        _delegate->shareSocialWillShowAuthenticationWnd(this);
}

// The closing of the window is what ends an interactive sign-in, so it is reported as the
// authentication result.
void RZShareSocial::getAccessTokenWindowWillDismiss_withError(RZFacebook*, const QVariantMap& result)
{
    if (_delegate)
        _delegate->shareSocialAuthenticationComplete_withResult(this, result);
}

void RZShareSocial::twitterAccessTokenComplete_withResult(RZTwitter*, const QVariantMap& result)
{
    if (_delegate)
        _delegate->shareSocialGetAccessTokenComplete_withResult(this, result);
}

// The Twitter interface has no event for a window about to show, so the application hears of that
// for Facebook and Flickr only.
void RZShareSocial::twitterAuthenticationComplete_withResult(RZTwitter*, const QVariantMap& result)
{
    if (_delegate)
        _delegate->shareSocialAuthenticationComplete_withResult(this, result);
}

void RZShareSocial::getFlickrAccessToken_withError(RZFlickr*, const QVariantMap& result)
{
    if (_delegate)
        _delegate->shareSocialGetAccessTokenComplete_withResult(this, result);
}

void RZShareSocial::getFlickrAccessTokenWindowWillShow(RZFlickr*)
{
    if (_delegate)
        _delegate->shareSocialWillShowAuthenticationWnd(this);
}

void RZShareSocial::getFlickrAccessTokenWindowWillDismiss_withError(RZFlickr*, const QVariantMap& result)
{
    if (_delegate)
        _delegate->shareSocialAuthenticationComplete_withResult(this, result);
}
