#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QObject;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

// What the sign-in windows share about the web engine.
namespace RZWebEngine {

// A profile of the sign-in's own, kept in memory only, so that its cookies
// stay out of every other view and go with the process. Addresses of
// schemes other than the web's never reach another application: the
// application's own callback scheme is registered with the engine (so that
// a redirect to it is seen as a navigation and can be intercepted) and
// loads nothing, every other one is refused.
QWebEngineProfile* newSignInProfile(QObject* parent);

// The URL-loading system's code (platform::NetworkError::Code) of a failed load.
int codeForLoadingError(const QWebEngineLoadingInfo& info);

// A load that ended because another took its place, or because its
// navigation was stopped on purpose: not a failure of the page.
bool wasAbandoned(const QWebEngineLoadingInfo& info);

// A page whose main-frame navigations, redirects included, are shown to its
// owner before they happen; true from the owner stops the navigation.
class InterceptingPage : public QWebEnginePage {
public:
    using Intercept = std::function<bool(const QUrl& url)>;
    InterceptingPage(QWebEngineProfile* profile, QObject* parent, Intercept intercept);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    Intercept m_intercept;
};

} // namespace RZWebEngine
