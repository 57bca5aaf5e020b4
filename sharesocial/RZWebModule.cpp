#include "sharesocial/RZWebModule.h"

#include <QApplication>
#include <QLibrary>
#include <QMutex>
#include <QThread>

#include "platform/LibraryLoader.h"
#include "platform/Log.h"

namespace RZWebModule {

namespace {

// The entry point of that name, loading the library on the first call. The
// library stays loaded: windows it made may outlive every caller.
QFunctionPointer entry(const char* name)
{
    static QMutex mutex;
    static QLibrary* library = nullptr;
    static bool tried = false;
    const QMutexLocker lock(&mutex);
    if (!tried) {
        tried = true;
        QStringList errors;
        library = platform::loadLibraryBeside(reinterpret_cast<const void*>(&makeWebViewWindow),
                                              QStringLiteral(RZSHARESOCIALWEB_FILE), &errors);
        if (!library)
            platform::logWarning(platform::lcShare(),
                                 QStringLiteral("No sign-in window can be shown: %1").arg(errors.join(QStringLiteral("; "))));
    }
    return library ? library->resolve(name) : nullptr;
}

bool onApplicationThread()
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    return application && QThread::currentThread() == application->thread();
}

} // namespace

std::unique_ptr<platform::WebViewWindow> makeWebViewWindow(const QString& interfaceName)
{
    if (std::unique_ptr<platform::WebViewWindow> installed = platform::WebViewWindow::make(interfaceName))
        return installed;
    if (!onApplicationThread())
        return nullptr;
    const auto make = reinterpret_cast<NewWebViewWindow>(entry(kNewWebViewWindow));
    return std::unique_ptr<platform::WebViewWindow>(make ? make(interfaceName) : nullptr);
}

std::unique_ptr<platform::OAuth1SignInBrowser> makeTwitterWindow()
{
    if (!onApplicationThread())
        return nullptr;
    const auto make = reinterpret_cast<NewTwitterWindow>(entry(kNewTwitterWindow));
    return std::unique_ptr<platform::OAuth1SignInBrowser>(make ? make() : nullptr);
}

} // namespace RZWebModule
