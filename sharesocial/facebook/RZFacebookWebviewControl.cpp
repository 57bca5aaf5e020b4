/*
 * Drives the sign-in window by its load events. Once loadInterface has made and wired the window,
 * a committed login dialog is shown, a finished redirect page yields the token, and a failed load
 * or a closed window ends the sign-in with an error. The parent supplies the addresses to compare
 * with and hears the outcome. The expected state must be set before the redirect arrives: while it
 * is empty, no token is taken.
 */
#include "sharesocial/facebook/RZFacebookWebviewControl.h"

#include <QStringList>

#include "sharesocial/RZShareSocial.h"
#include "sharesocial/RZWebModule.h"
#include "sharesocial/facebook/RZFacebook.h"

RZFacebookWebviewControl::RZFacebookWebviewControl() = default;

RZFacebookWebviewControl::~RZFacebookWebviewControl() = default;

bool RZFacebookWebviewControl::loadInterface()
{
    // A second call replaces the window, so the events have to be wired again on the new one.
    m_window = RZWebModule::makeWebViewWindow(QStringLiteral("RZFacebookWebview"));
    if (!m_window)
        return false;
    awakeFromNib();
    return true;
}

void RZFacebookWebviewControl::awakeFromNib()
{
    platform::WebViewWindow::Events events;
    events.didCommitLoad = [this] { webView_didCommitLoadForFrame(); };
    events.didFinishLoad = [this] { webView_didFinishLoadForFrame(); };
    events.didFailLoad = [this](int code) { webView_didFailLoadWithError_forFrame(code); };
    events.windowWillClose = [this] { windowWillClose(); };
    m_window->setEvents(std::move(events));
}

void RZFacebookWebviewControl::hideWindow()
{
    if (m_window)
        m_window->hide();
}

// Each end of the sign-in hides the window before it is reported: the
// window floats over every other, and the report may be answered with a
// modal alert that must not open under it.

void RZFacebookWebviewControl::windowWillClose()
{
    hideWindow();
    if (m_parent)
        m_parent->finishGetAccessToken(vRZShareSocialErrorCancelled());
}

void RZFacebookWebviewControl::showLoginWnd()
{
    if (m_window)
        m_window->show();
    if (m_parent)
        m_parent->loginWndWillShow();
}

void RZFacebookWebviewControl::webView_didFailLoadWithError_forFrame(int code)
{
    hideWindow();
    if (m_parent)
        m_parent->finishGetAccessToken(RZShareSocial::messageForErrorCode(code));
}

void RZFacebookWebviewControl::webView_didFailProvisionalLoadWithError_forFrame(int code)
{
    webView_didFailLoadWithError_forFrame(code);
}

void RZFacebookWebviewControl::webView_didCommitLoadForFrame()
{
    if (!m_window || !m_parent)
        return;
    const QUrl url = m_window->mainFrameURL();
    // The dialog may be served over either scheme.
    QUrl dialog = m_parent->dialogURL();
    if (isPage(url, dialog))
        showLoginWnd();
    dialog.setScheme(QStringLiteral("http"));
    if (isPage(url, dialog))
        showLoginWnd();
}

void RZFacebookWebviewControl::webView_didFinishLoadForFrame()
{
    if (!m_window || !m_parent)
        return;
    const QUrl url = m_window->mainFrameURL();
    // A finished page other than the redirect may need the user's input, so the window is shown
    // and the sign-in stays open.
    if (!isPage(url, m_parent->redirectURL())) {
        showLoginWnd();
        return;
    }
    const QString state = extractParameter_fromURL(QStringLiteral("state="), url);
    QString token = extractParameter_fromURL(QStringLiteral("access_token="), url);
    QString description = extractParameter_fromURL(QStringLiteral("error_description="), url);
    // A redirect that does not bring back our state was not started by this
    // sign-in: its token is not taken.
    const bool ours = !m_state.isEmpty() && state == m_state;
    if (!ours) {
        token = QString();
        if (description.isNull())
            description = vRZShareSocialErrorUnknown();
    }
    // A missing expires_in gives a null string and so 0 seconds; "3600" gives 3600.0.
    const double seconds = extractParameter_fromURL(QStringLiteral("expires_in="), url).toDouble();
    m_parent->setAccessToken_expires_permissions(token, seconds, m_permissions);
    hideWindow();
    // The second argument is true when the state matched but no token came; a redirect with a
    // foreign state passes false and an error text.
    m_parent->finishGetAccessToken(description, ours && token.isEmpty());
}

QString RZFacebookWebviewControl::extractParameter_fromURL(const QString& name, const QUrl& url)
{
    const QString key = name.endsWith(QLatin1Char('=')) ? name.chopped(1) : name;
    // The query is searched before the fragment and the first match wins. For
    // "#access_token=AB&expires_in=3600" and the name "expires_in=", the key is "expires_in" and
    // the result "3600". The cut is at the first "=", so "state=a=b" gives "a=b".
    for (const QString& part : {url.query(QUrl::FullyEncoded), url.fragment(QUrl::FullyEncoded)}) {
        for (const QString& pair : part.split(QLatin1Char('&'))) {
            const qsizetype eq = pair.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            if (pair.left(eq).compare(key, Qt::CaseInsensitive) == 0)
                return pair.mid(eq + 1);
        }
    }
    return {};
}

bool RZFacebookWebviewControl::isPage(const QUrl& url, const QUrl& reference)
{
    return url.isValid() && url.scheme().compare(reference.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(reference.host(), Qt::CaseInsensitive) == 0 &&
           url.port() == reference.port() && url.path() == reference.path();
}
