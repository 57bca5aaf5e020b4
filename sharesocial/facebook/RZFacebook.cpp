/*
 * Signs a user in to Facebook through a web window and posts a photo with the resulting token. A
 * token request first tries the token in memory, then, if allowed, the one kept in the keychain
 * and user defaults, and otherwise loads the sign-in page and returns before it ends. The page's
 * outcome comes back through finishGetAccessToken, which judges whatever token is in memory by
 * then, so the token has to be set before that call. Uploads take their own reference to the token
 * under a mutex, because they may run beside the sign-in on another thread.
 */
#include "sharesocial/facebook/RZFacebook.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrlQuery>

#include <optional>

#include "platform/Defaults.h"
#include "platform/Log.h"
#include "platform/net/HttpFetcher.h"
#include "platform/net/NetworkError.h"
#include "sharesocial/RZShareSocialSettings.h"
#include "sharesocial/facebook/RZFacebookTokenStore.h"
#include "sharesocial/facebook/RZFacebookWebviewControl.h"

const char* const RZFacebookHosts::kDomainKey = "RZShareSocialFacebookDomain";

// Names the keychain item, and also a plain user-defaults entry that the code below only ever
// removes.
const QString RZFacebook::kTokenKey = QStringLiteral("FBAStoreccessToken");
const QString RZFacebook::kExpiryKey = QStringLiteral("FBStoreTokenExpiry");
const QString RZFacebook::kPermissionsKey = QStringLiteral("FBStoreAccessPermissions");

namespace {

// The Content-Type header gives this text bare; in the body each delimiter line puts two hyphens
// before it, and the last one two more after it.
const QByteArray kBoundary = QByteArrayLiteral("Random_Boundary_Chars");

// isCaseInsensitiveLike: the whole string, "*" and "?" in the pattern as
// wildcards.
bool likeIgnoringCase(const QString& value, const QString& pattern)
{
    // Characters other than the two wildcards are escaped, so "a.b*" matches "A.B,c" but not
    // "axb".
    QString expression;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the pattern cover the whole value: "read" does not match "read,write", while
    // "read*" does.
    const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    return re.match(value).hasMatch();
}

QString newState()
{
    // Four 32-bit words fill the 16 bytes exactly, giving 32 hexadecimal characters. The two sizes
    // must change together.
    QByteArray bytes(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toHex());
}

QUrl httpsURL(const QString& authority, const QString& path)
{
    // Parsing the authority as part of the address lets a setting such as "localhost:8443" carry
    // its port, which setHost would not accept.
    QUrl url(QStringLiteral("https://") + authority);
    url.setPath(path);
    return url;
}

} // namespace

RZFacebookHosts RZFacebookHosts::fromSettings()
{
    const RZShareSocialSettings settings = RZShareSocialSettings::current();
    RZFacebookHosts hosts;
    hosts.graph = settings.facebookGraphHost;
    hosts.web = settings.facebookWebHost;
    const QString domain =
        platform::Defaults::standardUserDefaults().stringForKey(QString::fromLatin1(kDomainKey)).trimmed();
    // A missing or blank setting leaves the default domain from the struct in place.
    if (!domain.isEmpty())
        hosts.domain = domain;
    return hosts;
}

RZFacebook::RZFacebook(const QString& appID, RZFacebookDelegate* delegate)
    : _appID(appID), _delegate(delegate), m_hosts(RZFacebookHosts::fromSettings())
{
}

// Defined here because the header only forward-declares the web view control, and destroying the
// unique_ptr needs the complete type.
RZFacebook::~RZFacebook() = default;

std::shared_ptr<RZFacebookAuthenticationToken> RZFacebook::authToken() const
{
    // The lock covers only the copying of the pointer. The caller's copy keeps the token object
    // alive even if it is cleared or replaced meanwhile.
    QMutexLocker lock(&m_tokenMutex);
    return _authToken;
}

void RZFacebook::setToken(std::shared_ptr<RZFacebookAuthenticationToken> token)
{
    QMutexLocker lock(&m_tokenMutex);
    _authToken = std::move(token);
}

void RZFacebook::clearToken()
{
    setToken(nullptr);
}

void RZFacebook::writeCache(const RZFacebookAuthenticationToken& token)
{
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    // A token string never stays in the defaults, where it would be in the clear.
    defaults.removeObjectForKey(kTokenKey);
    if (!RZFacebookTokenStore::storeToken(kTokenKey, token.authenticationToken()))
        platform::logWarning(platform::lcShare(),
                             QStringLiteral("The Facebook sign-in could not be kept: no keychain."));
    // A token without an expiry must leave no old date behind: on reading, a missing entry means
    // that the token never expires.
    if (token.expiry().isValid())
        defaults.setObject_forKey(token.expiry(), kExpiryKey);
    else
        defaults.removeObjectForKey(kExpiryKey);
    defaults.setObject_forKey(token.permissions(), kPermissionsKey);
    defaults.sync();
}

