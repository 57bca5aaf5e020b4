#include "sharesocial/twitter/URLConnection.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QtGlobal>

#include "platform/net/ReplyReading.h"

namespace {

// Read in slices, so that one delivery never holds more than this at once.
constexpr qint64 kReadSlice = 64 * 1024;

// Errors about the answer's content, beside a good status: a compressed
// answer that could not be inflated, or that inflates out of all proportion.
bool isContentError(QNetworkReply::NetworkError error)
{
    const int value = static_cast<int>(error);
    return value >= 200 && value < 300;
}

} // namespace

URLConnection::URLConnection(const platform::HttpRequest& request,
                             std::unique_ptr<NSURLConnectionBlockDelegate> delegate)
    : m_request(request), m_delegate(std::move(delegate))
{
}

URLConnection::~URLConnection()
{
    cancel();
}

std::unique_ptr<URLConnection> URLConnection::initWithRequest_dataReceiver_erorrHandler(
    const platform::HttpRequest& request, NSURLConnectionBlockDelegate::DataReceiver receiver,
    NSURLConnectionBlockDelegate::ErrorHandler handler)
{
    // The request carries a signature: it goes over TLS or not at all.
    const QUrl& url = request.url();
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qInfo("Notsomuch.");
        return nullptr;
    }
    auto connection = std::make_unique<URLConnection>(
        request,
        NSURLConnectionBlockDelegate::initWithDataReceiver_errorHandler(std::move(receiver), std::move(handler)));
    qInfo("Good so far.");
    return connection;
}

void URLConnection::start()
{
    if (m_started)
        return;
    m_started = true;
    m_manager = new QNetworkAccessManager(this);
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    QNetworkRequest request(m_request.url());
    for (const auto& header : m_request.allHTTPHeaderFields())
        request.setRawHeader(header.first, header.second);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(0);
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());

    QNetworkReply* reply = m_manager->sendCustomRequest(request, m_request.HTTPMethod(), m_request.HTTPBody());
    m_reply = reply;
    // A peer that sends faster than this thread reads waits for it.
    platform::boundReadBuffer(reply, kReadSlice);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { statusRefused(); });
    connect(reply, &QNetworkReply::readyRead, this, &URLConnection::readAvailable);
    connect(reply, &QNetworkReply::finished, this, &URLConnection::finished);
}

void URLConnection::cancel()
{
    if (m_ended)
        return;
    m_ended = true;
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool URLConnection::isLoading() const { return m_started && !m_ended; }

bool URLConnection::statusRefused()
{
    if (m_ended || !m_reply)
        return true;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return false;
    const int code = status.toInt();
    if (code >= 200 && code <= 299)
        return false;
    fail(code >= 300 ? platform::NetworkError::httpStatus(code)
                     : platform::NetworkError::transport(platform::NetworkError::BadServerResponse,
                                                         QStringLiteral("Unexpected HTTP status.")));
    return true;
}

void URLConnection::readAvailable()
{
    if (statusRefused())
        return;
    // The delegate may end the connection while handling a piece.
    while (!m_ended && m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray piece = m_reply->read(kReadSlice);
        // Once Qt has given up inflating the answer, it hands out the rest
        // as it came, still compressed: none of that is the stream. The
        // failure itself is told when the reply finishes.
        if (piece.isEmpty() || m_reply->error() != QNetworkReply::NoError)
            break;
        if (m_delegate)
            m_delegate->connection_didReceiveData(this, piece);
    }
}

void URLConnection::finished()
{
    if (m_ended || !m_reply)
        return;
    readAvailable();
    if (m_ended || !m_reply)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::NoError)
        fail(platform::NetworkError::transport(platform::NetworkError::NetworkConnectionLost,
                                               QStringLiteral("The stream ended.")));
    else if (isContentError(error))
        fail(platform::NetworkError::transport(platform::NetworkError::CannotDecodeContentData,
                                               QStringLiteral("The stream could not be decoded.")));
    else
        fail(platform::NetworkError::transport(platform::transportCodeOf(error),
                                               QStringLiteral("The stream connection failed.")));
}

void URLConnection::fail(const platform::NetworkError& error)
{
    if (m_ended)
        return;
    cancel();
    if (m_delegate)
        m_delegate->connection_didFailWithError(this, error);
}
