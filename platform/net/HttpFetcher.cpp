#include "platform/net/HttpFetcher.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <mutex>

#include "platform/net/ReplyReading.h"

namespace platform {

namespace {

// One manager per thread, made on first use: a manager and its replies belong
// to the thread that made them, and a completion must run on that thread.
struct ThreadManager {
    QPointer<QNetworkAccessManager> manager;
    // Replies of this manager not yet finished.
    int inFlight = 0;
    ~ThreadManager() { delete manager.data(); }
};

ThreadManager& threadHolder()
{
    thread_local ThreadManager holder;
    return holder;
}

QNetworkAccessManager* threadManager()
{
    ThreadManager& holder = threadHolder();
    if (!holder.manager) {
        auto* manager = new QNetworkAccessManager;
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // The main thread's manager must go before the application object;
        // the thread-local holder would only run after it.
        QCoreApplication* app = QCoreApplication::instance();
        if (app && app->thread() == QThread::currentThread())
            manager->setParent(app);
        holder.manager = manager;
        holder.inFlight = 0;
    }
    return holder.manager.data();
}

std::mutex g_caMutex;
QList<QSslCertificate> g_extraCaCertificates;

QSslConfiguration sslConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    std::lock_guard lock(g_caMutex);
    if (!g_extraCaCertificates.isEmpty())
        configuration.addCaCertificates(g_extraCaCertificates);
    return configuration;
}

// A timer's interval for a number of seconds: at least 1 ms, at most what an
// int holds (24 days).
int timerMilliseconds(double seconds)
{
    const double ms = seconds * 1000.0;
    if (!(ms >= 1.0))
        return 1;
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}

// Errors of these groups happen below HTTP: no status decides them.
bool isTransportError(QNetworkReply::NetworkError error)
{
    const int value = static_cast<int>(error);
    return (value >= 1 && value < 200) || (value >= 300 && value < 400);
}

} // namespace

HttpFetcher::HttpFetcher(const HttpRequest& request) : m_request(request) {}

HttpFetcher::~HttpFetcher() = default;

std::shared_ptr<HttpFetcher> HttpFetcher::fetcherWithRequest(const HttpRequest& request)
{
    return std::shared_ptr<HttpFetcher>(new HttpFetcher(request));
}

std::shared_ptr<HttpFetcher> HttpFetcher::fetcherWithURL(const QUrl& url)
{
    return fetcherWithRequest(HttpRequest(url));
}

std::shared_ptr<HttpFetcher> HttpFetcher::fetcherWithURLString(const QString& urlString)
{
    return fetcherWithURL(QUrl(urlString, QUrl::StrictMode));
}

void HttpFetcher::setExtraCaCertificates(const QList<QSslCertificate>& certificates)
{
    std::lock_guard lock(g_caMutex);
    g_extraCaCertificates = certificates;
}

bool HttpFetcher::beginFetchWithCompletionHandler(Completion completion)
{
    if (m_begun)
        return false;
    m_begun = true;
    // The capture keeps the fetcher alive until its completion has run.
    start([self = shared_from_this(), completion = std::move(completion)](
              const QByteArray& data, const std::optional<NetworkError>& error) {
        if (completion)
            completion(data, error);
    });
    return true;
}

QByteArray HttpFetcher::executableFetchWithError(std::optional<NetworkError>* error)
{
    // Shared with the completion: the wait can end before the reply does
    // (see below), and the completion must then not write into this frame.
    struct Outcome {
        bool finished = false;
        QByteArray body;
        std::optional<NetworkError> failure;
    };
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    QPointer<QNetworkReply> reply =
        start([outcome, waiting](const QByteArray& data, const std::optional<NetworkError>& err) {
            outcome->finished = true;
            outcome->body = data;
            outcome->failure = err;
            if (waiting)
                waiting->quit();
        });
    if (!outcome->finished)
        loop.exec();
    // The thread was told to stop (QThread::quit, QCoreApplication::exit ends
    // every loop of its thread): the send is cancelled, never reported as sent.
    if (!outcome->finished && reply)
        reply->abort();
    if (!outcome->finished)
        outcome->failure =
            NetworkError::transport(NetworkError::Cancelled, QStringLiteral("The request was cancelled."));
    if (error)
        *error = outcome->failure;
    return outcome->failure ? QByteArray() : outcome->body;
}

