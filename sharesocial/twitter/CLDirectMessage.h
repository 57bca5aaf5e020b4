#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <memory>
#include <optional>

#include "sharesocial/twitter/CLTwitterEngine.h"
#include "sharesocial/twitter/CLTwitterEntity.h"

class CLTweetMedia;
class CLTwitterUser;

// One direct message between two accounts, and the message operations. The
// operations sign and convert with the shared engine's hooks.
class CLDirectMessage : public CLTwitterEntity {
public:
    explicit CLDirectMessage(const QJsonValue& dictionary);
    ~CLDirectMessage() override;

    // Accepts a dictionary in which "direct_message" is present: the envelope
    // in which the user stream delivers a message.
    static bool isThisEntity(const QJsonValue& dictionary);
    // A dictionary whose one entry is "direct_message" is that envelope: the
    // message wraps the inner value. Anything else is wrapped as it is.
    static std::shared_ptr<CLDirectMessage> initWithDictionary(const QJsonValue& dictionary);

    // "created_at" read as a tweet's date is; nothing when it does not match.
    std::optional<QDateTime> date() const;
    QString dateString() const;
    // New user objects on every call.
    std::shared_ptr<CLTwitterUser> sender() const;
    std::shared_ptr<CLTwitterUser> recipient() const;
    QString text() const;
    QString expandedText() const;
    QJsonValue messageId() const;
    // Built on first use from text() and "entities", then kept.
    std::shared_ptr<CLTweetMedia> media() const;
    // "Direct message from <sender's description>".
    QString description() const;

    void deleteMessageWithErrorHandler(CLErrorHandler handler) const;
    static void getDirectMessageWithId_completionHandler(const QJsonValue& messageId,
                                                         CLObjectHandler<CLDirectMessage> handler);
    static void postDirectMessageToScreenName_withBody_completionHandler(const QString& screenName,
                                                                         const QString& body,
                                                                         CLObjectHandler<CLDirectMessage> handler);

private:
    mutable std::shared_ptr<CLTweetMedia> _media;
};
