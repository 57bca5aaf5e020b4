/*
 * Cuts a byte stream into messages at line breaks and hands each one to the receiver. Bytes after
 * the last break wait in m_pending for the next delivery. An oversized message takes the same path
 * as a connection failure: m_stopped is set for good, the buffer is dropped and the error handler
 * runs.
 */
#include "sharesocial/twitter/NSURLConnectionBlockDelegate.h"

#include "sharesocial/twitter/URLConnection.h"

namespace {

platform::NetworkError tooLong()
{
    return platform::NetworkError::transport(
        platform::NetworkError::DataLengthExceedsMaximum,
        QStringLiteral("The stream sent a message longer than %1 bytes.")
            .arg(NSURLConnectionBlockDelegate::kMaxMessageLength));
}

} // namespace

NSURLConnectionBlockDelegate::NSURLConnectionBlockDelegate(DataReceiver receiver, ErrorHandler handler)
    : _receiver(std::move(receiver)), _handler(std::move(handler))
{
}

std::unique_ptr<NSURLConnectionBlockDelegate>
NSURLConnectionBlockDelegate::initWithDataReceiver_errorHandler(DataReceiver receiver, ErrorHandler handler)
{
    return std::make_unique<NSURLConnectionBlockDelegate>(std::move(receiver), std::move(handler));
}

void NSURLConnectionBlockDelegate::connection_didReceiveData(URLConnection* connection, const QByteArray& data)
{
    if (m_stopped)
        return;
    m_pending += data;
    qsizetype start = 0;
    // The stop flag is tested on each pass because a receiver may cause a failure while it handles
    // a message, which also empties m_pending.
    while (!m_stopped) {
        const qsizetype end = m_pending.indexOf('\n', start);
        if (end < 0)
            break;
        // A carriage return before the break is not part of the message: "ab\r\n" gives length 3,
        // cut to 2.
        qsizetype length = end - start;
        if (length > 0 && m_pending.at(end - 1) == '\r')
            --length;
        if (length > kMaxMessageLength) {
            m_pending.clear();
            connection_didFailWithError(connection, tooLong());
            return;
        }
        const QByteArray message = m_pending.mid(start, length);
        start = end + 1;
        if (_receiver)
            _receiver(message);
    }
    if (m_stopped)
        return;
    // Delivered bytes go in one removal after the loop, so start stays valid throughout. "a\nbc"
    // delivers "a" and leaves "bc".
    m_pending.remove(0, start);
    if (m_pending.size() > kMaxMessageLength) {
        m_pending.clear();
        connection_didFailWithError(connection, tooLong());
    }
}

void NSURLConnectionBlockDelegate::connection_didFailWithError(URLConnection* connection,
                                                               const platform::NetworkError& error)
{
    if (m_stopped)
        return;
    // Set before the cancel and the handler, so that a call coming back from either finds the
    // delegate already stopped.
    m_stopped = true;
    m_pending.clear();
    if (connection)
        connection->cancel();
    if (_handler)
        _handler(error);
}
