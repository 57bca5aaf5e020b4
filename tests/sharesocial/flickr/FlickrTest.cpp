/*
 * Runs the Flickr client against a loopback HTTPS server that gives canned answers and records
 * what it received. The fixtures make the test certificate trusted and point both the API host and
 * the upload host at that server. A test starts a request, spins the event loop until a delegate
 * has logged something, then compares the log and the recorded request with what is expected. The
 * sign-in tests add a fake web view window and deliver callback addresses through the shared URL
 * relay. Signatures are recomputed from the bytes that arrived, not read back from the client.
 */
#include <gtest/gtest.h>

#include <QMap>
#include <QUrlQuery>

#include "platform/Defaults.h"
#include "platform/net/HttpFetcher.h"
#include "platform/net/OAuth1Signer.h"
#include "sharesocial/RZShareSocialSettings.h"
#include "sharesocial/flickr/FlickrAPIContext.h"
#include "sharesocial/flickr/FlickrAPIRequest.h"
#include "sharesocial/flickr/RZFlickr.h"
#include "sharesocial/flickr/RZFlickrAdapter.h"
#include "sharesocial/flickr/RZFlickrWebviewControl.h"
#include "sharesocial/flickr/URLEventRelay.h"
#include "tests/platform/net/LoopbackHttpsServer.h"
#include "tests/sharesocial/facebook/FakeWebViewWindow.h"

using tessaly::test::CannedAnswer;
using tessaly::test::FakeWebViewWindow;
using tessaly::test::LoopbackHttpsServer;
using tessaly::test::RecordedRequest;
using tessaly::test::spinUntil;

namespace {

// The client signs with this pair and signatureHolds recomputes with it, so both sides must use
// the same values.
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kSecret = QStringLiteral("fedcba9876543210");

// The oauth_ parameters of an Authorization header, decoded.
QMap<QByteArray, QByteArray> oauthHeader(const QByteArray& header)
{
    QMap<QByteArray, QByteArray> values;
    // A header of another scheme gives an empty map, which signatureHolds then rejects for want of
    // a signature.
    if (!header.startsWith("OAuth "))
        return values;
    // Splitting at plain commas works because the values are percent-encoded: a comma inside a
    // value arrives as %2C.
    for (QByteArray part : header.mid(6).split(',')) {
        part = part.trimmed();
        const qsizetype eq = part.indexOf('=');
        // The +2 skips the equals sign and the opening quote, and chopped(1) drops the closing
        // one. For oauth_token="at", eq is 11, mid(13) gives at" and the value becomes at.
        values.insert(QByteArray::fromPercentEncoding(part.left(eq)),
                      QByteArray::fromPercentEncoding(part.mid(eq + 2).chopped(1)));
    }
    return values;
}

// Checks the signature the way the service does, from what arrived.
bool signatureHolds(const RecordedRequest& request, quint16 port, const QString& tokenSecret,
                    const QByteArray& formFields = {})
{
    QMap<QByteArray, QByteArray> oauth = oauthHeader(request.header("Authorization"));
    // The signature is taken out of the map because it cannot be part of the text it signs; all
    // the other oauth_ values stay in.
    const QByteArray signature = oauth.take("oauth_signature");
    if (signature.isEmpty() || oauth.value("oauth_consumer_key") != kKey.toUtf8())
        return false;
    // The base string covers the address as well as the parameters, so the URL is rebuilt with the
    // server's port and the target as received, query included.
    platform::HttpRequest seen(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port) + QString::fromUtf8(request.target)));
    seen.setHTTPMethod(request.method);
    // Fields that travelled in a multipart body are handed over as a URL-encoded form here, since
    // that is the kind of body whose fields OAuth 1 counts among the signed parameters.
    if (!formFields.isEmpty()) {
        seen.setValue_forHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
        seen.setHTTPBody(formFields);
    }
    platform::OAuth1Signer::Parameters parameters;
    for (auto it = oauth.cbegin(); it != oauth.cend(); ++it)
        parameters.append({it.key(), it.value()});
    const QByteArray base = platform::OAuth1Signer::signatureBaseString(seen, parameters);
    return platform::OAuth1Signer::hmacSha1(base, kSecret, tokenSecret) == signature;
}

