#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

#include "platform/net/NetworkError.h"

class URLConnection;

// The delegate of a streaming connection that hands what arrives to blocks.
// The stream is a sequence of messages, each ended by a line break; the
// delegate cuts the received bytes into those messages, so that a message
// split across two deliveries, or two messages in one, each reach the receiver
// whole and alone. A message may not grow past kMaxMessageLength: the service
// never sends one that long, and an endless line would otherwise hold memory
// without bound.
class NSURLConnectionBlockDelegate {
public:
    // One message, its line break removed (a keep-alive line arrives empty).
    using DataReceiver = std::function<void(const QByteArray& message)>;
    using ErrorHandler = std::function<void(const platform::NetworkError& error)>;

    static constexpr qsizetype kMaxMessageLength = 1024 * 1024;

    NSURLConnectionBlockDelegate(DataReceiver receiver, ErrorHandler handler);

    static std::unique_ptr<NSURLConnectionBlockDelegate> initWithDataReceiver_errorHandler(DataReceiver receiver,
                                                                                          ErrorHandler handler);

    // Takes the next bytes of the stream. A message past the bound drops the
    // connection (when there is one) and reaches the error handler as
    // DataLengthExceedsMaximum; nothing further is delivered after that.
    void connection_didReceiveData(URLConnection* connection, const QByteArray& data);
    // The connection failed or ended; a partial message left over is dropped.
    void connection_didFailWithError(URLConnection* connection, const platform::NetworkError& error);

private:
    DataReceiver _receiver;
    ErrorHandler _handler;
    // Received bytes of a message whose line break has not come yet.
    QByteArray m_pending;
    bool m_stopped = false;
};
