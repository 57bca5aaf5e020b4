/*
 * Runs HttpFetcher against a loopback HTTPS server whose answer is chosen by the request's path,
 * and checks the data and error handed to the caller. The fixture trusts the test certificate
 * authority and starts a fresh server before each test, then withdraws that trust afterwards,
 * because the setting is shared by the whole process. Asynchronous fetches report through a
 * callback while the test spins its event loop; synchronous ones run on a worker thread that is
 * joined before their results are read. Limits on time and size are set so that the expected
 * failure comes well before any other could.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <map>
#include <mutex>
#include <optional>

#include "platform/net/HttpFetcher.h"
#include "tests/platform/net/LoopbackHttpsServer.h"
#include "tests/support/PeakMemory.h"

using platform::HttpFetcher;
using platform::HttpRequest;
using platform::NetworkError;
using namespace tessaly::test;

namespace {

// What a completion handler reported. The call count lets a test tell one completion from a
// repeated one, which the flag alone would hide.
struct FetchResult {
    bool done = false;
    int calls = 0;
    QByteArray data;
    std::optional<NetworkError> error;
};

// Starts an asynchronous fetch and spins the calling thread's event loop until the handler has
// run. If it has not run, done stays false and error stays empty, which looks like success; tests
// that expect success should therefore check done or the data too.
FetchResult fetch(const HttpRequest& request)
{
    FetchResult result;
    auto fetcher = HttpFetcher::fetcherWithRequest(request);
    fetcher->beginFetchWithCompletionHandler(
        [&result](const QByteArray& data, const std::optional<NetworkError>& error) {
            ++result.calls;
            result.done = true;
            result.data = data;
            result.error = error;
        });
    fetcher.reset(); // the fetch keeps its fetcher alive by itself
    spinUntil([&] { return result.done; });
    return result;
}

// `size` zero bytes, gzip-compressed (a few kilobytes for megabytes).
QByteArray gzippedZeros(qint64 size)
{
    static std::mutex mutex;
    static std::map<qint64, QByteArray> made;
    const std::lock_guard lock(mutex);
    // The entry is filled on first use and kept by size. The lock is held while gzip runs, so two
    // callers cannot both make the same one, and a run that gave nothing leaves the entry empty,
    // to be tried again on the next call.
    QByteArray& out = made[size];
    if (out.isEmpty())
        runProgram("gzip", {"-c", "-n", "-9"}, &out, nullptr, QByteArray(size, '\0'));
    return out;
}

// The server's routing table: the request's target picks the answer, and an unlisted target gets
// an empty 404. The paths with numbers in them are parsed here, so a test sets sizes through its
// URL alone.
CannedAnswer answerFor(const RecordedRequest& request)
{
    const QByteArray path = request.target;
    if (path == "/ok")
        return CannedAnswer::json("{\"fine\":true}");
    if (path == "/no-content")
        return CannedAnswer::json({}, 204);
    if (path == "/moved") {
        CannedAnswer a;
        a.status = 302;
        a.headers = {{"Location", "/ok"}};
        return a;
    }
    if (path == "/forbidden")
        return CannedAnswer::json("{\"error\":\"no\"}", 403);
    // Statuses Qt files under other errors of its own.
    for (int status : {400, 407, 418, 500, 503}) {
        // The status is repeated in the body, so a test can tell that the refusal's own body came
        // through: /status/418 answers {"status":418}.
        if (path == "/status/" + QByteArray::number(status))
            return CannedAnswer::json("{\"status\":" + QByteArray::number(status) + "}", status);
    }
    if (path.startsWith("/big/")) {
        // /big/<announced>/<sent>: announces one length (or none, -1) and
        // sends that many bytes, then keeps the connection open.
        const QList<QByteArray> parts = path.split('/');
        CannedAnswer a;
        // The leading slash makes the first part empty, so for /big/300000000/10 part 2 is the
        // announced 300000000 and part 3 the 10 bytes sent. A missing part reads as 0.
        a.contentLength = parts.value(2).toLongLong();
        a.body = QByteArray(parts.value(3).toLongLong(), 'x');
        // With the connection left open, the fetcher cannot rely on the peer closing to learn that
        // the answer is over.
        a.holdOpen = true;
        return a;
    }
    if (path.startsWith("/gzip/")) {
        // /gzip/<size>: that many zero bytes once inflated.
        CannedAnswer a;
        a.headers = {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}};
        // Skips the six characters of "/gzip/", so /gzip/1000 asks for 1000 zeros.
        a.body = gzippedZeros(path.mid(6).toLongLong());
        return a;
    }
    if (path == "/gzip-damaged") {
        CannedAnswer a;
        a.headers = {{"Content-Encoding", "gzip"}};
        // The length 10 is passed explicitly because the literal holds zero bytes, at the first of
        // which a plain C string would end.
        a.body = QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + QByteArray(64, '\xff');
        return a;
    }
    if (path == "/trickle") {
        // A thousand bytes, a tenth of a second apart: never quiet for long,
        // done only after 100 s.
        CannedAnswer a = CannedAnswer::json(QByteArray(1000, ' '));
        a.trickleMs = 100;
        return a;
    }
    if (path == "/endless") {
        CannedAnswer a;
        // One piece is 64 KiB, so sixteen of them already make up the 1 MiB bound used with this
        // path.
        a.endlessPiece = QByteArray(64 * 1024, 'x');
        return a;
    }
    if (path == "/hang-up") {
        CannedAnswer a;
        a.kind = CannedAnswer::CloseWithoutAnswer;
        return a;
    }
    if (path == "/stall") {
        CannedAnswer a;
        a.kind = CannedAnswer::Stall;
        return a;
    }
    if (path == "/slow") {
        CannedAnswer a = CannedAnswer::json("{\"slow\":true}");
        a.delayMs = 500;
        return a;
    }
    if (path == "/echo") {
        CannedAnswer a;
        a.body = request.method + " " + request.header("X-Probe") + " " + request.body;
        return a;
    }
    return CannedAnswer::json({}, 404);
}

// Gives each test its own server, so the recorded requests start empty and can be counted. The
// order in SetUp matters: the certificates must exist before their authority is trusted, and both
// come before the first fetch.
class HttpFetcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testCertificates().ok) << "openssl could not make the test certificates";
        HttpFetcher::setExtraCaCertificates({testCertificates().ca});
        server = std::make_unique<LoopbackHttpsServer>(answerFor);
        ASSERT_TRUE(server->isListening());
    }
    // The extra authorities are static state of HttpFetcher, not of one fetcher, so leaving them
    // set would carry over into later tests of the same process.
    void TearDown() override { HttpFetcher::setExtraCaCertificates({}); }

    HttpRequest request(const QString& path) const { return HttpRequest(QUrl(server->url(path))); }

    std::unique_ptr<LoopbackHttpsServer> server;
};

} // namespace

// Walks a table of paths and the error code each must end in. Both refusals and redirects count as
// errors whose code is the HTTP status itself, while a connection closed without an answer gets a
// transport code and no data.
TEST_F(HttpFetcherTest, OutcomeFollowsStatusAndTransportTable)
{
    struct Case {
        QString path;
        std::optional<int> code; // nothing: success
    };
    const Case cases[] = {
        {"/ok", std::nullopt},
        {"/no-content", std::nullopt},
        {"/moved", 302},
        {"/forbidden", 403},
        {"/status/400", 400},
        {"/status/407", 407},
        {"/status/418", 418},
        {"/status/500", 500},
        {"/status/503", 503},
        {"/hang-up", NetworkError::NetworkConnectionLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const FetchResult result = fetch(request(c.path));
        ASSERT_TRUE(result.done);
        EXPECT_EQ(result.calls, 1);
        // Stops the test on a mismatch, since the code below reads the error whenever the table
        // names one.
        ASSERT_EQ(result.error.has_value(), c.code.has_value());
        if (c.code) {
            EXPECT_EQ(result.error->code(), *c.code);
            // A refusal's body comes along, for the log; a transport
            // failure has none.
            if (*c.code >= 300)
                EXPECT_EQ(result.error->domain(), NetworkError::kHTTPStatusDomain);
            else
                EXPECT_TRUE(result.data.isEmpty());
        }
    }
    EXPECT_EQ(fetch(request("/status/418")).data, "{\"status\":418}");
    // Success is checked by body as well, because the table only shows that there was no error.
    EXPECT_EQ(fetch(request("/ok")).data, "{\"fine\":true}");
}

TEST_F(HttpFetcherTest, RedirectIsNotFollowed)
{
    fetch(request("/moved"));
    // /ok is a working path, so a redirect that was followed would show up here as a second
    // request.
    const auto seen = server->requests();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].target, "/moved");
}

TEST_F(HttpFetcherTest, ClosedPortCannotConnect)
{
    // Uses a port with no listener instead of the fixture's server, so the failure comes at
    // connecting, before any TLS or HTTP exchange.
    const FetchResult result =
        fetch(HttpRequest(QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(closedPort()))));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), NetworkError::CannotConnectToHost);
    EXPECT_EQ(result.error->domain(), NetworkError::kURLErrorDomain);
}

TEST_F(HttpFetcherTest, StalledAnswerTimesOut)
{
    HttpRequest stalled = request("/stall");
    // The server accepts the request but gives no answer, so 0.3 seconds of silence are what ends
    // this fetch.
    stalled.setTimeoutInterval(0.3);
    const FetchResult result = fetch(stalled);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), NetworkError::TimedOut);
}

// The answer stops being read at the request's bound: one that announces
// more fails at its header, one that does not at the bound, and neither
// waits for the rest (the peer never sends it: waiting would end in the
// 30-second time-out).
TEST_F(HttpFetcherTest, AnswersPastTheBoundFailWithoutReadingFurther)
{
    struct Case {
        const char* path;
        qint64 bound;
        bool fails;
    };
    // The cases cover a length refused from the header, a body that outgrows the bound with no
    // length announced, a named bound below two million bytes, and a body of exactly 1000 bytes
    // against a bound of 1000, which must pass.
    const Case cases[] = {
        {"/big/300000000/10", 1000, true},   // announces 300 MB
        {"/big/-1/5000", 1000, true},        // no length, sends past the bound
        {"/big/2000000/2000000", HttpRequest::kMaxUploadAnswerBytes, true},
        {"/big/1000/1000", 1000, false},     // exactly the bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest big = request(QString::fromLatin1(c.path));
        big.setTimeoutInterval(30);
        big.setMaxAnswerBytes(c.bound);
        QElapsedTimer clock;
        clock.start();
        // Spelled out here instead of calling fetch() so that the wait can be capped at 15
        // seconds. That is half the request's 30-second time-out, so a fetcher that waited for the
        // missing bytes fails the test.
        FetchResult result;
        auto fetcher = HttpFetcher::fetcherWithRequest(big);
        fetcher->beginFetchWithCompletionHandler(
            [&result](const QByteArray& data, const std::optional<NetworkError>& error) {
                result.done = true;
                result.data = data;
                result.error = error;
            });
        fetcher.reset();
        ASSERT_TRUE(spinUntil([&] { return result.done; }, 15000));
        EXPECT_LT(clock.elapsed(), 15000);
        if (!c.fails) {
            EXPECT_FALSE(result.error);
            EXPECT_EQ(result.data.size(), c.bound);
            continue;
        }
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code(), NetworkError::DataLengthExceedsMaximum);
        // The message has to name the bound that was passed, so a log shows which limit was hit.
        EXPECT_TRUE(result.error->localizedDescription().contains(QString::number(c.bound)));
        EXPECT_TRUE(result.data.isEmpty());
    }
}

// The bound holds for what a compressed answer inflates to, and an answer
// that cannot be inflated is an error, never its raw bytes passed off as the
// body.
TEST_F(HttpFetcherTest, CompressedAnswersAreBoundedByTheirInflatedSize)
{
    struct Case {
        qint64 inflated;
        qint64 bound;
        std::optional<int> code; // nothing: success
    };
    // The first two answers are small on the wire and outgrow their bound only once inflated. The
    // last inflates to 1000 bytes with a bound of 1000, which shows that the bound itself is still
    // allowed.
    const Case cases[] = {
        {4 * 1024 * 1024, 1024 * 1024, NetworkError::DataLengthExceedsMaximum},
        // Tens of megabytes from a few tens of kilobytes: Qt itself takes
        // such an answer for a bomb.
        {64 * 1024 * 1024, HttpRequest::kMaxStructuredAnswerBytes, NetworkError::DataLengthExceedsMaximum},
        {1000, 1000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inflated);
        // Besides checking that gzip works, this fills the cache before the request, so the server
        // need not compress while the request's time is running.
        ASSERT_FALSE(gzippedZeros(c.inflated).isEmpty()) << "gzip did not run";
        HttpRequest compressed = request(QStringLiteral("/gzip/%1").arg(c.inflated));
        compressed.setTimeoutInterval(30);
        compressed.setMaxAnswerBytes(c.bound);
        const FetchResult result = fetch(compressed);
        ASSERT_TRUE(result.done);
        if (!c.code) {
            EXPECT_FALSE(result.error);
            // Compares with the zeros themselves, so compressed bytes handed through unchanged
            // would fail.
            EXPECT_EQ(result.data, QByteArray(c.inflated, '\0'));
            continue;
        }
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code(), *c.code);
        EXPECT_TRUE(result.data.isEmpty());
    }
    const FetchResult damaged = fetch(request("/gzip-damaged"));
    ASSERT_TRUE(damaged.error);
    EXPECT_EQ(damaged.error->code(), NetworkError::CannotDecodeContentData);
    EXPECT_TRUE(damaged.data.isEmpty());
}

// An answer that keeps coming, a byte at a time, is cut off at the request's
// deadline in both forms of the fetch; the idle time-out alone never fires.
TEST_F(HttpFetcherTest, TricklingAnswerEndsAtTheDeadline)
{
    EXPECT_GT(HttpRequest(QUrl("https://x.test/")).deadlineInterval(), 0);
    HttpRequest trickle = request("/trickle");
    // Bytes come 0.1 seconds apart, far inside the 30-second idle time-out, so a TimedOut error
    // here can only come from the 1-second deadline.
    trickle.setTimeoutInterval(30);
    trickle.setDeadlineInterval(1);

    const FetchResult async = fetch(trickle);
    ASSERT_TRUE(async.done);
    ASSERT_TRUE(async.error);
    EXPECT_EQ(async.error->code(), NetworkError::TimedOut);

    std::optional<NetworkError> error;
    bool returned = false;
    // The synchronous form runs on its own thread, which writes to the test's locals by reference.
    // They are read only after wait() has seen the thread end, so they need no lock.
    QThread* worker = QThread::create([&] {
        HttpFetcher::fetcherWithRequest(trickle)->executableFetchWithError(&error);
        returned = true;
    });
    worker->start();
    // 20 seconds is less than both the 30-second idle time-out and the 100 seconds the whole
    // answer would take.
    ASSERT_TRUE(worker->wait(20000));
    delete worker;
    EXPECT_TRUE(returned);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NetworkError::TimedOut);
}

// While the thread that began a fetch is busy elsewhere, the answer waits in
// the network rather than in memory: the fetcher takes a bounded amount at a
// time, and the peer cannot hand over more until the thread reads again.
TEST_F(HttpFetcherTest, BusyThreadDoesNotLetAnAnswerPileUp)
{
    constexpr qint64 kBound = 1024 * 1024;
    HttpRequest endless = request("/endless");
    endless.setMaxAnswerBytes(kBound);
    FetchResult result;
    auto fetcher = HttpFetcher::fetcherWithRequest(endless);
    fetcher->beginFetchWithCompletionHandler(
        [&result](const QByteArray& data, const std::optional<NetworkError>& error) {
            result.done = true;
            result.data = data;
            result.error = error;
        });
    fetcher.reset();
    // Goes on only once the server has begun sending, so the thread turns busy in the middle of an
    // answer and not before it.
    ASSERT_TRUE(spinUntil([&] { return server->endlessBytesSent() > 0; }));

    // Created after the connection is up, so that the memory measured is what the waiting answer
    // adds and not the cost of setting up.
    const tessaly::test::PeakMemory peak;
    const qint64 handedOver = stayBusyWhilePeerSends(*server, 256 * 1024 * 1024);
    // Once the event loop runs again the fetcher resumes reading, passes its 1 MiB bound and ends
    // the endless answer with an error.
    ASSERT_TRUE(spinUntil([&] { return result.done; }));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), NetworkError::DataLengthExceedsMaximum);
    // What socket buffers hold, not what a quarter of a second of loopback
    // carries (hundreds of megabytes).
    EXPECT_LT(handedOver, 64 * kBound);
    // A fetcher that buffered without limit would take in what the peer sends during the busy
    // spell, and the peak would rise with it.
    EXPECT_LT(peak.risenMB(), 64) << "MB";
}

TEST_F(HttpFetcherTest, EveryRequestHasABoundByDefault)
{
    EXPECT_EQ(HttpRequest(QUrl("https://x.test/")).maxAnswerBytes(), HttpRequest::kMaxStructuredAnswerBytes);
    // No bound is set on this request and no length is announced, so the 9,000,000 bytes must run
    // into the default while being read.
    HttpRequest big = request("/big/-1/9000000");
    big.setTimeoutInterval(30);
    const FetchResult result = fetch(big);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), NetworkError::DataLengthExceedsMaximum);
}

TEST_F(HttpFetcherTest, OnlyWebAddressesAreFetched)
{
    // The error must be about the scheme: trying the address would give file contents or a
    // connection error instead.
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x"}) {
        SCOPED_TRACE(address);
        const FetchResult result = fetch(HttpRequest(QUrl(QString::fromLatin1(address))));
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code(), NetworkError::UnsupportedURL);
    }
}

TEST_F(HttpFetcherTest, UntrustedCertificateIsRefused)
{
    // Takes back the trust given in SetUp, while the server keeps its certificate.
    HttpFetcher::setExtraCaCertificates({});
    const FetchResult result = fetch(request("/ok"));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), NetworkError::SecureConnectionFailed);
    // The refusal has to come during the handshake, before the request and whatever it carries
    // reach the server.
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(HttpFetcherTest, SendsMethodHeadersAndBodyAsSet)
{
    HttpRequest post = request("/echo");
    post.setHTTPMethod("POST");
    post.setValue_forHTTPHeaderField("first", "X-Probe");
    // Header names are matched without regard to case, so this replaces "first" instead of adding
    // a second header. The echo then reads "POST second a=1&b=2".
    post.setValue_forHTTPHeaderField("second", "x-probe");
    post.setHTTPBody("a=1&b=2");
    EXPECT_EQ(fetch(post).data, "POST second a=1&b=2");
}

TEST_F(HttpFetcherTest, CompletionRunsLaterOnTheBeginningThread)
{
    // True while the call that begins the fetch is still running. The handler copies it, so a
    // completion called from within that call would leave ranInside true.
    bool inside = true;
    bool ranInside = false;
    QThread* ranOn = nullptr;
    bool done = false;
    auto fetcher = HttpFetcher::fetcherWithRequest(request("/ok"));
    fetcher->beginFetchWithCompletionHandler([&](const QByteArray&, const std::optional<NetworkError>&) {
        ranInside = inside;
        ranOn = QThread::currentThread();
        done = true;
    });
    inside = false;
    // The second call must be turned down without disturbing the first fetch, whose handler is
    // still awaited below.
    EXPECT_FALSE(fetcher->beginFetchWithCompletionHandler({})) << "a fetcher fetches once";
    ASSERT_TRUE(spinUntil([&] { return done; }));
    EXPECT_FALSE(ranInside);
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST_F(HttpFetcherTest, OneFetchEndingLeavesTheOthersOfItsThreadRunning)
{
    FetchResult slow;
    HttpRequest slowRequest = request("/slow");
    // Far longer than the answer's delay: a stranded fetch would end in a time-out.
    slowRequest.setTimeoutInterval(5);
    // Watches the fetcher without keeping it alive. The only strong reference held here ends with
    // the block below, so from then on the running fetch must own it.
    std::weak_ptr<HttpFetcher> slowFetcher;
    {
        auto fetcher = HttpFetcher::fetcherWithRequest(slowRequest);
        slowFetcher = fetcher;
        fetcher->beginFetchWithCompletionHandler(
            [&slow](const QByteArray& data, const std::optional<NetworkError>& error) {
                ++slow.calls;
                slow.done = true;
                slow.data = data;
                slow.error = error;
            });
    }
    // Spins the same thread's event loop and ends while the slow answer is still held back for its
    // 500 ms, so one fetch finishes in the middle of another.
    const FetchResult fast = fetch(request("/ok"));
    EXPECT_FALSE(fast.error);
    ASSERT_TRUE(spinUntil([&] { return slow.done; }));
    // The streamed part is evaluated only when the expectation fails, so the error is not read
    // when there is none.
    EXPECT_FALSE(slow.error) << slow.error->code();
    EXPECT_EQ(slow.data, "{\"slow\":true}");
    // Waits instead of checking at once, because the fetcher may be released a little after its
    // handler has run.
    EXPECT_TRUE(spinUntil([&] { return slowFetcher.expired(); })) << "the fetch let go of its fetcher";
}

TEST_F(HttpFetcherTest, SynchronousSendOnAWorkerThread)
{
    QByteArray body;
    std::optional<NetworkError> okError;
    std::optional<NetworkError> refusedError;
    // Starts with text so that the null check below proves the call's result was assigned.
    QByteArray refusedBody = "untouched";
    QThread* worker = QThread::create([&] {
        body = HttpFetcher::fetcherWithRequest(request("/ok"))->executableFetchWithError(&okError);
        refusedBody =
            HttpFetcher::fetcherWithRequest(request("/forbidden"))->executableFetchWithError(&refusedError);
    });
    worker->start();
    ASSERT_TRUE(worker->wait(20000));
    delete worker;
    EXPECT_FALSE(okError);
    EXPECT_EQ(body, "{\"fine\":true}");
    ASSERT_TRUE(refusedError);
    EXPECT_EQ(refusedError->code(), 403);
    // The synchronous form returns null data for a refusal, whereas the asynchronous one passes
    // the refusal's body to its handler.
    EXPECT_TRUE(refusedBody.isNull());
}

TEST_F(HttpFetcherTest, SynchronousSendEndedByItsThreadsStopIsCancelled)
{
    std::optional<NetworkError> error;
    bool returned = false;
    QThread* worker = QThread::create([&] {
        HttpRequest stalled = request("/stall");
        stalled.setTimeoutInterval(30);
        HttpFetcher::fetcherWithRequest(stalled)->executableFetchWithError(&error);
        returned = true;
    });
    worker->start();
    // The recorded request shows that the send is under way, so the stop below reaches a thread
    // that is waiting for its answer.
    ASSERT_TRUE(spinUntil([&] { return !server->requests().isEmpty(); }));
    worker->quit(); // ends every event loop of the thread, the send's own included
    // 10 seconds is well short of the request's 30-second time-out, so a send that ignored the
    // stop would fail here.
    ASSERT_TRUE(worker->wait(10000));
    delete worker;
    EXPECT_TRUE(returned);
    ASSERT_TRUE(error) << "a send that never got its answer is not reported as sent";
    EXPECT_EQ(error->code(), NetworkError::Cancelled);
}
