#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

#include "platform/net/NetworkError.h"

class FlickrAPIContext;
class FlickrAPIRequest;
namespace platform {
class HttpRequest;
}

// What a request's owner hears; every call arrives on the event loop of the
// thread that started the request.
class FlickrAPIRequestDelegate {
public:
    virtual ~FlickrAPIRequestDelegate() = default;
    virtual void flickrAPIRequest_didObtainOAuthRequestToken_secret(FlickrAPIRequest* request,
                                                                    const QString& token,
                                                                    const QString& secret) = 0;
    virtual void flickrAPIRequest_didObtainOAuthAccessToken_secret_userFullName_userName_userNSID(
        FlickrAPIRequest* request, const QString& token, const QString& secret, const QString& fullName,
        const QString& userName, const QString& nsid) = 0;
    virtual void flickrAPIRequest_didCompleteWithResponse(FlickrAPIRequest* request,
                                                          const QVariantMap& response) = 0;
    virtual void flickrAPIRequest_imageUploadSentBytes_totalBytes(FlickrAPIRequest* request,
                                                                  qint64 sent, qint64 total) = 0;
    virtual void flickrAPIRequest_didFailWithError(FlickrAPIRequest* request,
                                                   const platform::NetworkError& error) = 0;
};

// One Flickr call at a time, signed with OAuth 1.0a (HMAC-SHA1): the request
// and access tokens of the sign-in, and the photo upload as a multipart POST
// whose answer is read from XML. Answers from the service are untrusted:
// anything unexpected is a failure, never a crash.
class FlickrAPIRequest {
public:
    // The context must outlive the request.
    explicit FlickrAPIRequest(FlickrAPIContext* context);
    ~FlickrAPIRequest();
    FlickrAPIRequest(const FlickrAPIRequest&) = delete;
    FlickrAPIRequest& operator=(const FlickrAPIRequest&) = delete;

    FlickrAPIContext* context() const { return m_context; }
    void setDelegate(FlickrAPIRequestDelegate* delegate) { m_delegate = delegate; }
    FlickrAPIRequestDelegate* delegate() const { return m_delegate; }
    // Seconds without traffic after which a call fails as timed out.
    void setRequestTimeoutInterval(double seconds) { m_timeout = seconds; }
    double requestTimeoutInterval() const { return m_timeout; }
    // The caller's tag.
    void setSessionInfo(const QString& info) { m_sessionInfo = info; }
    const QString& sessionInfo() const { return m_sessionInfo; }

    bool isRunning() const { return *m_running; }

    // Each answers whether the call started; false while another runs.
    bool fetchOAuthRequestTokenWithCallbackURL(const QUrl& callbackURL);
    bool fetchOAuthAccessTokenWithRequestToken_verifier(const QString& requestToken,
                                                        const QString& verifier);
    bool uploadImageStream_suggestedFilename_MIMEType_arguments(const QByteArray& image,
                                                               const QString& filename,
                                                               const QString& mimeType,
                                                               const QMap<QString, QString>& arguments);

    // The multipart body of an upload, between the given boundary lines.
    static QByteArray multipartBody(const QByteArray& boundary, const QByteArray& image,
                                    const QString& filename, const QString& mimeType,
                                    const QMap<QString, QString>& arguments);
    // A form-encoded answer of the OAuth endpoints; nothing when it is not one.
    static std::optional<QMap<QString, QString>> parseFormAnswer(const QByteArray& body);
    // The upload answer: <rsp stat="ok"> gives its child elements' texts;
    // anything else is the error.
    static std::optional<QVariantMap> parseUploadAnswer(const QByteArray& body,
                                                        platform::NetworkError* error);

    // The error domain of an answer the service sent but refused.
    static const QString kFlickrErrorDomain;

private:
    enum class Call { RequestToken, AccessToken, Upload };
    bool start(Call call, platform::HttpRequest& request);
    void finished(Call call, const QByteArray& body, const std::optional<platform::NetworkError>& error,
                  qint64 bodySize);
    void fail(const platform::NetworkError& error);

    FlickrAPIContext* m_context;
    FlickrAPIRequestDelegate* m_delegate = nullptr;
    double m_timeout = 60.0;
    QString m_sessionInfo;
    // Shared with the call under way, which may end after this object.
    std::shared_ptr<bool> m_running = std::make_shared<bool>(false);
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Reads the request token and verifier of a callback address. False when
// the address is not the callback: its scheme and host must equal the base's
// (ignoring case) and its path be the base's or empty.
bool FlickrOAuthCallbackURLParse(const QUrl& callbackURL, const QUrl& baseURL, QString* requestToken,
                                 QString* verifier);
