// The entry points libRZShareSocial looks up when it loads this library.

#include <type_traits>

#include "sharesocial/RZWebModule.h"
#include "sharesocial/webengine/RZTwitterWebWindow.h"
#include "sharesocial/webengine/RZWebViewWindow.h"

extern "C" {

platform::WebViewWindow* RZShareSocialWeb_newWebViewWindow(const QString& interfaceName)
{
    return new RZWebViewWindow(interfaceName);
}

platform::OAuth1SignInBrowser* RZShareSocialWeb_newTwitterWindow()
{
    return new RZTwitterWebWindow;
}

} // extern "C"

static_assert(std::is_same_v<decltype(&RZShareSocialWeb_newWebViewWindow), RZWebModule::NewWebViewWindow>);
static_assert(std::is_same_v<decltype(&RZShareSocialWeb_newTwitterWindow), RZWebModule::NewTwitterWindow>);