QNetworkReply* HttpFetcher::start(Completion onDone)
{
    QNetworkAccessManager* manager = threadManager();
    const QUrl& url = m_request.url();
    std::optional<NetworkError> refusal;
    if (!url.isValid())
        refusal = NetworkError::transport(NetworkError::BadURL, QStringLiteral("Bad address."));
    else if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        refusal = NetworkError::transport(NetworkError::UnsupportedURL,
                                          QStringLiteral("Unsupported address scheme."));
    else if (url.host().isEmpty())
        refusal = NetworkError::transport(NetworkError::BadURL, QStringLiteral("Bad address."));
    if (refusal) {
        // Completions never run inside the call that began the fetch.
        QMetaObject::invokeMethod(
            manager, [onDone = std::move(onDone), refusal] { onDone({}, refusal); },
            Qt::QueuedConnection);
        return nullptr;
    }

    QNetworkRequest request(url);
    for (const auto& header : m_request.allHTTPHeaderFields())
        request.setRawHeader(header.first, header.second);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(0);
    // Qt's own check of compressed answers goes by ratio and only past 10 MB,
    // and reports what it refuses as a content error beside a 200 status.
    // The request's bound is the one check: it counts inflated bytes, which
    // Qt inflates only as they are read.
    request.setDecompressedSafetyCheckThreshold(-1);
    if (url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(sslConfiguration());

    QNetworkReply* reply =
        manager->sendCustomRequest(request, m_request.HTTPMethod(), m_request.HTTPBody());
    ++threadHolder().inFlight;
    // Small enough that the network thread never runs far ahead of the
    // bound checked below, however long this thread is busy elsewhere.
    boundReadBuffer(reply, kReadBufferBytes);

    // Our own time-out counts time without traffic, so that a slow but
    // moving upload is not cut off.
    auto* idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(timerMilliseconds(m_request.timeoutInterval()));
    auto state = std::make_shared<ReplyState>();
    state->limit = std::max<qint64>(0, m_request.maxAnswerBytes());
    QObject::connect(idle, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    auto restart = [idle] { idle->start(); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, idle, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, idle, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, idle, restart);
    idle->start();
    // Traffic keeps the idle time-out away, not this one.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    deadline->setInterval(timerMilliseconds(m_request.deadlineInterval()));
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    deadline->start();

    // An answer that announces more than the bound is refused at its
    // header; one that does not is read as it comes and cut off at the bound.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, state] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > state->limit) {
            state->tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, state] { readInto(reply, *state); });

    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, state, onDone = std::move(onDone)] {
                         if (state->done)
                             return;
                         state->done = true;
                         if (!state->tooLarge && reply->isOpen())
                             readInto(reply, *state);
                         const std::optional<NetworkError> error = outcomeOf(reply, *state);
                         // The body of an answer that the server refused
                         // goes with the error: callers may log it.
                         const bool keepBody = !error || error->domain() == NetworkError::kHTTPStatusDomain;
                         const QByteArray data = keepBody ? state->body : QByteArray();
                         state->body.clear();
                         reply->deleteLater();
                         // Requests are few and each stands alone; a kept-alive
                         // TLS connection would only be torn down at exit,
                         // after the TLS backend is gone. Clearing also stops
                         // the manager's HTTP thread, which would strand every
                         // other reply still under way: only an idle manager
                         // is cleared.
                         ThreadManager& holder = threadHolder();
                         if (--holder.inFlight == 0 && holder.manager)
                             holder.manager->clearConnectionCache();
                         onDone(data, error);
                     });
    return reply;
}

void HttpFetcher::readInto(QNetworkReply* reply, ReplyState& state)
{
    if (state.tooLarge)
        return;
    // Read in pieces until nothing more comes: of a compressed answer Qt
    // tells only that more is waiting, not how much it inflates to. A piece
    // one byte past the room left is how an answer past the bound shows.
    for (;;) {
        const qint64 room = state.limit - state.body.size();
        const QByteArray piece = reply->read(std::min(kReadBufferBytes, room + 1));
        if (piece.isEmpty())
            return;
        if (piece.size() > room) {
            state.tooLarge = true;
            state.body.clear();
            reply->abort();
            return;
        }
        state.body += piece;
    }
}

std::optional<NetworkError> HttpFetcher::outcomeOf(QNetworkReply* reply, const ReplyState& state)
{
    if (state.tooLarge)
        return NetworkError::transport(
            NetworkError::DataLengthExceedsMaximum,
            QStringLiteral("The answer is larger than the %1 bytes accepted for this request.").arg(state.limit));
    if (state.timedOut)
        return NetworkError::transport(NetworkError::TimedOut,
                                       QStringLiteral("The request timed out."));
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status that refuses the request is the error, whatever Qt makes of
    // it (a 400 is a protocol error to Qt, a 407 a proxy's demand).
    if (status.isValid() && status.toInt() >= 300)
        return NetworkError::httpStatus(status.toInt());
    if (isTransportError(error))
        return NetworkError::transport(transportCodeOf(error), reply->errorString());
    if (status.isValid()) {
        const int code = status.toInt();
        // A content error beside a good status (a compressed body that could
        // not be inflated): what was read is not the answer.
        if (code >= 200 && code <= 299 && error != QNetworkReply::NoError)
            return NetworkError::transport(NetworkError::CannotDecodeContentData, reply->errorString());
        if (code >= 200 && code <= 299)
            return std::nullopt;
        return NetworkError::transport(NetworkError::BadServerResponse,
                                       QStringLiteral("Unexpected HTTP status."));
    }
    if (error != QNetworkReply::NoError)
        return NetworkError::transport(transportCodeOf(error), reply->errorString());
    return NetworkError::transport(NetworkError::BadServerResponse,
                                   QStringLiteral("No HTTP answer."));
}

} // namespace platform
