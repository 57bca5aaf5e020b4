#pragma once

#include <QImage>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "platform/net/NetworkError.h"
#include "platform/net/OAuth1SignIn.h"
#include "platform/net/OAuth1SignInBrowser.h"
#include "platform/net/OAuth1Signer.h"
#include "sharesocial/RZShareSocial.h"
#include "sharesocial/twitter/CLTwitterEngine.h"

// Twitter sign-in (three-legged OAuth 1.0a in a sign-in window) and the photo
// tweet, for the sharing facade. Making one wires the shared Twitter engine:
// its requests are signed with this object's credentials and its answers read
// as JSON; a later RZTwitter replaces both hooks.
class RZTwitter {
public:
    static const QString kTwitterServiceName;
    static const QString kTwitterKeychainItemName;

    using BrowserFactory = std::function<std::unique_ptr<platform::OAuth1SignInBrowser>()>;

    // initWithDelegate:. Main thread. The delegate is not owned.
    explicit RZTwitter(RZTwitterDelegate* delegate);
    ~RZTwitter();
    RZTwitter(const RZTwitter&) = delete;
    RZTwitter& operator=(const RZTwitter&) = delete;

    // The credentials, made on first use from the consumer key and secret
    // settings; null while either is empty.
    std::shared_ptr<platform::OAuth1Signer> authForTwitter();

    // Main thread. True: the credentials hold an access token of this run,
    // and twitterAccessTokenComplete_withResult has been sent. False: the
    // sign-in window is up (its end arrives as
    // twitterAuthenticationComplete_withResult), or there are no credentials.
    bool getAccessToken();

    // The sign-in window is up and its end not yet reported.
    bool isSignInUnderWay() const { return _signIn && _signIn->isRunning(); }

    // The end of the sign-in window.
    void windowController_finishedWithAuth_error(platform::OAuth1SignIn* windowController,
                                                 const std::shared_ptr<platform::OAuth1Signer>& auth,
                                                 const std::optional<platform::NetworkError>& error);

    // Deletes the stored copy of the token; the one in memory stays usable
    // until the process ends.
    void invalidateCachedAccessToken();

    // The photo tweet; blocks the calling thread (any but the main one) until
    // the service has answered. vRZShareSocialErrorSucceed() itself when the
    // service took it, else the message of the failure.
    QString uploadNSImage_withTweet(const QImage& image, const QString& tweet);

    // The message of a failed sign-in: the shared table, with
    // vRZShareSocialErrorCancelled() for any code outside it.
    static const QString& messageForSignInErrorCode(int code);

    // The sign-in window's maker (default: the web engine's) and the token
    // requests' transport (default: the HTTP fetcher). Tests replace them.
    static void setBrowserFactory(BrowserFactory factory);
    static void setSignInTransport(platform::OAuth1SignIn::Transport transport);

    // The converter this class gives the shared engine: the service's JSON
    // objects and arrays; anything else (a bare value, bytes that are no
    // JSON) reads as undefined.
    static CLTwitterEngine::Converter jsonConverter();

private:
    struct AuthHolder {
        QMutex mutex;
        std::shared_ptr<platform::OAuth1Signer> auth;
    };

    RZTwitterDelegate* _delegate = nullptr;
    // Shared with the engine's authorizer, which may run on any thread.
    std::shared_ptr<AuthHolder> _auth = std::make_shared<AuthHolder>();
    std::unique_ptr<platform::OAuth1SignIn> _signIn;
};
