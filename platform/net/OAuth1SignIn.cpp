/*
 * Runs the sign-in as a chain of callbacks: start signs and sends the first request,
 * requestTokenArrived opens the authorisation page, navigationRequested catches the callback
 * address and sends the second request, and accessTokenArrived stores the result. The signer
 * carries the state between the steps, because each request is signed with whatever token the step
 * before left there. Failures and success alike end in finish, which acts once per start.
 * m_running marks a sign-in under way, and m_atCallback marks that the window has done its part.
 */
#include "platform/net/OAuth1SignIn.h"

#include <QTimer>
#include <QUrlQuery>

#include "platform/Defaults.h"
#include "platform/Keychain.h"

namespace platform {

const QString OAuth1SignIn::kKeychainAccount = QStringLiteral("OAuth");

namespace {

struct TokenAnswer {
    QString token;
    QString secret;
};

// The service answers the token requests as a form.
std::optional<TokenAnswer> readTokenAnswer(const QByteArray& data)
{
    // A plus sign means a space here and is replaced before decoding, so an encoded plus survives:
    // "a+b%2Bc" reads as "a b+c".
    const QUrlQuery form(QString::fromUtf8(data).replace(QLatin1Char('+'), QLatin1Char(' ')));
    TokenAnswer answer{form.queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded),
                       form.queryItemValue(QStringLiteral("oauth_token_secret"), QUrl::FullyDecoded)};
    // A missing item reads as an empty string, so this refuses absent and blank values alike.
    if (answer.token.isEmpty() || answer.secret.isEmpty())
        return std::nullopt;
    return answer;
}

bool sameEndpoint(const QUrl& a, const QUrl& b)
{
    // The query is left out because the callback brings its token and verifier there. Scheme and
    // host ignore case, the path does not. An address without a port compares as -1, so a
    // spelled-out 443 does not match an omitted one.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1)
        && a.path() == b.path();
}

NetworkError badAnswer()
{
    return NetworkError::transport(NetworkError::BadServerResponse, QStringLiteral("The sign-in answer could not be read."));
}

} // namespace

OAuth1SignIn::OAuth1SignIn(std::shared_ptr<OAuth1Signer> signer, Endpoints endpoints,
                           std::unique_ptr<OAuth1SignInBrowser> browser, Transport transport)
    : m_signer(std::move(signer)), m_endpoints(std::move(endpoints)), m_browser(std::move(browser)),
      m_transport(std::move(transport))
{
    if (!m_transport) {
        m_transport = [](const HttpRequest& request, HttpFetcher::Completion completion) {
            HttpFetcher::fetcherWithRequest(request)->beginFetchWithCompletionHandler(std::move(completion));
        };
    }
}

OAuth1SignIn::~OAuth1SignIn()
{
    *m_alive = false;
    if (m_browser) {
        // The handlers hold a bare pointer to this object, so they are removed before closing can
        // set off any of them.
        m_browser->setEvents({});
        m_browser->close();
    }
}

void OAuth1SignIn::start(Finished finished)
{
    m_finished = std::move(finished);
    m_running = true;
    m_atCallback = false;
    // Without a token the first request is signed with the consumer secret alone, and
    // authorizeRequest adds no header until the new sign-in succeeds.
    m_signer->setToken(QString(), QString());
    m_signer->setHasAccessToken(false);
    HttpRequest request(m_endpoints.requestToken);
    request.setHTTPMethod("POST");
    if (!m_signer->signRequest(request, {{"oauth_callback", m_signer->callback().toEncoded()}})) {
        // Later, as every other outcome.
        std::weak_ptr<bool> alive = m_alive;
        QTimer::singleShot(0, [this, alive] {
            const auto living = alive.lock();
            if (living && *living)
                finish(NetworkError::transport(NetworkError::UnsupportedURL, QStringLiteral("Not a secure address.")));
        });
        return;
    }
    send(request, &OAuth1SignIn::requestTokenArrived);
}

void OAuth1SignIn::showWindow()
{
    if (m_running && m_browser)
        m_browser->show();
}

void OAuth1SignIn::send(HttpRequest request,
                        void (OAuth1SignIn::*handler)(const QByteArray&, const std::optional<NetworkError>&))
{
    request.setMaxAnswerBytes(HttpRequest::kMaxSignInAnswerBytes);
    // The weak pointer fails to lock once the members are gone; the flag, cleared first in the
    // destructor, covers an answer that comes while destruction is still under way.
    std::weak_ptr<bool> alive = m_alive;
    m_transport(request, [this, alive, handler](const QByteArray& data, const std::optional<NetworkError>& error) {
        const auto living = alive.lock();
        if (living && *living)
            (this->*handler)(data, error);
    });
}

