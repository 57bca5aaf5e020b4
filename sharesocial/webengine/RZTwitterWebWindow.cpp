/*
 * Shows the sign-in pages in a web view and passes what happens there to the callbacks in
 * m_events. Main-frame addresses go to navigationRequested before they load, load failures to
 * didFailLoad, and a close by the user to windowWillClose. The callbacks are looked up at the
 * moment of each event, so setEvents may come after construction but should precede loadURL, or
 * early events are lost.
 */
#include "sharesocial/webengine/RZTwitterWebWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "platform/net/NetworkError.h"
#include "sharesocial/webengine/RZWebEngine.h"

RZTwitterWebWindow::RZTwitterWebWindow()
    : QWidget(nullptr, Qt::Window)
{
    setWindowTitle(QStringLiteral("Twitter"));
    resize(800, 640);
    QWebEngineProfile* profile = RZWebEngine::newSignInProfile(this);
    m_view = new QWebEngineView(this);
    // True from the callback means the address has been taken and the page does not load it; with
    // no callback set, navigation goes ahead.
    m_view->setPage(new RZWebEngine::InterceptingPage(profile, m_view, [this](const QUrl& url) {
        return m_events.navigationRequested && m_events.navigationRequested(url);
    }));
    m_keychainCheckBox = new QCheckBox(QStringLiteral("Keep this sign-in in the keyring"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(m_view, 1);
    auto* choice = new QVBoxLayout;
    choice->setContentsMargins(12, 0, 12, 0);
    choice->addWidget(m_keychainCheckBox);
    layout->addLayout(choice);
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
            return;
        // A page that the service answered with an HTTP error is still a page.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain
            || info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            return;
        if (m_events.didFailLoad)
            m_events.didFailLoad(RZWebEngine::codeForLoadingError(info));
    });
}

RZTwitterWebWindow::~RZTwitterWebWindow()
{
    // Cleared first, so that nothing the view does while it is being destroyed reaches the owner.
    m_events = {};
    // The page goes before its profile.
    delete m_view;
}

void RZTwitterWebWindow::setEvents(Events events)
{
    m_events = std::move(events);
}

void RZTwitterWebWindow::loadURL(const QUrl& url)
{
    m_view->load(url);
}

void RZTwitterWebWindow::show()
{
    QWidget::show();
    raise();
    activateWindow();
}

void RZTwitterWebWindow::close()
{
    // Closing from code hides the window and stops the load but keeps the view, so the window can
    // be shown again. While m_closing is set, a close event is not reported to the owner, who
    // asked for the close.
    m_closing = true;
    hide();
    m_view->stop();
    m_closing = false;
}

bool RZTwitterWebWindow::keepsTokenInKeychain() const
{
    return m_keychainCheckBox->isChecked();
}

void RZTwitterWebWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_closing && m_events.windowWillClose)
        m_events.windowWillClose();
}
