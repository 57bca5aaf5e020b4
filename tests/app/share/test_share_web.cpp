// The sign-in windows of Facebook and Flickr, the application's real web
// engine windows, against a loopback HTTPS peer that answers as the
// service. The peer's pages are what the user sees; the test clicks their
// links as the user would. Only the keyring is a fake.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QMenuBar>
#include <QUrlQuery>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

#include <map>

#include "app/MainWindow.h"
#include "canvas/AppDelegate.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "platform/Defaults.h"
#include "platform/Keychain.h"
#include "platform/net/HttpFetcher.h"
#include "sharesocial/RZShareSocial.h"
#include "sharesocial/RZShareSocialSettings.h"
#include "sharesocial/RZTwitter.h"

#if defined(__SANITIZE_ADDRESS__)
// The web engine's own code (Chromium inside Debian's QtWebEngine) frees some
// of its objects through a sized delete of another type as its pages close;
// the check for that would stop every web-window test at the first page it
// closes. Only this program loads pages; every other check stays on. The
// thread-local hook stays off as in every test program.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0:intercept_tls_get_addr=0";
}
#endif
#include "sharesocial/facebook/RZFacebook.h"
#include "sharesocial/flickr/FlickrAPIContext.h"
#include "sharesocial/flickr/RZFlickr.h"
#include "tests/app/output/OutputFakes.h"
#include "tests/platform/net/LoopbackHttpsServer.h"

using namespace tessaly::test;

namespace {

struct MemoryKeychain : platform::Keychain {
    std::map<std::pair<QString, QString>, QByteArray> items;
    bool writePassword(const QString& service, const QString& account, const QByteArray& secret) override
    {
        items[{service, account}] = secret;
        return true;
    }
    std::optional<QByteArray> readPassword(const QString& service, const QString& account) override
    {
        const auto it = items.find({service, account});
        return it == items.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    }
    bool deletePassword(const QString& service, const QString& account) override
    {
        items.erase({service, account});
        return true;
    }
};

// How long a step of the web engine may take: its first page starts a
// renderer process, which on a loaded machine takes many seconds.
constexpr int kPatience = 120000;

bool menusEnabled(MainWindow& window)
{
    for (QAction* item : window.menuBar()->actions())
        if (!item->isEnabled())
            return false;
    return true;
}

// The sign-in window of that interface, once it exists.
QWidget* signInWindow(const QString& interfaceName)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == interfaceName && widget->findChild<QWebEngineView*>())
            return widget;
    return nullptr;
}

QWebEngineView* viewOf(QWidget* window)
{
    return window->findChild<QWebEngineView*>();
}

QUrl mainFrameURL(QWidget* window)
{
    return viewOf(window)->page()->url();
}

// Clicks the page's element of that id once the page shows it. One look at
// the page at a time, and its answer may come after this has returned.
bool clickWhenShown(QWidget* window, const QString& id)
{
    struct Look {
        bool pending = false;
        bool clicked = false;
    };
    auto look = std::make_shared<Look>();
    const QString script = QStringLiteral("(function(){var e=document.getElementById('%1');"
                                          "if(!e)return false;e.click();return true;})()")
                               .arg(id);
    return spinUntil(
        [&] {
            if (!look->clicked && !look->pending) {
                look->pending = true;
                viewOf(window)->page()->runJavaScript(script, [look](const QVariant& v) {
                    look->pending = false;
                    look->clicked = v.toBool();
                });
            }
            return look->clicked;
        },
        kPatience);
}

CannedAnswer page(const QByteArray& html)
{
    CannedAnswer a;
    a.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    a.body = "<!DOCTYPE html><html><body>" + html + "</body></html>";
    return a;
}

CannedAnswer form(const QByteArray& body)
{
    CannedAnswer a;
    a.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    a.body = body;
    return a;
}

CannedAnswer redirect(const QByteArray& location)
{
    CannedAnswer a;
    a.status = 302;
    a.headers = {{"Location", location}};
    return a;
}

QByteArray pathOf(const RecordedRequest& request)
{
    const qsizetype query = request.target.indexOf('?');
    return query < 0 ? request.target : request.target.left(query);
}

QUrlQuery queryOf(const RecordedRequest& request)
{
    return QUrlQuery(QUrl(QString::fromUtf8("https://x" + request.target)));
}

// The main window on screen and launched, its dialogs answered by `side`;
// null when it never came on screen.
AppDelegate* launch(MainWindow& window, std::shared_ptr<FakeOutputSide> side)
{
    window.show();
    if (!waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }))
        return nullptr;
    AppDelegate* d = window.appDelegate();
    d->applicationDidFinishLaunching();
    d->setOutputSide(std::move(side));
    return d;
}

class WebSignIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trustTestCaInWebEngine()) << "certutil could not make the web engine's trust store";
        platform::HttpFetcher::setExtraCaCertificates({testCertificates().ca});
        platform::Keychain::setShared(keychain);
    }
    void TearDown() override
    {
        platform::Keychain::setShared(nullptr);
        platform::HttpFetcher::setExtraCaCertificates({});
    }
    std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
};

} // namespace

// Share -> Facebook from the window: the sign-in page comes up in the web
// window, the user allows, the redirect page brings the token back with
// our state, and the collage is uploaded with it.
TEST_F(WebSignIn, FacebookSignsInThroughTheWebWindowAndUploads)
{
    LoopbackHttpsServer peer([](const RecordedRequest& r) {
        const QByteArray path = pathOf(r);
        if (path == "/oauth/authorize") {
            const QByteArray state = queryOf(r).queryItemValue("state").toUtf8();
            return redirect("/connect/uiserver.php?state=" + state);
        }
        if (path == "/connect/uiserver.php") {
            const QByteArray state = queryOf(r).queryItemValue("state").toUtf8();
            CannedAnswer dialog =
                page("<p>Tessaly would like to post photos.</p><a id=\"allow\" href=\"/connect/"
                     "login_success.html#access_token=TOKEN123&expires_in=3600&state=" + state + "\">Allow</a>");
            // The service's session, which goes with an invalidated sign-in.
            dialog.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("c_user=ann; Path=/; Secure")));
            return dialog;
        }
        if (path == "/connect/login_success.html")
            return page("<p>Success</p>");
        if (path == "/me/photos" && r.method == "POST")
            return CannedAnswer::json("{\"id\":\"4711\"}");
        return CannedAnswer::json({}, 404);
    });
    ASSERT_TRUE(peer.isListening());
    RZShareSocialSettings settings;
    settings.facebookAppID = QStringLiteral("123456789012345");
    settings.facebookGraphHost = peer.authority();
    settings.facebookWebHost = peer.authority();
    RZShareSocialSettings::setCurrent(settings);
    platform::Defaults::standardUserDefaults().setObject_forKey(QStringLiteral("127.0.0.1"),
                                                                QString::fromLatin1(RZFacebookHosts::kDomainKey));

    MainWindow window;
    auto side = std::make_shared<FakeOutputSide>();
    AppDelegate* d = launch(window, side);
    ASSERT_NE(d, nullptr) << "the window never came on screen";
    if (!d->collageInstance())
        GTEST_SKIP() << "no collage to share: the sample library is not built";

    window.shareFacebookAction()->trigger();
    EXPECT_FALSE(menusEnabled(window));
    QWidget* web = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (web = signInWindow("RZFacebookWebview")) && web->isVisible(); }, kPatience))
        << (web ? mainFrameURL(web).toString().toStdString() : "no window") << "; peer saw "
        << peer.requests().size() << " requests, handshake errors " << peer.handshakeErrors().size()
        << ", alerts " << side->alerts.join('|').toStdString();
    EXPECT_EQ(mainFrameURL(web).path(), "/connect/uiserver.php");
    // The window is up: the overlay got out of its way, the menus stay off.
    EXPECT_FALSE(d->connView()->isVisibleTo(&window));
    EXPECT_FALSE(menusEnabled(window));

    ASSERT_TRUE(clickWhenShown(web, "allow"));
    ASSERT_TRUE(waitUntil([&] { return !side->alerts.isEmpty(); }, kPatience));
    EXPECT_EQ(side->alerts, QStringList{QKLocalizedString("QV_SHARE_SUCCESS")});
    EXPECT_FALSE(web->isVisible());
    EXPECT_FALSE(d->connView()->isVisibleTo(&window));
    EXPECT_TRUE(menusEnabled(window));

    // The sign-in asked for our application and brought our state back.
    const QList<RecordedRequest> seen = peer.requests();
    ASSERT_FALSE(seen.isEmpty());
    const QUrlQuery authorize = queryOf(seen.first());
    EXPECT_EQ(pathOf(seen.first()), "/oauth/authorize");
    EXPECT_EQ(authorize.queryItemValue("client_id"), settings.facebookAppID);
    EXPECT_EQ(authorize.queryItemValue("scope"), "publish_stream");
    // The upload went with the token, as a PNG.
    const auto upload = std::find_if(seen.begin(), seen.end(), [](const RecordedRequest& r) {
        return pathOf(r) == "/me/photos";
    });
    ASSERT_NE(upload, seen.end());
    EXPECT_EQ(queryOf(*upload).queryItemValue("access_token"), "TOKEN123");
    EXPECT_TRUE(upload->body.contains("\x89PNG"));
    // The token is kept in the keyring, and nowhere in the defaults.
    EXPECT_EQ(platform::Keychain::shared()->readPassword(RZFacebook::kTokenKey, QStringLiteral("Facebook")),
              QByteArray("TOKEN123"));
    EXPECT_FALSE(platform::Defaults::standardUserDefaults().hasKey(RZFacebook::kTokenKey));

    // Invalidating the sign-in takes the service's cookies out of the window.
    QStringList removed;
    QObject::connect(viewOf(web)->page()->profile()->cookieStore(), &QWebEngineCookieStore::cookieRemoved,
                     [&removed](const QNetworkCookie& cookie) { removed.append(QString::fromUtf8(cookie.name())); });
    RZShareSocial::shareSocial()->invalidateAccessToken(RZSocialTypeFacebook);
    EXPECT_TRUE(spinUntil([&] { return removed.contains("c_user"); }, kPatience));
    EXPECT_FALSE(platform::Keychain::shared()->readPassword(RZFacebook::kTokenKey, QStringLiteral("Facebook")));
}

