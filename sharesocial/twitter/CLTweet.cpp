/*
 * Turns a tweet's JSON into typed answers and sends the tweet operations of the service. The
 * getters read the wrapped dictionary at call time, while the media and the retweeted tweet are
 * built once and kept in the object. An operation builds an address and a request, then passes
 * both through one of three send helpers, which differ in what the handler receives: a tweet, an
 * error alone, or a list. The blocking photo post runs its own fetcher instead. Both photo posts
 * share one request builder, which must settle the boundary before the body and the headers are
 * written.
 */
#include "sharesocial/twitter/CLTweet.h"

#include <QJsonObject>
#include <QUuid>

#include "platform/net/DateFormatter.h"
#include "platform/net/Json.h"
#include "platform/image/ImageWriter.h"
#include "sharesocial/twitter/CLNetworkUsageController.h"
#include "sharesocial/twitter/CLTweetMedia.h"
#include "sharesocial/twitter/CLTwitterUser.h"
#include "sharesocial/twitter/UrlEncoding.h"

namespace {

// One pattern serves reading and writing, so a change here alters both which dates are accepted
// and how dateString looks. The zone stands between the time and the year, as in "Wed Aug 27
// 13:08:45 +0000 2008".
const QString kDatePattern = QStringLiteral("eee MMM dd HH:mm:ss ZZZZ yyyy");
const QString kPhotoTweetPath = QStringLiteral("/1.1/statuses/update_with_media.json");

// Asked for anew at each use, also inside answer callbacks, so nothing here holds on to an engine.
CLTwitterEngine* engine() { return CLTwitterEngine::sharedEngine(); }

// The REST address of a row whose one placeholder (%1) is an id.
QUrl idURL(const QString& pathTemplate, const QJsonValue& id)
{
    // An id that pathValue writes as 42 turns "/1/statuses/destroy/%1.json" into
    // "/1/statuses/destroy/42.json". The placeholder may also stand in a query, as in the show
    // request.
    return engine()->restAPIURL(pathTemplate.arg(CLTwitterEngine::pathValue(id)));
}

// Looks at the kind of value and not its content: 0 or an empty string still counts as a reply id.
// The form post, the photo body and the boundary check all ask here, so they agree on whether
// there is a reply.
bool hasReplyId(const QJsonValue& replyId) { return !replyId.isUndefined() && !replyId.isNull(); }

// The service's dates carry English day and month names whatever the user's
// language: they are read in the POSIX locale.
std::optional<QDateTime> parseServiceDate(const QJsonValue& value)
{
    // A missing key or a number ends here and never reaches the formatter.
    if (!value.isString())
        return std::nullopt;
    const platform::DateFormatter formatter(kDatePattern, QStringLiteral("en_US_POSIX"));
    return formatter.dateFromString(value.toString());
}

// The handler moves into the callback, so it lives as long as the engine keeps that callback. The
// answer's bytes become a tweet through initWithJSONData.
void sendForTweet(const platform::HttpRequest& request, CLObjectHandler<CLTweet> handler)
{
    engine()->sendRequest(request, [handler = std::move(handler)](
                                       const QByteArray& data,
                                       const std::optional<platform::NetworkError>& error) {
        CLTwitterEngine::objectCompletion<CLTweet>(handler, data, error, &CLTweet::initWithJSONData);
    });
}

// For operations whose answer body is of no interest: the bytes are dropped, and success reaches
// the handler as an empty error.
void sendForError(const platform::HttpRequest& request, CLErrorHandler handler)
{
    engine()->sendRequest(request, [handler = std::move(handler)](
                                       const QByteArray&,
                                       const std::optional<platform::NetworkError>& error) {
        // Calling an empty std::function throws, so a caller that passes no handler needs this
        // test.
        if (handler)
            handler(error);
    });
}

// The wrap function decides what the elements become, which lets one address be read as users or
// as tweets. A failure gives no list and an error; a success gives a list and no error.
template <class T>
void sendForList(const platform::HttpRequest& request, CLListHandler<T> handler,
                 std::function<std::shared_ptr<T>(const QJsonValue&)> wrap)
{
    engine()->sendRequest(request, [handler = std::move(handler), wrap = std::move(wrap)](
                                       const QByteArray& data,
                                       const std::optional<platform::NetworkError>& error) {
        // Without a handler nobody would see the list, so the conversion is skipped as well.
        if (!handler)
            return;
        if (error) {
            handler(std::nullopt, error);
            return;
        }
        // Starts empty and is handed on even if no element follows, so an answer without elements
        // differs from a failure, where the list is absent.
        QList<std::shared_ptr<T>> list;
        for (const QJsonValue& element : engine()->convertJSONList(data))
            list.append(wrap(element));
        handler(list, std::nullopt);
    });
}

} // namespace

