// The engine's timeline, favourite and account operations.

#include <QJsonObject>
#include <QUuid>

#include "platform/image/ImageWriter.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEngine.h"
#include "sharesocial/twitter/CLTwitterUser.h"

namespace {

// Held as std::function because that is the form in which the send helpers below are given their
// wrapper. The choice of wrapper decides whether an element becomes a tweet or a user.
const std::function<std::shared_ptr<CLTweet>(const QJsonValue&)> kWrapTweet = &CLTweet::initWithDictionary;
const std::function<std::shared_ptr<CLTwitterUser>(const QJsonValue&)> kWrapUser =
    &CLTwitterUser::initWithDictionary;

// Fetches an object and hands on the array under its "ids" key. It is a free function, so it gets
// the engine as an argument and uses it for the address, the sending and the converter.
void sendForIds(const CLTwitterEngine& engine, const QString& path, CLIdListHandler handler)
{
    // The callback keeps its own converter and no reference to the engine, so reading the answer
    // does not depend on the engine still being there.
    engine.sendRequest(
        CLTwitterEngine::requestWithURL(engine.restAPIURL(path), "GET"),
        [convert = engine.converter(), handler = std::move(handler)](
            const QByteArray& data, const std::optional<platform::NetworkError>& error) {
            if (!handler)
                return;
            // On a failure the body is not converted; the handler gets the error and no list.
            if (error) {
                handler(std::nullopt, error);
                return;
            }
            const QJsonValue converted = CLTwitterEngine::convertWith(convert, data);
            // An answer that is no object becomes the JSON null here and so fails the array test
            // below.
            const QJsonValue ids =
                converted.isObject() ? converted.toObject().value(QStringLiteral("ids")) : QJsonValue();
            // An answer {"ids":[7,9]} gives the list 7, 9 and {"ids":[]} an empty list. Without an
            // array the handler gets neither list nor error, so callers must be ready for both to
            // be absent.
            if (ids.isArray())
                handler(ids.toArray(), std::nullopt);
            else
                handler(std::nullopt, std::nullopt);
        });
}

} // namespace

void CLTwitterEngine::getTimeLineWithCompletionHandler(CLListHandler<CLTweet> handler) const
{
    // Address and sending both come from this engine, as in the other tweet listings here. The
    // profile and follow operations differ: they build the address here but send through the
    // shared engine.
    sendForList<CLTweet>(requestWithURL(restAPIURL(QStringLiteral("/1/statuses/home_timeline.json")), "GET"),
                         std::move(handler), kWrapTweet);
}

void CLTwitterEngine::getMentionsWithCompletionHandler(CLListHandler<CLTweet> handler) const
{
    sendForList<CLTweet>(
        requestWithURL(restAPIURL(QStringLiteral("/1/statuses/mentions.json?include_entities=true")), "GET"),
        std::move(handler), kWrapTweet);
}

void CLTwitterEngine::getRetweetsOfMeWithCompletionHandler(CLListHandler<CLTweet> handler) const
{
    sendForList<CLTweet>(
        requestWithURL(restAPIURL(QStringLiteral("/1/statuses/retweets_of_me.json?include_entities=true")), "GET"),
        std::move(handler), kWrapTweet);
}

void CLTwitterEngine::getPendingFollowRequestsOfMeWithHandler(CLIdListHandler handler) const
{
    // "incoming" lists requests made to the account, "outgoing" in the next method those it has
    // made. Both answers have the same shape, so one helper reads them.
    sendForIds(*this, QStringLiteral("/1/friendships/incoming.json"), std::move(handler));
}

void CLTwitterEngine::getMyPendingFollowRequestsWithHandler(CLIdListHandler handler) const
{
    sendForIds(*this, QStringLiteral("/1/friendships/outgoing.json"), std::move(handler));
}

void CLTwitterEngine::followUserWithScreenName_handler(const QString& screenName,
                                                       CLObjectHandler<CLTwitterUser> handler) const
{
    QJsonObject form;
    form.insert(QStringLiteral("screen_name"), screenName);
    // The wrapper makes the answer a user object, which the handler receives; the stop-following
    // call below passes on nothing but an error.
    sharedEngine()->sendForObject<CLTwitterUser>(
        requestWithURL(restAPIURL(QStringLiteral("/1/friendships/create.json")), "POST", form), std::move(handler),
        kWrapUser);
}

void CLTwitterEngine::stopFollowingUserWithScreenName_errorHandler(const QString& screenName,
                                                                   CLErrorHandler handler) const
{
    QJsonObject form;
    form.insert(QStringLiteral("screen_name"), screenName);
    sharedEngine()->sendForError(
        requestWithURL(restAPIURL(QStringLiteral("/1/friendships/destroy.json")), "POST", form), std::move(handler));
}

void CLTwitterEngine::getMyFavoritesPage_withCompletionHandler(const QJsonValue& page,
                                                               CLListHandler<CLTweet> handler) const
{
    // The page is put into the path before restAPIURL sees it: a page that pathValue writes as 2
    // gives "/1/favorites.json?page=2".
    sendForList<CLTweet>(
        requestWithURL(restAPIURL(QStringLiteral("/1/favorites.json?page=%1").arg(pathValue(page))), "GET"),
        std::move(handler), kWrapTweet);
}

