#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class RZFacebook;
class RZTwitter;
class RZFlickr;
class RZShareSocial;

// Social service type, the value of kRZAccessTokenParameterSocialType. Any
// other integer is invalid.
enum RZSocialType : int {
    RZSocialTypeFacebook = 0,
    RZSocialTypeTwitter = 1,
    RZSocialTypeFlickr = 2,
};

// Exported strings. Each function hands out the one object of its string, made
// on first use and never freed; callers compare some messages by identity, so
// the library passes these very objects around (a message string is a copy
// that shares the object's storage, which QString keeps until it is changed).
// RZShareSocial::isMessage() tells whether a message is a given constant; ==
// only compares text.
//
// A message string that is "nil" is a null QString (isNull()).

// Result keys.
const QString& kRZAccessTokenValid();            // bool: a usable sign-in exists
const QString& kRZShareSocialErrorDescription(); // QString: a message
// bool, present and true only when the service answered the sign-in without
// a sign-in: the user (or the service) declined it. The description is
// then the service's own reason, as it came (percent-escaped), when it gave one.
const QString& kRZShareSocialSignInDeclined();
// Messages.
const QString& vRZShareSocialErrorSucceed();
const QString& vRZShareSocialErrorCancelled();
const QString& vRZShareSocialErrorCannotFindHostName();
const QString& vRZShareSocialErrorTimeOut();
const QString& vRZShareSocialErrorInvalidateParameter();
const QString& vRZShareSocialErrorCannotConnectToHost();
const QString& vRZShareSocialErrorNetworkConnectionLost();
const QString& vRZShareSocialErrorNotConnectedToInternet();
const QString& vRZShareSocialErrorDNSLookupFailed();
const QString& vRZShareSocialErrorInvalidateAccessToken();
const QString& vRZShareSocialErrorUnknown();
// Parameter keys and values of getAccessTokenWithParameter().
const QString& kRZAccessTokenParameterAppID();
// The Facebook application identifier: the setting
// RZShareSocialSettings::facebookAppID, read on the first call.
const QString& vRZAccessTokenDefaultAppID();
const QString& kRZAccessTokenParameterScape();
const QString& vRZAccessTokenScapePublishStream();
const QString& kRZAccessTokenParameterSocialType(); // int: an RZSocialType

// The delegate of the application. A result dictionary holds
// kRZAccessTokenValid() (bool) and, when there is one,
// kRZShareSocialErrorDescription() (QString). Every call arrives on the main
// thread.
class RZShareSocialDelegate {
public:
    virtual ~RZShareSocialDelegate() = default;
    // A sign-in that already existed is confirmed, without a window.
    virtual void shareSocialGetAccessTokenComplete_withResult(RZShareSocial* shareSocial,
                                                              const QVariantMap& result) = 0;
    // A sign-in window is about to be shown (may come several times).
    virtual void shareSocialWillShowAuthenticationWnd(RZShareSocial* shareSocial) = 0;
    // An interactive sign-in has ended, with success or failure.
    virtual void shareSocialAuthenticationComplete_withResult(RZShareSocial* shareSocial,
                                                              const QVariantMap& result) = 0;
};

// The services' sides, which the facade implements. The first argument is the
// service object, the second its result dictionary (the "withError" argument
// carries a result dictionary, not an error).
class RZFacebookDelegate {
public:
    virtual ~RZFacebookDelegate() = default;
    virtual void getAccessToken_withError(RZFacebook* facebook, const QVariantMap& result) = 0;
    virtual void getAccessTokenWindowWillShow(RZFacebook* facebook) = 0;
    virtual void getAccessTokenWindowWillDismiss_withError(RZFacebook* facebook, const QVariantMap& result) = 0;
};

class RZTwitterDelegate {
public:
    virtual ~RZTwitterDelegate() = default;
    virtual void twitterAccessTokenComplete_withResult(RZTwitter* twitter, const QVariantMap& result) = 0;
    virtual void twitterAuthenticationComplete_withResult(RZTwitter* twitter, const QVariantMap& result) = 0;
};

class RZFlickrDelegate {
public:
    virtual ~RZFlickrDelegate() = default;
    virtual void getFlickrAccessToken_withError(RZFlickr* flickr, const QVariantMap& result) = 0;
    virtual void getFlickrAccessTokenWindowWillShow(RZFlickr* flickr) = 0;
    virtual void getFlickrAccessTokenWindowWillDismiss_withError(RZFlickr* flickr, const QVariantMap& result) = 0;
};

