#pragma once

#include <QUrl>

#include <functional>

namespace platform {

// The window of an OAuth 1.0a sign-in: a free-standing window with an
// embedded browser whose navigations its owner sees before they happen.
class OAuth1SignInBrowser {
public:
    struct Events {
        // Every navigation of the main frame, redirects included, before it
        // is loaded; true stops it (the address is never contacted).
        std::function<bool(const QUrl& url)> navigationRequested;
        // A page failed to load; the URL-loading system's code.
        std::function<void(int code)> didFailLoad;
        // The user closed the window.
        std::function<void()> windowWillClose;
    };

    virtual ~OAuth1SignInBrowser() = default;
    virtual void setEvents(Events events) = 0;
    virtual void loadURL(const QUrl& url) = 0;
    // Shows the window, or brings it to the front.
    virtual void show() = 0;
    // Takes the window away without a windowWillClose event.
    virtual void close() = 0;
    // Whether the user asked, in the window, for the sign-in to be kept in
    // the keychain; read once the sign-in has succeeded.
    virtual bool keepsTokenInKeychain() const = 0;
};

} // namespace platform