// Turns each outcome into one string, so that a test can compare the whole log with a list. A
// second outcome for the same request would show up as an extra entry.
struct Heard : FlickrAPIRequestDelegate {
    void flickrAPIRequest_didObtainOAuthRequestToken_secret(FlickrAPIRequest*, const QString& t,
                                                            const QString& s) override
    {
        events.append("request:" + t + ":" + s);
    }
    void flickrAPIRequest_didObtainOAuthAccessToken_secret_userFullName_userName_userNSID(
        FlickrAPIRequest*, const QString& t, const QString& s, const QString&, const QString& u,
        const QString&) override
    {
        events.append("access:" + t + ":" + s + ":" + u);
    }
    void flickrAPIRequest_didCompleteWithResponse(FlickrAPIRequest*, const QVariantMap& r) override
    {
        events.append("done:" + r.value("photoid").toString());
    }
    // Progress leaves no entry: the tests wait for a non-empty log, and a progress report must not
    // end that wait before the outcome is known.
    void flickrAPIRequest_imageUploadSentBytes_totalBytes(FlickrAPIRequest*, qint64, qint64) override {}
    void flickrAPIRequest_didFailWithError(FlickrAPIRequest*, const platform::NetworkError& e) override
    {
        events.append("fail:" + QString::number(e.code()));
    }
    QStringList events;
};

// The extra CA list is set through a static call and so outlives the fixture; the destructor
// empties it to keep the test certificate out of later tests.
struct FlickrPeer : ::testing::Test {
    FlickrPeer() { platform::HttpFetcher::setExtraCaCertificates({tessaly::test::testCertificates().ca}); }
    ~FlickrPeer() override { platform::HttpFetcher::setExtraCaCertificates({}); }

    // Both hosts get the same authority, so uploads and other API calls end up in one list of
    // recorded requests.
    FlickrAPIHosts hostsOf(const LoopbackHttpsServer& server)
    {
        return FlickrAPIHosts{server.authority(), server.authority()};
    }
};

} // namespace

// A 200 answer is not enough: without oauth_callback_confirmed=true the request fails with -1011,
// even though token and secret are both there. An HTTP error is reported with its status as the
// code, so 401 becomes fail:401.
TEST_F(FlickrPeer, TokenExchangeIsSignedAndItsAnswersChecked)
{
    struct Case {
        QByteArray answer;
        int status;
        QString heard;
    };
    for (const Case& c : {Case{"oauth_callback_confirmed=true&oauth_token=rt&oauth_token_secret=rs", 200,
                               "request:rt:rs"},
                          Case{"oauth_token=rt&oauth_token_secret=rs", 200, "fail:-1011"},
                          Case{"<html>no</html>", 200, "fail:-1011"},
                          Case{"oauth_problem=signature_invalid", 401, "fail:401"}}) {
        LoopbackHttpsServer server([&](const RecordedRequest&) {
            CannedAnswer a;
            a.status = c.status;
            a.body = c.answer;
            return a;
        });
        FlickrAPIContext context(kKey, kSecret, hostsOf(server));
        FlickrAPIRequest request(&context);
        Heard heard;
        request.setDelegate(&heard);
        ASSERT_TRUE(request.fetchOAuthRequestTokenWithCallbackURL(QUrl("oatransquv://callback")));
        // A second start while the first is under way is refused. The log compared below holds one
        // entry, so the refusal must not reach the delegate either.
        EXPECT_FALSE(request.fetchOAuthRequestTokenWithCallbackURL(QUrl("oatransquv://callback")));
        ASSERT_TRUE(spinUntil([&] { return !heard.events.isEmpty(); }));
        EXPECT_EQ(heard.events, QStringList{c.heard});
        const RecordedRequest seen = server.requests().value(0);
        EXPECT_TRUE(seen.target.startsWith("/services/oauth/request_token"));
        EXPECT_EQ(oauthHeader(seen.header("Authorization")).value("oauth_callback"), "oatransquv://callback");
        // No token exists at this stage, so the token secret's part of the signing key is empty.
        EXPECT_TRUE(signatureHolds(seen, server.port(), QString()));
    }
}

