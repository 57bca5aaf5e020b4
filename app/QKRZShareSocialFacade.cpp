/*
 * Forwards each call to the object RZShareSocial::shareSocial() returns, fetched anew every time,
 * so nothing is cached here. The refusal text is the exception: it comes from RZWebModule.
 */
#include "app/QKRZShareSocialFacade.h"

#include "sharesocial/RZShareSocial.h"
#include "sharesocial/RZWebModule.h"

// The delegate goes straight to the library's object and is not kept here.
void QKRZShareSocialFacade::setDelegate(RZShareSocialDelegate* delegate)
{
    RZShareSocial::shareSocial()->setDelegate(delegate);
}

bool QKRZShareSocialFacade::getAccessTokenWithParameter(const QVariantMap& parameters)
{
    return RZShareSocial::shareSocial()->getAccessTokenWithParameter(parameters);
}

bool QKRZShareSocialFacade::isSignInUnderWay(int socialType)
{
    return RZShareSocial::shareSocial()->isSignInUnderWay(socialType);
}

QString QKRZShareSocialFacade::uploadNSImage_toSocial(const QImage& image, int socialType)
{
    return RZShareSocial::shareSocial()->uploadNSImage_toSocial(image, socialType);
}

QString QKRZShareSocialFacade::signInWindowRefusal()
{
    return RZWebModule::webEngineRefusal();
}