CLTweet::CLTweet(const QJsonValue& dictionary) : CLTwitterEntity(QStringLiteral("CLTweet"), dictionary) {}

CLTweet::~CLTweet() = default;

bool CLTweet::isThisEntity(const QJsonValue& dictionary)
{
    return hasKey(dictionary, QStringLiteral("favorited"));
}

// Wraps whatever value it is given without asking isThisEntity; a caller that must tell kinds
// apart has to ask first.
std::shared_ptr<CLTweet> CLTweet::initWithDictionary(const QJsonValue& dictionary)
{
    return std::make_shared<CLTweet>(dictionary);
}

std::shared_ptr<CLTweet> CLTweet::initWithJSONData(const QByteArray& data)
{
    return initWithDictionary(engine()->convertJSON(data));
}

QString CLTweet::text() const
{
    const QJsonValue value = valueForKey(QStringLiteral("text"));
    // A number under "text" gives a null string and not its digits. The null matters later:
    // CLTweetMedia hands a null text back without looking for links.
    return value.isString() ? value.toString() : QString();
}

std::optional<QDateTime> CLTweet::date() const { return serviceDate(valueForKey(QStringLiteral("created_at"))); }

QString CLTweet::dateString() const { return serviceDateString(date()); }

std::optional<QDateTime> CLTweet::serviceDate(const QJsonValue& text) { return parseServiceDate(text); }

QString CLTweet::serviceDateString(const std::optional<QDateTime>& date)
{
    if (!date)
        return {};
    // No locale is named here, unlike in parseServiceDate. The result is meant for display: with
    // day and month names in another language it need not be readable by serviceDate again.
    return platform::DateFormatter(kDatePattern).stringFromDate(*date);
}

std::shared_ptr<CLTwitterUser> CLTweet::user() const
{
    return CLTwitterUser::initWithDictionary(valueForKey(QStringLiteral("user")));
}

void CLTweet::setText(const QString& text)
{
    // toObject gives an empty object for a value of another kind, so without this test a tweet
    // that wraps nothing would turn into a dictionary holding just "text".
    if (!_dictionary.isObject())
        return;
    // toObject returns a separate object, so the change takes effect only once it is stored back.
    QJsonObject dictionary = _dictionary.toObject();
    dictionary.insert(QStringLiteral("text"), text);
    _dictionary = dictionary;
}

bool CLTweet::isReply() const { return !valueForKey(QStringLiteral("in_reply_to_status_id")).isNull(); }

QJsonValue CLTweet::tweetId() const { return valueForKey(QStringLiteral("id")); }

std::shared_ptr<CLTweetMedia> CLTweet::media() const
{
    // The member is mutable because this const getter fills it on first use. make_shared never
    // gives null, so expandedText can use the result unchecked.
    if (!_media)
        _media = CLTweetMedia::initWithParentText_mediaData(text(), valueForKey(QStringLiteral("entities")));
    return _media;
}

QString CLTweet::expandedText() const { return media()->textWithURLsExpanded(); }

bool CLTweet::isRetweet() const { return hasKey(_dictionary, QStringLiteral("retweeted_status")); }

std::shared_ptr<CLTweet> CLTweet::retweetedTweet() const
{
    // Once the object exists, isRetweet is no longer asked. For a tweet that is no retweet the
    // member stays null, and that null is the answer.
    if (!_retweetedTweet && isRetweet())
        _retweetedTweet = initWithDictionary(valueForKey(QStringLiteral("retweeted_status")));
    return _retweetedTweet;
}

QString CLTweet::description() const
{
    // Takes the raw "text" value and not text(), so a value that is no string is left to
    // UrlEncoding::toString instead of becoming null.
    return UrlEncoding::toString(user()->valueForKey(QStringLiteral("name"))) + QStringLiteral(": ") +
           UrlEncoding::toString(valueForKey(QStringLiteral("text")));
}

void CLTweet::deleteTweetWithErrorHandler(CLErrorHandler handler) const
{
    const QUrl url = idURL(QStringLiteral("/1/statuses/destroy/%1.json"), tweetId());
    sendForError(CLTwitterEngine::requestWithURL(url, "POST"), std::move(handler));
}

