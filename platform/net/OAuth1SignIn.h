#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "platform/net/HttpFetcher.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkError.h"
#include "platform/net/OAuth1SignInBrowser.h"
#include "platform/net/OAuth1Signer.h"

namespace platform {

// The three-legged OAuth 1.0a exchange: a request token, the service's
// authorisation page in the sign-in window up to the callback address (which
// is intercepted, never loaded), and the access token, which ends up in the
// signer. Main thread.
class OAuth1SignIn {
public:
    struct Endpoints {
        QUrl scope;
        QUrl requestToken;
        QUrl authorize;
        QUrl accessToken;
        // Where the token is kept when the user asks for it in the window;
        // empty: never kept.
        QString keychainItemName;
    };
    // The error of a window closed by the user.
    static constexpr int kWindowClosedCode = -1000;
    // The account of the stored token in the keychain.
    static const QString kKeychainAccount;

    using Transport = std::function<void(const HttpRequest& request, HttpFetcher::Completion completion)>;
    using Finished = std::function<void(const std::optional<NetworkError>& error)>;

    // transport: how the token requests go out; empty: the HTTP fetcher.
    OAuth1SignIn(std::shared_ptr<OAuth1Signer> signer, Endpoints endpoints,
                 std::unique_ptr<OAuth1SignInBrowser> browser, Transport transport = {});
    ~OAuth1SignIn();
    OAuth1SignIn(const OAuth1SignIn&) = delete;
    OAuth1SignIn& operator=(const OAuth1SignIn&) = delete;

    // finished runs exactly once, later, unless this object is destroyed
    // first: without an error when the signer holds the access token.
    void start(Finished finished);
    bool isRunning() const { return m_running; }
    // Brings a running sign-in's window to the front.
    void showWindow();

    // Deletes the token stored under an item name: the keychain item and the
    // user-defaults flag.
    static void removeStoredToken(const QString& keychainItemName);
    static QString defaultsFlagName(const QString& keychainItemName);

private:
    void requestTokenArrived(const QByteArray& data, const std::optional<NetworkError>& error);
    bool navigationRequested(const QUrl& url);
    void accessTokenArrived(const QByteArray& data, const std::optional<NetworkError>& error);
    void finish(const std::optional<NetworkError>& error);
    void send(HttpRequest request, void (OAuth1SignIn::*handler)(const QByteArray&, const std::optional<NetworkError>&));

    std::shared_ptr<OAuth1Signer> m_signer;
    Endpoints m_endpoints;
    std::unique_ptr<OAuth1SignInBrowser> m_browser;
    Transport m_transport;
    Finished m_finished;
    QString m_requestToken;
    bool m_running = false;
    bool m_atCallback = false;
    // Lets a late network answer find out that this object is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace platform
