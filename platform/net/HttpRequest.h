#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace platform {

// A request as it will go on the wire: the signer of a request needs its
// method, address, headers and body together, which QNetworkRequest does not
// hold.
class HttpRequest {
public:
    HttpRequest() = default;
    explicit HttpRequest(const QUrl& url);

    const QUrl& url() const { return m_url; }
    void setURL(const QUrl& url) { m_url = url; }

    // "GET" unless set otherwise.
    const QByteArray& HTTPMethod() const { return m_method; }
    void setHTTPMethod(const QByteArray& method) { m_method = method; }

    const QByteArray& HTTPBody() const { return m_body; }
    void setHTTPBody(const QByteArray& body) { m_body = body; }

    // Header names compare without regard to case; setting a header replaces
    // every earlier value of it, in place.
    QByteArray valueForHTTPHeaderField(const QByteArray& name) const;
    bool hasHTTPHeaderField(const QByteArray& name) const;
    void setValue_forHTTPHeaderField(const QByteArray& value, const QByteArray& name);
    const QList<QPair<QByteArray, QByteArray>>& allHTTPHeaderFields() const { return m_headers; }

    // Seconds without any traffic after which the fetch fails as timed out.
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }

    // Seconds from the start after which the fetch fails as timed out however
    // steadily it moves: a peer that sends a byte now and then would
    // otherwise hold it forever. Long enough for a photo to go up over a
    // slow line.
    static constexpr double kDefaultDeadlineSeconds = 300.0;
    double deadlineInterval() const { return m_deadlineInterval; }
    void setDeadlineInterval(double seconds) { m_deadlineInterval = seconds; }

    // The largest answer body the fetch reads: past it, the fetch stops
    // reading and fails (NetworkError::DataLengthExceedsMaximum). Answers
    // come from the outside world, so every request has a bound, chosen by
    // what the answer is.
    static constexpr qint64 kMaxStructuredAnswerBytes = 8 * 1024 * 1024; // JSON and XML answers
    static constexpr qint64 kMaxUploadAnswerBytes = 1024 * 1024;         // a service's answer to an upload
    static constexpr qint64 kMaxSignInAnswerBytes = 64 * 1024;           // token answers of a sign-in
    static constexpr qint64 kMaxImageAnswerBytes = 16 * 1024 * 1024;     // a downloaded picture
    qint64 maxAnswerBytes() const { return m_maxAnswerBytes; }
    void setMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }

private:
    QUrl m_url;
    QByteArray m_method = QByteArrayLiteral("GET");
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    double m_timeoutInterval = 60.0;
    double m_deadlineInterval = kDefaultDeadlineSeconds;
    qint64 m_maxAnswerBytes = kMaxStructuredAnswerBytes;
};

} // namespace platform
