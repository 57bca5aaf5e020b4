#include "sharesocial/twitter/URLConnection.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QtGlobal>

namespace {

// Read in slices, so that one delivery never holds more than this at once.
constexpr qint64 kReadSlice = 64 * 1024;

int transportCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return platform::NetworkError::CannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
        return platform::NetworkError::NetworkConnectionLost;
    case QNetworkReply::HostNotFoundError:
        return platform::NetworkError::CannotFindHost;
    case QNetworkReply::TimeoutError:
        return platform::NetworkError::TimedOut;
    case QNetworkReply::OperationCanceledError:
        return platform::NetworkError::Cancelled;
    case QNetworkReply::SslHandshakeFailedError:
        return platform::NetworkError::SecureConnectionFailed;
    default:
        return platform::NetworkError::Unknown;
    }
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
        if (piece.isEmpty())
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
    if (error != QNetworkReply::NoError)
        fail(platform::NetworkError::transport(transportCode(error), QStringLiteral("The stream connection failed.")));
    else
        fail(platform::NetworkError::transport(platform::NetworkError::NetworkConnectionLost,
                                               QStringLiteral("The stream ended.")));
}

void URLConnection::fail(const platform::NetworkError& error)
{
    if (m_ended)
        return;
    cancel();
    if (m_delegate)
        m_delegate->connection_didFailWithError(this, error);
}