// The sign-in page cannot be reached: the window never shows, the share
// ends with the connection alert and the window is handed back.
TEST_F(WebSignIn, FacebookPageThatCannotLoadEndsTheShareWithAnAlert)
{
    RZShareSocialSettings settings;
    settings.facebookAppID = QStringLiteral("123456789012345");
    settings.facebookGraphHost = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    settings.facebookWebHost = settings.facebookGraphHost;
    RZShareSocialSettings::setCurrent(settings);

    MainWindow window;
    auto side = std::make_shared<FakeOutputSide>();
    AppDelegate* d = launch(window, side);
    ASSERT_NE(d, nullptr) << "the window never came on screen";

    window.shareFacebookAction()->trigger();
    ASSERT_TRUE(waitUntil([&] { return !side->alerts.isEmpty(); }, kPatience));
    EXPECT_EQ(side->alerts, QStringList{QKLocalizedString("QV_ALTER_INTERNET_ERR")});
    EXPECT_FALSE(d->connView()->isVisibleTo(&window));
    EXPECT_TRUE(menusEnabled(window));
    QWidget* web = signInWindow("RZFacebookWebview");
    ASSERT_NE(web, nullptr);
    EXPECT_FALSE(web->isVisible());
}

// The user declines on the service's sign-in page: the window is gone
// before the alert comes up (it floats over every window and would cover
// it), and the alert says that the sign-in was declined, with the service's
// reason, instead of blaming the connection.
TEST_F(WebSignIn, FacebookSignInDeclinedIsSaidSoWithTheWindowGone)
{
    LoopbackHttpsServer peer([](const RecordedRequest& r) {
        const QByteArray path = pathOf(r);
        if (path == "/oauth/authorize") {
            const QByteArray state = queryOf(r).queryItemValue("state").toUtf8();
            return redirect("/connect/uiserver.php?state=" + state);
        }
        if (path == "/connect/uiserver.php") {
            const QByteArray state = queryOf(r).queryItemValue("state").toUtf8();
            return page("<p>Tessaly would like to post photos.</p><a id=\"decline\" href=\"/connect/"
                        "login_success.html?error_reason=user_denied&error=access_denied&error_description="
                        "Permissions+error&state=" + state + "\">Cancel</a>");
        }
        if (path == "/connect/login_success.html")
            return page("<p>Success</p>");
        return CannedAnswer::json({}, 404);
    });
    ASSERT_TRUE(peer.isListening());
    RZShareSocialSettings settings;
    settings.facebookAppID = QStringLiteral("123456789012345");
    settings.facebookGraphHost = peer.authority();
    settings.facebookWebHost = peer.authority();
    RZShareSocialSettings::setCurrent(settings);

    // The alert's answer is the test's; it notes whether the sign-in window
    // was still up when the alert opened.
    struct Side : FakeOutputSide {
        QStringList windowUpAtAlert;
        void alert(QWidget* window, const QString& title, const QString& message, const QString& button) override
        {
            QWidget* web = signInWindow("RZFacebookWebview");
            windowUpAtAlert.append(web && web->isVisible() ? "up" : "gone");
            FakeOutputSide::alert(window, title, message, button);
        }
    };
    MainWindow window;
    auto side = std::make_shared<Side>();
    AppDelegate* d = launch(window, side);
    ASSERT_NE(d, nullptr) << "the window never came on screen";
    if (!d->collageInstance())
        GTEST_SKIP() << "no collage to share: the sample library is not built";

    window.shareFacebookAction()->trigger();
    QWidget* web = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (web = signInWindow("RZFacebookWebview")) && web->isVisible(); }, kPatience));
    ASSERT_TRUE(clickWhenShown(web, "decline"));
    ASSERT_TRUE(waitUntil([&] { return !side->alerts.isEmpty(); }, kPatience));
    ASSERT_EQ(side->alerts.size(), 1);
    EXPECT_EQ(side->windowUpAtAlert, QStringList{"gone"});
    const QString alert = side->alerts.first();
    EXPECT_TRUE(alert.contains("declined")) << alert.toStdString();
    EXPECT_TRUE(alert.contains("Facebook")) << alert.toStdString();
    EXPECT_TRUE(alert.contains("Permissions error")) << alert.toStdString();
    EXPECT_NE(alert, QKLocalizedString("QV_ALTER_INTERNET_ERR"));
    EXPECT_FALSE(web->isVisible());
    EXPECT_FALSE(d->connView()->isVisibleTo(&window));
    EXPECT_TRUE(menusEnabled(window));
    // Nothing was uploaded.
    for (const RecordedRequest& r : peer.requests())
        EXPECT_NE(pathOf(r), "/me/photos");
}

