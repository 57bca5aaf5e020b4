#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

#include "platform/net/HttpRequest.h"
#include "platform/net/NetworkError.h"
#include "sharesocial/twitter/CLTwitterEngine.h"
#include "sharesocial/twitter/CLTwitterEntity.h"
#include "sharesocial/twitter/CLTwitterUser.h"

class CLTweetMedia;

// One tweet, and the tweet operations of the service. The operations sign and
// convert with the shared engine's hooks. A reply id argument that is
// undefined or the JSON null means "no reply".
class CLTweet : public CLTwitterEntity {
public:
    explicit CLTweet(const QJsonValue& dictionary);
    ~CLTweet() override;

    // Accepts a dictionary in which "favorited" is present.
    static bool isThisEntity(const QJsonValue& dictionary);
    static std::shared_ptr<CLTweet> initWithDictionary(const QJsonValue& dictionary);
    // Converted with the shared engine's converter; bytes that are no JSON give
    // a tweet that wraps nothing.
    static std::shared_ptr<CLTweet> initWithJSONData(const QByteArray& data);

    // Null when "text" holds no string.
    QString text() const;
    // "created_at" read in the POSIX English locale; nothing when it does not
    // match the service's date pattern.
    std::optional<QDateTime> date() const;
    // date() in the same pattern, in the user's locale and time zone; null
    // without a date.
    QString dateString() const;
    // A new user object on every call, wrapping "user".
    std::shared_ptr<CLTwitterUser> user() const;
    void setText(const QString& text);
    // True unless "in_reply_to_status_id" is the JSON null: a tweet without
    // the key counts as a reply.
    bool isReply() const;
    QJsonValue tweetId() const;
    // Built on first use from text() and "entities", then kept.
    std::shared_ptr<CLTweetMedia> media() const;
    QString expandedText() const;
    // "retweeted_status" is present (the JSON null included).
    bool isRetweet() const;
    // Built on first use while isRetweet(), then the same object every time.
    std::shared_ptr<CLTweet> retweetedTweet() const;
    // "<user's name>: <text>".
    QString description() const;

    void deleteTweetWithErrorHandler(CLErrorHandler handler) const;
    void retweetWithCompletionHandler(CLObjectHandler<CLTweet> handler) const;
    void getRetweetersWithCompletionHandler(CLListHandler<CLTwitterUser> handler) const;
    void getRetweetsWithCompletionHandler(CLListHandler<CLTweet> handler) const;
    void markAsFavoriteWithErrorHandler(CLErrorHandler handler) const;
    void removeAsFavoriteWithErrorHandler(CLErrorHandler handler) const;
    static void getTweetWithId_completionHandler(const QJsonValue& tweetId,
                                                 CLObjectHandler<CLTweet> handler);
    static void postTweet_inReplyTo_withCompletionHandler(const QString& text, const QJsonValue& replyId,
                                                          CLObjectHandler<CLTweet> handler);
    static void postTweet_withImage_inReplyTo_withCompletionHandler(const QString& text,
                                                                    const QImage& image,
                                                                    const QJsonValue& replyId,
                                                                    CLObjectHandler<CLTweet> handler);

    // When isReply(): the tweet replied to; otherwise the handler runs at once,
    // before this returns, with neither tweet nor error.
    void getTweetRepliedToWithCompletionHandler(CLObjectHandler<CLTweet> handler) const;
    void postReply_withCompletionHandler(const QString& text, CLObjectHandler<CLTweet> handler) const;
    void postreply_withImage_completionHandler(const QString& text, const QImage& image,
                                               CLObjectHandler<CLTweet> handler) const;
    static void postTweet_completionHandler(const QString& text, CLObjectHandler<CLTweet> handler);
    static void postTweet_withImage_completionHandler(const QString& text, const QImage& image,
                                                      CLObjectHandler<CLTweet> handler);

    // The photo tweet, sent on the calling thread, which it blocks until the
    // answer is in. Nothing when the service took it; otherwise the transport
    // error, or an error whose code is the refusing HTTP status.
    static std::optional<platform::NetworkError> postTweet_withImage(const QString& text,
                                                                     const QImage& image);

    // A date as the service writes it ("created_at" of tweets and direct
    // messages), read in the POSIX English locale; nothing when it does not
    // match. And a date written in the same pattern in the user's locale.
    static std::optional<QDateTime> serviceDate(const QJsonValue& text);
    static QString serviceDateString(const std::optional<QDateTime>& date);

    // The multipart body of a photo tweet for a given boundary.
    static QByteArray photoTweetBody(const QByteArray& boundary, const QByteArray& png,
                                     const QString& text, const QJsonValue& replyId);
    // The whole request (before signing), with a new boundary.
    static platform::HttpRequest photoTweetRequest(const QString& text, const QImage& image,
                                                   const QJsonValue& replyId);

private:
    mutable std::shared_ptr<CLTweetMedia> _media;
    mutable std::shared_ptr<CLTweet> _retweetedTweet;
};