// The status outranks the body: a well-formed ok answer sent with 500 still gives fail:500. With
// 200 the XML decides: stat="fail" passes on the err code, here 5, while truncated XML and an
// answer that declares an entity both give -1011.
TEST_F(FlickrPeer, UploadIsASignedMultipartPostAndItsXmlAnswerDecides)
{
    struct Case {
        QByteArray answer;
        int status;
        QString heard;
    };
    for (const Case& c :
         {Case{"<?xml version=\"1.0\"?>\n<rsp stat=\"ok\"><photoid>1234</photoid></rsp>", 200, "done:1234"},
          Case{"<rsp stat=\"fail\"><err code=\"5\" msg=\"Filetype was not recognised\"/></rsp>", 200, "fail:5"},
          Case{"<rsp stat=\"ok\"><photoid>1", 200, "fail:-1011"},
          Case{"<!DOCTYPE r [<!ENTITY a \"aaaa\">]><rsp stat=\"ok\"><photoid>&a;</photoid></rsp>", 200, "fail:-1011"},
          Case{"<rsp stat=\"ok\"><photoid>1</photoid></rsp>", 500, "fail:500"}}) {
        LoopbackHttpsServer server([&](const RecordedRequest&) {
            CannedAnswer a;
            a.status = c.status;
            a.body = c.answer;
            return a;
        });
        FlickrAPIContext context(kKey, kSecret, hostsOf(server));
        context.setOAuthToken(QStringLiteral("at"));
        context.setOAuthTokenSecret(QStringLiteral("as"));
        FlickrAPIRequest request(&context);
        Heard heard;
        request.setDelegate(&heard);
        ASSERT_TRUE(request.uploadImageStream_suggestedFilename_MIMEType_arguments(
            "JPEGBYTES", "quv.jpg", "image/jpeg", {{"is_public", "0"}}));
        ASSERT_TRUE(spinUntil([&] { return !heard.events.isEmpty(); }));
        EXPECT_EQ(heard.events, QStringList{c.heard}) << c.answer.toStdString();

        const RecordedRequest seen = server.requests().value(0);
        EXPECT_EQ(seen.method, QByteArray("POST"));
        EXPECT_EQ(seen.target, QByteArray("/services/upload/"));
        const QByteArray type = seen.header("Content-Type");
        ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
        // The boundary is read from the header and used to rebuild the expected body, so the test
        // does not depend on how the client picks it.
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        EXPECT_EQ(seen.body, FlickrAPIRequest::multipartBody(boundary, "JPEGBYTES", "quv.jpg", "image/jpeg",
                                                             {{"is_public", "0"}}));
        // These literal checks are needed beside the comparison above, which uses the client's own
        // multipartBody and would also pass if that function built a wrong layout.
        EXPECT_TRUE(seen.body.contains("name=\"is_public\"\r\n\r\n0\r\n"));
        EXPECT_TRUE(seen.body.contains("filename=\"quv.jpg\"\r\nContent-Type: image/jpeg\r\n\r\nJPEGBYTES\r\n"));
        EXPECT_EQ(oauthHeader(seen.header("Authorization")).value("oauth_token"), "at");
        // The text argument is covered by the signature although it travels in the multipart body;
        // the image bytes and the file name are not.
        EXPECT_TRUE(signatureHolds(seen, server.port(), QStringLiteral("as"), "is_public=0"));
    }
}

// Answers past their bound stop the download: the peer never finishes
// them, so a client that kept reading would wait for its 60-second time-out.
TEST_F(FlickrPeer, OversizedAnswersFailWithoutBeingReadToTheEnd)
{
    struct Case {
        bool upload;
        // The uploads send 1048577 bytes, one more than 1 MiB, and the token request sends 102400.
        // The failure must be the same whether a length of 2097152 is announced or -1 is given in
        // its place.
        std::optional<qint64> announced;
        qint64 sent;
    };
    for (const Case& c : {Case{true, 2 * 1024 * 1024, 1024 * 1024 + 1}, Case{true, -1, 1024 * 1024 + 1},
                          Case{false, -1, 100 * 1024}}) {
        SCOPED_TRACE(c.upload ? "upload" : "request token");
        LoopbackHttpsServer server([&](const RecordedRequest&) {
            CannedAnswer a;
            a.contentLength = c.announced;
            a.body = QByteArray(c.sent, 'x');
            a.holdOpen = true;
            return a;
        });
        FlickrAPIContext context(kKey, kSecret, hostsOf(server));
        context.setOAuthToken(QStringLiteral("at"));
        context.setOAuthTokenSecret(QStringLiteral("as"));
        FlickrAPIRequest request(&context);
        Heard heard;
        request.setDelegate(&heard);
        ASSERT_TRUE(c.upload ? request.uploadImageStream_suggestedFilename_MIMEType_arguments(
                                   "JPEGBYTES", "quv.jpg", "image/jpeg", {{"is_public", "0"}})
                             : request.fetchOAuthRequestTokenWithCallbackURL(QUrl("oatransquv://callback")));
        // The limit of 20 seconds lies well below the client's time-out, so a client that merely
        // waited for the peer would fail here.
        ASSERT_TRUE(spinUntil([&] { return !heard.events.isEmpty(); }, 20000));
        EXPECT_EQ(heard.events, QStringList{"fail:-1103"});
    }
}

