/*
 * Interprets a stream event from its wrapped JSON: the event name becomes a number through a fixed
 * table, and the nested source and target become entities through the engine's factory. The
 * description joins these into a sentence for three of the codes and into a generic listing for
 * the rest. Nothing is cached, so the nested objects are built again whenever they are asked for.
 */
#include "sharesocial/twitter/CLTwitterEvent.h"

#include "sharesocial/twitter/CLDirectMessage.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEngine.h"
#include "sharesocial/twitter/CLTwitterUser.h"
#include "sharesocial/twitter/UrlEncoding.h"

namespace {

const QString kNil = QStringLiteral("(null)");

// "name" of a user and "text" of a tweet, as a "%@" format shows them; any
// other object (or none) has no such property.
QString nameOf(const std::shared_ptr<CLTwitterEntity>& entity)
{
    // The cast gives null for a null entity as well as for another kind, so both end in the
    // fallback text.
    if (const auto user = std::dynamic_pointer_cast<CLTwitterUser>(entity))
        return UrlEncoding::toString(user->valueForKey(QStringLiteral("name")));
    return kNil;
}

QString textOf(const std::shared_ptr<CLTwitterEntity>& entity)
{
    if (const auto tweet = std::dynamic_pointer_cast<CLTweet>(entity))
        return UrlEncoding::toString(tweet->valueForKey(QStringLiteral("text")));
    return kNil;
}

} // namespace

CLTwitterEvent::CLTwitterEvent(const QJsonValue& dictionary)
    : CLTwitterEntity(QStringLiteral("CLTwitterEvent"), dictionary)
{
}

CLTwitterEvent::~CLTwitterEvent() = default;

bool CLTwitterEvent::isThisEntity(const QJsonValue& dictionary) { return hasKey(dictionary, QStringLiteral("event")); }

std::shared_ptr<CLTwitterEvent> CLTwitterEvent::initWithDictionary(const QJsonValue& dictionary)
{
    return std::make_shared<CLTwitterEvent>(dictionary);
}

std::shared_ptr<CLTwitterEntity> CLTwitterEvent::target() const
{
    return CLTwitterEngine::createTwitterObject(valueForKey(QStringLiteral("target_object")));
}

std::shared_ptr<CLTwitterEntity> CLTwitterEvent::source() const
{
    return CLTwitterEngine::createTwitterObject(valueForKey(QStringLiteral("source")));
}

int32_t CLTwitterEvent::eventType() const
{
    static const struct {
        const char* name;
        int32_t code;
    } kTypes[] = {
        {"favorite", 1}, {"unfavorite", -1}, {"block", 2}, {"follow", 3},
        {"retweet", 4},  {"list", 5},        {"profile", 6},
    };
    const QJsonValue value = valueForKey(QStringLiteral("event"));
    // isThisEntity checks only that the key is present, so an event whose name is null or a number
    // gets this far.
    if (!value.isString())
        return -99;
    const QString name = value.toString();
    for (const auto& type : kTypes) {
        if (name == QLatin1String(type.name))
            return type.code;
    }
    return -99;
}

QString CLTwitterEvent::description() const
{
    const int32_t type = eventType();
    switch (type) {
    case -1:
        // Both texts go into one arg() call, which fills the markers in a single pass; a user name
        // containing "%2" therefore stays as it is.
        return QStringLiteral("%1 unfavorited the tweet: %2").arg(nameOf(source()), textOf(target()));
    case 3:
        return QStringLiteral("%1 is now following you.").arg(nameOf(source()));
    case 1:
        return QStringLiteral("%1 favorited the tweet: %2").arg(nameOf(source()), textOf(target()));
    // Known codes without a sentence of their own land here too: "block" prints "Event type: 2".
    default:
        return QStringLiteral("Event type: %1\nSource: %2\nTarget: %3")
            .arg(QString::number(type), descriptionOf(source()), descriptionOf(target()));
    }
}

QString CLTwitterEvent::descriptionOf(const std::shared_ptr<CLTwitterEntity>& entity)
{
    if (!entity)
        return kNil;
    // The base class declares no description(), so the concrete type has to be found by casting.
    if (const auto tweet = std::dynamic_pointer_cast<CLTweet>(entity))
        return tweet->description();
    if (const auto user = std::dynamic_pointer_cast<CLTwitterUser>(entity))
        return user->description();
    if (const auto message = std::dynamic_pointer_cast<CLDirectMessage>(entity))
        return message->description();
    if (const auto event = std::dynamic_pointer_cast<CLTwitterEvent>(entity))
        return event->description();
    // An entity of a kind not tested above is shown as its wrapped JSON value.
    return UrlEncoding::toString(entity->dictionary());
}