void OAuth1SignIn::requestTokenArrived(const QByteArray& data, const std::optional<NetworkError>& error)
{
    if (!m_running)
        return;
    if (error)
        return finish(error);
    const auto answer = readTokenAnswer(data);
    if (!answer)
        return finish(badAnswer());
    // Kept to be compared with the token that the callback address brings back.
    m_requestToken = answer->token;
    m_signer->setToken(answer->token, answer->secret);
    if (!m_browser)
        return finish(NetworkError::transport(NetworkError::Unknown, QStringLiteral("No sign-in window.")));
    OAuth1SignInBrowser::Events events;
    events.navigationRequested = [this](const QUrl& url) { return navigationRequested(url); };
    // Once the callback is caught, the abandoned page may still report a failure; that must not
    // end a sign-in whose access token request is on its way.
    events.didFailLoad = [this](int code) {
        if (!m_atCallback)
            finish(NetworkError::transport(code, QStringLiteral("The sign-in page could not be loaded.")));
    };
    events.windowWillClose = [this] {
        if (!m_atCallback)
            finish(NetworkError::transport(kWindowClosedCode, QStringLiteral("The sign-in window was closed.")));
    };
    m_browser->setEvents(std::move(events));
    QUrl page = m_endpoints.authorize;
    // Starts from the query the authorisation address already has, so its own parameters are kept.
    QUrlQuery query(page);
    // QUrlQuery takes its values already encoded; a token "a&b" must go in as "a%26b" or it would
    // split into two items.
    query.addQueryItem(QStringLiteral("oauth_token"), QString::fromLatin1(QUrl::toPercentEncoding(answer->token)));
    page.setQuery(query);
    m_browser->loadURL(page);
    m_browser->show();
}

bool OAuth1SignIn::navigationRequested(const QUrl& url)
{
    // After the callback further navigations are stopped; when no sign-in is running and none was
    // caught, they are let through.
    if (!m_running || m_atCallback)
        return m_atCallback;
    // False lets the window load the page, so the service's own login pages and redirects work as
    // usual.
    if (!sameEndpoint(url, m_signer->callback()))
        return false;
    // Set before the window closes, so that events raised by the closing are ignored.
    m_atCallback = true;
    m_browser->close();
    const QUrlQuery query(url);
    if (query.hasQueryItem(QStringLiteral("denied"))) {
        finish(NetworkError::transport(NetworkError::Cancelled, QStringLiteral("The user declined.")));
        return true;
    }
    const QString token = query.queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded);
    const QString verifier = query.queryItemValue(QStringLiteral("oauth_verifier"), QUrl::FullyDecoded);
    // A callback for another request token is not ours to finish.
    if (token != m_requestToken || verifier.isEmpty()) {
        finish(badAnswer());
        return true;
    }
    HttpRequest request(m_endpoints.accessToken);
    request.setHTTPMethod("POST");
    // The signer still holds the request token and its secret, so the verifier travels together
    // with the token it was issued for.
    if (!m_signer->signRequest(request, {{"oauth_verifier", verifier.toUtf8()}})) {
        finish(NetworkError::transport(NetworkError::UnsupportedURL, QStringLiteral("Not a secure address.")));
        return true;
    }
    send(request, &OAuth1SignIn::accessTokenArrived);
    return true;
}

void OAuth1SignIn::accessTokenArrived(const QByteArray& data, const std::optional<NetworkError>& error)
{
    if (!m_running)
        return;
    if (error)
        return finish(error);
    const auto answer = readTokenAnswer(data);
    if (!answer)
        return finish(badAnswer());
    // Replaces the request token before the flag goes up. The other way round, authorizeRequest on
    // another thread could sign with the request token.
    m_signer->setToken(answer->token, answer->secret);
    m_signer->setHasAccessToken(true);
    if (!m_endpoints.keychainItemName.isEmpty()) {
        if (m_browser && m_browser->keepsTokenInKeychain()) {
            // Both values are encoded, so an "&" or "=" inside them cannot break the form. The
            // defaults flag is set only after the keychain write succeeds.
            const QByteArray stored = "oauth_token=" + QUrl::toPercentEncoding(answer->token)
                + "&oauth_token_secret=" + QUrl::toPercentEncoding(answer->secret);
            // Without a Secret Service this fails and the next run signs in again.
            if (Keychain::shared()->writePassword(m_endpoints.keychainItemName, kKeychainAccount, stored))
                Defaults::standardUserDefaults().setBool_forKey(true, defaultsFlagName(m_endpoints.keychainItemName));
        } else {
            // Not asked to keep it: no copy stays, not even one that an
            // earlier run was asked to keep.
            removeStoredToken(m_endpoints.keychainItemName);
        }
    }
    finish(std::nullopt);
}

void OAuth1SignIn::finish(const std::optional<NetworkError>& error)
{
    // The first outcome wins; later failures or window events find m_running false and change
    // nothing.
    if (!m_running)
        return;
    m_running = false;
    // A failure at any step also discards a request token already placed in the signer.
    if (error) {
        m_signer->setToken(QString(), QString());
        m_signer->setHasAccessToken(false);
    }
    // The events stay set: this may run inside one of them, and each checks
    // m_running.
    if (m_browser)
        m_browser->close();
    // Moved out and cleared before the call, so a handler that calls start again does not have its
    // new handler wiped here.
    Finished finished = std::move(m_finished);
    m_finished = nullptr;
    if (finished)
        finished(error);
}

QString OAuth1SignIn::defaultsFlagName(const QString& keychainItemName)
{
    return QStringLiteral("OAuth: ") + keychainItemName;
}

void OAuth1SignIn::removeStoredToken(const QString& keychainItemName)
{
    Keychain::shared()->deletePassword(keychainItemName, kKeychainAccount);
    Defaults::standardUserDefaults().removeObjectForKey(defaultsFlagName(keychainItemName));
}

} // namespace platform
