#include "sharesocial/webengine/RZTwitterWebWindow.h"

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
    m_view->setPage(new RZWebEngine::InterceptingPage(profile, m_view, [this](const QUrl& url) {
        return m_events.navigationRequested && m_events.navigationRequested(url);
    }));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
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
    m_closing = true;
    hide();
    m_view->stop();
    m_closing = false;
}

void RZTwitterWebWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_closing && m_events.windowWillClose)
        m_events.windowWillClose();
}
