#pragma once

#include <QMetaObject>
#include <QString>

#include <memory>

#include "sharesocial/flickr/FlickrAPIRequest.h"

class FlickrAPIContext;
class RZFlickr;

// Owns the Flickr client's context and request, hears the request's events,
// and takes the sign-in's callback address from the URL event relay.
class RZFlickrAdapter : public FlickrAPIRequestDelegate {
public:
    RZFlickrAdapter(const QString& apiKey, const QString& sharedSecret);
    ~RZFlickrAdapter() override;
    RZFlickrAdapter(const RZFlickrAdapter&) = delete;
    RZFlickrAdapter& operator=(const RZFlickrAdapter&) = delete;

    static std::unique_ptr<RZFlickrAdapter> initWithApikey_sharedSecret(const QString& apiKey,
                                                                         const QString& sharedSecret);

    // The get-URL event: the callback address of the authorisation page.
    void handleIncomingURL(const QString& url);
    bool getAccessToken();

    void flickrAPIRequest_didObtainOAuthRequestToken_secret(FlickrAPIRequest* request, const QString& token,
                                                            const QString& secret) override;
    void flickrAPIRequest_didObtainOAuthAccessToken_secret_userFullName_userName_userNSID(
        FlickrAPIRequest* request, const QString& token, const QString& secret, const QString& fullName,
        const QString& userName, const QString& nsid) override;
    void flickrAPIRequest_didCompleteWithResponse(FlickrAPIRequest* request,
                                                  const QVariantMap& response) override;
    void flickrAPIRequest_imageUploadSentBytes_totalBytes(FlickrAPIRequest* request, qint64 sent,
                                                          qint64 total) override;
    void flickrAPIRequest_didFailWithError(FlickrAPIRequest* request,
                                           const platform::NetworkError& error) override;

    FlickrAPIContext* flickrContext() const { return m_context.get(); }
    FlickrAPIRequest* flickrRequest() const { return m_request.get(); }
    RZFlickr* flickr() const { return m_flickr; }
    void setFlickr(RZFlickr* flickr) { m_flickr = flickr; }

    static const QString kOAuthAuth;

private:
    std::unique_ptr<FlickrAPIContext> m_context;
    std::unique_ptr<FlickrAPIRequest> m_request;
    RZFlickr* m_flickr = nullptr;
    // The request token of the sign-in under way: the callback must bring it back.
    QString m_requestToken;
    QMetaObject::Connection m_urlEvents;
};