// Flickr through the library's facade: the authorisation page comes up in
// the web window once loaded, the user authorises, the service's redirect
// to the callback address is handed to the application (never loaded), and
// the access token ends the sign-in.
TEST_F(WebSignIn, FlickrSignsInThroughTheWebWindow)
{
    LoopbackHttpsServer peer([](const RecordedRequest& r) {
        const QByteArray path = pathOf(r);
        if (path == "/services/oauth/request_token")
            return form("oauth_callback_confirmed=true&oauth_token=RT&oauth_token_secret=RTS");
        if (path == "/services/oauth/authorize")
            return page("<p>Allow Tessaly to upload?</p><a id=\"authorize\" href=\"/authorized\">OK, I'll "
                        "authorize it</a>");
        if (path == "/authorized")
            return redirect("oatransquv://callback?oauth_token=RT&oauth_verifier=VER");
        if (path == "/services/oauth/access_token")
            return form("fullname=Ann&oauth_token=AT&oauth_token_secret=ATS&user_nsid=1&username=ann");
        if (path == "/home")
            return page("<p>Flickr</p>");
        return CannedAnswer::json({}, 404);
    });
    ASSERT_TRUE(peer.isListening());
    RZShareSocialSettings settings;
    settings.flickrAPIKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    settings.flickrSharedSecret = QStringLiteral("0123456789abcdef");
    RZShareSocialSettings::setCurrent(settings);
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    defaults.setObject_forKey(peer.authority(), QString::fromLatin1(FlickrAPIHosts::kAPIHostKey));
    defaults.setObject_forKey(peer.authority(), QString::fromLatin1(FlickrAPIHosts::kUploadHostKey));
    defaults.setObject_forKey(peer.url("/home"), QString::fromLatin1(RZFlickr::kHomePageKey));

    struct Heard : RZShareSocialDelegate {
        QStringList calls;
        void shareSocialGetAccessTokenComplete_withResult(RZShareSocial*, const QVariantMap& r) override
        {
            calls.append("complete:" + r.value(kRZAccessTokenValid()).toString());
        }
        void shareSocialWillShowAuthenticationWnd(RZShareSocial*) override { calls.append("willShow"); }
        void shareSocialAuthenticationComplete_withResult(RZShareSocial*, const QVariantMap& r) override
        {
            calls.append("authComplete:" + r.value(kRZAccessTokenValid()).toString());
        }
    } heard;
    RZShareSocial facade(nullptr);
    facade.setDelegate(&heard);
    EXPECT_TRUE(facade.getAccessTokenWithParameter({{kRZAccessTokenParameterSocialType(), RZSocialTypeFlickr}}));
    EXPECT_TRUE(facade.isSignInUnderWay(RZSocialTypeFlickr));

    QWidget* web = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (web = signInWindow("RZFlickrWebview")) && web->isVisible(); }, kPatience));
    EXPECT_EQ(mainFrameURL(web).path(), "/services/oauth/authorize");
    EXPECT_EQ(QUrlQuery(mainFrameURL(web)).queryItemValue("perms"), "write");
    EXPECT_EQ(heard.calls, QStringList{"willShow"});

    ASSERT_TRUE(clickWhenShown(web, "authorize"));
    ASSERT_TRUE(spinUntil([&] { return heard.calls.size() == 2; }, kPatience));
    EXPECT_EQ(heard.calls, (QStringList{"willShow", "authComplete:true"}));
    EXPECT_FALSE(web->isVisible());
    EXPECT_FALSE(facade.isSignInUnderWay(RZSocialTypeFlickr));
    // The callback went to the application, which exchanged its verifier;
    // the web window loaded the home page instead of the callback.
    const QList<RecordedRequest> seen = peer.requests();
    const auto exchange = std::find_if(seen.begin(), seen.end(), [](const RecordedRequest& r) {
        return pathOf(r) == "/services/oauth/access_token";
    });
    ASSERT_NE(exchange, seen.end());
    EXPECT_TRUE(exchange->header("Authorization").contains("oauth_verifier=\"VER\""));
    ASSERT_TRUE(spinUntil([&] { return mainFrameURL(web).path() == "/home"; }, 10000));

    // Signed in for the rest of the run: confirmed at once, no window.
    EXPECT_TRUE(facade.getAccessTokenWithParameter({{kRZAccessTokenParameterSocialType(), RZSocialTypeFlickr}}));
    EXPECT_EQ(heard.calls.last(), "complete:true");
}

