/*
 * Wraps a user's JSON and turns operations on users into REST requests through the shared engine.
 * Property reads are lookups in the wrapped value, while profileImage() fetches and blocks its
 * caller. Instance operations name the user by screenName(), and the engine hands the answers back
 * wrapped as users or tweets. Follower and following pages need two requests in sequence: the
 * first brings ids and a cursor, the second looks up the users for those ids.
 */
#include "sharesocial/twitter/CLTwitterUser.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include "platform/net/HttpFetcher.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/UrlEncoding.h"

namespace {

// Hooks and hosts are taken from the shared engine, so they must be set there; settings on another
// instance have no effect on users.
CLTwitterEngine* engine() { return CLTwitterEngine::sharedEngine(); }

QString encoded(const QString& text) { return CLTwitterEngine::pathValue(QJsonValue(text)); }

// Values inside pathAndQuery must already be encoded, because the address is parsed strictly and
// not repaired.
platform::HttpRequest request(const QString& pathAndQuery, const QByteArray& method = "GET",
                              const std::optional<QJsonObject>& form = std::nullopt)
{
    return CLTwitterEngine::requestWithURL(engine()->restAPIURL(pathAndQuery), method, form);
}

// Wrapping does not ask isThisEntity, so an answer of another shape still gives a non-null user,
// whose properties then read as absent.
const std::function<std::shared_ptr<CLTwitterUser>(const QJsonValue&)> kWrapUser = &CLTwitterUser::initWithDictionary;
const std::function<std::shared_ptr<CLTweet>(const QJsonValue&)> kWrapTweet = &CLTweet::initWithDictionary;

// An address read from an answer, kept only when it is one we would fetch.
QUrl webAddress(const QJsonValue& value)
{
    if (!value.isString())
        return {};
    const QUrl url(value.toString(), QUrl::StrictMode);
    // A relative address such as "/a.png" is valid to QUrl but has no host, hence the second test.
    if (!url.isValid() || url.host().isEmpty())
        return {};
    // QUrl stores the scheme in lower case, so an address written with "HTTPS" passes too.
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return {};
    return url;
}

} // namespace

CLTwitterUser::CLTwitterUser(const QJsonValue& dictionary)
    : CLTwitterEntity(QStringLiteral("CLTwitterUser"), dictionary)
{
}

CLTwitterUser::~CLTwitterUser() = default;

bool CLTwitterUser::isThisEntity(const QJsonValue& dictionary)
{
    // Only the presence of the key counts; a count of 0 or null is accepted as well.
    return hasKey(dictionary, QStringLiteral("followers_count"));
}

std::shared_ptr<CLTwitterUser> CLTwitterUser::initWithDictionary(const QJsonValue& dictionary)
{
    return std::make_shared<CLTwitterUser>(dictionary);
}

std::shared_ptr<CLTwitterUser> CLTwitterUser::initWithJSONData(const QByteArray& data)
{
    // Bytes that cannot be converted give a user around an undefined value, not a null pointer.
    return initWithDictionary(engine()->convertJSON(data));
}

QString CLTwitterUser::stringForKey(const QString& key) const
{
    const QJsonValue value = valueForKey(key);
    // A missing key or a value that is no string gives a null QString, which nameOrScreenName()
    // relies on to choose its fallback.
    return value.isString() ? value.toString() : QString();
}

QString CLTwitterUser::name() const { return stringForKey(QStringLiteral("name")); }

QString CLTwitterUser::screenName() const { return stringForKey(QStringLiteral("screen_name")); }

QString CLTwitterUser::nameOrScreenName() const
{
    const QString userName = name();
    // Tests for null, not for empty: without a "name" string the screen name is used, as for a
    // user holding only "screen_name".
    return userName.isNull() ? screenName() : userName;
}

QString CLTwitterUser::bio() const { return stringForKey(QStringLiteral("description")); }

QUrl CLTwitterUser::profileImageURL() const
{
    return webAddress(valueForKey(QStringLiteral("profile_image_url_https")));
}

