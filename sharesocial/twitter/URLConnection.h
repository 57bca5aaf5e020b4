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
