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

    // How many callbacks have come so far.
    int callbacks() const { return m_callbacks; }

private:
    AppDelegate* m_controller;
    int m_callbacks = 0;
};
