// Share from the real window: the menu items of the main window, the real
// sharing library behind them, and a loopback HTTPS peer answering as the
// service where the network is reached. Only the alerts' answers are fakes.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QWindow>

#include <unistd.h>

#include "app/MainWindow.h"
#include "canvas/AppDelegate.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "platform/Defaults.h"
#include "platform/net/HttpFetcher.h"
#include "sharesocial/RZShareSocial.h"
#include "sharesocial/RZShareSocialSettings.h"
#include "tests/app/output/OutputFakes.h"
#include "tests/platform/net/LoopbackHttpsServer.h"

using namespace tessaly::test;

namespace {

bool menusEnabled(MainWindow& window)
{
    for (QAction* item : window.menuBar()->actions())
        if (!item->isEnabled())
            return false;
    return true;
}

// The application's window as a user starts it, with the alerts recorded.
struct Window {
    MainWindow window;
    AppDelegate* d = window.appDelegate();
    std::shared_ptr<FakeOutputSide> side = std::make_shared<FakeOutputSide>();

    explicit Window(const RZShareSocialSettings& settings)
    {
        RZShareSocialSettings::setCurrent(settings);
        window.show();
        waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
        d->applicationDidFinishLaunching();
        d->setOutputSide(side);
    }
    bool overlayShown() const { return d->connView() && d->connView()->isVisibleTo(&window); }
    // The share has ended: overlay gone, menus back.
    bool handedBack() { return !overlayShown() && menusEnabled(window); }
};

} // namespace

// Nothing configured, as in every default install: each service's share
// ends at once with an alert that names the missing setting and the file it
// lives in, and the window is the user's again.
TEST(ShareFromWindow, WithoutCredentialsTheAlertSaysWhatToSetAndWhere)
{
    Window w{RZShareSocialSettings{}};
    struct Case {
        QAction* item;
        QString service;
        QStringList keys;
    };
    const Case cases[] = {
        {w.window.shareTwitterAction(), "Twitter",
         {RZShareSocialSettings::kTwitterConsumerKeyKey, RZShareSocialSettings::kTwitterConsumerSecretKey}},
        {w.window.shareFacebookAction(), "Facebook", {RZShareSocialSettings::kFacebookAppIDKey}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service.toStdString());
        w.side->alerts.clear();
        c.item->trigger();
        ASSERT_EQ(w.side->alerts.size(), 1);
        const QString alert = w.side->alerts.first();
        EXPECT_TRUE(alert.contains(c.service));
        for (const QString& key : c.keys)
            EXPECT_TRUE(alert.contains(key)) << alert.toStdString();
        EXPECT_TRUE(alert.contains(platform::Defaults::standardUserDefaults().fileName())) << alert.toStdString();
        EXPECT_TRUE(w.handedBack());
        EXPECT_FALSE(RZShareSocial::shareSocial()->isSignInUnderWay(c.item->property("tag").toInt()));
    }
}

// The service refuses the sign-in's first request: the sign-in ends as the
// library reports it (a refusal it cannot name reads as cancelled, which
// shows no alert) and the window is handed back.
TEST(ShareFromWindow, RefusedTwitterSignInHandsTheWindowBack)
{
    ASSERT_TRUE(testCertificates().ok);
    platform::HttpFetcher::setExtraCaCertificates({testCertificates().ca});
    LoopbackHttpsServer peer([](const RecordedRequest&) {
        CannedAnswer a;
        a.status = 401;
        a.body = "<?xml version=\"1.0\"?><hash><error>Invalid consumer key</error></hash>";
        return a;
    });
    ASSERT_TRUE(peer.isListening());
    RZShareSocialSettings settings;
    settings.twitterConsumerKey = QStringLiteral("consumerkey");
    settings.twitterConsumerSecret = QStringLiteral("consumersecret");
    settings.twitterRestAPIHost = peer.authority();
    Window w{settings};

    w.window.shareTwitterAction()->trigger();
    EXPECT_TRUE(w.overlayShown());
    EXPECT_FALSE(menusEnabled(w.window));
    ASSERT_TRUE(waitUntil([&] { return w.handedBack(); }, 15000));
    EXPECT_TRUE(w.side->alerts.isEmpty());
    const auto seen = peer.requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].target.startsWith("/oauth/request_token"));
    platform::HttpFetcher::setExtraCaCertificates({});
}

// Started as root, as on a rescue shell or in a container: the web engine
// of the sign-in windows would end the whole process, collage and all, with
// its sandbox on. The share ends at once with an alert that says why, the
// window is the user's again, and the sandbox stays as it was.
TEST(ShareFromWindow, AsRootTheSignInEndsWithAReasonAndTheCollageStays)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the web engine refuses only the root user";
    RZShareSocialSettings settings;
    settings.facebookAppID = QStringLiteral("123456789012345");
    settings.twitterConsumerKey = QStringLiteral("consumerkey");
    settings.twitterConsumerSecret = QStringLiteral("consumersecret");
    // Nothing may be reached: the sign-in must end before the network.
    settings.twitterRestAPIHost = QStringLiteral("127.0.0.1:9");
    settings.facebookGraphHost = settings.twitterRestAPIHost;
    settings.facebookWebHost = settings.twitterRestAPIHost;
    Window w{settings};
    if (!w.d->collageInstance())
        GTEST_SKIP() << "no collage to share: the sample library is not built";
    const auto collage = w.d->collageInstance();
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");

    for (QAction* item : {w.window.shareFacebookAction(), w.window.shareTwitterAction()}) {
        const QString service = item == w.window.shareFacebookAction() ? "Facebook" : "Twitter";
        SCOPED_TRACE(service.toStdString());
        w.side->alerts.clear();
        item->trigger();
        ASSERT_TRUE(waitUntil([&] { return !w.side->alerts.isEmpty(); }));
        ASSERT_EQ(w.side->alerts.size(), 1);
        const QString alert = w.side->alerts.first();
        EXPECT_TRUE(alert.contains(service)) << alert.toStdString();
        EXPECT_TRUE(alert.contains("root user")) << alert.toStdString();
        EXPECT_TRUE(w.handedBack());
        EXPECT_FALSE(RZShareSocial::shareSocial()->isSignInUnderWay(item->property("tag").toInt()));
    }
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"));
    EXPECT_EQ(w.d->collageInstance(), collage);
    EXPECT_TRUE(w.window.isVisible());
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
}
