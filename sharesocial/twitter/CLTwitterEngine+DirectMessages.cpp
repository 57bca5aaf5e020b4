// The engine's merged listing of the account's direct messages.

#include <QtGlobal>

#include <algorithm>

#include "sharesocial/twitter/CLDirectMessage.h"
#include "sharesocial/twitter/CLTwitterEngine.h"

namespace {

// What the two answers of one listing share. Both arrive on the thread that
// started the listing, one after the other: nothing needs a lock.
struct MergedListing {
    QList<std::shared_ptr<CLDirectMessage>> messages;
    int answersIn = 0;
    bool reported = false;
    CLListHandler<CLDirectMessage> handler;
};

// Newest first; messages without a readable date go last. A message without
// a date cannot be "equal to every other" in a sort, which needs a strict
// weak order.
bool newerFirst(const std::shared_ptr<CLDirectMessage>& a, const std::shared_ptr<CLDirectMessage>& b)
{
    const std::optional<QDateTime> first = a->date();
    const std::optional<QDateTime> second = b->date();
    if (!first || !second)
        return first.has_value() && !second.has_value();
    return *first > *second;
}

} // namespace

void CLTwitterEngine::getRecentDirectMessagesWithCompletionHandler(CLListHandler<CLDirectMessage> handler) const
{
    auto listing = std::make_shared<MergedListing>();
    listing->handler = std::move(handler);
    const Converter convert = converter();

    const auto onAnswer = [listing, convert](const QByteArray& data,
                                             const std::optional<platform::NetworkError>& error) {
        // Every failed answer's body goes to the log (the service's reason),
        // also one that arrives after the listing has ended.
        if (error && !data.isEmpty())
            qInfo("%s", qUtf8Printable(QString::fromUtf8(data)));
        if (listing->reported)
            return;
        if (error) {
            // One call per listing: the first failure ends it.
            listing->reported = true;
            if (listing->handler)
                listing->handler(std::nullopt, error);
            return;
        }
        const QJsonValue converted = convertWith(convert, data);
        if (converted.isArray()) {
            for (const QJsonValue& element : converted.toArray())
                listing->messages.append(CLDirectMessage::initWithDictionary(element));
        }
        if (++listing->answersIn < 2)
            return;
        listing->reported = true;
        std::stable_sort(listing->messages.begin(), listing->messages.end(), newerFirst);
        if (listing->handler)
            listing->handler(listing->messages, std::nullopt);
    };

    sendRequest(requestWithURL(restAPIURL(QStringLiteral("/1/direct_messages.json?include_entities=true")), "GET"),
                onAnswer);
    sendRequest(
        requestWithURL(restAPIURL(QStringLiteral("/1/direct_messages/sent.json?include_entities=true")), "GET"),
        onAnswer);
}
