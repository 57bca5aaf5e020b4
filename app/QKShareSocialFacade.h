#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

class RZShareSocialDelegate;

// What the share commands ask of the sharing library, so that tests can
// answer in its place. QKRZShareSocialFacade forwards to the library's
// process-wide facade.
class QKShareSocialFacade {
public:
    virtual ~QKShareSocialFacade() = default;
    // Main thread.
    virtual void setDelegate(RZShareSocialDelegate* delegate) = 0;
    virtual bool getAccessTokenWithParameter(const QVariantMap& parameters) = 0;
    // Main thread. A sign-in of the service is under way: its end is still
    // to come through the delegate.
    virtual bool isSignInUnderWay(int socialType) = 0;
    // Main thread. Why no sign-in window can be shown in this process, in
    // words for the user; empty when nothing is known against it.
    virtual QString signInWindowRefusal() { return {}; }
    // Any thread; blocks until the upload has ended.
    virtual QString uploadNSImage_toSocial(const QImage& image, int socialType) = 0;
};
