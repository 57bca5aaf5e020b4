/*
 * Signs and sends the two token calls of the sign-in and the photo upload, then turns the answers
 * into delegate calls. Each public call refuses while another runs, signs with the tokens held by
 * the context, and goes through start to the fetcher; finished picks the parser for the kind of
 * call and reports a result or a failure. New tokens go to the delegate and are not stored in the
 * context here. Two shared flags let the fetch's callback run after the request object has gone.
 */
#include "sharesocial/flickr/FlickrAPIRequest.h"

#include <QRandomGenerator>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include "platform/net/HttpFetcher.h"
#include "platform/net/HttpRequest.h"
#include "sharesocial/flickr/FlickrAPIContext.h"

const QString FlickrAPIRequest::kFlickrErrorDomain = QStringLiteral("FlickrAPIErrorDomain");

namespace {

// Answers larger than this are not read: the fetch stops at the bound.
constexpr qsizetype kMaxAnswerBytes = platform::HttpRequest::kMaxUploadAnswerBytes;
// Pins the bound at 1048576 bytes: a change of the platform's constant stops the build here, so
// that the parsers' limit is looked at too.
static_assert(kMaxAnswerBytes == 1 << 20);

QByteArray formEncode(const QMap<QString, QString>& arguments)
{
    // Names and values are both encoded, so an "&" or "=" inside them cannot pass for a separator.
    // The map is walked in key order: {"a": "1", "b": "x&y"} gives "a=1&b=x%26y".
    QByteArray out;
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        if (!out.isEmpty())
            out += '&';
        out += platform::OAuth1Signer::percentEncode(it.key().toUtf8()) + '=' +
               platform::OAuth1Signer::percentEncode(it.value().toUtf8());
    }
    return out;
}

// A header value from the outside world may not break the part's header.
QByteArray headerSafe(const QString& text)
{
    // A quote would end the quoted name early and a line break would start a new header line. The
    // quote becomes "%22" and the breaks are dropped, so a"b followed by CR LF and c comes out as
    // a%22bc.
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22");
    bytes.replace('\r', "");
    bytes.replace('\n', "");
    return bytes;
}

// The failure for an answer that does not parse. It also serves as the preset error of
// parseUploadAnswer, so the early returns there already carry a reason.
platform::NetworkError badAnswer()
{
    return platform::NetworkError::transport(platform::NetworkError::BadServerResponse,
                                             QStringLiteral("The service's answer could not be read."));
}

} // namespace

FlickrAPIRequest::FlickrAPIRequest(FlickrAPIContext* context) : m_context(context) {}

// The fetch is not cancelled here. Clearing the flag makes its callback drop the answer instead of
// calling into a destroyed object.
FlickrAPIRequest::~FlickrAPIRequest()
{
    *m_alive = false;
}

bool FlickrAPIRequest::fetchOAuthRequestTokenWithCallbackURL(const QUrl& callbackURL)
{
    // Checked before the tokens are touched, so a call refused because another runs leaves the
    // context as it was. A failure to sign comes later and leaves the tokens cleared.
    if (isRunning() || !m_context)
        return false;
    // The first leg is signed without a token.
    m_context->setOAuthToken({});
    m_context->setOAuthTokenSecret({});
    platform::HttpRequest request(m_context->requestTokenURL());
    if (!m_context->signRequest(request, {{"oauth_callback", callbackURL.toString(QUrl::FullyEncoded).toUtf8()}}))
        return false;
    return start(Call::RequestToken, request);
}

bool FlickrAPIRequest::fetchOAuthAccessTokenWithRequestToken_verifier(const QString& requestToken,
                                                                      const QString& verifier)
{
    if (isRunning() || !m_context)
        return false;
    // Only the token is set here. The request token's secret must already be in the context,
    // because signRequest signs with both.
    m_context->setOAuthToken(requestToken);
    platform::HttpRequest request(m_context->accessTokenURL());
    if (!m_context->signRequest(request, {{"oauth_verifier", verifier.toUtf8()}}))
        return false;
    return start(Call::AccessToken, request);
}

bool FlickrAPIRequest::uploadImageStream_suggestedFilename_MIMEType_arguments(
    const QByteArray& image, const QString& filename, const QString& mimeType,
    const QMap<QString, QString>& arguments)
{
    if (isRunning() || !m_context || image.isEmpty())
        return false;
    // The signature covers the form fields but not the photo: sign a
    // form-encoded twin of the request and carry its header over.
    platform::HttpRequest twin(m_context->uploadURL());
    twin.setHTTPMethod("POST");
    twin.setValue_forHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    // These must be the same arguments that go into the multipart body below, or the signature
    // would not match the fields sent.
    twin.setHTTPBody(formEncode(arguments));
    if (!m_context->signRequest(twin))
        return false;

    // Three 32-bit words fill the 12 bytes, so the size and the count must change together. In hex
    // they make 24 characters, 35 with the prefix, within the 70 that MIME allows. A fresh random
    // boundary is very unlikely to occur inside the image.
    QByteArray random(12, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), 3);
    const QByteArray boundary = "----tessaly" + random.toHex();
    platform::HttpRequest request(m_context->uploadURL());
    request.setHTTPMethod("POST");
    // The header fits this request because the address and the method, which the signature covers
    // as well, are the same as the twin's.
    request.setValue_forHTTPHeaderField(twin.valueForHTTPHeaderField("Authorization"), "Authorization");
    request.setValue_forHTTPHeaderField("multipart/form-data; boundary=" + boundary, "Content-Type");
    request.setHTTPBody(multipartBody(boundary, image, filename, mimeType, arguments));
    return start(Call::Upload, request);
}

