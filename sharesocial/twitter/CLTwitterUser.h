#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "platform/net/NetworkError.h"
#include "sharesocial/twitter/CLTwitterEngine.h"
#include "sharesocial/twitter/CLTwitterEntity.h"

class CLTweet;

// One account of the service, and the user operations. The operations sign
// and convert with the shared engine's hooks; the instance operations act on
// the user's screenName().
class CLTwitterUser : public CLTwitterEntity {
public:
    // (users, the id page's "next_cursor", error): neither users nor cursor on
    // failure.
    using CursorHandler = std::function<void(std::optional<QList<std::shared_ptr<CLTwitterUser>>> users,
                                             const QJsonValue& nextCursor,
                                             const std::optional<platform::NetworkError>& error)>;
    // A null image when the answer is no picture or on failure.
    using ImageHandler = std::function<void(const QImage& image, const std::optional<platform::NetworkError>& error)>;
    using BooleanHandler = std::function<void(bool value)>;

    // Ids beyond this many on a follower or following page are not looked up.
    static constexpr int kLookupLimit = 100;

    explicit CLTwitterUser(const QJsonValue& dictionary);
    ~CLTwitterUser() override;

    // Accepts a dictionary in which "followers_count" is present.
    static bool isThisEntity(const QJsonValue& dictionary);
    static std::shared_ptr<CLTwitterUser> initWithDictionary(const QJsonValue& dictionary);
    // Converted with the shared engine's converter.
    static std::shared_ptr<CLTwitterUser> initWithJSONData(const QByteArray& data);

    // Strings are null when the value is missing or no string.
    QString name() const;
    QString screenName() const;
    // name() when there is one, otherwise screenName().
    QString nameOrScreenName() const;
    QString bio() const;
    // From "profile_image_url_https"; empty when missing, invalid or not an
    // http(s) address.
    QUrl profileImageURL() const;
    // Downloaded anew on every call, unsigned, on the calling thread, which it
    // blocks; null when it cannot be loaded.
    QImage profileImage() const;
    bool isVerified() const;
    QString location() const;
    // The user's page on the service's web site.
    QUrl profileUrl() const;
    // From "url"; empty when missing, the JSON null or no valid address.
    QUrl personalUrl() const;
    // Numbers as sent; undefined (not zero) when missing.
    QJsonValue tweetCount() const;
    QJsonValue listedCount() const;
    QJsonValue followingCount() const;
    QJsonValue followerCount() const;
    // "<name> (@<screen name>)".
    QString description() const;

    void getTimelineWithHandler(CLListHandler<CLTweet> handler) const;
    // A cursor of nothing asks for the first page (-1).
    void getFollowersAtCursorPosition_completionHandler(std::optional<qint64> cursor, CursorHandler handler) const;
    void getFollowingAtCursorPosition_completionHandler(std::optional<qint64> cursor, CursorHandler handler) const;
    void getProfileImageForImageSize_completionHandler(const QString& size, ImageHandler handler) const;
    void getFavoritesPage_withCompletionHandler(const QJsonValue& page, CLListHandler<CLTweet> handler) const;
    void postReportSpamWithErrorHandler(CLErrorHandler handler) const;
    void blockUserWithErrorHandler(CLErrorHandler handler) const;
    void unblockUserWithErrorHandler(CLErrorHandler handler) const;

    static void getCurrentUserWithCompletionHandler(CLObjectHandler<CLTwitterUser> handler);
    static void getUserWithScreenName_completionHandler(const QString& screenName,
                                                        CLObjectHandler<CLTwitterUser> handler);
    static void getUserWithId_completionHandler(const QJsonValue& userId, CLObjectHandler<CLTwitterUser> handler);
    // An empty list answers at once, before this returns, with that empty
    // list and no request.
    static void getUsersWithIds_completionHandler(const QJsonArray& ids, CLListHandler<CLTwitterUser> handler);
    // ids joined by commas; each id is percent-encoded, the commas stay.
    static void getUsersWithIdsCsv_completionHandler(const QString& ids, CLListHandler<CLTwitterUser> handler);
    static void searchForUserWithQuery_page_resultsHandler(const QString& query, const QJsonValue& page,
                                                           CLListHandler<CLTwitterUser> handler);
    // False when the fetch fails or the answer holds "error".
    static void isUserBlocked_completionHandler(const QString& screenName, BooleanHandler handler);

private:
    void getIdPage(const QString& pathTemplate, std::optional<qint64> cursor, CursorHandler handler) const;
    QString stringForKey(const QString& key) const;
};
