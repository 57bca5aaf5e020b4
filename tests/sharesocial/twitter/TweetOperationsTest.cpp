/*
 * Runs the tweet operations against an HTTPS server on the loopback address and checks the bytes
 * sent, the results handed back and the count of running requests. The fixture points the shared
 * engine at that server, records what the authorizer is given and lets a test choose the answer
 * through forcedStatus, answerBody and listBody. Asynchronous calls raise a counter in their
 * handler, and the test runs the event loop until the counter is reached before it looks at the
 * server's record. The PhotoTweetBody tests build bodies and requests without sending them, so
 * they need no fixture.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageWriter>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>

#include "platform/image/ImageWriter.h"
#include "platform/net/HttpFetcher.h"
#include "platform/net/Json.h"
#include "sharesocial/twitter/CLNetworkUsageController.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEngine.h"
#include "tests/platform/net/LoopbackHttpsServer.h"

using platform::NetworkError;
using namespace tessaly::test;

namespace {

// The id 99 differs from the 42 of the tweet acted on, so a handler that sees 99 got the tweet
// from the answer and not the one it started with.
const QByteArray kPostedTweet = R"({"id": 99, "favorited": false, "text": "posted"})";

// The PNG the upload carries: the platform's encoder's bytes.
QByteArray pngOf(const QImage& image)
{
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not compile
    // in a function that returns one.
    QByteArray bytes;
    EXPECT_TRUE(platform::encodeImage(image, platform::ImageFileTypePNG, {}, &bytes));
    return bytes;
}

QImage picture()
{
    // A new QImage holds uninitialised pixels, so fill() must come first. Without it two calls
    // could give different pictures, and the upload test compares the encodings of separate calls.
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 60));
    image.setPixelColor(1, 2, QColor(0, 0, 255));
    return image;
}

QByteArray boundaryOf(const RecordedRequest& request)
{
    // Gives an empty array when the header is missing or of another type; callers check for that
    // before they build an expected body with it.
    const QByteArray type = request.header("Content-Type");
    const QByteArray prefix = "multipart/form-data; boundary=";
    return type.startsWith(prefix) ? type.mid(prefix.size()) : QByteArray();
}

// Who signed what, as the real signer would see it.
struct SignedRequest {
    // The fields are copies taken at the moment of signing, so a header or body set later would be
    // missing here. That is how a test can tell that the body was in place before the signature.
    QByteArray method;
    QUrl url;
    QByteArray contentType;
    QByteArray body;
};

class TweetOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test goes on without
        // certificates.
        ASSERT_TRUE(testCertificates().ok) << "openssl could not make the test certificates";
        // The server's certificate comes from a test authority that the system does not know, so
        // the fetcher must be told of it before the first request.
        platform::HttpFetcher::setExtraCaCertificates({testCertificates().ca});
        server = std::make_unique<LoopbackHttpsServer>([this](const RecordedRequest& request) {
            // A forced status wins over the path, so list and single requests fail alike; 0 means
            // the normal answers.
            const int status = forcedStatus.load();
            if (status != 0)
                return CannedAnswer::json(R"({"errors": []})", status);
            if (request.target.contains("retweeted_by"))
                return CannedAnswer::json(listBody);
            return CannedAnswer::json(answerBody);
        });
        ASSERT_TRUE(server->isListening());

        CLTwitterEngine* engine = CLTwitterEngine::sharedEngine();
        // The engine is shared by the whole process, so its hosts must be read before they are
        // replaced; TearDown puts them back.
        savedHosts = engine->hosts();
        CLTwitterHosts hosts;
        hosts.restAPI = server->authority();
        engine->setHosts(hosts);
        engine->setConverter(&platform::Json::parse);
        // The request is recorded before the Authorization header is added. The hook captures this
        // fixture while the shared engine outlives it, which is why TearDown must clear the hook.
        engine->setAuthorizer([this](platform::HttpRequest& request) {
            signedRequests.append({request.HTTPMethod(), request.url(),
                                   request.valueForHTTPHeaderField("Content-Type"), request.HTTPBody()});
            request.setValue_forHTTPHeaderField("OAuth test", "Authorization");
        });
        // The controller is shared too, so tests compare with the count found here and not with
        // zero.
        countBefore = CLNetworkUsageController::sharedController()->count();
    }

    void TearDown() override
    {
        CLTwitterEngine::sharedEngine()->setHosts(savedHosts);
        CLTwitterEngine::sharedEngine()->setAuthorizer({});
        platform::HttpFetcher::setExtraCaCertificates({});
    }

    // Runs the event loop until the server has answered n requests' handlers.
    bool waitForCalls(const int& calls, int n = 1) { return spinUntil([&] { return calls >= n; }); }

    std::unique_ptr<LoopbackHttpsServer> server;
    std::atomic<int> forcedStatus{0};
    QByteArray answerBody = kPostedTweet;
    // The entry carries keys of both a user and a tweet, so one answer serves the retweeters and
    // the retweets. The operation called decides the class: the factory would pick CLTweet for
    // this entry, yet getRetweetersWithCompletionHandler must give a CLTwitterUser.
    QByteArray listBody = R"([{"followers_count": 1, "name": "Ann", "favorited": false}])";
    QList<SignedRequest> signedRequests;
    CLTwitterHosts savedHosts;
    uint32_t countBefore = 0;
};

} // namespace

TEST_F(TweetOperationsTest, EveryRowSendsItsMethodAndPathOverHttps)
{
    const auto tweet = CLTweet::initWithDictionary(platform::Json::parse(R"({"id": 42, "favorited": false})"));
    // Raised by the handlers across all rows and not reset, so the loop below waits for a running
    // total.
    int calls = 0;
    const CLErrorHandler onError = [&](const std::optional<NetworkError>& error) {
        EXPECT_FALSE(error);
        ++calls;
    };
    const CLObjectHandler<CLTweet> onTweet = [&](std::shared_ptr<CLTweet> t, const std::optional<NetworkError>& e) {
        EXPECT_FALSE(e);
        // A failing ASSERT leaves just this lambda, before calls is raised. The wait in the loop
        // then fails as well and ends the test.
        ASSERT_TRUE(t);
        EXPECT_EQ(t->tweetId().toInteger(), 99);
        ++calls;
    };

    // Each row pairs a call with the one request it must cause. The long id, 1050118621198921728,
    // lies above 2^53, where a double cannot hold every integer, so its 19 digits must reach the
    // address unrounded.
    const struct {
        std::function<void()> run;
        QByteArray method;
        QByteArray target;
    } rows[] = {
        {[&] { tweet->deleteTweetWithErrorHandler(onError); }, "POST", "/1/statuses/destroy/42.json"},
        {[&] { tweet->retweetWithCompletionHandler(onTweet); }, "POST", "/1/statuses/retweet/42.json"},
        {[&] {
             tweet->getRetweetersWithCompletionHandler([&](auto list, const auto& error) {
                 EXPECT_FALSE(error);
                 ASSERT_TRUE(list);
                 ASSERT_EQ(list->size(), 1);
                 EXPECT_EQ(list->at(0)->className(), "CLTwitterUser");
                 ++calls;
             });
         },
         "GET", "/1/statuses/42/retweeted_by.json"},
        {[&] {
             tweet->getRetweetsWithCompletionHandler([&](auto list, const auto& error) {
                 EXPECT_FALSE(error);
                 ASSERT_TRUE(list);
                 ASSERT_EQ(list->size(), 1);
                 EXPECT_EQ(list->at(0)->className(), "CLTweet");
                 ++calls;
             });
         },
         "GET", "/1/statuses/42/retweeted_by.json"},
        {[&] { tweet->markAsFavoriteWithErrorHandler(onError); }, "POST",
         "/1/favorites/create/42.json?include_entities=true"},
        {[&] { tweet->removeAsFavoriteWithErrorHandler(onError); }, "POST", "/1/favorites/destroy/42.json"},
        {[&] { CLTweet::getTweetWithId_completionHandler(QJsonValue(qint64(1050118621198921728)), onTweet); },
         "GET", "/1/statuses/show.json?id=1050118621198921728&include_entities=true"},
        {[&] { CLTweet::postTweet_completionHandler("hi", onTweet); }, "POST", "/1/statuses/update.json"},
        {[&] { CLTweet::postTweet_withImage_completionHandler("hi", picture(), onTweet); }, "POST",
         "/1.1/statuses/update_with_media.json"},
    };
    int expectedCalls = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target.toStdString());
        // Taken before the call, so that exactly one more request afterwards proves that nothing
        // was sent twice or left over from the row before.
        const qsizetype seen = server->requests().size();
        row.run();
        ASSERT_TRUE(waitForCalls(calls, ++expectedCalls));
        const auto requests = server->requests();
        ASSERT_EQ(requests.size(), seen + 1);
        EXPECT_EQ(requests.last().method, row.method);
        EXPECT_EQ(requests.last().target, row.target);
        EXPECT_EQ(requests.last().header("Authorization"), "OAuth test");
        // Both records start empty and grow by one per row, so their sizes stay equal as long as
        // each request passes the authorizer once.
        ASSERT_EQ(signedRequests.size(), seen + 1) << "every request is signed once";
        EXPECT_EQ(signedRequests.last().url.scheme(), "https");
        EXPECT_EQ(signedRequests.last().method, row.method);
        EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore);
    }
}

// An id is data and must not change the address around it. In 1&id=2/../x the & becomes %26, the =
// becomes %3D and each / becomes %2F, so no second id parameter and no new path step appear; the
// dots stay as they are.
TEST_F(TweetOperationsTest, ValuesInAddressesAreEncoded)
{
    int calls = 0;
    CLTweet::getTweetWithId_completionHandler(QJsonValue("1&id=2/../x"),
                                              [&](auto, const auto&) { ++calls; });
    ASSERT_TRUE(waitForCalls(calls));
    EXPECT_EQ(server->requests().last().target,
              "/1/statuses/show.json?id=1%26id%3D2%2F..%2Fx&include_entities=true");
}

TEST_F(TweetOperationsTest, PlainPostIsAFormOfItsParameters)
{
    int calls = 0;
    const auto count = [&](auto, const auto&) { ++calls; };
    // An undefined id means that the tweet is no reply: the body below holds status alone. The
    // space is sent as %20, not as a plus sign.
    CLTweet::postTweet_inReplyTo_withCompletionHandler("a b&c", QJsonValue(QJsonValue::Undefined), count);
    ASSERT_TRUE(waitForCalls(calls, 1));
    const auto tweet = CLTweet::initWithDictionary(platform::Json::parse(R"({"id": 42})"));
    tweet->postReply_withCompletionHandler(QStringLiteral("é"), count);
    ASSERT_TRUE(waitForCalls(calls, 2));

    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2);
    for (const auto& request : requests)
        EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, "status=a%20b%26c");
    // The order of the pairs is not fixed, so they are compared as a set. The é goes out as its
    // two UTF-8 bytes, %C3%A9.
    const QList<QByteArray> pairs = requests[1].body.split('&');
    EXPECT_EQ(QSet<QByteArray>(pairs.begin(), pairs.end()),
              (QSet<QByteArray>{"status=%C3%A9", "in_reply_to_status_id=42"}));
    EXPECT_EQ(signedRequests[1].body, requests[1].body) << "signed with its body in place";
}

TEST_F(TweetOperationsTest, FailuresReachTheHandlerOnceWithoutResult)
{
    forcedStatus = 403;
    int calls = 0;
    std::optional<NetworkError> seen;
    // Starts as true, so that false at the end proves the handler was given a null tweet.
    bool gotTweet = true;
    CLTweet::getTweetWithId_completionHandler(QJsonValue(7), [&](std::shared_ptr<CLTweet> t, const auto& e) {
        ++calls;
        gotTweet = bool(t);
        seen = e;
    });
    ASSERT_TRUE(waitForCalls(calls));
    // The condition is never met, so the loop runs for its full limit. A second call of the
    // handler would arrive in that time and raise calls to 2.
    spinUntil([] { return false; }, 50);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(gotTweet);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->code(), 403);
    EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore);

    // Starts as an empty list, so that nullopt at the end must come from the handler. A failure
    // gives no list at all, unlike an answer with nothing in it.
    std::optional<QList<std::shared_ptr<CLTweet>>> list = QList<std::shared_ptr<CLTweet>>{};
    const auto tweet = CLTweet::initWithDictionary(platform::Json::parse(R"({"id": 1})"));
    tweet->getRetweetsWithCompletionHandler([&](auto l, const auto&) {
        list = l;
        ++calls;
    });
    ASSERT_TRUE(waitForCalls(calls, 2));
    EXPECT_FALSE(list);
}

// A successful status with an unreadable body is not an error: the handler gets a tweet whose
// properties read as nothing. For lists the same rule gives a list that is present but empty, so
// callers can tell it from a failure, where the list is missing.
TEST_F(TweetOperationsTest, AnswerThatIsNoJsonGivesAnEmptyModel)
{
    answerBody = "<html>not json</html>";
    int calls = 0;
    std::shared_ptr<CLTweet> tweet;
    CLTweet::getTweetWithId_completionHandler(QJsonValue(7), [&](std::shared_ptr<CLTweet> t, const auto& e) {
        EXPECT_FALSE(e);
        tweet = t;
        ++calls;
    });
    ASSERT_TRUE(waitForCalls(calls));
    ASSERT_TRUE(tweet);
    EXPECT_TRUE(tweet->text().isNull());

    listBody = R"({"a": "dictionary where a list is due"})";
    std::optional<QList<std::shared_ptr<CLTweet>>> list;
    // No pointer to this tweet is kept beyond the statement, yet the handler must still run when
    // the answer comes.
    CLTweet::initWithDictionary(QJsonObject{{"id", 1}})->getRetweetsWithCompletionHandler(
        [&](auto l, const auto&) {
            list = l;
            ++calls;
        });
    ASSERT_TRUE(waitForCalls(calls, 2));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isEmpty());
}

TEST_F(TweetOperationsTest, ReplyToNothingAnswersAtOnceWithoutARequest)
{
    const auto tweet = CLTweet::initWithDictionary(platform::Json::parse(R"({"in_reply_to_status_id": null})"));
    bool called = false;
    // A null in_reply_to_status_id calls the handler before the method returns, with neither tweet
    // nor error. The check on called therefore needs no event loop, and code that uses this method
    // must be ready for its handler to run inside the call.
    tweet->getTweetRepliedToWithCompletionHandler([&](std::shared_ptr<CLTweet> t, const auto& e) {
        called = true;
        EXPECT_FALSE(t);
        EXPECT_FALSE(e);
    });
    EXPECT_TRUE(called);

    const auto reply = CLTweet::initWithDictionary(platform::Json::parse(R"({"in_reply_to_status_id": 5})"));
    int calls = 0;
    reply->getTweetRepliedToWithCompletionHandler([&](auto, const auto&) { ++calls; });
    ASSERT_TRUE(waitForCalls(calls));
    // One request in total, which belongs to the second tweet, so the first call sent nothing.
    EXPECT_EQ(server->requests().size(), 1);
    EXPECT_EQ(server->requests().last().target, "/1/statuses/show.json?id=5&include_entities=true");
}

TEST(PhotoTweetBody, LayoutWithAFixedBoundary)
{
    // The length is 14: four bytes of signature, a line break of two and eight more. The line
    // break followed by two dashes looks like the start of a boundary and must still pass through
    // unchanged.
    const QByteArray png("\x89PNG\r\n--not-it", 14);
    EXPECT_EQ(CLTweet::photoTweetBody("B0", png, "hi", QJsonValue(QJsonValue::Undefined)),
              QByteArray("--B0\r\n"
                         "Content-Disposition: form-data; name=\"media[]\"; filename=\"./image.png\"\r\n"
                         "Content-Type: application/octet-stream\r\n"
                         "\r\n") +
                  png +
                  "\r\n"
                  "--B0\r\n"
                  "Content-Disposition: form-data; name=\"status\"\r\n"
                  "\r\n"
                  "hi\r\n"
                  "--B0--\r\n");
    // An empty picture keeps its part, with nothing between the blank line and the next line
    // break. The reply id stands between picture and status, and the text is raw UTF-8, not
    // percent-encoded as in a plain form.
    EXPECT_EQ(CLTweet::photoTweetBody("B0", {}, QStringLiteral("é"), QJsonValue(42)),
              QByteArray("--B0\r\n"
                         "Content-Disposition: form-data; name=\"media[]\"; filename=\"./image.png\"\r\n"
                         "Content-Type: application/octet-stream\r\n"
                         "\r\n"
                         "\r\n"
                         "--B0\r\n"
                         "Content-Disposition: form-data; name=\"in_reply_to_status_id\"\r\n"
                         "\r\n"
                         "42\r\n"
                         "--B0\r\n"
                         "Content-Disposition: form-data; name=\"status\"\r\n"
                         "\r\n"
                         "\xC3\xA9\r\n"
                         "--B0--\r\n"));
}

TEST(PhotoTweetBody, EveryRequestHasANewBoundary)
{
    const auto first = CLTweet::photoTweetRequest("hi", picture(), QJsonValue(QJsonValue::Undefined));
    const auto second = CLTweet::photoTweetRequest("hi", picture(), QJsonValue(QJsonValue::Undefined));
    // The boundary is part of Content-Type, so two requests with equal content still differ in
    // this header.
    EXPECT_NE(first.valueForHTTPHeaderField("Content-Type"), second.valueForHTTPHeaderField("Content-Type"));
    EXPECT_EQ(first.valueForHTTPHeaderField("Content-Length"), QByteArray::number(first.HTTPBody().size()));
}

TEST_F(TweetOperationsTest, PhotoTweetArrivesByteForByte)
{
    // Starts with an error in it, so an empty value afterwards proves that the call ran and
    // returned success.
    std::optional<NetworkError> error = NetworkError();
    // This variant returns its result directly instead of through a handler, and here it runs on a
    // worker. The test thread stands in wait() for up to 20 seconds and runs no events, so the
    // upload must finish without that thread's event loop.
    QThread* worker = QThread::create([&] { error = CLTweet::postTweet_withImage("hi", picture()); });
    worker->start();
    ASSERT_TRUE(worker->wait(20000));
    // Allowed only after wait() has succeeded, because destroying a QThread that still runs aborts
    // the program.
    delete worker;
    EXPECT_FALSE(error);

    int calls = 0;
    CLTweet::postTweet_withImage_inReplyTo_withCompletionHandler("hi", picture(), QJsonValue(42),
                                                                 [&](auto, const auto&) { ++calls; });
    ASSERT_TRUE(waitForCalls(calls));

    const auto requests = server->requests();
    ASSERT_EQ(requests.size(), 2);
    // Encoded a second time from an equal picture, so the comparison relies on the encoder giving
    // the same bytes for the same pixels.
    const QByteArray png = pngOf(picture());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const RecordedRequest& request = requests[i];
        const QByteArray b = boundaryOf(request);
        ASSERT_FALSE(b.isEmpty());
        // The boundary is new for each request, so the expected body is built around the one found
        // in the header. That also proves that header and body agree on it.
        QByteArray expected = "--" + b + "\r\n" +
                              "Content-Disposition: form-data; name=\"media[]\"; filename=\"./image.png\"\r\n"
                              "Content-Type: application/octet-stream\r\n\r\n" +
                              png + "\r\n--" + b + "\r\n";
        // Request 1 is the reply to 42 and carries one part more than request 0.
        if (i == 1)
            expected += "Content-Disposition: form-data; name=\"in_reply_to_status_id\"\r\n\r\n42\r\n--" + b +
                        "\r\n";
        expected += "Content-Disposition: form-data; name=\"status\"\r\n\r\nhi\r\n--" + b + "--\r\n";
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/1.1/statuses/update_with_media.json");
        EXPECT_EQ(request.body, expected);
        EXPECT_EQ(request.header("Content-Length"), QByteArray::number(expected.size()));
        // Looking up a header yields one value and could hide a second one, so the raw list is
        // counted, without regard to case.
        EXPECT_EQ(std::count_if(request.headers.begin(), request.headers.end(),
                                [](const auto& h) { return h.first.toLower() == "content-length"; }),
                  1);
        EXPECT_EQ(request.header("Authorization"), "OAuth test");
    }
    EXPECT_NE(boundaryOf(requests[0]), boundaryOf(requests[1]));
    EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore);
}

TEST_F(TweetOperationsTest, RefusedOrUnreachablePhotoTweetIsAFailure)
{
    forcedStatus = 403;
    // An HTTP refusal arrives as an error whose code is the status itself, 403.
    EXPECT_EQ(CLTweet::postTweet_withImage("hi", picture())->code(), 403);
    EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore);

    // Nothing listens on this port, so the connection fails before there is any HTTP status, and
    // the code is one of NetworkError's own. TearDown restores the saved hosts afterwards.
    CLTwitterHosts closed;
    closed.restAPI = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    CLTwitterEngine::sharedEngine()->setHosts(closed);
    // An empty picture does not stop the call early: it still tries to connect, as the error
    // shows.
    const auto error = CLTweet::postTweet_withImage("hi", QImage());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NetworkError::CannotConnectToHost);
    EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore);
}