QByteArray FlickrAPIRequest::multipartBody(const QByteArray& boundary, const QByteArray& image,
                                           const QString& filename, const QString& mimeType,
                                           const QMap<QString, QString>& arguments)
{
    // Writes one part for each argument and the photo last. The boundary lines in the body carry
    // two more dashes than the boundary named in the Content-Type header: for "B" they read "--B",
    // and the closing one "--B--".
    QByteArray body;
    for (auto it = arguments.cbegin(); it != arguments.cend(); ++it) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + headerSafe(it.key()) + "\"\r\n\r\n";
        body += it.value().toUtf8() + "\r\n";
    }
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"photo\"; filename=\"" + headerSafe(filename) + "\"\r\n";
    body += "Content-Type: " + headerSafe(mimeType) + "\r\n\r\n";
    body += image;
    // The line break before the closing boundary belongs to the boundary, not to the photo, so the
    // image bytes arrive unchanged.
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

bool FlickrAPIRequest::start(Call call, platform::HttpRequest& request)
{
    request.setTimeoutInterval(m_timeout);
    request.setMaxAnswerBytes(call == Call::Upload ? platform::HttpRequest::kMaxUploadAnswerBytes
                                                   : platform::HttpRequest::kMaxSignInAnswerBytes);
    // Taken now for the progress report, since the request is not at hand when the answer arrives.
    const qint64 size = request.HTTPBody().size();
    auto fetcher = platform::HttpFetcher::fetcherWithRequest(request);
    // The callback holds its own references to both flags, so it can read and write them after
    // this object is destroyed. It touches this only when alive is still true.
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<bool> running = m_running;
    const bool begun = fetcher->beginFetchWithCompletionHandler(
        [this, call, alive, running, size](const QByteArray& data,
                                           const std::optional<platform::NetworkError>& error) {
            *running = false;
            if (*alive)
                finished(call, data, error, size);
        });
    *m_running = begun;
    return begun;
}

void FlickrAPIRequest::fail(const platform::NetworkError& error)
{
    if (m_delegate)
        m_delegate->flickrAPIRequest_didFailWithError(this, error);
}

void FlickrAPIRequest::finished(Call call, const QByteArray& body,
                                const std::optional<platform::NetworkError>& error, qint64 bodySize)
{
    if (error) {
        fail(*error);
        return;
    }
    switch (call) {
    case Call::RequestToken: {
        const auto answer = parseFormAnswer(body);
        // value gives an empty string for an absent name, so a missing token and an empty one are
        // refused alike. An accepted answer looks like
        // "oauth_callback_confirmed=true&oauth_token=T&oauth_token_secret=S".
        if (!answer || answer->value(QStringLiteral("oauth_callback_confirmed")) != QLatin1String("true") ||
            answer->value(QStringLiteral("oauth_token")).isEmpty() ||
            answer->value(QStringLiteral("oauth_token_secret")).isEmpty()) {
            fail(badAnswer());
            return;
        }
        if (m_delegate)
            m_delegate->flickrAPIRequest_didObtainOAuthRequestToken_secret(
                this, answer->value(QStringLiteral("oauth_token")),
                answer->value(QStringLiteral("oauth_token_secret")));
        return;
    }
    case Call::AccessToken: {
        const auto answer = parseFormAnswer(body);
        if (!answer || answer->value(QStringLiteral("oauth_token")).isEmpty() ||
            answer->value(QStringLiteral("oauth_token_secret")).isEmpty()) {
            fail(badAnswer());
            return;
        }
        // The three names are not checked: one that the answer lacks reaches the delegate as a
        // null string.
        if (m_delegate)
            m_delegate->flickrAPIRequest_didObtainOAuthAccessToken_secret_userFullName_userName_userNSID(
                this, answer->value(QStringLiteral("oauth_token")),
                answer->value(QStringLiteral("oauth_token_secret")), answer->value(QStringLiteral("fullname")),
                answer->value(QStringLiteral("username")), answer->value(QStringLiteral("user_nsid")));
        return;
    }
    // Progress is reported once, before the answer is parsed, so it reads as complete even when a
    // refusal follows. Both numbers are the size of the whole multipart body, not of the image
    // alone.
    case Call::Upload: {
        // The fetcher reports no progress of its own: the whole body has
        // gone once an answer is in.
        if (m_delegate)
            m_delegate->flickrAPIRequest_imageUploadSentBytes_totalBytes(this, bodySize, bodySize);
        platform::NetworkError refusal;
        const auto answer = parseUploadAnswer(body, &refusal);
        if (!answer) {
            fail(refusal);
            return;
        }
        if (m_delegate)
            m_delegate->flickrAPIRequest_didCompleteWithResponse(this, *answer);
        return;
    }
    }
}

