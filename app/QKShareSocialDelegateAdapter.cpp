/*
 * Counts each callback from the sharing facade, then hands it to the controller with its arguments
 * unchanged. The count goes up first, so it already includes the current call while the
 * controller's handler runs. The controller must outlive this adapter, which calls it through a
 * plain pointer.
 */
#include "app/QKShareSocialDelegateAdapter.h"

#include "canvas/AppDelegate.h"

void QKShareSocialDelegateAdapter::shareSocialGetAccessTokenComplete_withResult(RZShareSocial* shareSocial,
                                                                                const QVariantMap& result)
{
    ++m_callbacks;
    m_controller->shareSocialGetAccessTokenComplete_withResult(shareSocial, result);
}

void QKShareSocialDelegateAdapter::shareSocialWillShowAuthenticationWnd(RZShareSocial* shareSocial)
{
    ++m_callbacks;
    m_controller->shareSocialWillShowAuthenticationWnd(shareSocial);
}

void QKShareSocialDelegateAdapter::shareSocialAuthenticationComplete_withResult(RZShareSocial* shareSocial,
                                                                                const QVariantMap& result)
{
    ++m_callbacks;
    m_controller->shareSocialAuthenticationComplete_withResult(shareSocial, result);
}
