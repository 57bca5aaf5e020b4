#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkError.h"

class QNetworkReply;

namespace platform {

// Sends one prepared request over the calling thread's network access manager.
//
// Outcome, for both the asynchronous and the synchronous form: an HTTP status
// from 200 to 299 is success whatever the body; a status of 300 or more is an
// error whose code is the status (the asynchronous form still hands over the
// answer's body with it); a transport failure is an error with the
// URL-loading system's code (NetworkError::Code), with no body. An answer
// longer than the request's maxAnswerBytes() is not read past that bound:
// the fetch fails with DataLengthExceedsMaximum; for a compressed answer the
// bound is on what it inflates to, and one that cannot be inflated fails with
// CannotDecodeContentData. A fetch fails as TimedOut after timeoutInterval()
// without traffic, and after deadlineInterval() in all. Redirects are never
// followed (a signed request must not be replayed to another address), only
// http and https addresses are fetched, TLS errors are never ignored, nothing
// is retried by the fetcher itself, and nothing is logged (addresses may be
// signed).
class HttpFetcher : public std::enable_shared_from_this<HttpFetcher> {
public:
    using Completion =
        std::function<void(const QByteArray& data, const std::optional<NetworkError>& error)>;

    static std::shared_ptr<HttpFetcher> fetcherWithRequest(const HttpRequest& request);
    static std::shared_ptr<HttpFetcher> fetcherWithURL(const QUrl& url);
    static std::shared_ptr<HttpFetcher> fetcherWithURLString(const QString& urlString);

    ~HttpFetcher();
    HttpFetcher(const HttpFetcher&) = delete;
    HttpFetcher& operator=(const HttpFetcher&) = delete;

    // The fetcher's own copy of the request: callers set method, headers and
    // body on it, and the signer signs it, before the fetch begins.
    HttpRequest& mutableRequest() { return m_request; }
    const HttpRequest& request() const { return m_request; }

    // Begins the fetch; the completion runs exactly once, later, on the event
    // loop of this thread. The fetcher keeps itself alive until then. Answers
    // false (and does nothing) when a fetch was already begun.
    bool beginFetchWithCompletionHandler(Completion completion);

    // Sends the request and waits for its end on a local event loop of the
    // calling thread. Answers the body, or a null array with *error set; a
    // wait that the thread's stop ends early is cancelled (-999).
    QByteArray executableFetchWithError(std::optional<NetworkError>* error);

    // Trusts these certificate authorities in addition to the system's, for
    // every fetcher of the process. Only test programs call this, to reach a
    // loopback peer with a certificate of their own; an empty list restores
    // the system's store alone.
    static void setExtraCaCertificates(const QList<QSslCertificate>& certificates);

private:
    explicit HttpFetcher(const HttpRequest& request);

    // What one reply has read so far, and why it ended early.
    struct ReplyState {
        QByteArray body;
        qint64 limit = 0;
        bool tooLarge = false;
        bool timedOut = false;
        bool done = false;
    };
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    // The reply under way, or null when the request was refused before sending.
    QNetworkReply* start(Completion onDone);
    static void readInto(QNetworkReply* reply, ReplyState& state);
    static std::optional<NetworkError> outcomeOf(QNetworkReply* reply, const ReplyState& state);

    HttpRequest m_request;
    bool m_begun = false;
};

} // namespace platform