void CLTweet::retweetWithCompletionHandler(CLObjectHandler<CLTweet> handler) const
{
    // The id travels in the path, so the POST carries no form. The answer is read as a tweet of
    // its own; this object stays as it was.
    const QUrl url = idURL(QStringLiteral("/1/statuses/retweet/%1.json"), tweetId());
    sendForTweet(CLTwitterEngine::requestWithURL(url, "POST"), std::move(handler));
}

void CLTweet::getRetweetersWithCompletionHandler(CLListHandler<CLTwitterUser> handler) const
{
    const QUrl url = idURL(QStringLiteral("/1/statuses/%1/retweeted_by.json"), tweetId());
    sendForList<CLTwitterUser>(CLTwitterEngine::requestWithURL(url, "GET"), std::move(handler),
                               &CLTwitterUser::initWithDictionary);
}

void CLTweet::getRetweetsWithCompletionHandler(CLListHandler<CLTweet> handler) const
{
    // The same address as the retweeters': the answer read as tweets.
    const QUrl url = idURL(QStringLiteral("/1/statuses/%1/retweeted_by.json"), tweetId());
    sendForList<CLTweet>(CLTwitterEngine::requestWithURL(url, "GET"), std::move(handler),
                         &CLTweet::initWithDictionary);
}

void CLTweet::markAsFavoriteWithErrorHandler(CLErrorHandler handler) const
{
    // The query is part of the template and stays in the address although the method is POST. A
    // success does not touch this object's dictionary, so its "favorited" value remains what it
    // was.
    const QUrl url =
        idURL(QStringLiteral("/1/favorites/create/%1.json?include_entities=true"), tweetId());
    sendForError(CLTwitterEngine::requestWithURL(url, "POST"), std::move(handler));
}

void CLTweet::removeAsFavoriteWithErrorHandler(CLErrorHandler handler) const
{
    const QUrl url = idURL(QStringLiteral("/1/favorites/destroy/%1.json"), tweetId());
    sendForError(CLTwitterEngine::requestWithURL(url, "POST"), std::move(handler));
}

void CLTweet::getTweetWithId_completionHandler(const QJsonValue& tweetId, CLObjectHandler<CLTweet> handler)
{
    const QUrl url = idURL(QStringLiteral("/1/statuses/show.json?id=%1&include_entities=true"), tweetId);
    sendForTweet(CLTwitterEngine::requestWithURL(url, "GET"), std::move(handler));
}

void CLTweet::postTweet_inReplyTo_withCompletionHandler(const QString& text, const QJsonValue& replyId,
                                                        CLObjectHandler<CLTweet> handler)
{
    QJsonObject form;
    // A null text leaves "status" out, while an empty but non-null one is sent as an empty status.
    // Text "hi" with reply id 42 gives a form of two fields, status and in_reply_to_status_id.
    if (!text.isNull())
        form.insert(QStringLiteral("status"), text);
    if (hasReplyId(replyId))
        form.insert(QStringLiteral("in_reply_to_status_id"), replyId);
    const QUrl url = engine()->restAPIURL(QStringLiteral("/1/statuses/update.json"));
    sendForTweet(CLTwitterEngine::requestWithURL(url, "POST", form), std::move(handler));
}

void CLTweet::postTweet_withImage_inReplyTo_withCompletionHandler(const QString& text, const QImage& image,
                                                                  const QJsonValue& replyId,
                                                                  CLObjectHandler<CLTweet> handler)
{
    // The image is encoded and the whole body built on the calling thread before the request is
    // handed over; only the sending is left to the engine.
    sendForTweet(photoTweetRequest(text, image, replyId), std::move(handler));
}

void CLTweet::getTweetRepliedToWithCompletionHandler(CLObjectHandler<CLTweet> handler) const
{
    if (isReply()) {
        getTweetWithId_completionHandler(valueForKey(QStringLiteral("in_reply_to_status_id")),
                                         std::move(handler));
    } else if (handler) {
        handler(nullptr, std::nullopt);
    }
}

void CLTweet::postReply_withCompletionHandler(const QString& text, CLObjectHandler<CLTweet> handler) const
{
    // If this tweet's id is undefined or null, the post goes out without a reply field, as an
    // ordinary tweet.
    postTweet_inReplyTo_withCompletionHandler(text, tweetId(), std::move(handler));
}

void CLTweet::postreply_withImage_completionHandler(const QString& text, const QImage& image,
                                                    CLObjectHandler<CLTweet> handler) const
{
    postTweet_withImage_inReplyTo_withCompletionHandler(text, image, tweetId(), std::move(handler));
}

void CLTweet::postTweet_completionHandler(const QString& text, CLObjectHandler<CLTweet> handler)
{
    // Undefined is one of the two values that hasReplyId turns down, so the field is left out.
    postTweet_inReplyTo_withCompletionHandler(text, QJsonValue(QJsonValue::Undefined), std::move(handler));
}