// The out parameters are filled from the query, but only when scheme, host and path agree with the
// base address.
TEST(FlickrOAuthCallback, OnlyTheCallbackAddressIsRead)
{
    const QUrl base(QStringLiteral("oatransquv://callback"));
    QString token;
    QString verifier;
    EXPECT_TRUE(FlickrOAuthCallbackURLParse(QUrl("oatransquv://callback?oauth_token=t%2B1&oauth_verifier=v"), base,
                                            &token, &verifier));
    // The query value is percent-decoded: t%2B1 comes out as t+1, with a real plus sign and not a
    // space.
    EXPECT_EQ(token, QStringLiteral("t+1"));
    EXPECT_EQ(verifier, QStringLiteral("v"));
    // Each address misses the base in its own way: a longer host that a prefix comparison would
    // accept, another scheme, another host with callback moved into the path, and an extra path
    // segment.
    for (const char* other : {"oatransquv://callbackx?oauth_token=t", "https://callback?oauth_token=t",
                              "oatransquv://evil/callback?oauth_token=t", "oatransquv://callback/more?oauth_token=t"})
        EXPECT_FALSE(FlickrOAuthCallbackURLParse(QUrl(other), base, &token, &verifier)) << other;
}

namespace {

// Keeps each call's name and dictionary in order of arrival, because the tests check both the
// sequence and the content of the dismissal.
struct FlickrDelegate : RZFlickrDelegate {
    void getFlickrAccessToken_withError(RZFlickr*, const QVariantMap& r) override { calls.append(qMakePair(QStringLiteral("token"), r)); }
    void getFlickrAccessTokenWindowWillShow(RZFlickr*) override { calls.append(qMakePair(QStringLiteral("show"), QVariantMap())); }
    void getFlickrAccessTokenWindowWillDismiss_withError(RZFlickr*, const QVariantMap& r) override
    {
        calls.append(qMakePair(QStringLiteral("dismiss"), r));
    }
    QList<QPair<QString, QVariantMap>> calls;
};

// Prepares everything RZFlickr reads from shared places: the current settings for key and secret,
// and the defaults for the hosts. The test bodies create their RZFlickr afterwards, when these are
// in place.
struct FlickrSignIn : FlickrPeer {
    FlickrSignIn()
    {
        RZShareSocialSettings settings;
        settings.flickrAPIKey = kKey;
        settings.flickrSharedSecret = kSecret;
        RZShareSocialSettings::setCurrent(settings);
        auto& defaults = platform::Defaults::standardUserDefaults();
        // The server is a member, so it is already constructed when this body runs and its
        // authority is known.
        defaults.setObject_forKey(server.authority(), QString::fromLatin1(FlickrAPIHosts::kAPIHostKey));
        defaults.setObject_forKey(server.authority(), QString::fromLatin1(FlickrAPIHosts::kUploadHostKey));
    }
    // The window factory is set for the whole process; clearing it keeps the fake windows out of
    // later tests.
    ~FlickrSignIn() override { platform::WebViewWindow::setFactory({}); }