void RZFacebook::setAccessToken_expires_permissions(const QString& token, double secondsToExpiry,
                                                    const QString& permissions)
{
    // The old token goes first, so a null argument ends with none in memory while the stored copy
    // stays. An empty string that is not null is still taken as a token.
    clearToken();
    if (token.isNull())
        return;
    auto made =
        RZFacebookAuthenticationToken::initWithToken_secondsToExpiry_permissions(token, secondsToExpiry,
                                                                                 permissions);
    setToken(made);
    writeCache(*made);
}

void RZFacebook::invalidateCachedAccessToken()
{
    clearToken();
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    RZFacebookTokenStore::removeToken(kTokenKey);
    defaults.removeObjectForKey(kTokenKey);
    defaults.removeObjectForKey(kExpiryKey);
    defaults.removeObjectForKey(kPermissionsKey);
    defaults.sync();
    // Cookies can be removed only through an existing window. Both schemes are covered, so that
    // cookies of the domain reachable under either one are asked for.
    if (_webViewControl && _webViewControl->window()) {
        for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")}) {
            QUrl url;
            url.setScheme(scheme);
            url.setHost(m_hosts.domain);
            _webViewControl->window()->deleteCookiesForURL(url);
        }
    }
}

QString RZFacebook::uploadNSImage(const QImage& image)
{
    if (image.isNull())
        return vRZShareSocialErrorInvalidateParameter();
    return uploadBitmapImageRep(image);
}

QString RZFacebook::uploadBitmapImageRep(const QImage& bitmap)
{
    // One reference serves the whole upload, so a sign-out on the main thread cannot pull the
    // token away halfway.
    const std::shared_ptr<RZFacebookAuthenticationToken> token = authToken();
    if (!token || token->authenticationToken().isEmpty())
        return vRZShareSocialErrorInvalidateAccessToken();
    if (bitmap.isNull())
        return vRZShareSocialErrorInvalidateParameter();

    QByteArray png;
    {
        // The inner block closes the buffer before its bytes are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!bitmap.save(&buffer, "PNG"))
            return vRZShareSocialErrorInvalidateParameter();
    }

    QUrl url = httpsURL(m_hosts.graph, QStringLiteral("/me/photos"));
    QUrlQuery query;
    // The value is encoded beforehand because QUrlQuery leaves a plus sign as it is, and servers
    // commonly read that as a space; "a+b" goes out as "a%2Bb".
    query.addQueryItem(QStringLiteral("access_token"),
                       QString::fromLatin1(QUrl::toPercentEncoding(token->authenticationToken())));
    url.setQuery(query);

    platform::HttpRequest request(url);
    request.setHTTPMethod("POST");
    request.setValue_forHTTPHeaderField("multipart/form-data; boundary=" + kBoundary, "Content-Type");
    QByteArray body;
    body += "--" + kBoundary + "\r\n";
    body += "Content-Disposition: attachment; name=\"image\"; filename=\".tiff\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    body += png;
    // This line break belongs to the delimiter that follows, not to the image data.
    body += "\r\n";
    body += "--" + kBoundary + "--\r\n";
    request.setHTTPBody(body);
    request.setMaxAnswerBytes(platform::HttpRequest::kMaxUploadAnswerBytes);

    std::optional<platform::NetworkError> error;
    const QByteArray answer =
        platform::HttpFetcher::fetcherWithRequest(request)->executableFetchWithError(&error);
    if (error) {
        // The address carries the token: only the error itself is logged.
        platform::logWarning(platform::lcShare(), QStringLiteral("Facebook upload failed: %1 %2")
                                                      .arg(error->domain())
                                                      .arg(error->code()));
        return RZShareSocial::messageForErrorCode(error->code());
    }
    platform::logMessage(platform::lcShare(), QString::fromUtf8(answer));
    // The null string is the success value, so failure paths have to return a message.
    return {};
}

void RZFacebook::notifyDelegateForToken_withError(
    const std::shared_ptr<RZFacebookAuthenticationToken>& token, const QString& message)
{
    // The result below is marked valid whatever the token, so callers should have checked it
    // first.
    if (token)
        writeCache(*token);
    if (_delegate)
        _delegate->getAccessToken_withError(this, RZShareSocial::resultWith(true, message));
}

bool RZFacebook::getAccessTokenForPermissions(bool cached)
{
    return getAccessTokenForPermissions_cached({vRZAccessTokenScapePublishStream()}, cached);
}

