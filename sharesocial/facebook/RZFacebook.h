#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

#include "sharesocial/RZShareSocial.h"
#include "sharesocial/facebook/RZFacebookAuthenticationToken.h"

class RZFacebookWebviewControl;

// The Facebook hosts: settings (RZShareSocialSettings, plus the bare domain
// below), each "name" or "name:port". Every address built on them is HTTPS.
struct RZFacebookHosts {
    QString graph = QStringLiteral("graph.facebook.com");
    QString web = QStringLiteral("www.facebook.com");
    // The service's bare domain, whose cookies go with an invalidated token.
    QString domain = QStringLiteral("facebook.com");

    // User-defaults key of the bare domain.
    static const char* const kDomainKey;
    static RZFacebookHosts fromSettings();
};

// Facebook sign-in (the OAuth 2 user-agent flow in a floating web window) and
// a synchronous photo upload to the Graph API.
//
// The token lives in memory and, between runs, in the keychain under
// "FBAStoreccessToken"; its expiry and permissions are user defaults
// ("FBStoreTokenExpiry", "FBStoreAccessPermissions"). With no keychain the
// token is not kept and the user signs in again.
//
// The sign-in runs on the main thread; the upload may run on any thread.
class RZFacebook {
public:
    RZFacebook(const QString& appID, RZFacebookDelegate* delegate);
    ~RZFacebook();
    RZFacebook(const RZFacebook&) = delete;
    RZFacebook& operator=(const RZFacebook&) = delete;

    void clearToken();
    // A null token only clears the one in memory.
    void setAccessToken_expires_permissions(const QString& token, double secondsToExpiry,
                                            const QString& permissions);
    void invalidateCachedAccessToken();

    // A null string when the server took the photo; else the message.
    QString uploadBitmapImageRep(const QImage& bitmap);
    QString uploadNSImage(const QImage& image);

    void notifyDelegateForToken_withError(const std::shared_ptr<RZFacebookAuthenticationToken>& token,
                                          const QString& message);
    // True: a valid token exists and the delegate has heard so. False: the
    // sign-in page is loading (the end comes as the dismiss callback), or it
    // could not start.
    bool getAccessTokenForPermissions_cached(const QStringList& permissions, bool cached);
    bool getAccessTokenForPermissions(bool cached);
    // `declined`: the service's redirect page came back without a token.
    void finishGetAccessToken(const QString& message, bool declined = false);
    void loginWndWillShow();
    // The sign-in page is loading or shown, and its end not yet reported.
    bool isSignInUnderWay() const { return m_signingIn; }

    const QString& appID() const { return _appID; }
    RZFacebookDelegate* delegate() const { return _delegate; }
    std::shared_ptr<RZFacebookAuthenticationToken> authToken() const;
    RZFacebookWebviewControl* webViewControl() const { return _webViewControl.get(); }

    const RZFacebookHosts& hosts() const { return m_hosts; }
    void setHosts(const RZFacebookHosts& hosts) { m_hosts = hosts; }

    // The login dialog's start address, with the state value that its
    // redirect must bring back.
    QUrl signInURL(const QString& joinedPermissions, const QString& state) const;
    // The page the dialog ends on, carrying the token in its fragment.
    QUrl redirectURL() const;
    // The dialog page itself.
    QUrl dialogURL() const;

    // The cache entries.
    static const QString kTokenKey;
    static const QString kExpiryKey;
    static const QString kPermissionsKey;

private:
    void writeCache(const RZFacebookAuthenticationToken& token);
    void setToken(std::shared_ptr<RZFacebookAuthenticationToken> token);

    QString _appID;
    RZFacebookDelegate* _delegate = nullptr;
    // The upload reads it from a worker thread.
    mutable QMutex m_tokenMutex;
    std::shared_ptr<RZFacebookAuthenticationToken> _authToken;
    std::unique_ptr<RZFacebookWebviewControl> _webViewControl;
    RZFacebookHosts m_hosts;
    bool m_signingIn = false;
};
