#pragma once

#include <QWidget>

#include "platform/net/OAuth1SignInBrowser.h"

class QCheckBox;
class QWebEngineView;
class QCloseEvent;

// The Twitter sign-in window: a free-standing window with a web engine view
// whose main-frame navigations are shown to the sign-in before they happen,
// and a check box with which the user asks to keep the sign-in in the
// keyring (off unless ticked).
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
    bool keepsTokenInKeychain() const override;

    QCheckBox* keychainCheckBox() const { return m_keychainCheckBox; }
    QWebEngineView* view() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Events m_events;
    QWebEngineView* m_view = nullptr;
    QCheckBox* m_keychainCheckBox = nullptr;
    bool m_closing = false;
};
