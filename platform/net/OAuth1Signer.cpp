/*
 * Signs requests in a fixed sequence: signRequest makes a nonce and a timestamp,
 * authorizationHeader collects the oauth_ parameters, signatureBaseString turns them and the
 * request into one canonical text, and hmacSha1 keys that text with both secrets. The service
 * repeats the computation, so each encoding and sorting step must give the same bytes on both
 * sides. The mutex guards the fields that change after construction; the method and the consumer's
 * key and secret are constant and read without it.
 */
#include "platform/net/OAuth1Signer.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <algorithm>

namespace platform {

namespace {

const QByteArray kHMACSHA1 = QByteArrayLiteral("HMAC-SHA1");

// application/x-www-form-urlencoded pairs; "+" is a space, as in a form.
OAuth1Signer::Parameters decodeForm(const QByteArray& encoded)
{
    OAuth1Signer::Parameters out;
    if (encoded.isEmpty())
        return out;
    for (const QByteArray& part : encoded.split('&')) {
        if (part.isEmpty())
            continue;
        // Only the first "=" separates: "a=b=c" gives the name "a" and the value "b=c", and a part
        // without one gets an empty value.
        const qsizetype eq = part.indexOf('=');
        QByteArray name = eq < 0 ? part : part.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        // Must come before the percent-decoding, or a plus sign sent as "%2B" would turn into a
        // space.
        name.replace('+', ' ');
        value.replace('+', ' ');
        out.emplaceBack(QByteArray::fromPercentEncoding(name), QByteArray::fromPercentEncoding(value));
    }
    return out;
}

QByteArray baseStringURI(const QUrl& url)
{
    // The query is dropped because its parameters are signed separately. A default port goes too:
    // 443 vanishes from an https address but stays on an http one.
    QUrl base = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    base.setScheme(base.scheme().toLower());
    base.setHost(base.host().toLower());
    if ((base.scheme() == QLatin1String("http") && base.port() == 80)
        || (base.scheme() == QLatin1String("https") && base.port() == 443))
        base.setPort(-1);
    if (base.path().isEmpty())
        base.setPath(QStringLiteral("/"));
    return base.toEncoded();
}

} // namespace

OAuth1Signer::OAuth1Signer(const QString& signatureMethod, const QString& consumerKey,
                           const QString& consumerSecret)
    : m_signatureMethod(signatureMethod), m_consumerKey(consumerKey), m_consumerSecret(consumerSecret)
{
}

QString OAuth1Signer::serviceProvider() const
{
    // The getters return copies made under the lock; a reference would be read after it is
    // released.
    QMutexLocker lock(&m_mutex);
    return m_serviceProvider;
}

void OAuth1Signer::setServiceProvider(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_serviceProvider = name;
}

QUrl OAuth1Signer::callback() const
{
    QMutexLocker lock(&m_mutex);
    return m_callback;
}

void OAuth1Signer::setCallback(const QUrl& callback)
{
    QMutexLocker lock(&m_mutex);
    m_callback = callback;
}

QString OAuth1Signer::token() const
{
    QMutexLocker lock(&m_mutex);
    return m_token;
}

QString OAuth1Signer::tokenSecret() const
{
    QMutexLocker lock(&m_mutex);
    return m_tokenSecret;
}

void OAuth1Signer::setToken(const QString& token, const QString& secret)
{
    QMutexLocker lock(&m_mutex);
    m_token = token;
    m_tokenSecret = secret;
}

bool OAuth1Signer::hasAccessToken() const
{
    QMutexLocker lock(&m_mutex);
    return m_hasAccessToken;
}

void OAuth1Signer::setHasAccessToken(bool has)
{
    QMutexLocker lock(&m_mutex);
    m_hasAccessToken = has;
}

void OAuth1Signer::authorizeRequest(HttpRequest& request) const
{
    // hasAccessToken has released the mutex by the time signRequest takes it again through
    // token(). QMutex is not recursive by default, so holding it across both would deadlock.
    if (hasAccessToken())
        signRequest(request);
}

bool OAuth1Signer::signRequest(HttpRequest& request, const Parameters& extraOAuth) const
{
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    if (m_signatureMethod.toUtf8() != kHMACSHA1)
        return false;
    static const char kNonceChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray nonce(32, Qt::Uninitialized);
    // The array's size counts its closing zero; less one, it leaves 62 characters, and bounded
    // picks an index from 0 to 61.
    for (char& c : nonce)
        c = kNonceChars[QRandomGenerator::system()->bounded(int(sizeof(kNonceChars) - 1))];
    const QByteArray timestamp = QByteArray::number(QDateTime::currentSecsSinceEpoch());
    // Method, address and any form body enter the signature, so they must be final before this
    // call; changing one afterwards invalidates the header.
    request.setValue_forHTTPHeaderField(authorizationHeader(request, nonce, timestamp, extraOAuth),
                                        QByteArrayLiteral("Authorization"));
    return true;
}

QByteArray OAuth1Signer::percentEncode(const QByteArray& bytes)
{
    return bytes.toPercentEncoding(QByteArray(), QByteArray(), '%');
}

OAuth1Signer::Parameters OAuth1Signer::oauthParameters(const QByteArray& nonce, const QByteArray& timestamp,
                                                       const Parameters& extraOAuth) const
{
    Parameters p{{"oauth_consumer_key", m_consumerKey.toUtf8()},
                 {"oauth_nonce", nonce},
                 {"oauth_signature_method", m_signatureMethod.toUtf8()},
                 {"oauth_timestamp", timestamp}};
    // An empty token is left out entirely rather than sent as a blank parameter.
    const QString tok = token();
    if (!tok.isEmpty())
        p.emplaceBack("oauth_token", tok.toUtf8());
    p.emplaceBack("oauth_version", "1.0");
    p.append(extraOAuth);
    return p;
}

QByteArray OAuth1Signer::signatureBaseString(const HttpRequest& request, const Parameters& oauth)
{
    // Decoded here and encoded anew below, so that different spellings agree: "%7E" and "~" both
    // end up as "~".
    Parameters all = decodeForm(request.url().query(QUrl::FullyEncoded).toLatin1());
    const QByteArray contentType = request.valueForHTTPHeaderField("Content-Type");
    // A prefix test, because the type may be followed by a charset.
    if (contentType.trimmed().toLower().startsWith("application/x-www-form-urlencoded"))
        all.append(decodeForm(request.HTTPBody()));
    all.append(oauth);
    for (auto& [name, value] : all) {
        name = percentEncode(name);
        value = percentEncode(value);
    }
    // Sorts the encoded bytes, by name and then by value, so "a=2" and "a=1" come out as
    // "a=1&a=2". Sorting before encoding could give another order.
    std::sort(all.begin(), all.end());
    QByteArray normalized;
    for (const auto& [name, value] : all) {
        if (!normalized.isEmpty())
            normalized += '&';
        normalized += name + '=' + value;
    }
    // The joined parameters are encoded a second time: "a=1&b=2" becomes "a%3D1%26b%3D2", and a
    // space inside a value ends as "%2520".
    return request.HTTPMethod().toUpper() + '&' + percentEncode(baseStringURI(request.url())) + '&'
        + percentEncode(normalized);
}

QByteArray OAuth1Signer::hmacSha1(const QByteArray& baseString, const QString& consumerSecret,
                                  const QString& tokenSecret)
{
    // The "&" stays even when the token secret is empty, as in the first leg, where the key ends
    // with it.
    const QByteArray key = percentEncode(consumerSecret.toUtf8()) + '&' + percentEncode(tokenSecret.toUtf8());
    return QMessageAuthenticationCode::hash(baseString, key, QCryptographicHash::Sha1).toBase64();
}

QByteArray OAuth1Signer::authorizationHeader(const HttpRequest& request, const QByteArray& nonce,
                                             const QByteArray& timestamp, const Parameters& extraOAuth) const
{
    Parameters oauth = oauthParameters(nonce, timestamp, extraOAuth);
    const QByteArray signature = hmacSha1(signatureBaseString(request, oauth), m_consumerSecret, tokenSecret());
    // Added only after signing, since the signature cannot cover itself; the other parameters are
    // sent exactly as signed.
    oauth.emplaceBack("oauth_signature", signature);
    QByteArray header = QByteArrayLiteral("OAuth ");
    for (qsizetype i = 0; i < oauth.size(); ++i) {
        if (i)
            header += ", ";
        // Base64 can contain "+", "/" and "=", so the signature needs this encoding as well.
        header += percentEncode(oauth[i].first) + "=\"" + percentEncode(oauth[i].second) + '"';
    }
    return header;
}

} // namespace platform
