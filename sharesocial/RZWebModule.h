#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/WebViewWindow.h"
#include "platform/net/OAuth1SignInBrowser.h"

// The sign-in windows live in a library of their own, libRZShareSocialWeb,
// loaded from beside this one on the first window: the web engine it stands
// on is the largest library of the application, and a start that binds it
// waits for it. Nothing of it loads in a process that never signs in.
namespace RZWebModule {

// The window of the named interface: the one a maker installed with
// platform::WebViewWindow::setFactory, else the web engine's; null where no
// web view can be made (no widgets application, not on its thread, or the
// library cannot be loaded, which is logged).
std::unique_ptr<platform::WebViewWindow> makeWebViewWindow(const QString& interfaceName);

// The Twitter sign-in window; null as above.
std::unique_ptr<platform::OAuth1SignInBrowser> makeTwitterWindow();

// Why the web engine would refuse to start in this process, in words for
// the user; empty when nothing is known against it. The engine does not
// fail as a call would: it ends the whole process, taking the user's work
// with it, so the windows above are not made while this is not empty.
QString webEngineRefusal();
// The same for the given user (0: root), sandbox switch
// (QTWEBENGINE_DISABLE_SANDBOX), engine flags (QTWEBENGINE_CHROMIUM_FLAGS)
// and program arguments, which the engine reads as well.
QString webEngineRefusalFor(unsigned user, const QByteArray& disableSandbox, const QByteArray& engineFlags,
                            const QStringList& arguments);

// The library's entry points, by these names with C linkage.
using NewWebViewWindow = platform::WebViewWindow* (*)(const QString& interfaceName);
using NewTwitterWindow = platform::OAuth1SignInBrowser* (*)();
inline constexpr const char* kNewWebViewWindow = "RZShareSocialWeb_newWebViewWindow";
inline constexpr const char* kNewTwitterWindow = "RZShareSocialWeb_newTwitterWindow";

} // namespace RZWebModule