// Twitter through the library's facade, in its real sign-in window: the
// token is kept in the keyring when the user ticks the window's box, and
// only then.
TEST_F(WebSignIn, TwitterKeepsTheSignInOnlyWhenTheUserTicksTheBox)
{
    LoopbackHttpsServer peer([](const RecordedRequest& r) {
        const QByteArray path = pathOf(r);
        if (path == "/oauth/request_token")
            return form("oauth_token=RT&oauth_token_secret=RTS&oauth_callback_confirmed=true");
        if (path == "/oauth/authorize")
            return page("<p>Authorize Tessaly?</p><a id=\"authorize\" "
                        "href=\"http://oauth-callback.invalid/OAuthCallback?oauth_token=RT&oauth_verifier=VER\">"
                        "Authorize app</a>");
        if (path == "/oauth/access_token")
            return form("oauth_token=AT&oauth_token_secret=ATS&user_id=1");
        return CannedAnswer::json({}, 404);
    });
    ASSERT_TRUE(peer.isListening());
    RZShareSocialSettings settings;
    settings.twitterConsumerKey = QStringLiteral("consumerkey");
    settings.twitterConsumerSecret = QStringLiteral("consumersecret");
    settings.twitterRestAPIHost = peer.authority();
    settings.twitterCallbackHost = QStringLiteral("oauth-callback.invalid");
    RZShareSocialSettings::setCurrent(settings);
    const QString flag = QStringLiteral("OAuth: ") + RZTwitter::kTwitterKeychainItemName;
    const std::pair<QString, QString> item{RZTwitter::kTwitterKeychainItemName, QStringLiteral("OAuth")};

    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick ? "box ticked" : "box left off");
        struct Heard : RZShareSocialDelegate {
            QStringList calls;
            void shareSocialGetAccessTokenComplete_withResult(RZShareSocial*, const QVariantMap&) override {}
            void shareSocialWillShowAuthenticationWnd(RZShareSocial*) override {}
            void shareSocialAuthenticationComplete_withResult(RZShareSocial*, const QVariantMap& r) override
            {
                calls.append("authComplete:" + r.value(kRZAccessTokenValid()).toString());
            }
        } heard;
        RZShareSocial facade(nullptr);
        facade.setDelegate(&heard);
        EXPECT_FALSE(facade.getAccessTokenWithParameter({{kRZAccessTokenParameterSocialType(), RZSocialTypeTwitter}}));

        QWidget* web = nullptr;
        ASSERT_TRUE(spinUntil(
            [&] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (widget->windowTitle() == QStringLiteral("Twitter") && widget->isVisible() && viewOf(widget))
                        web = widget;
                return web != nullptr;
            },
            kPatience));
        auto* box = web->findChild<QCheckBox*>();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        EXPECT_FALSE(box->isChecked());
        if (tick)
            // On the box itself, at the row's left end.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        EXPECT_EQ(box->isChecked(), tick);

        ASSERT_TRUE(clickWhenShown(web, "authorize"));
        ASSERT_TRUE(spinUntil([&] { return !heard.calls.isEmpty(); }, kPatience));
        EXPECT_EQ(heard.calls, QStringList{"authComplete:true"});
        EXPECT_EQ(keychain->items.count(item), tick ? 1u : 0u);
        EXPECT_EQ(platform::Defaults::standardUserDefaults().boolForKey(flag), tick);
        if (tick) {
            EXPECT_TRUE(keychain->items[item].contains("oauth_token=AT"));
        }
    }
}
