#pragma once

#include <QWidget>

#include "platform/net/OAuth1SignInBrowser.h"

class QWebEngineView;
class QCloseEvent;

// The Twitter sign-in window: a free-standing window with a web engine view
// whose main-frame navigations are shown to the sign-in before they happen.
// TLS errors are refused (the page's default), never ignored. Needs
// Qt::AA_ShareOpenGLContexts set before the QApplication was made.
class RZTwitterWebWindow : public QWidget, public platform::OAuth1SignInBrowser {
public:
    RZTwitterWebWindow();
    ~RZTwitterWebWindow() override;

    void setEvents(Events events) override;
    void loadURL(const QUrl& url) override;
    void show() override;
    void close() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Events m_events;
    QWebEngineView* m_view = nullptr;
    bool m_closing = false;
};