// Works in two steps: the first request brings ids, and the second, started from its callback,
// turns them into users. The handler is called from here just for a failure of the first step;
// after that it belongs to getUsersWithIds_completionHandler.
void CLTwitterEngine::getBlockedUsersWithCompletionHandler(CLListHandler<CLTwitterUser> handler) const
{
    sendRequest(requestWithURL(restAPIURL(QStringLiteral("/1/blocks/blocking/ids.json")), "GET"),
                [convert = converter(), handler = std::move(handler)](
                    const QByteArray& data, const std::optional<platform::NetworkError>& error) {
                    // The return below stands outside the handler test, so a failed first step
                    // never starts the second, even without a handler.
                    if (error) {
                        if (handler)
                            handler(std::nullopt, error);
                        return;
                    }
                    const QJsonValue ids = convertWith(convert, data);
                    // This answer is expected to be a bare array, unlike the follow requests with
                    // their "ids" key. Anything else is passed on as an empty array. The handler
                    // is copied because a capture is const inside a lambda that is not mutable.
                    CLTwitterUser::getUsersWithIds_completionHandler(ids.isArray() ? ids.toArray() : QJsonArray(),
                                                                     handler);
                });
}

void CLTwitterEngine::updateProfileWithName_url_location_description_completionHandler(
    const QString& name, const QUrl& url, const QString& location, const QString& description,
    CLObjectHandler<CLTwitterUser> handler) const
{
    QJsonObject form;
    form.insert(QStringLiteral("include_entities"), QStringLiteral("true"));
    // A null string means "leave this field alone" and an empty one is sent as an empty value.
    // With name "A" and the rest null or empty, the form holds include_entities and name.
    if (!name.isNull())
        form.insert(QStringLiteral("name"), name);
    // The url is tested for being empty and not for null, so an empty address is never sent,
    // unlike an empty name or location.
    if (!url.isEmpty())
        form.insert(QStringLiteral("url"), url.toString(QUrl::FullyEncoded));
    if (!location.isNull())
        form.insert(QStringLiteral("location"), location);
    if (!description.isNull())
        form.insert(QStringLiteral("description"), description);
    // Signed through the shared engine, converted through this one.
    sharedEngine()->sendRequest(
        requestWithURL(restAPIURL(QStringLiteral("/1/account/update_profile.json")), "POST", form),
        [convert = converter(), handler = std::move(handler)](const QByteArray& data,
                                                              const std::optional<platform::NetworkError>& error) {
            if (!handler)
                return;
            if (error)
                handler(nullptr, error);
            else
                handler(CLTwitterUser::initWithDictionary(convertWith(convert, data)), std::nullopt);
        });
}

void CLTwitterEngine::updateProfileImage_withErrorHandler(const QImage& image, CLErrorHandler handler) const
{
    // The request is complete before it is handed over, so encoding the image takes place on the
    // calling thread.
    sharedEngine()->sendForError(profileImageRequest(image), std::move(handler));
}

QList<std::shared_ptr<CLTweet>> CLTwitterEngine::getTweetsFromJSONData(const QByteArray& data) const
{
    // Converts bytes already at hand with this engine and sends nothing. The tweets keep the order
    // of the elements, and no elements give an empty list.
    QList<std::shared_ptr<CLTweet>> tweets;
    for (const QJsonValue& element : convertJSONList(data))
        tweets.append(CLTweet::initWithDictionary(element));
    return tweets;
}

// A body with a single part: one opening delimiter, the image, and the closing delimiter with its
// two extra dashes.
QByteArray CLTwitterEngine::profileImageBody(const QByteArray& boundary, const QByteArray& png)
{
    QByteArray body;
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"image\"; filename=\"./image.png\"\r\n";
    body += "Content-Type: application/octet-stream\r\n";
    body += "\r\n";
    body += png;
    // This line break belongs to the delimiter after it and is not read as image data.
    body += "\r\n";
    body += "--" + boundary + "--\r\n";
    return body;
}

platform::HttpRequest CLTwitterEngine::profileImageRequest(const QImage& image) const
{
    QByteArray png;
    // Drops whatever a failed encoding may have written, so the part is sent without bytes and not
    // with a broken image.
    if (!platform::encodeImage(image, platform::ImageFileTypePNG, {}, &png))
        png.clear();
    QByteArray boundary;
    // The image is the one content that varies, so it alone is searched for the boundary. A match
    // would end the part too early, hence the new draw.
    do {
        boundary = "Boundary-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    } while (png.contains(boundary));
    const QByteArray body = profileImageBody(boundary, png);
    platform::HttpRequest request =
        requestWithURL(restAPIURL(QStringLiteral("/1/account/update_profile_image.json")), "POST");
    request.setValue_forHTTPHeaderField("multipart/form-data; boundary=" + boundary, "Content-Type");
    // Has to follow the building of the body. With a 45-byte boundary the framing takes 214 bytes,
    // so an image of 1000 bytes gives a length of 1214.
    request.setValue_forHTTPHeaderField(QByteArray::number(body.size()), "Content-Length");
    request.setHTTPBody(body);
    return request;
}
