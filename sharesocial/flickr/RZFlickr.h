#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <memory>

#include "sharesocial/RZShareSocial.h"

class FlickrAPIContext;
class FlickrAPIRequest;
class RZFlickrAdapter;
class RZFlickrWebviewControl;

// Flickr sign-in (three-legged OAuth 1.0a for the permission "write", the
// authorisation page in a floating web window, the callback arriving as an
// address of the scheme "oatransquv") and an asynchronous upload. The tokens
// live in memory only. Main thread.
class RZFlickr {
public:
    RZFlickr();
    ~RZFlickr();
    RZFlickr(const RZFlickr&) = delete;
    RZFlickr& operator=(const RZFlickr&) = delete;

    void setDelegate(RZFlickrDelegate* delegate) { _delegate = delegate; }
    RZFlickrDelegate* delegate() const { return _delegate; }

    bool getAccessToken();
    bool uploadImage(const QImage& image);
    void invalidateCachedAccessToken();
    void SEL_flickrApiRequestObtainOqt(const QVariantMap& info);
    void SEL_flickrApiRequestObtainOat(const QVariantMap& info);
    void SEL_setWevViewURL();
    void cancelGetAccessToken();

    bool hasAccessToken() const { return _isHasAcessToken; }
    // A sign-in was started and has neither ended nor failed.
    bool isSignInUnderWay() const { return m_signingIn; }
    // A request of the sign-in failed; as the service reports no such
    // failure, only the sign-in's state changes.
    void signInFailed();
    RZFlickrAdapter* adapter() const { return _flickrAdp.get(); }
    RZFlickrWebviewControl* webviewControl() const { return _flickrCrl.get(); }

    // The Flickr home page, loaded once the callback has come: a setting.
    static QString homePageURL();
    static const char* const kHomePageKey;
    static const QString kCallbackURLBaseString;

private:
    std::unique_ptr<RZFlickrWebviewControl> _flickrCrl;
    std::unique_ptr<RZFlickrAdapter> _flickrAdp;
    FlickrAPIContext* _flickrContext = nullptr;
    FlickrAPIRequest* _flickrRequest = nullptr;
    bool _isHasAcessToken = false;
    RZFlickrDelegate* _delegate = nullptr;
    bool m_signingIn = false;
};
