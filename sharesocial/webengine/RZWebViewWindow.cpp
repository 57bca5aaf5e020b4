/*
 * Wraps a web engine view in a top-level window and turns the engine's signals into the callbacks
 * held in m_events. A main-frame navigation is first offered to navigationRequested, a changed
 * address reports didCommitLoad, and the end of a load reports didFinishLoad or didFailLoad. Each
 * callback is tested before it is called, so an unset one is simply skipped. The cookie store's
 * signals keep m_cookies up to date, and deleteCookiesForURL picks its deletions from that list.
 */
#include "sharesocial/webengine/RZWebViewWindow.h"

#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "sharesocial/webengine/RZWebEngine.h"

namespace {

// "RZFacebookWebview" is the Facebook window.
QString titleOf(const QString& interfaceName)
{
    QString title = interfaceName;
    if (title.startsWith(QLatin1String("RZ")))
        title.remove(0, 2);
    if (title.endsWith(QLatin1String("Webview")))
        title.chop(7);
    return title;
}

// A cookie the browser would send to this host.
bool cookieFor(const QNetworkCookie& cookie, const QString& host)
{
    QString domain = cookie.domain();
    const bool wholeDomain = domain.startsWith(QLatin1Char('.'));
    if (wholeDomain)
        domain.remove(0, 1);
    if (host.compare(domain, Qt::CaseInsensitive) == 0)
        return true;
    // The dot goes back in front for the suffix test, or "notexample.com" would match
    // ".example.com".
    return wholeDomain && host.endsWith(QLatin1Char('.') + domain, Qt::CaseInsensitive);
}

} // namespace

RZWebViewWindow::RZWebViewWindow(const QString& interfaceName)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(interfaceName);
    setWindowTitle(titleOf(interfaceName));
    resize(640, 560);
    QWebEngineProfile* profile = RZWebEngine::newSignInProfile(this);
    m_view = new QWebEngineView(this);
    m_view->setPage(new RZWebEngine::InterceptingPage(profile, m_view, [this](const QUrl& url) {
        // With no callback set this is false, which lets the navigation go on.
        return m_events.navigationRequested && m_events.navigationRequested(url);
    }));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    QWebEngineCookieStore* cookies = profile->cookieStore();
    connect(cookies, &QWebEngineCookieStore::cookieAdded, this,
            [this](const QNetworkCookie& cookie) { m_cookies.append(cookie); });
    connect(cookies, &QWebEngineCookieStore::cookieRemoved, this, [this](const QNetworkCookie& cookie) {
        // The identifier is name, domain and path, so a held cookie is found even if its value
        // differs.
        m_cookies.removeIf([&cookie](const QNetworkCookie& held) { return held.hasSameIdentifier(cookie); });
    });

    connect(m_view->page(), &QWebEnginePage::urlChanged, this, [this] {
        if (m_events.didCommitLoad)
            m_events.didCommitLoad();
    });
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            if (m_events.didFinishLoad)
                m_events.didFinishLoad();
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            break;
        }
        // Tested before the error domain, so that a navigation the owner stopped reports neither
        // an end nor a failure.
        if (RZWebEngine::wasAbandoned(info))
            return;
        // A page that the service answered with an HTTP error is still a page.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain ||
            info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            if (m_events.didFinishLoad)
                m_events.didFinishLoad();
            return;
        }
        if (m_events.didFailLoad)
            m_events.didFailLoad(RZWebEngine::codeForLoadingError(info));
    });
}

RZWebViewWindow::~RZWebViewWindow()
{
    // Emptied first, so that signals raised while the page is torn down reach no callback of the
    // owner.
    m_events = {};
    // The page goes before its profile.
    delete m_view;
}

void RZWebViewWindow::setEvents(Events events)
{
    m_events = std::move(events);
}

void RZWebViewWindow::loadURL(const QUrl& url)
{
    m_view->load(url);
}

QUrl RZWebViewWindow::mainFrameURL() const
{
    return m_view->page()->url();
}

void RZWebViewWindow::show()
{
    QWidget::show();
    raise();
    activateWindow();
}

void RZWebViewWindow::hide()
{
    // Lets closeEvent tell a close that arrives during this call from one made by the user.
    m_hiding = true;
    QWidget::hide();
    m_hiding = false;
}

bool RZWebViewWindow::isVisible() const
{
    return QWidget::isVisible();
}

void RZWebViewWindow::deleteCookiesForURL(const QUrl& url)
{
    const QString host = url.host();
    if (host.isEmpty())
        return;
    QWebEngineCookieStore* store = m_view->page()->profile()->cookieStore();
    // A copy, because each deletion can come back as cookieRemoved, which shortens m_cookies.
    const QList<QNetworkCookie> held = m_cookies;
    for (const QNetworkCookie& cookie : held) {
        if (cookieFor(cookie, host))
            store->deleteCookie(cookie);
    }
}

void RZWebViewWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_hiding && m_events.windowWillClose)
        m_events.windowWillClose();
}
