/*
 * Puts the sharing library behind the QKShareSocialFacade interface, adding no data of its own, so
 * callers depend on the interface and not on the library's headers.
 */
#pragma once

#include "app/QKShareSocialFacade.h"

// The sharing library's own facade, RZShareSocial::shareSocial().
class QKRZShareSocialFacade : public QKShareSocialFacade {
public:
    void setDelegate(RZShareSocialDelegate* delegate) override;
    bool getAccessTokenWithParameter(const QVariantMap& parameters) override;
    bool isSignInUnderWay(int socialType) override;
    QString signInWindowRefusal() override;
    QString uploadNSImage_toSocial(const QImage& image, int socialType) override;
};
