/*
 * Wraps the JSON of one direct message and offers the calls that fetch, send and delete one. The
 * accessors read their keys from the wrapped value when called; only the media object is kept. The
 * operations build a request and give it to the shared engine together with the caller's handler,
 * and kWrapMessage turns a reply into a CLDirectMessage. Stream envelopes and plain REST replies
 * both go through the constructor, which removes the envelope where there is one.
 */
#include "sharesocial/twitter/CLDirectMessage.h"

#include <QJsonObject>

#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTweetMedia.h"
#include "sharesocial/twitter/CLTwitterUser.h"

namespace {

CLTwitterEngine* engine() { return CLTwitterEngine::sharedEngine(); }

// Held as a std::function in the form sendForObject() takes, shared by the fetching and the
// sending call.
const std::function<std::shared_ptr<CLDirectMessage>(const QJsonValue&)> kWrapMessage =
    &CLDirectMessage::initWithDictionary;

const QString kEnvelopeKey = QStringLiteral("direct_message");

// Takes off the envelope only when it is the sole entry: {"direct_message": {"id": 5}} becomes
// {"id": 5}, while an object with a second key beside it stays whole. A value that is no object
// passes through, so the constructor accepts whatever JSON it is given.
QJsonValue unwrapped(const QJsonValue& dictionary)
{
    if (!dictionary.isObject())
        return dictionary;
    const QJsonObject object = dictionary.toObject();
    if (object.size() == 1 && object.contains(kEnvelopeKey))
        return object.value(kEnvelopeKey);
    return dictionary;
}

} // namespace

CLDirectMessage::CLDirectMessage(const QJsonValue& dictionary)
    : CLTwitterEntity(QStringLiteral("CLDirectMessage"), unwrapped(dictionary))
{
}

CLDirectMessage::~CLDirectMessage() = default;

// Looser than unwrapped(): further keys beside "direct_message" do not matter here.
bool CLDirectMessage::isThisEntity(const QJsonValue& dictionary) { return hasKey(dictionary, kEnvelopeKey); }

std::shared_ptr<CLDirectMessage> CLDirectMessage::initWithDictionary(const QJsonValue& dictionary)
{
    return std::make_shared<CLDirectMessage>(dictionary);
}

std::optional<QDateTime> CLDirectMessage::date() const
{
    return CLTweet::serviceDate(valueForKey(QStringLiteral("created_at")));
}

QString CLDirectMessage::dateString() const { return CLTweet::serviceDateString(date()); }

std::shared_ptr<CLTwitterUser> CLDirectMessage::sender() const
{
    return CLTwitterUser::initWithDictionary(valueForKey(QStringLiteral("sender")));
}

std::shared_ptr<CLTwitterUser> CLDirectMessage::recipient() const
{
    return CLTwitterUser::initWithDictionary(valueForKey(QStringLiteral("recipient")));
}

QString CLDirectMessage::text() const
{
    const QJsonValue value = valueForKey(QStringLiteral("text"));
    // A missing text or one of another JSON type gives a null string, not a converted value.
    return value.isString() ? value.toString() : QString();
}

QString CLDirectMessage::expandedText() const { return media()->textWithURLsExpanded(); }

QJsonValue CLDirectMessage::messageId() const { return valueForKey(QStringLiteral("id")); }

std::shared_ptr<CLTweetMedia> CLDirectMessage::media() const
{
    // Later calls return the same object, so callers share it. The member is mutable because this
    // const method fills it.
    if (!_media)
        _media = CLTweetMedia::initWithParentText_mediaData(text(), valueForKey(QStringLiteral("entities")));
    return _media;
}

QString CLDirectMessage::description() const
{
    return QStringLiteral("Direct message from ") + sender()->description();
}

void CLDirectMessage::deleteMessageWithErrorHandler(CLErrorHandler handler) const
{
    // The id is kept as a JSON value, so pathValue() supplies the text for the path.
    const QUrl url = engine()->restAPIURL(
        QStringLiteral("/1/direct_messages/destroy/%1.json").arg(CLTwitterEngine::pathValue(messageId())));
    // Only the error outcome is handed on; the handler gets no message object.
    engine()->sendForError(CLTwitterEngine::requestWithURL(url, "POST"), std::move(handler));
}

void CLDirectMessage::getDirectMessageWithId_completionHandler(const QJsonValue& messageId,
                                                               CLObjectHandler<CLDirectMessage> handler)
{
    // Entities are asked for explicitly because media(), and through it expandedText(), reads them
    // from the reply.
    const QUrl url = engine()->restAPIURL(QStringLiteral("/1/direct_messages/show/%1.json?include_entities=true")
                                              .arg(CLTwitterEngine::pathValue(messageId)));
    engine()->sendForObject<CLDirectMessage>(CLTwitterEngine::requestWithURL(url, "GET"), std::move(handler),
                                             kWrapMessage);
}

void CLDirectMessage::postDirectMessageToScreenName_withBody_completionHandler(
    const QString& screenName, const QString& body, CLObjectHandler<CLDirectMessage> handler)
{
    // The recipient is named by screen name in the form, not in the path; the reply is wrapped as
    // a message for the handler.
    QJsonObject form;
    form.insert(QStringLiteral("text"), body);
    form.insert(QStringLiteral("screen_name"), screenName);
    const QUrl url = engine()->restAPIURL(QStringLiteral("/1/direct_messages/new.json"));
    engine()->sendForObject<CLDirectMessage>(CLTwitterEngine::requestWithURL(url, "POST", form),
                                             std::move(handler), kWrapMessage);
}
