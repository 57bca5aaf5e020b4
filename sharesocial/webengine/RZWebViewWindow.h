#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QWidget>


#include "platform/WebViewWindow.h"

class QCloseEvent;
class QWebEngineView;

// The sign-in window of the Facebook and Flickr sign-ins: a floating window
// with one web engine view, over a private profile kept in memory. TLS
// errors are refused (the page's default), never ignored. Needs
// Qt::AA_ShareOpenGLContexts set before the QApplication was made.
class RZWebViewWindow : public QWidget, public platform::WebViewWindow {
public:
    explicit RZWebViewWindow(const QString& interfaceName);
    ~RZWebViewWindow() override;

    void setEvents(Events events) override;
    void loadURL(const QUrl& url) override;
    QUrl mainFrameURL() const override;
    void show() override;
    void hide() override;
    bool isVisible() const override;
    void deleteCookiesForURL(const QUrl& url) override;

    QWebEngineView* view() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Events m_events;
    QWebEngineView* m_view = nullptr;
    // What the profile holds: its store tells additions and removals only.
    QList<QNetworkCookie> m_cookies;
    bool m_hiding = false;
};
