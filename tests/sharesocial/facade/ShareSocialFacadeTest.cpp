/*
 * Drives the sharing facade and the real Twitter service behind it, with the browser window, the
 * token transport and the keychain replaced by in-memory fakes. A sign-in puts its HTTP requests
 * into a queue instead of sending them; the test answers each one through its stored completion,
 * plays the user by firing browser events, and reads the outcome from the recorded delegate calls.
 * The fakes sit in process-wide hooks, so they are installed before the facade is built and taken
 * out again after it is destroyed. Message constants are compared by identity as well as by text.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QUrlQuery>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Defaults.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/net/NetworkError.h"
#include "platform/net/OAuth1SignIn.h"
#include "sharesocial/RZShareSocial.h"
#include "sharesocial/RZShareSocialSettings.h"
#include "sharesocial/RZTwitter.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEngine.h"

using platform::HttpRequest;
using platform::NetworkError;

namespace {

// Flattens the three delegate callbacks into one ordered list under short names, so a test can
// check which callbacks came, in what order, from which facade and with what result. The will-show
// callback has no result and is stored with an empty map.
struct RecordingDelegate : RZShareSocialDelegate {
    struct Call {
        QString operation;
        RZShareSocial* facade = nullptr;
        QVariantMap result;
    };
    std::vector<Call> calls;

    void shareSocialGetAccessTokenComplete_withResult(RZShareSocial* s, const QVariantMap& r) override
    {
        calls.push_back({QStringLiteral("complete"), s, r});
    }
    void shareSocialWillShowAuthenticationWnd(RZShareSocial* s) override
    {
        calls.push_back({QStringLiteral("willShow"), s, {}});
    }
    void shareSocialAuthenticationComplete_withResult(RZShareSocial* s, const QVariantMap& r) override
    {
        calls.push_back({QStringLiteral("authComplete"), s, r});
    }
};

// Items are keyed by service and account together, so a secret written under another account would
// count as a separate item. Writing to an existing key replaces the secret.
struct FakeKeychain : platform::Keychain {
    std::map<std::pair<QString, QString>, QByteArray> items;
    bool writePassword(const QString& service, const QString& account, const QByteArray& secret) override
    {
        items[{service, account}] = secret;
        return true;
    }
    std::optional<QByteArray> readPassword(const QString& service, const QString& account) override
    {
        auto it = items.find({service, account});
        // Absence is reported as no value, which keeps a missing item distinct from one stored
        // with empty bytes.
        return it == items.end() ? std::nullopt : std::optional<QByteArray>(it->second);
    }
    bool deletePassword(const QString& service, const QString& account) override
    {
        // Erasing a key that is not there does nothing, and the call still reports success.
        items.erase({service, account});
        return true;
    }
};

// Loads no page; it only remembers what its owner asked for. The events handed over in setEvents
// are kept so that the test can fire them by hand, in the order a real window might.
struct FakeBrowser : platform::OAuth1SignInBrowser {
    Events events;
    QList<QUrl> loaded;
    bool shown = false;
    bool closed = false;
    bool keep = false; // the window's keychain check box
    void setEvents(Events e) override { events = std::move(e); }
    bool keepsTokenInKeychain() const override { return keep; }
    void loadURL(const QUrl& url) override { loaded.append(url); }
    void show() override { shown = true; }
    // Only sets the flag and fires no event. A close asked for by the owner therefore stays
    // distinct from the user closing the window, which a test plays by calling windowWillClose
    // itself.
    void close() override { closed = true; }
};

// A request together with the callback that is waiting for its answer. Nothing runs until the test
// calls the completion: a body with no error stands for an answer, an empty body with an error for
// a failure.
struct PendingRequest {
    HttpRequest request;
    platform::HttpFetcher::Completion completion;
};

// A facade with a real Twitter service whose window and token requests are
// fakes; the test plays the browser and the service.
class FacadeTest : public ::testing::Test {
public:
    // Runs before each test, and is also called by hand between the cases of the failure table.
    // Settings, keychain and hooks come first so that the facade finds them in place.
    void SetUp() override
    {
        RZShareSocialSettings settings;
        settings.twitterConsumerKey = QStringLiteral("consumerkey");
        settings.twitterConsumerSecret = QStringLiteral("consumersecret");
        settings.twitterRestAPIHost = QStringLiteral("api.example.test");
        RZShareSocialSettings::setCurrent(settings);
        // The same keychain object is handed over on a repeated set-up, so items left by an
        // earlier round would still be in it.
        platform::Keychain::setShared(keychain);
        // The check box value is copied when the window is created, so a test has to set
        // keepSignIn before it starts the sign-in.
        RZTwitter::setBrowserFactory([this] {
            auto b = std::make_unique<FakeBrowser>();
            b->keep = keepSignIn;
            // Ownership goes to the caller of the factory. This plain pointer is the test's only
            // way to the window and is good only as long as that owner keeps the window alive.
            browser = b.get();
            return b;
        });
        RZTwitter::setSignInTransport([this](const HttpRequest& r, platform::HttpFetcher::Completion c) {
            pending.push_back({r, std::move(c)});
        });
        facade = std::make_unique<RZShareSocial>(nullptr);
        facade->setDelegate(&delegate);
    }

    void TearDown() override
    {
        // The facade goes first, while the hooks it may use are still there. The hooks are emptied
        // afterwards because their lambdas capture this fixture and must not outlive it.
        facade.reset();
        RZTwitter::setBrowserFactory({});
        RZTwitter::setSignInTransport({});
        platform::Keychain::setShared(nullptr);
    }

    static QVariantMap twitterParameters()
    {
        return {{kRZAccessTokenParameterSocialType(), RZSocialTypeTwitter}};
    }

    // Hands out the one waiting request and removes it, so a later check of the queue sees only
    // what was sent since. Call it only when a request is waiting. The size check uses EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    PendingRequest takeRequest()
    {
        EXPECT_EQ(pending.size(), 1u);
        PendingRequest r = std::move(pending.front());
        pending.erase(pending.begin());
        return r;
    }

    // Runs the exchange up to the callback address.
    void reachCallback()
    {
        // False means that no token is at hand yet and a sign-in has begun; its first request is
        // already in the queue when the call returns.
        ASSERT_FALSE(facade->getAccessTokenWithParameter(twitterParameters()));
        PendingRequest requestToken = takeRequest();
        EXPECT_EQ(requestToken.request.url().toString(), "https://api.example.test/oauth/request_token");
        EXPECT_EQ(requestToken.request.HTTPMethod(), "POST");
        // The callback address must be percent-encoded inside the header, so "://" appears as
        // "%3A%2F%2F" and each further slash as "%2F".
        EXPECT_TRUE(requestToken.request.valueForHTTPHeaderField("Authorization").contains(
            "oauth_callback=\"http%3A%2F%2Foauth-callback.invalid%2FOAuthCallback\""));
        // The completion runs the next step before it returns: the window is created and told to
        // load the authorize page, whose query repeats the "rt" from this body.
        requestToken.completion("oauth_token=rt&oauth_token_secret=rts&oauth_callback_confirmed=true", std::nullopt);
        ASSERT_NE(browser, nullptr);
        ASSERT_EQ(browser->loaded.size(), 1);
        EXPECT_EQ(browser->loaded[0].toString(), "https://api.example.test/oauth/authorize?oauth_token=rt");
        EXPECT_TRUE(browser->shown);
        // The handler answers false for an ordinary page of the service and true for the callback
        // address. The second navigation carries the verifier and makes the sign-in queue its
        // access token request.
        EXPECT_FALSE(browser->events.navigationRequested(QUrl("https://api.example.test/oauth/authorize?x=1")));
        EXPECT_TRUE(browser->events.navigationRequested(
            QUrl("http://oauth-callback.invalid/OAuthCallback?oauth_token=rt&oauth_verifier=ver")));
    }

    void signIn()
    {
        reachCallback();
        PendingRequest accessToken = takeRequest();
        EXPECT_EQ(accessToken.request.url().toString(), "https://api.example.test/oauth/access_token");
        const QByteArray auth = accessToken.request.valueForHTTPHeaderField("Authorization");
        // Both values come from earlier steps: "rt" from the first answer and "ver" from the query
        // of the callback address. Finding them here shows that the exchange carried them forward.
        EXPECT_TRUE(auth.contains("oauth_verifier=\"ver\"") && auth.contains("oauth_token=\"rt\""));
        // This answer replaces the temporary "rt" with the lasting "at" and ends the sign-in; the
        // delegate has been told by the time the call returns.
        accessToken.completion("oauth_token=at&oauth_token_secret=ats&user_id=1", std::nullopt);
    }

    std::shared_ptr<FakeKeychain> keychain = std::make_shared<FakeKeychain>();
    FakeBrowser* browser = nullptr;
    // What the user ticks in the sign-in windows.
    bool keepSignIn = false;
    std::vector<PendingRequest> pending;
    // Declared before the facade, which keeps a pointer to it. Members are destroyed in reverse
    // order, so the delegate outlives the facade.
    RecordingDelegate delegate;
    std::unique_ptr<RZShareSocial> facade;
};

// Any image that is not null will do for the upload checks. The fill is needed because a new
// QImage of a given size starts with undefined pixels.
QImage someImage()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

TEST(ShareSocialConstants, ValuesAndIdentity)
{
    // Keeping addresses works because each accessor returns a reference to one lasting object. The
    // texts are compared to the letter, unusual spellings included, so a changed constant has to
    // be changed here too.
    const std::vector<std::pair<const QString*, const char*>> table = {
        {&kRZAccessTokenValid(), "Access token valid"},
        {&kRZShareSocialErrorDescription(), "Error description"},
        {&vRZShareSocialErrorSucceed(), "Successful."},
        {&vRZShareSocialErrorCancelled(), "Cancelled."},
        {&vRZShareSocialErrorCannotFindHostName(), "Can not find host name."},
        {&vRZShareSocialErrorTimeOut(), "respond time out."},
        {&vRZShareSocialErrorInvalidateParameter(), "Invalidate parameter."},
        {&vRZShareSocialErrorCannotConnectToHost(), "Can not connect to host."},
        {&vRZShareSocialErrorNetworkConnectionLost(), "Network connection lost"},
        {&vRZShareSocialErrorNotConnectedToInternet(), "Not connected to internet."},
        {&vRZShareSocialErrorDNSLookupFailed(), "DNS look up failure."},
        {&vRZShareSocialErrorInvalidateAccessToken(), "Invalidate access token."},
        {&vRZShareSocialErrorUnknown(), "Unknown error."},
        {&kRZAccessTokenParameterAppID(), "Application ID"},
        {&kRZAccessTokenParameterScape(), "Authentition scape"},
        {&vRZAccessTokenScapePublishStream(), "publish_stream"},
        {&kRZAccessTokenParameterSocialType(), "Social Type"},
    };
    for (const auto& [object, text] : table) {
        EXPECT_EQ(*object, QString::fromUtf8(text));
        EXPECT_TRUE(RZShareSocial::isMessage(*object, *object));
        // A newly built string with the same text is not the message. This lets a caller tell the
        // module's own messages from equal text that came from somewhere else.
        EXPECT_FALSE(RZShareSocial::isMessage(QString::fromUtf8(text), *object)) << text;
    }
    // A copy that travels through a result dictionary is still the object.
    const QVariantMap result = RZShareSocial::resultWith(false, vRZShareSocialErrorCancelled());
    EXPECT_TRUE(RZShareSocial::isMessage(result.value(kRZShareSocialErrorDescription()).toString(),
                                         vRZShareSocialErrorCancelled()));
    EXPECT_FALSE(RZShareSocial::isMessage(QString(), vRZShareSocialErrorCancelled()));
    // A null description leaves the key out of the dictionary instead of storing an empty text.
    EXPECT_FALSE(RZShareSocial::resultWith(true, QString()).contains(kRZShareSocialErrorDescription()));
}

TEST(ShareSocialConstants, ErrorCodeMessages)
{
    // Each row holds a code, the message of the general mapping and the message of the sign-in
    // mapping. They differ only in the last three rows: for a code without a message of its own,
    // such as 401, the general mapping says unknown and the sign-in says cancelled.
    const std::vector<std::tuple<int, const QString*, const QString*>> table = {
        {-999, &vRZShareSocialErrorCancelled(), &vRZShareSocialErrorCancelled()},
        {-1003, &vRZShareSocialErrorCannotFindHostName(), &vRZShareSocialErrorCannotFindHostName()},
        {-1004, &vRZShareSocialErrorCannotConnectToHost(), &vRZShareSocialErrorCannotConnectToHost()},
        {-1005, &vRZShareSocialErrorNetworkConnectionLost(), &vRZShareSocialErrorNetworkConnectionLost()},
        {-1009, &vRZShareSocialErrorNotConnectedToInternet(), &vRZShareSocialErrorNotConnectedToInternet()},
        {-1006, &vRZShareSocialErrorDNSLookupFailed(), &vRZShareSocialErrorDNSLookupFailed()},
        {-1001, &vRZShareSocialErrorTimeOut(), &vRZShareSocialErrorTimeOut()},
        {-1000, &vRZShareSocialErrorUnknown(), &vRZShareSocialErrorCancelled()},
        {401, &vRZShareSocialErrorUnknown(), &vRZShareSocialErrorCancelled()},
        {-1202, &vRZShareSocialErrorUnknown(), &vRZShareSocialErrorCancelled()},
    };
    for (const auto& [code, shared, signIn] : table) {
        // Compares addresses, so returning a copy or an equal text would fail.
        EXPECT_EQ(&RZShareSocial::messageForErrorCode(code), shared) << code;
        EXPECT_EQ(&RZTwitter::messageForSignInErrorCode(code), signIn) << code;
    }
}

TEST_F(FacadeTest, InvalidRequestsAnswerNoAndMakeNothing)
{
    for (const QVariant& type : {QVariant(3), QVariant(99), QVariant(-1), QVariant(QStringLiteral("x"))})
        EXPECT_FALSE(facade->getAccessTokenWithParameter({{kRZAccessTokenParameterSocialType(), type}}));
    // No type reads as Facebook; without a scope and before any Facebook
    // request nothing is made.
    EXPECT_FALSE(facade->getAccessTokenWithParameter({{kRZAccessTokenParameterAppID(), QStringLiteral("1")}}));
    // The service objects appear only on demand, so null here shows that no refused request got as
    // far as creating one. The delegate hears nothing either; the return value is the only answer.
    EXPECT_EQ(facade->facebook(), nullptr);
    EXPECT_EQ(facade->twitter(), nullptr);
    EXPECT_EQ(facade->flickr(), nullptr);
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(FacadeTest, UploadsWithoutImageOrSignIn)
{
    // The image is checked before the type: a null image gives the parameter message even for
    // types 0 and 1, which with a real image get as far as the token check below.
    for (int type : {0, 1, 2, 3, -1})
        EXPECT_TRUE(RZShareSocial::isMessage(facade->uploadNSImage_toSocial(QImage(), type),
                                             vRZShareSocialErrorInvalidateParameter()));
    EXPECT_TRUE(RZShareSocial::isMessage(facade->uploadNSImage_toSocial(someImage(), 0),
                                         vRZShareSocialErrorInvalidateAccessToken()));
    EXPECT_TRUE(RZShareSocial::isMessage(facade->uploadNSImage_toSocial(someImage(), 1),
                                         vRZShareSocialErrorInvalidateAccessToken()));
    EXPECT_TRUE(RZShareSocial::isMessage(facade->uploadNSImage_toSocial(someImage(), 7),
                                         vRZShareSocialErrorInvalidateParameter()));
}

TEST_F(FacadeTest, ServiceCallbacksAreForwardedUnchangedOrDroppedWithoutDelegate)
{
    // The description is deliberately not one of the shared messages, so the comparison below
    // would show if the facade replaced a service's text with its own.
    const QVariantMap result = RZShareSocial::resultWith(false, QStringLiteral("denied by user"));
    facade->getAccessToken_withError(nullptr, result);
    facade->getAccessTokenWindowWillShow(nullptr);
    facade->getAccessTokenWindowWillDismiss_withError(nullptr, result);
    facade->twitterAccessTokenComplete_withResult(nullptr, result);
    facade->twitterAuthenticationComplete_withResult(nullptr, result);
    facade->getFlickrAccessToken_withError(nullptr, result);
    facade->getFlickrAccessTokenWindowWillShow(nullptr);
    facade->getFlickrAccessTokenWindowWillDismiss_withError(nullptr, result);
    // Eight service callbacks fold into three facade operations. The order follows the calls
    // above, and the null senders show that forwarding does not depend on the service object.
    const QStringList expected = {"complete", "willShow", "authComplete", "complete",
                                  "authComplete", "complete", "willShow", "authComplete"};
    ASSERT_EQ(delegate.calls.size(), size_t(expected.size()));
    for (size_t i = 0; i < delegate.calls.size(); ++i) {
        EXPECT_EQ(delegate.calls[i].operation, expected[int(i)]);
        EXPECT_EQ(delegate.calls[i].facade, facade.get());
        if (delegate.calls[i].operation != "willShow") {
            EXPECT_EQ(delegate.calls[i].result, result);
        }
    }
    facade->setDelegate(nullptr);
    facade->twitterAuthenticationComplete_withResult(nullptr, result);
    EXPECT_EQ(delegate.calls.size(), size_t(expected.size()));
}

TEST_F(FacadeTest, TwitterSignInThenConfirmationWithoutWindow)
{
    keepSignIn = true;
    signIn();
    // A single call: this sign-in reports its end but does not announce its window through the
    // will-show callback.
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_EQ(delegate.calls[0].operation, "authComplete");
    EXPECT_TRUE(delegate.calls[0].result.value(kRZAccessTokenValid()).toBool());
    EXPECT_TRUE(RZShareSocial::isMessage(delegate.calls[0].result.value(kRZShareSocialErrorDescription()).toString(),
                                         vRZShareSocialErrorSucceed()));
    EXPECT_TRUE(browser->closed);
    // Asked to, the window keeps the token in the Secret Service under the
    // item name, with the flag.
    EXPECT_EQ(keychain->items.count({RZTwitter::kTwitterKeychainItemName, QStringLiteral("OAuth")}), 1u);
    const QString flag = QStringLiteral("OAuth: Pelorin Media app: Twitter");
    EXPECT_TRUE(platform::Defaults::standardUserDefaults().boolForKey(flag));

    // Signed requests of the engine now carry the access token.
    HttpRequest request(QUrl("https://api.example.test/1.1/statuses/home_timeline.json"));
    CLTwitterEngine::sharedEngine()->authorizeRequest(request);
    EXPECT_TRUE(request.valueForHTTPHeaderField("Authorization").contains("oauth_token=\"at\""));

    // Cleared so that a new window would be noticed, since the factory writes this pointer
    // whenever it creates one.
    browser = nullptr;
    // True means the token was already there. The confirmation is reported as "complete" before
    // the call returns, not as the "authComplete" that ends a sign-in with a window.
    EXPECT_TRUE(facade->getAccessTokenWithParameter(twitterParameters()));
    EXPECT_EQ(browser, nullptr) << "no window the second time";
    EXPECT_TRUE(pending.empty());
    ASSERT_EQ(delegate.calls.size(), 2u);
    EXPECT_EQ(delegate.calls[1].operation, "complete");
    EXPECT_TRUE(RZShareSocial::isMessage(delegate.calls[1].result.value(kRZShareSocialErrorDescription()).toString(),
                                         vRZShareSocialErrorSucceed()));

    // Invalidation drops only the stored copy.
    facade->invalidateAccessToken(RZSocialTypeTwitter);
    EXPECT_TRUE(keychain->items.empty());
    EXPECT_FALSE(platform::Defaults::standardUserDefaults().hasKey(flag));
    // Still true with the keychain emptied, because the token obtained by the sign-in remains in
    // memory.
    EXPECT_TRUE(facade->getAccessTokenWithParameter(twitterParameters()));
}

TEST_F(FacadeTest, TwitterSignInIsKeptOnlyWhenTheUserAsks)
{
    const QString flag = QStringLiteral("OAuth: Pelorin Media app: Twitter");
    // What an earlier run was asked to keep.
    keychain->items[{RZTwitter::kTwitterKeychainItemName, QStringLiteral("OAuth")}] = "oauth_token=old";
    platform::Defaults::standardUserDefaults().setBool_forKey(true, flag);

    keepSignIn = false;
    signIn();
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_TRUE(delegate.calls[0].result.value(kRZAccessTokenValid()).toBool());
    // An unticked box does more than skip the write: it also removes the older copy and its flag.
    // Otherwise "oauth_token=old" would still be stored after the user chose not to keep a
    // sign-in.
    EXPECT_TRUE(keychain->items.empty());
    EXPECT_FALSE(platform::Defaults::standardUserDefaults().hasKey(flag));
    // Signed in all the same, for the rest of the run.
    EXPECT_TRUE(facade->getAccessTokenWithParameter(twitterParameters()));
}

TEST_F(FacadeTest, TwitterSignInFailures)
{
    // Each case takes a sign-in that has just sent its first request and makes it fail in one way;
    // message points to the shared constant that the delegate must receive.
    struct Case {
        const char* name;
        std::function<void(FacadeTest&)> fail;
        const QString* message;
    };
    const std::vector<Case> cases = {
        {"window closed",
         [](FacadeTest& t) {
             // The first request has to succeed here, because the window is created only after its
             // answer.
             t.takeRequest().completion("oauth_token=rt&oauth_token_secret=rts", std::nullopt);
             t.browser->events.windowWillClose();
         },
         &vRZShareSocialErrorCancelled()},
        {"time-out", [](FacadeTest& t) { t.takeRequest().completion({}, NetworkError::transport(-1001, "t")); },
         &vRZShareSocialErrorTimeOut()},
        {"host not found", [](FacadeTest& t) { t.takeRequest().completion({}, NetworkError::transport(-1003, "h")); },
         &vRZShareSocialErrorCannotFindHostName()},
        {"refused by the service", [](FacadeTest& t) { t.takeRequest().completion({}, NetworkError::httpStatus(401)); },
         &vRZShareSocialErrorCancelled()},
        {"answer without token", [](FacadeTest& t) { t.takeRequest().completion("<html>", std::nullopt); },
         &vRZShareSocialErrorCancelled()},
        {"page fails to load",
         [](FacadeTest& t) {
             t.takeRequest().completion("oauth_token=rt&oauth_token_secret=rts", std::nullopt);
             t.browser->events.didFailLoad(-1009);
         },
         &vRZShareSocialErrorNotConnectedToInternet()},
        {"callback for another token",
         [](FacadeTest& t) {
             t.takeRequest().completion("oauth_token=rt&oauth_token_secret=rts", std::nullopt);
             // The address is still recognised as the callback, hence true, but its token "other"
             // is not the "rt" that was issued. The sign-in ends without asking for an access
             // token.
             EXPECT_TRUE(t.browser->events.navigationRequested(
                 QUrl("http://oauth-callback.invalid/OAuthCallback?oauth_token=other&oauth_verifier=v")));
         },
         &vRZShareSocialErrorCancelled()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a fresh facade. The queue and the recorded calls are fixture members
        // that set-up does not reset, and the last line of the loop leaves an unanswered request
        // behind; without the clearing, takeRequest would find two.
        TearDown();
        delegate.calls.clear();
        pending.clear();
        SetUp();
        EXPECT_FALSE(facade->getAccessTokenWithParameter(twitterParameters()));
        c.fail(*this);
        ASSERT_EQ(delegate.calls.size(), 1u);
        EXPECT_EQ(delegate.calls[0].operation, "authComplete");
        EXPECT_FALSE(delegate.calls[0].result.value(kRZAccessTokenValid()).toBool());
        EXPECT_TRUE(RZShareSocial::isMessage(delegate.calls[0].result.value(kRZShareSocialErrorDescription()).toString(),
                                             *c.message))
            << delegate.calls[0].result.value(kRZShareSocialErrorDescription()).toString().toStdString();
        // A failure must not be followed by another request, neither a retry nor the access token
        // step.
        EXPECT_TRUE(pending.empty());
        EXPECT_TRUE(keychain->items.empty());
        // A failed sign-in leaves the service signed out: the next request opens a window again.
        EXPECT_FALSE(facade->getAccessTokenWithParameter(twitterParameters()));
    }
}

TEST_F(FacadeTest, TwitterWithoutConsumerKeyOnlyLogs)
{
    RZShareSocialSettings settings;
    // Replaces the keys from set-up with empty ones after the facade was built, which has an
    // effect because they are consulted when a sign-in is requested.
    RZShareSocialSettings::setCurrent(settings);
    platform::LogCapture log;
    // False is also the answer when a sign-in has begun, so the log line and the empty queue are
    // what show that nothing was started.
    EXPECT_FALSE(facade->getAccessTokenWithParameter(twitterParameters()));
    EXPECT_TRUE(log.contains(QStringLiteral("Error consumer key.")));
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_TRUE(pending.empty());
}

TEST_F(FacadeTest, PhotoTweetTransportFailureIsAMessage)
{
    // Without a token the upload would stop at the access token check and never try to connect.
    signIn();
    // Nothing listens on port 1 of the loopback address.
    CLTwitterHosts hosts = CLTwitterEngine::sharedEngine()->hosts();
    // Changes one host in a copy of the current set and hands the whole set back, so the other
    // hosts stay as they were.
    hosts.restAPI = QStringLiteral("127.0.0.1:1");
    CLTwitterEngine::sharedEngine()->setHosts(hosts);
    const QString answer = facade->uploadNSImage_toSocial(someImage(), RZSocialTypeTwitter);
    EXPECT_TRUE(RZShareSocial::isMessage(answer, vRZShareSocialErrorCannotConnectToHost())) << answer.toStdString();
}
