/*
 * Signs in to Twitter with OAuth 1 and posts images as tweets through the shared engine. The
 * constructor gives the engine an authorizer that reads the signer from a shared holder, and
 * authForTwitter() fills that holder on first use. getAccessToken() reports an existing token at
 * once or starts a window sign-in, whose end arrives in windowController_finishedWithAuth_error().
 */
#include "sharesocial/RZTwitter.h"

#include <QMutexLocker>

#include "platform/Log.h"
#include "platform/net/Json.h"
#include "sharesocial/RZShareSocialSettings.h"
#include "sharesocial/RZWebModule.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEngine.h"

const QString RZTwitter::kTwitterServiceName = QStringLiteral("Twitter");
// The name under which the token is stored and removed; after a change, tokens stored under the
// old name would no longer be found.
const QString RZTwitter::kTwitterKeychainItemName = QStringLiteral("Pelorin Media app: Twitter");

namespace {

// Guards both hooks below.
QMutex s_hooksMutex;
// While empty, the sign-in uses the standard Twitter window.
RZTwitter::BrowserFactory s_browserFactory;
platform::OAuth1SignIn::Transport s_transport;

// The parts are joined as text, so a host may carry a port, and the path has to begin with a
// slash.
QUrl restAPIAddress(const QString& host, const QString& path)
{
    return QUrl(QStringLiteral("https://") + host + path);
}

} // namespace

RZTwitter::RZTwitter(RZTwitterDelegate* delegate)
{
    CLTwitterEngine* engine = CLTwitterEngine::sharedEngine();
    // Read, changed and written back, so that the engine's other hosts keep their values.
    CLTwitterHosts hosts = engine->hosts();
    hosts.restAPI = RZShareSocialSettings::current().twitterRestAPIHost;
    engine->setHosts(hosts);
    // The engine is shared and may outlive this object, so the authorizer captures the holder and
    // not this.
    std::shared_ptr<AuthHolder> holder = _auth;
    engine->setAuthorizer([holder](platform::HttpRequest& request) {
        std::shared_ptr<platform::OAuth1Signer> auth;
        {
            // Held only while the pointer is copied; the signing runs outside the lock, on a
            // signer kept alive by the copy.
            QMutexLocker lock(&holder->mutex);
            auth = holder->auth;
        }
        // Before a signer exists, the request goes out unsigned.
        if (auth)
            auth->authorizeRequest(request);
    });
    engine->setConverter(jsonConverter());
    _delegate = delegate;
}

RZTwitter::~RZTwitter() = default;

// Accepts only an object or an array at the top level; a bare value such as 42 gives Undefined.
CLTwitterEngine::Converter RZTwitter::jsonConverter()
{
    return [](const QByteArray& data) {
        const QJsonValue value = platform::Json::parse(data);
        return value.isObject() || value.isArray() ? value : QJsonValue(QJsonValue::Undefined);
    };
}

// Makes the signer once both credentials are set. A failure is not remembered, so a later call can
// succeed after the settings change.
std::shared_ptr<platform::OAuth1Signer> RZTwitter::authForTwitter()
{
    QMutexLocker lock(&_auth->mutex);
    if (!_auth->auth) {
        const RZShareSocialSettings settings = RZShareSocialSettings::current();
        if (settings.twitterConsumerKey.isEmpty() || settings.twitterConsumerSecret.isEmpty())
            return nullptr;
        auto auth = std::make_shared<platform::OAuth1Signer>(QStringLiteral("HMAC-SHA1"), settings.twitterConsumerKey,
                                                             settings.twitterConsumerSecret);
        auth->setServiceProvider(kTwitterServiceName);
        _auth->auth = auth;
    }
    return _auth->auth;
}

