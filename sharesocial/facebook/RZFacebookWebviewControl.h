#pragma once

#include <QString>
#include <QUrl>

#include <memory>

#include "platform/WebViewWindow.h"

class RZFacebook;

// Runs the sign-in window of RZFacebook: shows it when the login dialog is
// to be seen, reads the token from the redirect page, and reports the end of
// the sign-in to its parent.
class RZFacebookWebviewControl {
public:
    RZFacebookWebviewControl();
    ~RZFacebookWebviewControl();
    RZFacebookWebviewControl(const RZFacebookWebviewControl&) = delete;
    RZFacebookWebviewControl& operator=(const RZFacebookWebviewControl&) = delete;

    // Makes the window of the interface "RZFacebookWebview" and wires its
    // events; false when no web view can be made.
    bool loadInterface();
    void awakeFromNib();

    void windowWillClose();
    void showLoginWnd();
    void webView_didFailLoadWithError_forFrame(int code);
    void webView_didFailProvisionalLoadWithError_forFrame(int code);
    void webView_didCommitLoadForFrame();
    void webView_didFinishLoadForFrame();

    // The value of a parameter of the address's query or fragment, the name
    // (with its "=") compared ignoring case, as it stands (not
    // percent-decoded); null when absent.
    static QString extractParameter_fromURL(const QString& name, const QUrl& url);
    // The same page: scheme, host, port and path, the scheme and host
    // ignoring case.
    static bool isPage(const QUrl& url, const QUrl& reference);

    platform::WebViewWindow* webView() const { return m_window.get(); }
    platform::WebViewWindow* window() const { return m_window.get(); }
    RZFacebook* parent() const { return m_parent; }
    void setParent(RZFacebook* parent) { m_parent = parent; }
    const QString& permissions() const { return m_permissions; }
    void setPermissions(const QString& permissions) { m_permissions = permissions; }
    // The state value sent with the sign-in under way.
    const QString& expectedState() const { return m_state; }
    void setExpectedState(const QString& state) { m_state = state; }

private:
    void hideWindow();

    std::unique_ptr<platform::WebViewWindow> m_window;
    RZFacebook* m_parent = nullptr;
    QString m_permissions;
    QString m_state;
};
