#include "platform/net/ReplyReading.h"

#include <QMetaObject>

#include "platform/net/NetworkError.h"

namespace platform {

int transportCodeOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return NetworkError::CannotConnectToHost;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
        return NetworkError::NetworkConnectionLost;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return NetworkError::CannotFindHost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return NetworkError::TimedOut;
    case QNetworkReply::OperationCanceledError:
        return NetworkError::Cancelled;
    case QNetworkReply::SslHandshakeFailedError:
        return NetworkError::SecureConnectionFailed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return NetworkError::NotConnectedToInternet;
    case QNetworkReply::ProtocolUnknownError:
        return NetworkError::UnsupportedURL;
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolInvalidOperationError:
        return NetworkError::BadServerResponse;
    default:
        return NetworkError::Unknown;
    }
}

void boundReadBuffer(QNetworkReply* reply, qint64 bytes)
{
    reply->setReadBufferSize(bytes);
    // Qt passes the size on to its network thread only from a started
    // operation, and a reply that sends a body (every custom request) starts
    // from the event loop: a size set before then never gets there, and the
    // network thread reads as fast as the peer sends. Set again once started.
    QMetaObject::invokeMethod(
        reply, [reply, bytes] { reply->setReadBufferSize(bytes); }, Qt::QueuedConnection);
}

} // namespace platform
