/*
 * Supplies what the sign-in windows share: a profile that knows the callback schemes, a page that
 * offers main-frame addresses to its owner first, and the reading of load results. The schemes are
 * registered with the engine before a profile is made, and each profile then gets a handler that
 * refuses their requests. A callback address is thus meant to be caught by the page's intercept
 * and never to load content.
 */
#include "sharesocial/webengine/RZWebEngine.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <mutex>

#include "platform/net/NetworkError.h"

namespace RZWebEngine {

namespace {

// The schemes of addresses that the services send back to the application.
const char* const kCallbackSchemes[] = {"oatransquv"};

// Chromium's ERR_ABORTED.
constexpr int kAborted = -3;

// Loads nothing: the owner's page has taken the address before this runs.
class NothingHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

void registerCallbackSchemes()
{
    // Once per process, before the first profile is made.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* name : kCallbackSchemes) {
            QWebEngineUrlScheme scheme(name);
            scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
            QWebEngineUrlScheme::registerScheme(scheme);
        }
    });
}

} // namespace

// The profile has no storage name, which makes it off the record: its cookies stay in memory, and
// a new profile does not see an earlier sign-in. The parent owns it, and it must outlive the pages
// that use it.
QWebEngineProfile* newSignInProfile(QObject* parent)
{
    registerCallbackSchemes();
    auto* profile = new QWebEngineProfile(parent);
    // An address with an unregistered scheme is not passed on to another application on the
    // system.
    profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    for (const char* name : kCallbackSchemes)
        profile->installUrlSchemeHandler(name, new NothingHandler(profile));
    return profile;
}

// Maps the engine's error domain to the application's codes, looking at the number only for
// connection errors: -118 gives TimedOut, -106 NotConnectedToInternet, and any other, such as
// -102, CannotConnectToHost. HTTP errors fall to Unknown, so callers that treat them as loaded
// pages must sort them out first.
int codeForLoadingError(const QWebEngineLoadingInfo& info)
{
    using platform::NetworkError;
    switch (info.errorDomain()) {
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return NetworkError::CannotFindHost;
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        // Chromium's ERR_TIMED_OUT and ERR_CONNECTION_TIMED_OUT.
        if (info.errorCode() == -7 || info.errorCode() == -118)
            return NetworkError::TimedOut;
        if (info.errorCode() == -106)
            return NetworkError::NotConnectedToInternet;
        return NetworkError::CannotConnectToHost;
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return NetworkError::ServerCertificateUntrusted;
    default:
        return NetworkError::Unknown;
    }
}

bool wasAbandoned(const QWebEngineLoadingInfo& info)
{
    // In the HTTP status domain the error code is a status, so it is not compared with kAborted
    // there.
    return info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
        || (info.errorCode() == kAborted && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain);
}

InterceptingPage::InterceptingPage(QWebEngineProfile* profile, QObject* parent, Intercept intercept)
    : QWebEnginePage(profile, parent), m_intercept(std::move(intercept))
{
}

bool InterceptingPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    // The order of the tests matters: the intercept is not called for subframes, which always
    // load. False tells the engine to drop the navigation.
    return !(isMainFrame && m_intercept && m_intercept(url));
}

} // namespace RZWebEngine