bool RZTwitter::getAccessToken()
{
    const std::shared_ptr<platform::OAuth1Signer> auth = authForTwitter();
    // The delegate is called before this returns true.
    if (auth && auth->hasAccessToken()) {
        if (_delegate)
            _delegate->twitterAccessTokenComplete_withResult(
                this, RZShareSocial::resultWith(true, vRZShareSocialErrorSucceed()));
        return true;
    }
    if (!auth) {
        platform::logWarning(platform::lcShare(), QStringLiteral("Error consumer key."));
        return false;
    }
    // One window at a time: a second request brings the open one forward.
    if (_signIn && _signIn->isRunning()) {
        _signIn->showWindow();
        return false;
    }
    const RZShareSocialSettings settings = RZShareSocialSettings::current();
    // The callback belongs to the request for a temporary token in OAuth 1.0a, so it has to be set
    // before the sign-in starts.
    auth->setCallback(QUrl(QStringLiteral("http://") + settings.twitterCallbackHost + QStringLiteral("/OAuthCallback")));

    platform::OAuth1SignIn::Endpoints endpoints;
    endpoints.scope = restAPIAddress(settings.twitterRestAPIHost, QStringLiteral("/"));
    endpoints.requestToken = restAPIAddress(settings.twitterRestAPIHost, QStringLiteral("/oauth/request_token"));
    endpoints.authorize = restAPIAddress(settings.twitterRestAPIHost, QStringLiteral("/oauth/authorize"));
    endpoints.accessToken = restAPIAddress(settings.twitterRestAPIHost, QStringLiteral("/oauth/access_token"));
    endpoints.keychainItemName = kTwitterKeychainItemName;

    BrowserFactory factory;
    platform::OAuth1SignIn::Transport transport;
    {
        // Both hooks are copied so that the factory runs without the lock; the mutex is not
        // recursive, and a factory that set a hook would otherwise block itself.
        QMutexLocker lock(&s_hooksMutex);
        factory = s_browserFactory;
        transport = s_transport;
    }
    std::unique_ptr<platform::OAuth1SignInBrowser> browser =
        factory ? factory() : RZWebModule::makeTwitterWindow();
    // A window the engine refuses would only be missed after the first
    // round trip; the sign-in does not start, and the caller can say why.
    if (!browser && !RZWebModule::webEngineRefusal().isEmpty())
        return false;
    // The previous, finished sign-in is done with; this never runs inside
    // its callbacks.
    _signIn = std::make_unique<platform::OAuth1SignIn>(auth, endpoints, std::move(browser), transport);
    platform::OAuth1SignIn* controller = _signIn.get();
    _signIn->start([this, controller, auth](const std::optional<platform::NetworkError>& error) {
        windowController_finishedWithAuth_error(controller, auth, error);
    });
    // False also when the sign-in has started; isSignInUnderWay() tells this from a failure to
    // start.
    return false;
}

void RZTwitter::windowController_finishedWithAuth_error(platform::OAuth1SignIn*,
                                                        const std::shared_ptr<platform::OAuth1Signer>&,
                                                        const std::optional<platform::NetworkError>& error)
{
    // Without a delegate the outcome is only logged.
    if (!_delegate) {
        // The description only: it never holds a token.
        platform::logMessage(platform::lcShare(),
                             error ? error->localizedDescription() : QStringLiteral("Authentication succeeded"));
        return;
    }
    const QVariantMap result = error
        ? RZShareSocial::resultWith(false, messageForSignInErrorCode(error->code()))
        : RZShareSocial::resultWith(true, vRZShareSocialErrorSucceed());
    _delegate->twitterAuthenticationComplete_withResult(this, result);
}

void RZTwitter::invalidateCachedAccessToken()
{
    // Has to be the same name that getAccessToken() puts in the endpoints, or a different item
    // would be removed.
    platform::OAuth1SignIn::removeStoredToken(kTwitterKeychainItemName);
}

QString RZTwitter::uploadNSImage_withTweet(const QImage& image, const QString& tweet)
{
    const std::optional<platform::NetworkError> error = CLTweet::postTweet_withImage(tweet, image);
    // Returns the constant itself, so that isMessage() recognises the success.
    if (!error)
        return vRZShareSocialErrorSucceed();
    return RZShareSocial::messageForErrorCode(error->code());
}

// Turns the table's default into a cancellation: a timeout keeps its own message, but a code
// outside the table reads as cancelled. Uploads use the table directly and keep the unknown error.
const QString& RZTwitter::messageForSignInErrorCode(int code)
{
    const QString& message = RZShareSocial::messageForErrorCode(code);
    return RZShareSocial::isMessage(message, vRZShareSocialErrorUnknown()) ? vRZShareSocialErrorCancelled() : message;
}

// Takes effect at the next sign-in that starts, as a running one has its own browser already. An
// empty factory restores the standard window.
void RZTwitter::setBrowserFactory(BrowserFactory factory)
{
    QMutexLocker lock(&s_hooksMutex);
    s_browserFactory = std::move(factory);
}

void RZTwitter::setSignInTransport(platform::OAuth1SignIn::Transport transport)
{
    QMutexLocker lock(&s_hooksMutex);
    s_transport = std::move(transport);
}