void CLTweet::postTweet_withImage_completionHandler(const QString& text, const QImage& image,
                                                    CLObjectHandler<CLTweet> handler)
{
    postTweet_withImage_inReplyTo_withCompletionHandler(text, image, QJsonValue(QJsonValue::Undefined),
                                                        std::move(handler));
}

std::optional<platform::NetworkError> CLTweet::postTweet_withImage(const QString& text, const QImage& image)
{
    auto fetcher = platform::HttpFetcher::fetcherWithRequest(
        photoTweetRequest(text, image, QJsonValue(QJsonValue::Undefined)));
    // This path does not pass through sendRequest, so it signs by itself. The signature must go on
    // the fetcher's own request, and before the fetch starts.
    engine()->authorizeRequest(fetcher->mutableRequest());
    // Paired with endNetworkRequest below. A return added between the two would leave the begin
    // without its end.
    CLNetworkUsageController::sharedController()->beginNetworkRequest();
    std::optional<platform::NetworkError> error;
    fetcher->executableFetchWithError(&error);
    CLNetworkUsageController::sharedController()->endNetworkRequest();
    return error;
}

// With boundary B and no reply id the order is: --B, image part, --B, status part, --B--. A reply
// id adds its part between the other two.
QByteArray CLTweet::photoTweetBody(const QByteArray& boundary, const QByteArray& png, const QString& text,
                                   const QJsonValue& replyId)
{
    const QByteArray separator = "--" + boundary + "\r\n";
    QByteArray body;
    body += separator;
    body += "Content-Disposition: form-data; name=\"media[]\"; filename=\"./image.png\"\r\n";
    body += "Content-Type: application/octet-stream\r\n";
    // The empty line ends the part's headers; what follows is content up to the next delimiter.
    body += "\r\n";
    body += png;
    // In multipart data the line break before a delimiter belongs to the delimiter, so the image
    // bytes are not lengthened by it.
    body += "\r\n";
    // Opens whichever part comes next. The reply block therefore ends with a separator of its own,
    // so that the status part is opened in both cases.
    body += separator;
    if (hasReplyId(replyId)) {
        body += "Content-Disposition: form-data; name=\"in_reply_to_status_id\"\r\n";
        body += "\r\n";
        body += UrlEncoding::toString(replyId).toUtf8();
        body += "\r\n";
        body += separator;
    }
    body += "Content-Disposition: form-data; name=\"status\"\r\n";
    body += "\r\n";
    // A null text still gives a status part, with no content, whereas the form post leaves the
    // field out.
    body += text.toUtf8();
    body += "\r\n";
    body += "--" + boundary + "--\r\n";
    return body;
}

platform::HttpRequest CLTweet::photoTweetRequest(const QString& text, const QImage& image,
                                                 const QJsonValue& replyId)
{
    QByteArray png;
    // A failed encoding leaves no partial image behind: the image part is then written with no
    // bytes in it.
    if (!platform::encodeImage(image, platform::ImageFileTypePNG, {}, &png))
        png.clear();
    const QByteArray textBytes = text.toUtf8();
    // Converted exactly as photoTweetBody does it, so the search below sees the bytes that will be
    // sent.
    const QByteArray replyBytes = hasReplyId(replyId) ? UrlEncoding::toString(replyId).toUtf8() : QByteArray();
    QByteArray boundary;
    // A boundary occurring inside a part would end that part early, so a new one is drawn until
    // none of the three contents holds it. "Boundary-" plus 36 UUID characters makes 45, within
    // the 70 that multipart allows.
    do {
        boundary = "Boundary-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    } while (png.contains(boundary) || textBytes.contains(boundary) || replyBytes.contains(boundary));

    const QByteArray body = photoTweetBody(boundary, png, text, replyId);
    platform::HttpRequest request = CLTwitterEngine::requestWithURL(engine()->restAPIURL(kPhotoTweetPath), "POST");
    // Must name the same boundary that the body was built with, or the receiver cannot find the
    // parts.
    request.setValue_forHTTPHeaderField("multipart/form-data; boundary=" + boundary, "Content-Type");
    // Counts the bytes of the finished body and not characters, so the body has to be complete
    // first.
    request.setValue_forHTTPHeaderField(QByteArray::number(body.size()), "Content-Length");
    request.setHTTPBody(body);
    request.setMaxAnswerBytes(platform::HttpRequest::kMaxUploadAnswerBytes);
    return request;
}