// The service objects are made through this seam, so that tests can give the
// facade services whose windows never open. The default makes the real ones.
//
// What the facade calls on them (sharesocial/facebook/RZFacebook.h,
// sharesocial/flickr/RZFlickr.h, sharesocial/RZTwitter.h):
//   RZFacebook(const QString& appID, RZFacebookDelegate* delegate)
//   bool RZFacebook::getAccessTokenForPermissions(bool cached)
//   bool RZFacebook::getAccessTokenForPermissions_cached(const QStringList& permissions, bool cached)
//   void RZFacebook::invalidateCachedAccessToken()
//   QString RZFacebook::uploadNSImage(const QImage& image)      // null: success
//   RZFlickr(); void setDelegate(RZFlickrDelegate*); bool getAccessToken();
//   bool RZFlickr::uploadImage(const QImage& image); void invalidateCachedAccessToken()
//   RZTwitter(RZTwitterDelegate*) (see RZTwitter.h)
class RZShareSocialServiceFactory {
public:
    virtual ~RZShareSocialServiceFactory() = default;
    virtual std::unique_ptr<RZFacebook> makeFacebook(const QString& appID, RZFacebookDelegate* delegate);
    virtual std::unique_ptr<RZTwitter> makeTwitter(RZTwitterDelegate* delegate);
    virtual std::unique_ptr<RZFlickr> makeFlickr();
};

// The one object of the library that the application uses: checks or obtains a
// sign-in for a service, uploads an image, and passes the services' sign-in
// events on to one application delegate.
class RZShareSocial : public RZFacebookDelegate, public RZTwitterDelegate, public RZFlickrDelegate {
public:
    // The process-wide facade, made on the first call; never freed.
    static RZShareSocial* shareSocial();

    // A facade of its own with the given services (tests). The application
    // uses shareSocial().
    explicit RZShareSocial(std::unique_ptr<RZShareSocialServiceFactory> factory);
    ~RZShareSocial() override;
    RZShareSocial(const RZShareSocial&) = delete;
    RZShareSocial& operator=(const RZShareSocial&) = delete;

    // Not owned; null until set.
    void setDelegate(RZShareSocialDelegate* delegate);
    RZShareSocialDelegate* delegate() const { return _delegate; }

    // Main thread. True: a valid sign-in already existed (Facebook, Twitter)
    // and shareSocialGetAccessTokenComplete_withResult has been delivered
    // before this returns. False: a sign-in is under way (its end arrives as
    // shareSocialAuthenticationComplete_withResult) or could not start. A
    // Flickr request always answers true.
    bool getAccessTokenWithParameter(const QVariantMap& parameters);
    // Main thread.
    void invalidateAccessToken(int socialType);
    // Main thread. Whether a sign-in of the service is under way, its end
    // still to come as shareSocialAuthenticationComplete_withResult. After
    // getAccessTokenWithParameter answered false, false here means that the
    // sign-in could not start and that no callback follows.
    bool isSignInUnderWay(int socialType) const;

    // Any thread; blocks until the server has answered (Facebook, Twitter).
    // A null string: the Facebook upload went through; the very object
    // vRZShareSocialErrorSucceed(): the Twitter upload went through; any other
    // message is a failure. A Flickr upload starts asynchronously and answers
    // vRZShareSocialErrorInvalidateParameter().
    QString uploadNSImage_toSocial(const QImage& image, int socialType);
    QString uploadNSImage_toSocial_withDescription(const QImage& image, int socialType,
                                                   const QString& description);

    // True when message is the very object constant (not merely equal text).
    static bool isMessage(const QString& message, const QString& constant);
    // The message of a transport error code (NSURLErrorDomain numbering): the
    // table shared by the services; a code outside it gives
    // vRZShareSocialErrorUnknown().
    static const QString& messageForErrorCode(int code);
    // A result dictionary: kRZAccessTokenValid() = valid, and
    // kRZShareSocialErrorDescription() = message unless message is null.
    static QVariantMap resultWith(bool valid, const QString& message);

    // RZFacebookDelegate, RZTwitterDelegate, RZFlickrDelegate: forwarded to
    // the application delegate, with this facade first and the result unchanged.
    void getAccessToken_withError(RZFacebook* facebook, const QVariantMap& result) override;
    void getAccessTokenWindowWillShow(RZFacebook* facebook) override;
    void getAccessTokenWindowWillDismiss_withError(RZFacebook* facebook, const QVariantMap& result) override;
    void twitterAccessTokenComplete_withResult(RZTwitter* twitter, const QVariantMap& result) override;
    void twitterAuthenticationComplete_withResult(RZTwitter* twitter, const QVariantMap& result) override;
    void getFlickrAccessToken_withError(RZFlickr* flickr, const QVariantMap& result) override;
    void getFlickrAccessTokenWindowWillShow(RZFlickr* flickr) override;
    void getFlickrAccessTokenWindowWillDismiss_withError(RZFlickr* flickr, const QVariantMap& result) override;

    // The service objects, null until their service's first request.
    RZFacebook* facebook() const { return _facebook.get(); }
    RZTwitter* twitter() const { return _twitter.get(); }
    RZFlickr* flickr() const { return _flickr.get(); }

private:
    RZShareSocialDelegate* _delegate = nullptr;
    std::unique_ptr<RZFacebook> _facebook;
    std::unique_ptr<RZTwitter> _twitter;
    std::unique_ptr<RZFlickr> _flickr;
    std::unique_ptr<RZShareSocialServiceFactory> _factory;
};

// The text of the result of a Facebook token check that succeeded.
const QString& RZSuccessAccess();
// The description of a photo uploaded without one.
const QString& RZDefaultPhotoDescription();
