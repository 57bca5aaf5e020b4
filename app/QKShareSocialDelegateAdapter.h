#pragma once

#include "sharesocial/RZShareSocial.h"

class AppDelegate;

// The sharing facade's delegate: passes its three callbacks on to the
// controller's operations of the same names.
class QKShareSocialDelegateAdapter : public RZShareSocialDelegate {
public:
    explicit QKShareSocialDelegateAdapter(AppDelegate* controller) : m_controller(controller) {}

    void shareSocialGetAccessTokenComplete_withResult(RZShareSocial* shareSocial, const QVariantMap& result) override;
    void shareSocialWillShowAuthenticationWnd(RZShareSocial* shareSocial) override;
    void shareSocialAuthenticationComplete_withResult(RZShareSocial* shareSocial, const QVariantMap& result) override;

private:
    AppDelegate* m_controller;
};
