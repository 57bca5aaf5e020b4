/*
 * Checks Facebook sign-in, token storage and image upload against a scripted web window, an
 * in-memory keychain and a loopback HTTPS server. When no cached token fits, a window record
 * receives the address to load; the test then finishes a redirect page whose fragment carries the
 * answer and the state, and reads the end of the sign-in from the recorded delegate calls. The
 * token belongs in the keychain, while its expiry and permissions go to the user defaults. Those
 * defaults are process-wide, so the fixture clears its keys before each test. Uploads block and
 * return a null string on success or a message on failure.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QMap>
#include <QUrlQuery>

#include "platform/Defaults.h"
#include "platform/Keychain.h"
#include "platform/net/HttpFetcher.h"
#include "sharesocial/RZShareSocial.h"
#include "sharesocial/facebook/RZFacebook.h"
#include "sharesocial/facebook/RZFacebookTokenStore.h"
#include "sharesocial/facebook/RZFacebookWebviewControl.h"
#include "tests/platform/net/LoopbackHttpsServer.h"
#include "tests/sharesocial/facebook/FakeWebViewWindow.h"

using tessaly::test::CannedAnswer;
using tessaly::test::FakeWebViewWindow;
using tessaly::test::LoopbackHttpsServer;
using tessaly::test::RecordedRequest;

namespace {

struct Call {
    QString name;
    QVariantMap result;
};

struct RecordingDelegate : RZFacebookDelegate {
    void getAccessToken_withError(RZFacebook*, const QVariantMap& result) override
    {
        calls.append({QStringLiteral("token"), result});
    }
    void getAccessTokenWindowWillShow(RZFacebook*) override { calls.append({QStringLiteral("show"), {}}); }
    void getAccessTokenWindowWillDismiss_withError(RZFacebook*, const QVariantMap& result) override
    {
        calls.append({QStringLiteral("dismiss"), result});
        // Asked during the callback itself, because a check made after the sign-in could not tell
        // whether the window was hidden before or after the report. Tests that leave the function
        // unset skip this.
        if (windowShown && windowShown())
            ++dismissedOverTheWindow;
    }
    QList<Call> calls;
    // Whether the sign-in window is up, asked as the end is reported.
    std::function<bool()> windowShown;
    int dismissedOverTheWindow = 0;
};

// The desktop's secret store, in memory: items by service name (the
// account must be the token store's). "available" false stands for a
// desktop without one.
struct MemoryKeychain : platform::Keychain {
    QMap<QString, QString> items;
    bool available = true;
    bool writePassword(const QString& service, const QString& account, const QByteArray& secret) override
    {
        // A write under another account is dropped while the call still reports success, so a
        // wrong account name shows up later as a missing item.
        if (available && account == RZFacebookTokenStore::kAccount)
            items[service] = QString::fromUtf8(secret);
        return available;
    }
    std::optional<QByteArray> readPassword(const QString& service, const QString& account) override
    {
        // No store, another account and an unknown service all read as no value, so the caller
        // cannot tell them apart.
        if (!available || account != RZFacebookTokenStore::kAccount || !items.contains(service))
            return std::nullopt;
        return items.value(service).toUtf8();
    }
    bool deletePassword(const QString& service, const QString& account) override
    {
        if (available && account == RZFacebookTokenStore::kAccount)
            items.remove(service);
        return available;
    }
};

struct FacebookFixture : ::testing::Test {
    FacebookFixture()
    {
        platform::Keychain::setShared(keychainHolder);
        // Values left by an earlier test would otherwise decide whether a cached token counts as
        // valid. The token key is cleared as well, so that a later check for it in the defaults
        // reports only what the current test wrote.
        for (const QString& key : {RZFacebook::kTokenKey, RZFacebook::kExpiryKey, RZFacebook::kPermissionsKey})
            defaults().removeObjectForKey(key);
    }
    ~FacebookFixture() override
    {
        // The window factory was installed by the initializer of the windows member, before the
        // constructor body ran; both process-wide hooks are undone here.
        platform::Keychain::setShared(nullptr);
        platform::WebViewWindow::setFactory({});
    }
    static platform::Defaults& defaults() { return platform::Defaults::standardUserDefaults(); }

    // The redirect page of the sign-in under way, with this fragment after the state.
    QUrl redirectWith(const RZFacebook& facebook, const QString& fragment, bool withState = true) const
    {
        // Needs a sign-in under way, since the state is read from its web view control. With the
        // fragment "access_token=AAAbbb" and a state S the address ends in
        // "#access_token=AAAbbb&state=S"; without the state the fragment is used as given.
        QUrl url = facebook.redirectURL();
        const QString state = facebook.webViewControl()->expectedState();
        url.setFragment(withState ? fragment + QStringLiteral("&state=") + state : fragment);
        return url;
    }

    std::shared_ptr<MemoryKeychain> keychainHolder = std::make_shared<MemoryKeychain>();
    // A shorthand for the object the platform layer was given, so a test sees and changes the same
    // items. It must follow the holder, because members are initialized in order of declaration.
    MemoryKeychain& keychain = *keychainHolder;
    // Each window that is created appends a record, so last() is the newest one. The list shares
    // ownership of the records, which keeps them readable after their windows are gone.
    std::shared_ptr<QList<std::shared_ptr<FakeWebViewWindow::Record>>> windows = FakeWebViewWindow::install();
    RecordingDelegate delegate;
};

// Encodes in memory so that an upload body can be compared byte by byte with the same image
// written by the same encoder.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST_F(FacebookFixture, CachedTokenIsCheckedForPermissionAndExpiry)
{
    struct Case {
        const char* permissions;
        double expiryFromNow; // 0: no stored expiry
        bool valid;
    };
    // The permission must equal the requested "publish_stream" as a whole, ignoring case:
    // "PUBLISH_Stream" passes while the longer "publish_stream,email" does not. A missing expiry
    // sets no limit, and one ten seconds in the past makes the token unusable.
    for (const Case& c : {Case{"publish_stream", 0, true}, Case{"PUBLISH_Stream", 3600, true},
                          Case{"publish_stream", -10, false}, Case{"read_stream", 0, false},
                          Case{"publish_stream,email", 0, false}}) {
        // A token is there in every case, so a refusal can come only from the permissions or the
        // expiry.
        keychain.items[RZFacebook::kTokenKey] = QStringLiteral("cached-token");
        defaults().setObject_forKey(QString::fromLatin1(c.permissions), RZFacebook::kPermissionsKey);
        // Zero marks a case without expiry, and the key must then be removed: the case before may
        // have left one, as the one at -10 seconds does for "read_stream".
        if (c.expiryFromNow != 0)
            defaults().setObject_forKey(QDateTime::currentDateTimeUtc().addSecs(qint64(c.expiryFromNow)),
                                        RZFacebook::kExpiryKey);
        else
            defaults().removeObjectForKey(RZFacebook::kExpiryKey);
        delegate.calls.clear();
        // Built only after the cache is prepared, like an application starting with what an
        // earlier run left behind.
        RZFacebook facebook(QStringLiteral("123456789012345"), &delegate);
        EXPECT_EQ(facebook.getAccessTokenForPermissions(true), c.valid) << c.permissions;
        if (c.valid) {
            ASSERT_EQ(delegate.calls.size(), 1);
            EXPECT_TRUE(delegate.calls[0].result.value(kRZAccessTokenValid()).toBool());
            EXPECT_EQ(delegate.calls[0].result.value(kRZShareSocialErrorDescription()).toString(),
                      RZSuccessAccess());
        } else {
            // A refused cache entry is not reported as an error. The call answers false, drops the
            // token and begins a sign-in, whose end would be the first thing to report.
            EXPECT_TRUE(delegate.calls.isEmpty());
            EXPECT_EQ(facebook.authToken(), nullptr);
            ASSERT_NE(facebook.webViewControl(), nullptr);
            EXPECT_FALSE(windows->last()->visible) << "the page loads hidden";
        }
    }
}

TEST_F(FacebookFixture, SignInAddressCarriesEscapedValuesAndAState)
{
    RZFacebook facebook(QStringLiteral("123456789012345"), &delegate);
    EXPECT_FALSE(facebook.getAccessTokenForPermissions_cached({QStringLiteral("publish_stream")}, false));
    ASSERT_EQ(windows->size(), 1);
    EXPECT_EQ(windows->at(0)->interfaceName, QStringLiteral("RZFacebookWebview"));
    // Reading with value(0) yields an empty address when nothing was loaded, so the checks below
    // fail instead of indexing past the end.
    const QUrl url = windows->at(0)->loads.value(0);
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.path(), QStringLiteral("/oauth/authorize"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("client_id"), QStringLiteral("123456789012345"));
    // Decoded in full before comparing, because the redirect address travels percent-encoded
    // inside the query.
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded),
              facebook.redirectURL().toString());
    EXPECT_EQ(query.queryItemValue("scope"), QStringLiteral("publish_stream"));
    EXPECT_EQ(query.queryItemValue("type"), QStringLiteral("user_agent"));
    EXPECT_EQ(query.queryItemValue("state").size(), 32);
}

TEST_F(FacebookFixture, RedirectWithTokenEndsTheSignInAndKeepsTheTokenInTheKeychainOnly)
{
    struct Case {
        const char* fragment;
        bool hasExpiry;
    };
    // The parameters are found in either order, and "expires_in=0" is treated like no expiry at
    // all.
    for (const Case& c : {Case{"access_token=AAAbbb&expires_in=3600", true},
                          Case{"expires_in=0&access_token=AAAbbb", false}, Case{"access_token=AAAbbb", false}}) {
        delegate.calls.clear();
        RZFacebook facebook(QStringLiteral("1"), &delegate);
        // False passes over the cache. From the second round on the keychain holds the token of
        // the round before, which would otherwise be confirmed without any window.
        ASSERT_FALSE(facebook.getAccessTokenForPermissions(false));
        auto& window = *windows->last();
        // A page that is not the redirect page needs the user, so finishing it brings the hidden
        // window up. The redirect page that follows ends the sign-in and hides it again.
        FakeWebViewWindow::finish(window, QUrl(QStringLiteral("https://www.facebook.com/connect/uiserver.php")));
        EXPECT_TRUE(window.visible);
        FakeWebViewWindow::finish(window, redirectWith(facebook, QString::fromLatin1(c.fragment)));

        ASSERT_FALSE(delegate.calls.isEmpty());
        EXPECT_EQ(delegate.calls[0].name, QStringLiteral("show"));
        const Call& last = delegate.calls.last();
        EXPECT_EQ(last.name, QStringLiteral("dismiss"));
        EXPECT_TRUE(last.result.value(kRZAccessTokenValid()).toBool());
        // Success through the window carries no description, unlike a token confirmed from the
        // cache, which comes with a success text.
        EXPECT_FALSE(last.result.contains(kRZShareSocialErrorDescription()));
        EXPECT_FALSE(window.visible);

        ASSERT_NE(facebook.authToken(), nullptr);
        EXPECT_EQ(facebook.authToken()->authenticationToken(), QStringLiteral("AAAbbb"));
        EXPECT_EQ(facebook.authToken()->expiry().isValid(), c.hasExpiry);
        if (c.hasExpiry) {
            // The expiry is computed from the clock when the redirect arrives and compared a
            // moment later, hence the tolerance of five seconds around 3600.
            EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(facebook.authToken()->expiry()), 3600, 5);
        }
        EXPECT_EQ(keychain.items.value(RZFacebook::kTokenKey), QStringLiteral("AAAbbb"));
        EXPECT_FALSE(defaults().hasKey(RZFacebook::kTokenKey));
        // The first round stores an expiry and nothing is reset between rounds, so the later ones
        // pass only if a sign-in without expiry removes the old value.
        EXPECT_EQ(defaults().hasKey(RZFacebook::kExpiryKey), c.hasExpiry);
        EXPECT_EQ(defaults().stringForKey(RZFacebook::kPermissionsKey), QStringLiteral("publish_stream"));

        // The same run: confirmed at once, without a window.
        delegate.calls.clear();
        EXPECT_TRUE(facebook.getAccessTokenForPermissions(true));
        ASSERT_EQ(delegate.calls.size(), 1);
        EXPECT_EQ(delegate.calls[0].name, QStringLiteral("token"));
    }
}

// Every end is reported with the window already hidden: it floats over
// every window, and an alert opened for the report must not go under it.
// Only the service's answer without a token counts as declined.
TEST_F(FacebookFixture, SignInEndsWithoutTokenOnRefusalForgeryCloseOrFailure)
{
    // Each case ends a running sign-in in one way and names the description that must be reported.
    // A null message stands for no description, since a missing entry reads back as an empty text
    // and QString treats null and empty as equal.
    struct Case {
        const char* what;
        std::function<void(FacebookFixture&, RZFacebook&, FakeWebViewWindow::Record&)> play;
        QString message;
        bool declined = false;
    };
    const QList<Case> cases = {
        {"declined",
         [](FacebookFixture& f, RZFacebook& fb, auto& w) {
             // The reason is handed on exactly as it stands in the address, with its plus signs
             // not turned into spaces.
             FakeWebViewWindow::finish(w, f.redirectWith(fb, "error=access_denied&error_description=The+user+denied"));
         },
         QStringLiteral("The+user+denied"), true},
        {"declined without a reason",
         [](FacebookFixture& f, RZFacebook& fb, auto& w) {
             FakeWebViewWindow::finish(w, f.redirectWith(fb, "error=access_denied"));
         },
         QString(), true},
        {"state missing",
         [](FacebookFixture& f, RZFacebook& fb, auto& w) {
             FakeWebViewWindow::finish(w, f.redirectWith(fb, "access_token=stolen", false));
         },
         vRZShareSocialErrorUnknown()},
        {"state wrong",
         [](FacebookFixture& f, RZFacebook& fb, auto& w) {
             // The fragment brings a state of its own, "0123", which cannot equal the 32
             // characters the sign-in expects, so the token next to it must be ignored.
             FakeWebViewWindow::finish(w, f.redirectWith(fb, "access_token=stolen&state=0123", false));
         },
         vRZShareSocialErrorUnknown()},
        {"one-character token",
         [](FacebookFixture& f, RZFacebook& fb, auto& w) { FakeWebViewWindow::finish(w, f.redirectWith(fb, "access_token=x")); },
         QString()},
        {"closed", [](FacebookFixture&, RZFacebook&, auto& w) { w.events.windowWillClose(); },
         vRZShareSocialErrorCancelled()},
        {"time-out", [](FacebookFixture&, RZFacebook&, auto& w) { w.events.didFailLoad(-1001); },
         vRZShareSocialErrorTimeOut()},
        {"host not found", [](FacebookFixture&, RZFacebook&, auto& w) { w.events.didFailLoad(-1003); },
         vRZShareSocialErrorCannotFindHostName()},
    };
    // Looks at the newest window when called, so one function serves all the cases. The empty
    // check is needed because last() must not be called on an empty list.
    delegate.windowShown = [this] { return !windows->isEmpty() && windows->last()->visible; };
    for (const Case& c : cases) {
        delegate.calls.clear();
        delegate.dismissedOverTheWindow = 0;
        // Emptied for each case, so that anything found in the keychain afterwards was put there
        // by that case.
        keychain.items.clear();
        RZFacebook facebook(QStringLiteral("1"), &delegate);
        facebook.getAccessTokenForPermissions(false);
        // The dialog page is up before the sign-in ends.
        windows->last()->visible = true;
        c.play(*this, facebook, *windows->last());
        EXPECT_EQ(delegate.dismissedOverTheWindow, 0) << c.what;
        ASSERT_FALSE(delegate.calls.isEmpty()) << c.what;
        const Call& last = delegate.calls.last();
        EXPECT_EQ(last.name, QStringLiteral("dismiss")) << c.what;
        EXPECT_FALSE(last.result.value(kRZAccessTokenValid()).toBool()) << c.what;
        EXPECT_EQ(last.result.value(kRZShareSocialErrorDescription()).toString(), c.message) << c.what;
        // An absent flag reads as false, so the same check covers the cases that never set it.
        EXPECT_EQ(last.result.value(kRZShareSocialSignInDeclined()).toBool(), c.declined) << c.what;
        // Only the shared constants have an identity to check. The text of the service and the
        // cases without a description are left out, as equality is all that can be asked of them.
        if (!c.message.isNull() && c.message != QLatin1String("The+user+denied")) {
            EXPECT_TRUE(RZShareSocial::isMessage(last.result.value(kRZShareSocialErrorDescription()).toString(),
                                                 c.message))
                << c.what;
        }
        EXPECT_FALSE(windows->last()->visible) << c.what;
        // These two cases offered a token with a missing or wrong state, and that token must not
        // have been stored.
        if (QByteArray(c.what).startsWith("state")) {
            EXPECT_TRUE(keychain.items.isEmpty()) << c.what;
        }
    }
}

TEST_F(FacebookFixture, OnlyTheExactRedirectPageIsTakenForOne)
{
    RZFacebook facebook(QStringLiteral("1"), &delegate);
    facebook.getAccessTokenForPermissions(false);
    auto& window = *windows->last();
    const QString state = facebook.webViewControl()->expectedState();
    // Each address differs from the redirect page in one respect: the scheme, a longer host name,
    // a longer path, or the real address placed inside a query. All carry a token and the correct
    // state, so only the comparison of the address can turn them down.
    for (const QString& lookalike :
         {QStringLiteral("http://www.facebook.com/connect/login_success.html"),
          QStringLiteral("https://www.facebook.com.evil.example/connect/login_success.html"),
          QStringLiteral("https://www.facebook.com/connect/login_success.html.evil"),
          QStringLiteral("https://evil.example/?u=https://www.facebook.com/connect/login_success.html")}) {
        FakeWebViewWindow::finish(window, QUrl(lookalike + QStringLiteral("#access_token=stolen&state=") + state));
    }
    // An ordinary page may bring the window up, so "show" is allowed; a "token" or "dismiss" would
    // mean that a lookalike had ended the sign-in.
    for (const Call& call : delegate.calls)
        EXPECT_EQ(call.name, QStringLiteral("show"));
    EXPECT_EQ(facebook.authToken(), nullptr);
    EXPECT_TRUE(keychain.items.isEmpty());
}

TEST(RZFacebookWebviewControl, ExtractsParametersByWholeNameFromQueryOrFragment)
{
    // One address for several rules: "xaccess_token" must not match "access_token", so the answer
    // is "yes" and not "no"; names match in any case; and both the query and the fragment are
    // searched.
    const QUrl url(QStringLiteral("https://h/p?xaccess_token=no&Expires_In=7#ACCESS_TOKEN=yes&error_description=a%20b"));
    EXPECT_EQ(RZFacebookWebviewControl::extractParameter_fromURL("access_token=", url), QStringLiteral("yes"));
    EXPECT_EQ(RZFacebookWebviewControl::extractParameter_fromURL("expires_in=", url), QStringLiteral("7"));
    // The value comes back still encoded, so "%20" does not become a space here.
    EXPECT_EQ(RZFacebookWebviewControl::extractParameter_fromURL("error_description=", url),
              QStringLiteral("a%20b"));
    // A parameter that is absent gives a null string.
    EXPECT_TRUE(RZFacebookWebviewControl::extractParameter_fromURL("state=", url).isNull());
}

TEST_F(FacebookFixture, WithoutKeychainTheTokenIsNotKeptAndTheNextRunSignsInAgain)
{
    keychain.available = false;
    {
        // The inner scope ends the first run: the object and the token it holds in memory are gone
        // before the next one is built.
        RZFacebook facebook(QStringLiteral("1"), &delegate);
        facebook.getAccessTokenForPermissions(false);
        FakeWebViewWindow::finish(*windows->last(), redirectWith(facebook, "access_token=AAAbbb"));
        EXPECT_TRUE(delegate.calls.last().result.value(kRZAccessTokenValid()).toBool());
        // With the keychain refusing the write, the token must not fall back to the user defaults,
        // where it would be stored in the open.
        EXPECT_FALSE(defaults().hasKey(RZFacebook::kTokenKey));
    }
    delegate.calls.clear();
    RZFacebook nextRun(QStringLiteral("1"), &delegate);
    // The new object finds no token in memory or in the keychain, so even a request that allows
    // the cache has to begin a sign-in.
    EXPECT_FALSE(nextRun.getAccessTokenForPermissions(true));
    EXPECT_TRUE(delegate.calls.isEmpty());
}

TEST_F(FacebookFixture, InvalidationForgetsTokenCacheAndCookies)
{
    RZFacebook facebook(QStringLiteral("1"), &delegate);
    facebook.getAccessTokenForPermissions(false);
    // An expiry is included so that its key exists in the defaults and its removal below means
    // something.
    FakeWebViewWindow::finish(*windows->last(), redirectWith(facebook, "access_token=AAAbbb&expires_in=60"));
    ASSERT_TRUE(keychain.items.contains(RZFacebook::kTokenKey));
    facebook.invalidateCachedAccessToken();
    EXPECT_EQ(facebook.authToken(), nullptr);
    EXPECT_TRUE(keychain.items.isEmpty());
    EXPECT_FALSE(defaults().hasKey(RZFacebook::kExpiryKey));
    EXPECT_FALSE(defaults().hasKey(RZFacebook::kPermissionsKey));
    // Cookies are removed through the web window, so its record shows the addresses asked for;
    // both the http and the https form must be among them.
    const QList<QUrl> deleted = windows->last()->cookieDeletes;
    EXPECT_TRUE(deleted.contains(QUrl(QStringLiteral("http://facebook.com"))));
    EXPECT_TRUE(deleted.contains(QUrl(QStringLiteral("https://facebook.com"))));
}

struct FacebookUpload : FacebookFixture {
    FacebookUpload()
    {
        // Lets the fetcher accept the certificate of the loopback server. The setting is
        // process-wide, so the destructor clears it again.
        platform::HttpFetcher::setExtraCaCertificates({tessaly::test::testCertificates().ca});
    }
    ~FacebookUpload() override { platform::HttpFetcher::setExtraCaCertificates({}); }

    // A facebook object signed in with this token, its Graph host the peer.
    std::unique_ptr<RZFacebook> signedIn(const QString& graphHost)
    {
        auto facebook = std::make_unique<RZFacebook>(QStringLiteral("1"), &delegate);
        RZFacebookHosts hosts;
        hosts.graph = graphHost;
        facebook->setHosts(hosts);
        // Signs in directly, without a window. Expiry 0 means none, and the slash and plus in the
        // token are there to show whether it is escaped in the request address.
        facebook->setAccessToken_expires_permissions(QStringLiteral("tok/en+1"), 0,
                                                     QStringLiteral("publish_stream"));
        return facebook;
    }
};

TEST_F(FacebookUpload, PostsTheImageAsTheOneMultipartPart)
{
    LoopbackHttpsServer server([](const RecordedRequest&) { return CannedAnswer::json(R"({"id":"1"})"); });
    ASSERT_TRUE(server.isListening());
    auto facebook = signedIn(server.authority());
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // A null string is the sign of success; every failure returns a message.
    EXPECT_TRUE(facebook->uploadNSImage(image).isNull());

    ASSERT_EQ(server.requests().size(), 1);
    const RecordedRequest request = server.requests().first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    // The slash must arrive as "%2F" and the plus as "%2B"; a bare plus in a query is commonly
    // read as a space and would change the token.
    EXPECT_EQ(request.target, QByteArray("/me/photos?access_token=tok%2Fen%2B1"));
    EXPECT_EQ(request.header("Content-Type"), QByteArray("multipart/form-data; boundary=Random_Boundary_Chars"));
    // The whole body is compared, so line ends, the blank line after the part headers and the two
    // closing dashes of the last boundary all count.
    const QByteArray expected = "--Random_Boundary_Chars\r\n"
                                "Content-Disposition: attachment; name=\"image\"; filename=\".tiff\"\r\n"
                                "Content-Type: application/octet-stream\r\n\r\n" +
                                pngOf(image) + "\r\n--Random_Boundary_Chars--\r\n";
    EXPECT_EQ(request.body, expected);
}

TEST_F(FacebookUpload, RefusedOrFailedUploadsAnswerAMessage)
{
    LoopbackHttpsServer refusing([](const RecordedRequest&) {
        // The server's own text "nope" is not passed on: a refusal with status 400 becomes the
        // general unknown message.
        return CannedAnswer::json(R"({"error":{"message":"nope"}})", 400);
    });
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_EQ(signedIn(refusing.authority())->uploadNSImage(image), vRZShareSocialErrorUnknown());
    // Nothing listens on this port, so the connection itself fails, and that is told apart from an
    // answer that refuses the upload.
    EXPECT_EQ(signedIn(QStringLiteral("127.0.0.1:%1").arg(tessaly::test::closedPort()))->uploadNSImage(image),
              vRZShareSocialErrorCannotConnectToHost());

    RZFacebook noToken(QStringLiteral("1"), &delegate);
    EXPECT_TRUE(RZShareSocial::isMessage(noToken.uploadNSImage(image), vRZShareSocialErrorInvalidateAccessToken()));
    EXPECT_TRUE(RZShareSocial::isMessage(signedIn(refusing.authority())->uploadNSImage(QImage()),
                                         vRZShareSocialErrorInvalidateParameter()));
    // Only the first upload reached this server. The null image was turned down before any request
    // was sent, although that object had a token.
    EXPECT_EQ(refusing.requests().size(), 1);
}
