/*
 * Checks how a line-based stream travels from an HTTPS connection to the caller's handler, at
 * three levels: the delegate that cuts bytes into messages, the connection that feeds it, and the
 * engine that turns messages into events and tweets. Delegate tests push in chunks by hand; the
 * others read from a loopback server. Messages and errors are gathered in lists, and after the
 * awaited result most connection tests pause briefly to catch anything that should not follow. The
 * limit on the length of one message runs through several of them.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSslConfiguration>

#include "platform/net/HttpFetcher.h"
#include "platform/net/Json.h"
#include "sharesocial/twitter/CLNetworkUsageController.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEngine.h"
#include "sharesocial/twitter/CLTwitterEvent.h"
#include "sharesocial/twitter/NSURLConnectionBlockDelegate.h"
#include "sharesocial/twitter/URLConnection.h"
#include "tests/platform/net/LoopbackHttpsServer.h"
#include "tests/support/PeakMemory.h"

using platform::NetworkError;
using namespace tessaly::test;

namespace {

// Filled by captureLog while a test of the fixture runs and cleared in its SetUp, so a test sees
// only its own lines.
QStringList g_log;

void captureLog(QtMsgType, const QMessageLogContext&, const QString& message) { g_log.append(message); }

// Pipes the data through the gzip program. A failure is not reported here: the output is then too
// short, and the caller has to check its size before using it.
QByteArray gzipped(const QByteArray& plain)
{
    QByteArray out;
    // With -n no file name or time goes into the header, so the same input gives the same bytes on
    // each run.
    runProgram("gzip", {"-c", "-n", "-9"}, &out, nullptr, plain);
    return out;
}

// A delegate together with lists of what it reported. Its handlers hold a pointer to this object,
// so it must stay where it was created and not be moved.
struct Delivered {
    QList<QByteArray> messages;
    QList<int> errors;
    // Declared after the two lists, so it is created after them and destroyed before them; its
    // handlers never point at lists that are gone.
    std::unique_ptr<NSURLConnectionBlockDelegate> delegate = NSURLConnectionBlockDelegate::initWithDataReceiver_errorHandler(
        [this](const QByteArray& m) { messages.append(m); },
        [this](const NetworkError& e) { errors.append(e.code()); });
};

} // namespace

// Message borders depend on line breaks alone, not on how the bytes are split into chunks. A line
// may end in "\n" or "\r\n", and an empty line is passed on as an empty message, which is how the
// five results come about.
TEST(NSURLConnectionBlockDelegate, CutsTheStreamIntoMessages)
{
    Delivered d;
    d.delegate->connection_didReceiveData(nullptr, "\r\n");
    d.delegate->connection_didReceiveData(nullptr, "{\"a\": 1}\r\n{\"b\"");
    // Together with its neighbours this splits one message over three chunks and separates "\r"
    // from "\n". The result must be {"b": 2} once, with no stray "\r" and no extra empty message.
    d.delegate->connection_didReceiveData(nullptr, ": 2}\r");
    d.delegate->connection_didReceiveData(nullptr, "\n{\"c\": 3}\n\r\n{\"unfinished");
    EXPECT_EQ(d.messages, (QList<QByteArray>{"", R"({"a": 1})", R"({"b": 2})", R"({"c": 3})", ""}));
    EXPECT_TRUE(d.errors.isEmpty());
    d.delegate->connection_didFailWithError(nullptr, NetworkError::transport(NetworkError::NetworkConnectionLost, {}));
    EXPECT_EQ(d.messages.size(), 5) << "a partial message at the end is dropped";
    EXPECT_EQ(d.errors, QList<int>{NetworkError::NetworkConnectionLost});
}

TEST(NSURLConnectionBlockDelegate, AMessagePastTheBoundEndsTheStream)
{
    // Five slices make 1,280 KiB, which must be more than kMaxMessageLength. If the limit is
    // raised past that, the tests below need more slices.
    const QByteArray slice(256 * 1024, 'x');
    const QByteArray messages[] = {
        QByteArray(NSURLConnectionBlockDelegate::kMaxMessageLength, 'x') + "\r\n", // exactly at the bound
        "{\"small\": 1}\n",
    };
    // A message of exactly the maximum length passes, and its line break does not count towards
    // the length. The small one after it shows that the stream goes on.
    Delivered atBound;
    for (const QByteArray& m : messages)
        atBound.delegate->connection_didReceiveData(nullptr, m);
    EXPECT_EQ(atBound.messages.size(), 2);
    EXPECT_TRUE(atBound.errors.isEmpty());

    // In slices without a line break, and in one piece with one.
    Delivered endless;
    for (int i = 0; i < 5; ++i)
        endless.delegate->connection_didReceiveData(nullptr, slice);
    // After the error the delegate stays silent: the rest of the long line and the message behind
    // it are dropped, and the error is not repeated.
    endless.delegate->connection_didReceiveData(nullptr, "\n{\"late\": 1}\n");
    EXPECT_TRUE(endless.messages.isEmpty());
    EXPECT_EQ(endless.errors, QList<int>{NetworkError::DataLengthExceedsMaximum});

    Delivered long1;
    // All in one chunk, so the limit must also apply to a line that is already complete. What
    // stands before it is delivered, what stands after it is not.
    long1.delegate->connection_didReceiveData(nullptr, "{\"ok\": 1}\n" + slice.repeated(5) + "\n{\"late\": 1}\n");
    EXPECT_EQ(long1.messages, QList<QByteArray>{"{\"ok\": 1}"});
    EXPECT_EQ(long1.errors, QList<int>{NetworkError::DataLengthExceedsMaximum});
}

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testCertificates().ok);
        // The default TLS configuration belongs to the whole process, so it is saved here and put
        // back in TearDown. The test authority is added to a copy; no certificate is handed to a
        // connection directly, so trust comes by way of this default.
        savedTls = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = savedTls;
        trusting.addCaCertificate(testCertificates().ca);
        QSslConfiguration::setDefaultConfiguration(trusting);
        g_log.clear();
        previousHandler = qInstallMessageHandler(captureLog);
    }

    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        QSslConfiguration::setDefaultConfiguration(savedTls);
    }

    // Has to be called before streaming starts, and the server must live as long as the test reads
    // from it. The engine is the fixture's own, so nothing needs to be restored afterwards.
    void useServer(LoopbackHttpsServer& server)
    {
        CLTwitterHosts hosts;
        hosts.userStream = server.authority();
        engine.setHosts(hosts);
        engine.setConverter(&platform::Json::parse);
        engine.setAuthorizer([this](platform::HttpRequest& request) {
            signedURLs.append(request.url());
            request.setValue_forHTTPHeaderField("OAuth test", "Authorization");
        });
    }

    QSslConfiguration savedTls;
    QtMessageHandler previousHandler = nullptr;
    // A new engine for each test. A stream is opened only once per engine, so a shared one would
    // leave later tests without a stream.
    CLTwitterEngine engine;
    QList<QUrl> signedURLs;
};

TEST_F(StreamTest, DeliversEachRecognisedMessageAndLogsTheRest)
{
    // Two blank keep-alive lines, an event, a tweet, an object that is neither, and a line that is
    // not JSON. A "text" key alone does not make a tweet: the "friends" line has one and is still
    // refused.
    const QByteArray body = "\r\n"
                            R"({"event": "follow", "source": {"name": "Ann", "screen_name": "ann", "followers_count": 1}})"
                            "\r\n\r\n"
                            R"({"favorited": false, "text": "hi", "user": {"name": "Bo"}})"
                            "\r\n"
                            R"({"friends": [1, 2], "text": "meet me at noon"})"
                            "\r\n"
                            "not json\r\n";
    LoopbackHttpsServer server([&](const RecordedRequest&) { return CannedAnswer::json(body); });
    ASSERT_TRUE(server.isListening());
    useServer(server);
    const uint32_t countBefore = CLNetworkUsageController::sharedController()->count();

    QList<std::shared_ptr<CLTwitterEntity>> objects;
    engine.startStreamingWithTweetHandler([&](std::shared_ptr<CLTwitterEntity> object) { objects.append(object); });
    EXPECT_EQ(CLNetworkUsageController::sharedController()->count(), countBefore) << "the stream is not counted";
    // The refused lines show up only in the log, so waiting for the two objects alone could end
    // too early.
    ASSERT_TRUE(spinUntil([&] { return objects.size() >= 2 && g_log.filter("CANNOT").size() >= 2; }));

    ASSERT_EQ(objects.size(), 2);
    // Handlers get the common base type and tell an event from a tweet by casting.
    const auto event = std::dynamic_pointer_cast<CLTwitterEvent>(objects[0]);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->eventType(), 3);
    EXPECT_EQ(event->description(), "Ann is now following you.");
    const auto tweet = std::dynamic_pointer_cast<CLTweet>(objects[1]);
    ASSERT_TRUE(tweet);
    EXPECT_EQ(tweet->description(), "Bo: hi");
    // What is not taken is logged by size and kind, never by its words.
    EXPECT_EQ(g_log.filter("CANNOT HANDLE JSON").size(), 2);
    EXPECT_TRUE(g_log.contains(QStringLiteral("CANNOT HANDLE JSON: 46 bytes, an object")));
    EXPECT_TRUE(g_log.contains(QStringLiteral("CANNOT HANDLE JSON: 8 bytes, no JSON")));
    EXPECT_TRUE(g_log.filter("noon").isEmpty());
    EXPECT_TRUE(g_log.filter("friends").isEmpty());
    EXPECT_TRUE(g_log.contains(QStringLiteral("Good so far.")));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/2/user.json");
    EXPECT_EQ(requests[0].header("Authorization"), "OAuth test");
    ASSERT_EQ(signedURLs.size(), 1);
    EXPECT_EQ(signedURLs[0].scheme(), "https");

    // Opened once per engine, even after the stream has ended.
    engine.startStreamingWithTweetHandler([](auto) { ADD_FAILURE() << "a second handler is never used"; });
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(signedURLs.size(), 1);
}

// The body of the refused answer looks like a tweet, so it would be delivered if the status were
// not checked. The connection is tried by itself first and then through the engine.
TEST_F(StreamTest, RefusedStreamDeliversNothing)
{
    LoopbackHttpsServer server([](const RecordedRequest&) {
        return CannedAnswer::json(R"({"favorited": false, "text": "from an error page"})" "\r\n", 401);
    });
    ASSERT_TRUE(server.isListening());
    useServer(server);

    // The connection itself reports why; the engine ignores it.
    QList<QByteArray> messages;
    QList<int> errors;
    platform::HttpRequest request(QUrl(server.url("/2/user.json")));
    auto connection = URLConnection::initWithRequest_dataReceiver_erorrHandler(
        request, [&](const QByteArray& m) { messages.append(m); }, [&](const NetworkError& e) { errors.append(e.code()); });
    ASSERT_TRUE(connection);
    connection->start();
    // Starting a second time has no effect; the request count of 1 below depends on it.
    connection->start();
    ASSERT_TRUE(spinUntil([&] { return !errors.isEmpty(); }));
    spinUntil([] { return false; }, 100);
    // For an answer with an error status the code is the HTTP status itself, reported once.
    EXPECT_EQ(errors, QList<int>{401});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(connection->isLoading());
    EXPECT_EQ(server.requests().size(), 1);

    int objects = 0;
    engine.startStreamingWithTweetHandler([&](auto) { ++objects; });
    // The first request came from the bare connection, so the second is the engine's. The pause
    // after it gives a wrongly accepted object time to appear.
    spinUntil([&] { return server.requests().size() == 2; });
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(objects, 0);
}

// The same limit as in the delegate tests, now on a live connection: the message before the long
// line arrives, the one after it does not, and the connection stops loading.
TEST_F(StreamTest, OverlongLineDropsTheConnection)
{
    const QByteArray body = "{\"event\": \"follow\"}\r\n" +
                            QByteArray(NSURLConnectionBlockDelegate::kMaxMessageLength + 10, 'x') +
                            "\r\n{\"event\": \"block\"}\r\n";
    LoopbackHttpsServer server([&](const RecordedRequest&) { return CannedAnswer::json(body); });
    ASSERT_TRUE(server.isListening());
    QList<QByteArray> messages;
    QList<int> errors;
    auto connection = URLConnection::initWithRequest_dataReceiver_erorrHandler(
        platform::HttpRequest(QUrl(server.url("/2/user.json"))), [&](const QByteArray& m) { messages.append(m); },
        [&](const NetworkError& e) { errors.append(e.code()); });
    ASSERT_TRUE(connection);
    connection->start();
    ASSERT_TRUE(spinUntil([&] { return !errors.isEmpty(); }));
    spinUntil([] { return false; }, 100);
    EXPECT_EQ(messages, QList<QByteArray>{"{\"event\": \"follow\"}"});
    EXPECT_EQ(errors, QList<int>{NetworkError::DataLengthExceedsMaximum});
    EXPECT_FALSE(connection->isLoading());
}

// Addresses that are not https, have no host or are empty get no connection object at all, so a
// caller must check for null before calling start.
TEST_F(StreamTest, OnlyHttpsStreamsAreMade)
{
    for (const char* address : {"http://127.0.0.1:1/2/user.json", "ftp://example.org/x", "https:///nohost", ""}) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(URLConnection::initWithRequest_dataReceiver_erorrHandler(
            platform::HttpRequest(QUrl(address)), [](const QByteArray&) {}, [](const NetworkError&) {}));
    }
    // One log line for each of the four refused addresses.
    EXPECT_EQ(g_log.filter("Notsomuch.").size(), 4);
}

// A valid https address with nobody listening does get a connection object. The failure comes
// later through the error handler, once start has been called.
TEST_F(StreamTest, UnreachableStreamReportsTheTransportError)
{
    QList<int> errors;
    auto connection = URLConnection::initWithRequest_dataReceiver_erorrHandler(
        platform::HttpRequest(QUrl(QStringLiteral("https://127.0.0.1:%1/2/user.json").arg(closedPort()))),
        [](const QByteArray&) {}, [&](const NetworkError& e) { errors.append(e.code()); });
    ASSERT_TRUE(connection);
    connection->start();
    ASSERT_TRUE(spinUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QList<int>{NetworkError::CannotConnectToHost});
}

// A peer that sends one endless line while the thread is busy elsewhere: the
// answer waits in the network meanwhile, and once the thread reads again the
// line ends the stream at the message bound.
TEST_F(StreamTest, EndlessLineEndsTheStreamWithinBoundedMemory)
{
    // Held as qint64 so that the multiples used below are computed in 64 bits.
    constexpr qint64 kBound = NSURLConnectionBlockDelegate::kMaxMessageLength;
    LoopbackHttpsServer server([](const RecordedRequest&) {
        CannedAnswer a = CannedAnswer::json("{\"event\": \"follow\"}\r\n");
        a.endlessPiece = QByteArray(64 * 1024, 'x');
        return a;
    });
    ASSERT_TRUE(server.isListening());
    QList<QByteArray> messages;
    QList<int> errors;
    auto connection = URLConnection::initWithRequest_dataReceiver_erorrHandler(
        platform::HttpRequest(QUrl(server.url("/2/user.json"))), [&](const QByteArray& m) { messages.append(m); },
        [&](const NetworkError& e) { errors.append(e.code()); });
    ASSERT_TRUE(connection);
    connection->start();
    // The first message proves that the stream is running before the thread is kept busy.
    ASSERT_TRUE(spinUntil([&] { return !messages.isEmpty(); }));

    // Created only after the connection is up, so setting it up does not count towards the rise in
    // memory.
    const PeakMemory peak;
    // The thread does not return to reading during this call. The pass mark further down, 64 times
    // the limit, is a quarter of the 256 times named here.
    const qint64 handedOver = stayBusyWhilePeerSends(server, 256 * kBound);
    ASSERT_TRUE(spinUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(messages, QList<QByteArray>{"{\"event\": \"follow\"}"});
    EXPECT_EQ(errors, QList<int>{NetworkError::DataLengthExceedsMaximum});
    EXPECT_FALSE(connection->isLoading());
    // What socket buffers hold, not what a quarter of a second of loopback
    // carries (hundreds of megabytes).
    EXPECT_LT(handedOver, 64 * kBound);
    EXPECT_LT(peak.risenMB(), 64.0 * kBound / (1024 * 1024)) << "MB";
}

// A compressed stream reaches the receiver inflated, and the bounds hold for
// what it inflates to: a line past the message bound, a stream that inflates
// out of all proportion (keep-alives by the million) and one that cannot be
// inflated each end the stream with their own error.
TEST_F(StreamTest, CompressedStreamIsInflatedWithinTheBounds)
{
    QByteArray longLine;
    // Random text hardly compresses. A long run of one letter would shrink so far that the check
    // on proportion could stop it first, with a different error from the one this case is about.
    // The fixed seed gives the same line on each run.
    QRandomGenerator random(7);
    while (longLine.size() <= 2 * NSURLConnectionBlockDelegate::kMaxMessageLength) {
        const quint64 word = random.generate64();
        // Eight bytes become 12 Base64 characters, none of them a line break, so the pieces form
        // one single line.
        longLine += QByteArray(reinterpret_cast<const char*>(&word), sizeof word).toBase64();
    }
    struct Case {
        const char* name;
        QByteArray body; // as sent
        QList<QByteArray> messages;
        int error;
    };
    // Even the well-formed case ends in an error, which is why one wait serves all four. The bomb
    // is 64 MiB of blank lines: no message comes near the length limit, so only the proportion can
    // stop it. The damaged body is 74 bytes long and so passes the size check below.
    const Case cases[] = {
        {"messages", gzipped("{\"event\": \"follow\"}\r\n\r\n{\"event\": \"block\"}\r\n"),
         {"{\"event\": \"follow\"}", "", "{\"event\": \"block\"}"}, NetworkError::NetworkConnectionLost},
        {"long line", gzipped("{\"event\": \"follow\"}\n" + longLine + "\n{\"event\": \"block\"}\n"),
         {"{\"event\": \"follow\"}"}, NetworkError::DataLengthExceedsMaximum},
        {"bomb", gzipped(QByteArray("\r\n").repeated(32 * 1024 * 1024)), {}, NetworkError::CannotDecodeContentData},
        {"damaged", QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + QByteArray(64, '\xff'), {},
         NetworkError::CannotDecodeContentData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // gzip turns empty input into exactly 20 bytes, so more than that means the program ran
        // and received its data.
        ASSERT_GT(c.body.size(), 20) << "gzip did not run";
        LoopbackHttpsServer server([&](const RecordedRequest&) {
            CannedAnswer a = CannedAnswer::json(c.body);
            a.headers.append({QByteArrayLiteral("Content-Encoding"), QByteArrayLiteral("gzip")});
            a.holdOpen = true;
            return a;
        });
        ASSERT_TRUE(server.isListening());
        QList<QByteArray> messages;
        QList<int> errors;
        auto connection = URLConnection::initWithRequest_dataReceiver_erorrHandler(
            platform::HttpRequest(QUrl(server.url("/2/user.json"))),
            [&](const QByteArray& m) { messages.append(m); }, [&](const NetworkError& e) { errors.append(e.code()); });
        ASSERT_TRUE(connection);
        connection->start();
        ASSERT_TRUE(spinUntil([&] { return !errors.isEmpty(); }));
        EXPECT_EQ(errors, QList<int>{c.error});
        // Keep-alives that came before the stream was stopped are no messages.
        messages.removeAll(QByteArray());
        // The table is const, hence the copy. Blank entries are removed on both sides, because how
        // many keep-alives get through before the stop is not fixed; the first case is then
        // compared by its two events.
        QList<QByteArray> expected = c.messages;
        expected.removeAll(QByteArray());
        EXPECT_EQ(messages, expected);
    }
}
