// The sign-in windows' library is loaded when the first window is made, by
// a process that was not linked with the web engine and made its application
// object long before: the windows still load and show pages.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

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