QImage CLTwitterUser::profileImage() const
{
    const QUrl url = profileImageURL();
    // profileImageURL() gives an empty address for anything it rejects, and then no request is
    // made.
    if (url.isEmpty())
        return {};
    std::optional<platform::NetworkError> error;
    platform::HttpRequest request(url);
    // The limit has to be on the request before the fetcher is made from it.
    request.setMaxAnswerBytes(platform::HttpRequest::kMaxImageAnswerBytes);
    // Waits for the answer on the calling thread. It goes to the fetcher directly and not through
    // sendRequest, so the engine's authorizer does not sign a request whose host was read from an
    // answer.
    const QByteArray data = platform::HttpFetcher::fetcherWithRequest(request)->executableFetchWithError(&error);
    if (error)
        return {};
    // Bytes that are no image give a null QImage, the same result as a failed fetch.
    return QImage::fromData(data);
}

bool CLTwitterUser::isVerified() const
{
    const QJsonValue value = valueForKey(QStringLiteral("verified"));
    if (value.isBool())
        return value.toBool();
    // The flag may also come as a number: 1 reads as true and 0 as false. A string, even "true",
    // falls through to false.
    if (value.isDouble())
        return value.toDouble() != 0.0;
    return false;
}

QString CLTwitterUser::location() const { return stringForKey(QStringLiteral("location")); }

QUrl CLTwitterUser::profileUrl() const
{
    return QUrl(QStringLiteral("https://") + engine()->hosts().webSite + QLatin1Char('/') + encoded(screenName()),
                QUrl::StrictMode);
}