bool RZFacebook::getAccessTokenForPermissions_cached(const QStringList& permissions, bool cached)
{
    // Order counts in the later comparison: a token granted for "a,b" does not match a request for
    // "b,a".
    const QString joined = permissions.join(QLatin1Char(','));
    // The flag governs only the stored copy; a token already in memory is considered even when it
    // is false.
    if (cached && !authToken()) {
        const platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
        const std::optional<QString> stored = RZFacebookTokenStore::readToken(kTokenKey);
        const QString storedPermissions = defaults.stringForKey(kPermissionsKey);
        if (stored && !stored->isEmpty() && defaults.hasKey(kPermissionsKey)) {
            // Zero stands for no expiry and is kept when no date was stored. A date 90.5 seconds
            // ahead gives 90500 / 1000.0 = 90.5, and a past one a negative number.
            double seconds = 0;
            if (defaults.hasKey(kExpiryKey)) {
                const QDateTime expiry = defaults.objectForKey(kExpiryKey).toDateTime();
                // An expiry that cannot be read counts as passed, not as none.
                seconds = expiry.isValid()
                              ? QDateTime::currentDateTimeUtc().msecsTo(expiry) / 1000.0
                              : -1;
                // A token expiring at this very millisecond would otherwise turn into one that
                // never expires.
                if (seconds == 0)
                    seconds = -1;
            }
            setAccessToken_expires_permissions(*stored, seconds, storedPermissions);
        }
    }

    const std::shared_ptr<RZFacebookAuthenticationToken> token = authToken();
    if (token && likeIgnoringCase(token->permissions(), joined) && !token->hasExpired()) {
        notifyDelegateForToken_withError(token, RZSuccessAccess());
        return true;
    }

    // Only memory is cleared; the stored copy remains until a new token replaces it or it is
    // invalidated.
    clearToken();
    // Without an application identifier the service has no sign-in to show.
    if (_appID.isEmpty()) {
        platform::logWarning(platform::lcShare(), QStringLiteral("Error application ID."));
        return false;
    }
    if (!_webViewControl) {
        auto control = std::make_unique<RZFacebookWebviewControl>();
        if (!control->loadInterface()) {
            platform::logWarning(platform::lcShare(),
                                 QStringLiteral("No web view for the Facebook sign-in."));
            return false;
        }
        // The control is kept only once its interface has loaded, so a failed attempt is tried
        // afresh next time. Later sign-ins reuse it.
        _webViewControl = std::move(control);
    }
    // Each attempt gets a new state value, handed to the control before loading starts so that it
    // is there when the redirect arrives.
    const QString state = newState();
    _webViewControl->setParent(this);
    _webViewControl->setPermissions(joined);
    _webViewControl->setExpectedState(state);
    m_signingIn = true;
    _webViewControl->webView()->loadURL(signInURL(joined, state));
    return false;
}

void RZFacebook::finishGetAccessToken(const QString& message, bool declined)
{
    // Reset before the delegate is called, so that isSignInUnderWay is already false inside the
    // callback, and also when there is no delegate.
    m_signingIn = false;
    if (!_delegate)
        return;
    const std::shared_ptr<RZFacebookAuthenticationToken> token = authToken();
    // A token of a single character does not count as valid.
    const bool valid = token && token->authenticationToken().size() > 1 && !token->hasExpired();
    QVariantMap result = RZShareSocial::resultWith(valid, message);
    // The declined mark is left out when a valid token is present.
    if (declined && !valid)
        result.insert(kRZShareSocialSignInDeclined(), true);
    _delegate->getAccessTokenWindowWillDismiss_withError(this, result);
}

void RZFacebook::loginWndWillShow()
{
    if (_delegate)
        _delegate->getAccessTokenWindowWillShow(this);
}

QUrl RZFacebook::signInURL(const QString& joinedPermissions, const QString& state) const
{
    QUrl url = httpsURL(m_hosts.graph, QStringLiteral("/oauth/authorize"));
    QUrlQuery query;
    const auto add = [&query](const QString& name, const QString& value) {
        query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("client_id"), _appID);
    // The redirect address is encoded as a whole to stay one query value: its "://" becomes
    // "%3A%2F%2F".
    add(QStringLiteral("redirect_uri"), redirectURL().toString(QUrl::FullyEncoded));
    if (!joinedPermissions.isNull())
        add(QStringLiteral("scope"), joinedPermissions);
    add(QStringLiteral("type"), QStringLiteral("user_agent"));
    add(QStringLiteral("display"), QStringLiteral("popup"));
    add(QStringLiteral("state"), state);
    url.setQuery(query);
    return url;
}

QUrl RZFacebook::redirectURL() const
{
    return httpsURL(m_hosts.web, QStringLiteral("/connect/login_success.html"));
}

QUrl RZFacebook::dialogURL() const
{
    return httpsURL(m_hosts.web, QStringLiteral("/connect/uiserver.php"));
}
