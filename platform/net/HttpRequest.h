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

private:
    QUrl m_url;
    QByteArray m_method = QByteArrayLiteral("GET");
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    double m_timeoutInterval = 60.0;
};

} // namespace platform
