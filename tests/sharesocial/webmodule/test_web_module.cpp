// The sign-in windows' library is loaded when the first window is made, by
// a process that was not linked with the web engine and made its application
// object long before: the windows still load and show pages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <unistd.h>

#include "sharesocial/RZWebModule.h"

#if defined(__SANITIZE_ADDRESS__)
// The web engine's own code (Chromium inside Debian's QtWebEngine) frees some
// of its objects through a sized delete of another type as its pages close;
// this program shows pages, so that one check is off here, as in the other
// program that does. The thread-local hook stays off as in every test program.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0:intercept_tls_get_addr=0";
}
#endif

namespace {

bool spinUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

bool webEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

} // namespace

TEST(WebModule, TheFirstSignInWindowLoadsTheWebEngineAndShowsPages)
{
    ASSERT_FALSE(webEngineLoaded());

    std::unique_ptr<platform::WebViewWindow> window = RZWebModule::makeWebViewWindow(QStringLiteral("RZFlickrWebview"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(webEngineLoaded());
    QStringList asked;
    bool finished = false;
    platform::WebViewWindow::Events events;
    events.navigationRequested = [&asked](const QUrl& url) {
        asked << url.scheme();
        return false;
    };
    events.didFinishLoad = [&finished] { finished = true; };
    window->setEvents(std::move(events));
    window->loadURL(QUrl(QStringLiteral("data:text/html,<p>page</p>")));
    window->show();
    // Its first page starts a renderer process, which takes long on a loaded machine.
    ASSERT_TRUE(spinUntil([&] { return finished; }, 120000));
    EXPECT_EQ(asked, QStringList{QStringLiteral("data")});
    window->hide();

    EXPECT_NE(RZWebModule::makeTwitterWindow(), nullptr);
}

// The web engine ends the whole process when it is started as root with its
// sandbox on; it is not started then, and the reason is given in words. The
// sandbox is switched off only by the user, through the engine's own
// variable, its flags or the program's arguments.
TEST(WebModule, AsRootWithItsSandboxTheEngineIsNotStarted)
{
    const QStringList none;
    struct Case {
        unsigned user;
        QByteArray disableSandbox;
        QByteArray flags;
        QStringList arguments;
        bool refused;
    };
    const Case cases[] = {
        {0, {}, {}, none, true},
        {0, {}, "--disable-gpu", {QStringLiteral("tessaly")}, true},
        // A flag that only begins like the switch is another flag.
        {0, {}, "--no-sandboxing", none, true},
        {0, "1", {}, none, false},
        {0, {}, "--disable-gpu --no-sandbox", none, false},
        {0, {}, {}, {QStringLiteral("tessaly"), QStringLiteral("--no-sandbox")}, false},
        {1000, {}, {}, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        SCOPED_TRACE(c.flags.toStdString() + " " + c.arguments.join(' ').toStdString());
        const QString refusal = RZWebModule::webEngineRefusalFor(c.user, c.disableSandbox, c.flags, c.arguments);
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << refusal.toStdString();
        if (c.refused) {
            EXPECT_TRUE(refusal.contains(QStringLiteral("root"))) << refusal.toStdString();
        }
    }

    if (geteuid() != 0)
        GTEST_SKIP() << "the engine's refusal is that of the root user";
    // As the application starts: nothing switched off.
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    EXPECT_FALSE(RZWebModule::webEngineRefusal().isEmpty());
    EXPECT_EQ(RZWebModule::makeWebViewWindow(QStringLiteral("RZFacebookWebview")), nullptr);
    EXPECT_EQ(RZWebModule::makeTwitterWindow(), nullptr);
    EXPECT_FALSE(webEngineLoaded());
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
}
