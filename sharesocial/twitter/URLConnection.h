#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "platform/net/HttpRequest.h"
#include "sharesocial/twitter/NSURLConnectionBlockDelegate.h"

class QNetworkAccessManager;
class QNetworkReply;

// A long-lived HTTPS connection whose answer is handed to its delegate piece
// by piece as it arrives, on the event loop of the thread that made it. Only
// an answer with an HTTP status from 200 to 299 is handed on; any other
// status, a transport failure or the end of the answer reaches the delegate's
// failure operation once, after which the connection delivers nothing more.
// Redirects are not followed (the request is signed) and TLS errors are never
// ignored.
//
// Bounds: what Qt holds of the answer until it is read is small, so that a
// peer sending faster than this thread reads (or while it is busy) waits
// rather than filling memory; the delegate bounds each message. A compressed
// answer (Qt asks for gzip, deflate, br and zstd) is inflated as it is read,
// so the message bound holds for what it inflates to; one that cannot be
// inflated, or inflates out of all proportion to what was sent (Qt's check,
// past 10 MB), fails with CannotDecodeContentData.
class URLConnection : public QObject {
public:
    URLConnection(const platform::HttpRequest& request, std::unique_ptr<NSURLConnectionBlockDelegate> delegate);
    ~URLConnection() override;
    URLConnection(const URLConnection&) = delete;
    URLConnection& operator=(const URLConnection&) = delete;

    // A connection for an https request, its data going to receiver; null
    // (and nothing sent) for any other address.
    static std::unique_ptr<URLConnection> initWithRequest_dataReceiver_erorrHandler(
        const platform::HttpRequest& request, NSURLConnectionBlockDelegate::DataReceiver receiver,
        NSURLConnectionBlockDelegate::ErrorHandler handler);

    // Begins loading; does nothing once loading has begun.
    void start();
    // Stops loading for good, without telling the delegate.
    void cancel();
    bool isLoading() const;

    const platform::HttpRequest& request() const { return m_request; }

private:
    void readAvailable();
    void finished();
    bool statusRefused();
    void fail(const platform::NetworkError& error);

    platform::HttpRequest m_request;
    std::unique_ptr<NSURLConnectionBlockDelegate> m_delegate;
    QNetworkAccessManager* m_manager = nullptr;
    QPointer<QNetworkReply> m_reply;
    bool m_started = false;
    bool m_ended = false;
};