QUrl CLTwitterUser::personalUrl() const
{
    const QJsonValue value = valueForKey(QStringLiteral("url"));
    if (!value.isString())
        return {};
    const QUrl url(value.toString(), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

// This and the counts below are returned as JSON values, so an absent count (undefined) can be
// told from a real 0.
QJsonValue CLTwitterUser::tweetCount() const { return valueForKey(QStringLiteral("statuses_count")); }

QJsonValue CLTwitterUser::listedCount() const { return valueForKey(QStringLiteral("listed_count")); }

QJsonValue CLTwitterUser::followingCount() const { return valueForKey(QStringLiteral("friends_count")); }

QJsonValue CLTwitterUser::followerCount() const { return valueForKey(QStringLiteral("followers_count")); }

QString CLTwitterUser::description() const
{
    return QStringLiteral("%1 (@%2)")
        .arg(UrlEncoding::toString(valueForKey(QStringLiteral("name"))),
             UrlEncoding::toString(valueForKey(QStringLiteral("screen_name"))));
}

void CLTwitterUser::getTimelineWithHandler(CLListHandler<CLTweet> handler) const
{
    engine()->sendForList<CLTweet>(
        request(QStringLiteral("/1/statuses/user_timeline.json?include_entities=true&include_rts=true&screen_name=%1")
                    .arg(encoded(screenName()))),
        std::move(handler), kWrapTweet);
}

void CLTwitterUser::getFollowersAtCursorPosition_completionHandler(std::optional<qint64> cursor,
                                                                   CursorHandler handler) const
{
    getIdPage(QStringLiteral("/1/followers/ids.json?cursor=%1&screen_name=%2"), cursor, std::move(handler));
}

void CLTwitterUser::getFollowingAtCursorPosition_completionHandler(std::optional<qint64> cursor,
                                                                   CursorHandler handler) const
{
    getIdPage(QStringLiteral("/1/friends/ids.json?cursor=%1&screen_name=%2"), cursor, std::move(handler));
}

void CLTwitterUser::getIdPage(const QString& pathTemplate, std::optional<qint64> cursor, CursorHandler handler) const
{
    // Without a cursor the path gets "cursor=-1", which asks the service for the first page. Later
    // pages use the value passed to the handler with the page before.
    const QString path = pathTemplate.arg(QString::number(cursor.value_or(-1)), encoded(screenName()));
    engine()->sendRequest(request(path), [handler = std::move(handler)](
                                             const QByteArray& data,
                                             const std::optional<platform::NetworkError>& error) {
        // A failure of the id request ends the operation here, and the lookup is not sent.
        if (error) {
            if (handler)
                handler(std::nullopt, QJsonValue(QJsonValue::Undefined), error);
            return;
        }
        // The shared engine's converter is read when the answer arrives, whereas sendForList
        // captures it when the request is sent.
        const QJsonValue page = engine()->convertJSON(data);
        // An answer that is no object is treated as an empty one, so both the ids and the cursor
        // come out absent.
        const QJsonObject dictionary = page.isObject() ? page.toObject() : QJsonObject();
        const QJsonValue ids = dictionary.value(QStringLiteral("ids"));
        QStringList texts;
        if (ids.isArray()) {
            const QJsonArray list = ids.toArray();
            for (qsizetype i = 0; i < list.size() && i < kLookupLimit; ++i)
                texts.append(UrlEncoding::toString(list.at(i)));
        }
        // Kept for the inner handler, because the lookup's answer holds users and no cursor.
        const QJsonValue nextCursor = dictionary.value(QStringLiteral("next_cursor"));
        getUsersWithIdsCsv_completionHandler(
            texts.join(QLatin1Char(',')),
            [handler, nextCursor](std::optional<QList<std::shared_ptr<CLTwitterUser>>> users,
                                  const std::optional<platform::NetworkError>& lookupError) {
                // Checked only now, so both requests are sent even when there is no handler.
                if (!handler)
                    return;
                // A failed lookup withholds the cursor too, so either failure reaches the handler
                // in the same form: no users, an undefined cursor and the error.
                if (lookupError)
                    handler(std::nullopt, QJsonValue(QJsonValue::Undefined), lookupError);
                else
                    handler(std::move(users), nextCursor, std::nullopt);
            });
    });
}

void CLTwitterUser::getProfileImageForImageSize_completionHandler(const QString& size, ImageHandler handler) const
{
    const QString path =
        QStringLiteral("/1/users/profile_image?screen_name=%1&size=%2").arg(encoded(screenName()), encoded(size));
    // The answer is image data, so it bypasses the converter. The last argument leaves the request
    // unsigned, and bytes that do not decode give a null image without an error.
    engine()->sendRequest(
        request(path),
        [handler = std::move(handler)](const QByteArray& data, const std::optional<platform::NetworkError>& error) {
            if (!handler)
                return;
            if (error)
                handler(QImage(), error);
            else
                handler(QImage::fromData(data), std::nullopt);
        },
        /*sign=*/false);
}

void CLTwitterUser::getFavoritesPage_withCompletionHandler(const QJsonValue& page, CLListHandler<CLTweet> handler) const
{
    // Both values must go into one arg() call. An encoded name can contain "%2F", and in a chained
    // second call its "%2" would be taken for the page marker.
    const QString path = QStringLiteral("/1/favorites/%1.json?page=%2")
                             .arg(encoded(screenName()), CLTwitterEngine::pathValue(page));
    engine()->sendForList<CLTweet>(request(path), std::move(handler), kWrapTweet);
}

void CLTwitterUser::postReportSpamWithErrorHandler(CLErrorHandler handler) const
{
    engine()->sendForError(
        request(QStringLiteral("/1/report_spam.json?screen_name=%1").arg(encoded(screenName())), "POST"),
        std::move(handler));
}

void CLTwitterUser::blockUserWithErrorHandler(CLErrorHandler handler) const
{
    // The name goes in unencoded, unlike in the query strings: requestWithURL encodes the form as
    // a whole, and encoding it here would escape it twice.
    QJsonObject form;
    form.insert(QStringLiteral("screen_name"), screenName());
    engine()->sendForError(request(QStringLiteral("/1/blocks/create.json"), "POST", form), std::move(handler));
}

void CLTwitterUser::unblockUserWithErrorHandler(CLErrorHandler handler) const
{
    engine()->sendForError(
        request(QStringLiteral("/1/blocks/destroy.json?screen_name=%1&include_entities=true").arg(encoded(screenName())),
                "DELETE"),
        std::move(handler));
}

void CLTwitterUser::getCurrentUserWithCompletionHandler(CLObjectHandler<CLTwitterUser> handler)
{
    // No user is named in the request. The service answers for the account whose signature it
    // carries, so this depends on the shared engine's authorizer.
    engine()->sendForObject<CLTwitterUser>(request(QStringLiteral("/1/account/verify_credentials.json")),
                                           std::move(handler), kWrapUser);
}

void CLTwitterUser::getUserWithScreenName_completionHandler(const QString& screenName,
                                                            CLObjectHandler<CLTwitterUser> handler)
{
    engine()->sendForObject<CLTwitterUser>(
        request(QStringLiteral("/1/users/show.json?screen_name=%1&include_entities=true").arg(encoded(screenName))),
        std::move(handler), kWrapUser);
}

void CLTwitterUser::getUserWithId_completionHandler(const QJsonValue& userId, CLObjectHandler<CLTwitterUser> handler)
{
    engine()->sendForObject<CLTwitterUser>(
        request(QStringLiteral("/1/users/show.json?user_id=%1&include_entities=true")
                    .arg(CLTwitterEngine::pathValue(userId))),
        std::move(handler), kWrapUser);
}

void CLTwitterUser::getUsersWithIds_completionHandler(const QJsonArray& ids, CLListHandler<CLTwitterUser> handler)
{
    // With no ids there is nothing to look up: the handler gets an empty list before this method
    // returns, and no request is sent.
    if (ids.isEmpty()) {
        if (handler)
            handler(QList<std::shared_ptr<CLTwitterUser>>(), std::nullopt);
        return;
    }
    QStringList texts;
    texts.reserve(ids.size());
    for (const QJsonValue& id : ids)
        texts.append(UrlEncoding::toString(id));
    // The ids become one comma-separated text, which the next method splits again to encode each
    // part.
    getUsersWithIdsCsv_completionHandler(texts.join(QLatin1Char(',')), std::move(handler));
}

void CLTwitterUser::getUsersWithIdsCsv_completionHandler(const QString& ids, CLListHandler<CLTwitterUser> handler)
{
    // Each id is encoded on its own, so that the separating commas stay
    // commas and an id can add no parameter of its own.
    QStringList parts = ids.split(QLatin1Char(','));
    // For example "12,3&4" becomes the parts "12" and "3%264", joined again as "12,3%264".
    for (QString& part : parts)
        part = encoded(part);
    engine()->sendForList<CLTwitterUser>(
        request(QStringLiteral("/1/users/lookup.json?user_id=%1&include_entities=true").arg(parts.join(QLatin1Char(',')))),
        std::move(handler), kWrapUser);
}

void CLTwitterUser::searchForUserWithQuery_page_resultsHandler(const QString& query, const QJsonValue& page,
                                                               CLListHandler<CLTwitterUser> handler)
{
    // The encoded query may hold percent escapes, so it shares a single arg() call with the page.
    engine()->sendForList<CLTwitterUser>(
        request(QStringLiteral("/1/users/search.json?q=%1&page=%2").arg(encoded(query), CLTwitterEngine::pathValue(page))),
        std::move(handler), kWrapUser);
}

void CLTwitterUser::isUserBlocked_completionHandler(const QString& screenName, BooleanHandler handler)
{
    // Uses sendRequest directly because the result is a plain boolean, which none of the engine's
    // wrapping senders builds.
    engine()->sendRequest(
        request(QStringLiteral("/1/blocks/exists.json?screen_name=%1").arg(encoded(screenName))),
        [handler = std::move(handler)](const QByteArray& data, const std::optional<platform::NetworkError>& error) {
            if (!handler)
                return;
            // The handler takes no error, so a failed request is reported as false and looks the
            // same as a user who is not blocked.
            if (error) {
                handler(false);
                return;
            }
            // The verdict rests on the "error" key alone: an object holding it gives false, and a
            // user object without it gives true.
            handler(!CLTwitterEntity::hasKey(engine()->convertJSON(data), QStringLiteral("error")));
        });
}