std::optional<QMap<QString, QString>> FlickrAPIRequest::parseFormAnswer(const QByteArray& body)
{
    if (body.isEmpty() || body.size() > kMaxAnswerBytes)
        return std::nullopt;
    QMap<QString, QString> values;
    // Splitting comes before decoding, so an encoded "%26" stays inside its value. One pair
    // without a name or "=" voids the whole answer: "a=1&b" gives nothing, while "a=" gives an
    // empty value. Of two pairs with the same name the later wins.
    for (const QByteArray& pair : body.trimmed().split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq <= 0)
            return std::nullopt;
        const auto decode = [](QByteArray part) {
            // The plus must go first: "a%2Bb+c" becomes "a%2Bb c" and then "a+b c". In the other
            // order the encoded plus would turn into a space too.
            part.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
        };
        values.insert(decode(pair.left(eq)), decode(pair.mid(eq + 1)));
    }
    return values;
}

// Walks the XML by depth, with the root at 1 and its children at 2. For <rsp
// stat="ok"><photoid>12</photoid></rsp> the root sets ok, the child sets current, and its text
// gives {"photoid": "12"}. The error pointer must not be null and is written even on success, so
// the caller has to test the returned value.
std::optional<QVariantMap> FlickrAPIRequest::parseUploadAnswer(const QByteArray& body,
                                                               platform::NetworkError* error)
{
    *error = badAnswer();
    if (body.isEmpty() || body.size() > kMaxAnswerBytes)
        return std::nullopt;
    QXmlStreamReader xml(body);
    QVariantMap values;
    bool ok = false;
    bool inRsp = false;
    int depth = 0;
    QString current;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // No entity of the service's answer needs declaring.
            return std::nullopt;
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1) {
                if (xml.name() != QLatin1String("rsp"))
                    return std::nullopt;
                inRsp = true;
                ok = xml.attributes().value(QLatin1String("stat")) == QLatin1String("ok");
            } else if (depth == 2) {
                current = xml.name().toString();
                // For <rsp stat="fail"><err code="3" msg="No photo"/></rsp> this replaces the
                // preset error with code 3 and the service's text. A code that is not a number
                // becomes Unknown, and the text is kept.
                if (!ok && current == QLatin1String("err")) {
                    const auto attributes = xml.attributes();
                    bool numeric = false;
                    const int code = attributes.value(QLatin1String("code")).toInt(&numeric);
                    *error = platform::NetworkError(numeric ? code : platform::NetworkError::Unknown,
                                                    kFlickrErrorDomain,
                                                    attributes.value(QLatin1String("msg")).toString());
                }
            }
            break;
        case QXmlStreamReader::Characters:
            // Text is appended because the reader may deliver it in several pieces. White space
            // between the children sits at depth 1 and is skipped, and an element without text
            // leaves no entry.
            if (depth == 2 && ok && !current.isEmpty())
                values[current] = values.value(current).toString() + xml.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2)
                current.clear();
            --depth;
            break;
        default:
            break;
        }
    }
    // A document that breaks off after a good start is refused as well, and the values gathered so
    // far are dropped.
    if (xml.hasError() || !inRsp || !ok)
        return std::nullopt;
    return values;
}

bool FlickrOAuthCallbackURLParse(const QUrl& callbackURL, const QUrl& baseURL, QString* requestToken,
                                 QString* verifier)
{
    // Cleared first, so a false result leaves no old values behind. Either pointer may be null.
    if (requestToken)
        requestToken->clear();
    if (verifier)
        verifier->clear();
    const QString path = callbackURL.path();
    const bool ours = callbackURL.isValid() &&
                      callbackURL.scheme().compare(baseURL.scheme(), Qt::CaseInsensitive) == 0 &&
                      callbackURL.host().compare(baseURL.host(), Qt::CaseInsensitive) == 0 &&
                      callbackURL.port() == baseURL.port() &&
                      (path == baseURL.path() || path.isEmpty() || path == QLatin1String("/"));
    if (!ours)
        return false;
    const QUrlQuery query(callbackURL);
    if (requestToken)
        *requestToken = query.queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded);
    if (verifier)
        *verifier = query.queryItemValue(QStringLiteral("oauth_verifier"), QUrl::FullyDecoded);
    return true;
}