    // Plays both legs of the exchange: the request-token address gets rt and rs, and any other
    // target gets the access token at with its secret as.
    LoopbackHttpsServer server{[](const RecordedRequest& r) {
        CannedAnswer a;
        a.body = r.target.startsWith("/services/oauth/request_token")
                     ? "oauth_callback_confirmed=true&oauth_token=rt&oauth_token_secret=rs"
                     : "fullname=A&oauth_token=at&oauth_token_secret=as&user_nsid=1&username=a";
        return a;
    }};
    std::shared_ptr<QList<std::shared_ptr<FakeWebViewWindow::Record>>> windows = FakeWebViewWindow::install();
    FlickrDelegate delegate;
};

} // namespace

TEST_F(FlickrSignIn, CallbackWithTheRequestTokenSignsIn)
{
    RZFlickr flickr;
    flickr.setDelegate(&delegate);
    ASSERT_TRUE(flickr.getAccessToken());
    // The window is created only after the request token has arrived, so the event loop has to
    // turn first.
    ASSERT_TRUE(spinUntil([&] { return windows->size() == 1; }));
    auto& window = *windows->first();
    EXPECT_EQ(window.interfaceName, QStringLiteral("RZFlickrWebview"));
    EXPECT_EQ(QUrlQuery(window.loads.value(0)).queryItemValue("perms"), QStringLiteral("write"));
    FakeWebViewWindow::finish(window, window.loads.value(0));
    EXPECT_TRUE(window.visible);

    // A forged callback (another token) does not go on.
    platform::URLEventRelay::shared().deliverURL("oatransquv://callback?oauth_token=other&oauth_verifier=v");
    // The count stays at the one request-token call: a callback whose token is not rt starts no
    // access-token exchange.
    EXPECT_EQ(server.requests().size(), 1);
    platform::URLEventRelay::shared().deliverURL("oatransquv://callback?oauth_token=rt&oauth_verifier=v");
    ASSERT_TRUE(spinUntil([&] { return flickr.hasAccessToken(); }));
    // The exchange is signed with rs, the secret of the request token, because the access token's
    // own secret is not known until the answer arrives.
    EXPECT_TRUE(signatureHolds(server.requests().value(1), server.port(), QStringLiteral("rs")));
    // The home page (with its trailing slash) does not bring the window back.
    FakeWebViewWindow::finish(window, QUrl(RZFlickr::homePageURL()));
    EXPECT_FALSE(window.visible);

    // Exactly two calls, so a first sign-in reports its success through the dismissal and makes no
    // separate token call.
    ASSERT_EQ(delegate.calls.size(), 2);
    EXPECT_EQ(delegate.calls[0].first, QStringLiteral("show"));
    EXPECT_EQ(delegate.calls[1].first, QStringLiteral("dismiss"));
    EXPECT_TRUE(delegate.calls[1].second.value(kRZAccessTokenValid()).toBool());

    delegate.calls.clear();
    // With a token already held, the call succeeds at once with a single delegate call and no
    // traffic: the server still counts two requests.
    EXPECT_TRUE(flickr.getAccessToken());
    EXPECT_EQ(delegate.calls.size(), 1);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(FlickrSignIn, ClosingTheWindowCancelsOnceAndEachAttemptGetsAFreshWindow)
{
    RZFlickr flickr;
    flickr.setDelegate(&delegate);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Cleared for each attempt, so the count of two below proves one show and one cancelled
        // dismissal per attempt, not a running total.
        delegate.calls.clear();
        ASSERT_TRUE(flickr.getAccessToken());
        ASSERT_TRUE(spinUntil([&] { return windows->size() == attempt; }));
        // Closing is reported through the window's own events. The dismissal is delivered within
        // this call, which is why no spinning follows.
        windows->last()->events.windowWillClose();
        ASSERT_EQ(delegate.calls.size(), 2);
        EXPECT_EQ(delegate.calls[1].first, QStringLiteral("dismiss"));
        EXPECT_FALSE(delegate.calls[1].second.value(kRZAccessTokenValid()).toBool());
        EXPECT_TRUE(RZShareSocial::isMessage(delegate.calls[1].second.value(kRZShareSocialErrorDescription()).toString(),
                                             vRZShareSocialErrorCancelled()));
    }
    // Two attempts have loaded the interface twice, so a closed window is not taken up again.
    EXPECT_EQ(flickr.webviewControl()->interfaceLoads(), 2);
    EXPECT_FALSE(flickr.hasAccessToken());
}
