/*
 * Shows the authorisation page and turns what happens in its window into calls elsewhere: a
 * navigation to the callback scheme goes to the URL event relay, a closing window cancels the
 * sign-in, and a finished page brings the window up. awakeFromNib() needs a window, so
 * loadInterface() calls it once it has made one.
 */
#include "sharesocial/flickr/RZFlickrWebviewControl.h"

#include <QUrl>

#include "sharesocial/RZWebModule.h"
#include "sharesocial/flickr/RZFlickr.h"
#include "sharesocial/flickr/URLEventRelay.h"

RZFlickrWebviewControl::RZFlickrWebviewControl(RZFlickr* flickr) : m_flickr(flickr) {}

RZFlickrWebviewControl::~RZFlickrWebviewControl()
{
    // Cleared first, so a close event raised while the window is destroyed no longer reaches
    // RZFlickr.
    m_flickr = nullptr;
    m_window.reset();
}

std::unique_ptr<RZFlickrWebviewControl> RZFlickrWebviewControl::initWithFlickr(RZFlickr* flickr)
{
    return std::make_unique<RZFlickrWebviewControl>(flickr);
}

bool RZFlickrWebviewControl::loadInterface()
{
    std::unique_ptr<platform::WebViewWindow> window =
        RZWebModule::makeWebViewWindow(QStringLiteral("RZFlickrWebview"));
    if (!window)
        return false;
    // The old window is silenced before it is replaced, as a close event from it would cancel the
    // sign-in the new one is for. When no new window could be made, the old one stays as it was.
    if (m_window)
        m_window->setEvents({});
    m_window = std::move(window);
    ++m_loads;
    awakeFromNib();
    return true;
}

void RZFlickrWebviewControl::awakeFromNib()
{
    platform::WebViewWindow::Events events;
    // The service sends the browser to the callback address, which the
    // desktop would hand to the application as a get-URL event: the window
    // hands it over itself, after the navigation has been stopped, and
    // loads nothing there.
    events.navigationRequested = [](const QUrl& url) {
        const QUrl base(RZFlickr::kCallbackURLBaseString);
        if (url.scheme().compare(base.scheme(), Qt::CaseInsensitive) != 0)
            return false;
        const QString address = url.toString(QUrl::FullyEncoded);
        // The queued call captures the text and not this, so it still works if the control is gone
        // by then.
        QMetaObject::invokeMethod(
            &platform::URLEventRelay::shared(),
            [address] { platform::URLEventRelay::shared().deliverURL(address); }, Qt::QueuedConnection);
        return true;
    };
    events.didFinishLoad = [this] { webView_didFinishLoadForFrame(); };
    events.windowWillClose = [this] { windowWillClose(); };
    m_window->setEvents(std::move(events));
}

void RZFlickrWebviewControl::windowWillClose()
{
    if (m_flickr)
        m_flickr->cancelGetAccessToken();
}

void RZFlickrWebviewControl::removeWindow()
{
    if (m_window)
        m_window->hide();
}

void RZFlickrWebviewControl::loadWindow()
{
    if (m_window)
        m_window->show();
}

void RZFlickrWebviewControl::webView_didFinishLoadForFrame()
{
    if (!m_window)
        return;
    const QUrl page = m_window->mainFrameURL();
    // Query and fragment are left out of the comparison and a trailing slash does not count: on
    // one host, /a/?x=1 is the same page as /a.
    const auto same = [](const QUrl& a, const QUrl& b) {
        return !a.isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
               a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port() == b.port() &&
               a.adjusted(QUrl::StripTrailingSlash).path() == b.adjusted(QUrl::StripTrailingSlash).path();
    };
    if (same(page, QUrl(RZFlickr::homePageURL())))
        return;
    loadWindow();
}
