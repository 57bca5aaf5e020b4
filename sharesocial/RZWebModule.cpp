#include "sharesocial/RZWebModule.h"

#include <QApplication>
#include <QLibrary>
#include <QMutex>
#include <QThread>

#include <algorithm>

#include "platform/LibraryLoader.h"
#include "platform/Log.h"

#include <unistd.h>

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

// Whether a web window may be made here; logs why not.
bool engineMayStart()
{
    if (!onApplicationThread())
        return false;
    const QString refusal = webEngineRefusal();
    if (refusal.isEmpty())
        return true;
    platform::logWarning(platform::lcShare(), QStringLiteral("No sign-in window can be shown: %1").arg(refusal));
    return false;
}

} // namespace

QString webEngineRefusalFor(unsigned user, const QByteArray& disableSandbox, const QByteArray& engineFlags,
                            const QStringList& arguments)
{
    if (user != 0 || !disableSandbox.isEmpty())
        return {};
    const auto noSandbox = [](const QString& word) { return word == u"--no-sandbox"; };
    const QStringList flags = QString::fromLocal8Bit(engineFlags).split(u' ', Qt::SkipEmptyParts);
    if (std::any_of(flags.begin(), flags.end(), noSandbox) || std::any_of(arguments.begin(), arguments.end(), noSandbox))
        return {};
    // The sandbox is the user's to switch off, knowing what that means; it is
    // never done behind their back.
    return QStringLiteral("The sign-in window cannot be shown while the application runs as the root user: its web "
                          "engine refuses to start there. Start the application as an ordinary user.");
}

QString webEngineRefusal()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Either identity being root's is enough for the engine to refuse.
    const unsigned user = getuid() == 0 ? 0u : geteuid();
    return webEngineRefusalFor(user, qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                               application ? QCoreApplication::arguments() : QStringList());
}

std::unique_ptr<platform::WebViewWindow> makeWebViewWindow(const QString& interfaceName)
{
    if (std::unique_ptr<platform::WebViewWindow> installed = platform::WebViewWindow::make(interfaceName))
        return installed;
    if (!engineMayStart())
        return nullptr;
    const auto make = reinterpret_cast<NewWebViewWindow>(entry(kNewWebViewWindow));
    return std::unique_ptr<platform::WebViewWindow>(make ? make(interfaceName) : nullptr);
}

std::unique_ptr<platform::OAuth1SignInBrowser> makeTwitterWindow()
{
    if (!engineMayStart())
        return nullptr;
    const auto make = reinterpret_cast<NewTwitterWindow>(entry(kNewTwitterWindow));
    return std::unique_ptr<platform::OAuth1SignInBrowser>(make ? make() : nullptr);
}

} // namespace RZWebModule
