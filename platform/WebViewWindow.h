#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace platform {

// A small floating window holding one web view, for the services' sign-in
// pages. Its owner hears the main frame's load events and the user's closing
// of the window; hide() takes the window away without a close event.
class WebViewWindow {
public:
    struct Events {
        // Every navigation of the main frame, redirects included, before it
        // happens; true stops it (the address is never loaded).
        std::function<bool(const QUrl& url)> navigationRequested;
        // The main frame has begun showing a new page.
        std::function<void()> didCommitLoad;
        // The main frame has finished loading.
        std::function<void()> didFinishLoad;
        // A load failed before or after the page was committed; the code is
        // the URL-loading system's (platform::NetworkError::Code).
        std::function<void(int code)> didFailLoad;
        // The user closed the window.
        std::function<void()> windowWillClose;
    };

    virtual ~WebViewWindow() = default;

    virtual void setEvents(Events events) = 0;
    virtual void loadURL(const QUrl& url) = 0;
    // The address of the page in the main frame (empty before any).
    virtual QUrl mainFrameURL() const = 0;
    // Brings the window to the front as the key window, above other windows.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // Deletes the cookies the web views hold for the address's host.
    virtual void deleteCookiesForURL(const QUrl& url) = 0;

    // Makes the window of the named interface; null when no web view can be
    // made in this process.
    using Factory = std::function<std::unique_ptr<WebViewWindow>(const QString& interfaceName)>;
    static std::unique_ptr<WebViewWindow> make(const QString& interfaceName);
    // Replaces the maker (the application installs the web engine's, tests a fake).
    static void setFactory(Factory factory);
};

} // namespace platform
