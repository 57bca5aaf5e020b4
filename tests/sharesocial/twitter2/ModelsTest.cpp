/*
 * Checks that the user, message, event and tweet models read their properties from parsed JSON,
 * and that odd input reads as nothing instead of failing. The models are made either directly with
 * initWithDictionary or through the engine's factory, which picks a class by the keys present. An
 * event uses nested models for its source and target, so its descriptions depend on theirs.
 * Profile addresses come from the shared engine's hosts, which a test must put back after changing
 * them.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "platform/net/Json.h"
#include "sharesocial/twitter/CLDirectMessage.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEngine.h"
#include "sharesocial/twitter/CLTwitterEvent.h"
#include "sharesocial/twitter/CLTwitterUser.h"

namespace {

QJsonValue json(const char* text) { return platform::Json::parse(text); }

// The followers_count key matters beyond its value: the factory test below relies on it to get a
// CLTwitterUser from this text.
const char* const kAnn = R"({"name": "Ann", "screen_name": "ann", "followers_count": 3,
    "description": "bio", "location": "Oslo", "verified": true, "url": null, "statuses_count": 12,
    "friends_count": 5, "listed_count": 0, "profile_image_url_https": "https://pbs.example/a.png"})";

} // namespace

TEST(CLTwitterUser, ReadsItsPropertiesFromTheDictionary)
{
    const auto ann = CLTwitterUser::initWithDictionary(json(kAnn));
    EXPECT_EQ(ann->name(), "Ann");
    EXPECT_EQ(ann->screenName(), "ann");
    EXPECT_EQ(ann->nameOrScreenName(), "Ann");
    EXPECT_EQ(ann->bio(), "bio");
    EXPECT_EQ(ann->location(), "Oslo");
    EXPECT_TRUE(ann->isVerified());
    EXPECT_TRUE(ann->personalUrl().isEmpty()) << "url is the JSON null";
    EXPECT_EQ(ann->profileImageURL(), QUrl("https://pbs.example/a.png"));
    EXPECT_EQ(ann->tweetCount().toInteger(), 12);
    EXPECT_EQ(ann->followingCount().toInteger(), 5);
    EXPECT_EQ(ann->followerCount().toInteger(), 3);
    EXPECT_EQ(ann->description(), "Ann (@ann)");

    // The address is put together on each call from the shared engine's present hosts: ann was
    // made before this change and still gives the new site. The old hosts are saved first and
    // restored at the end, since other tests use the same engine.
    CLTwitterHosts hosts;
    hosts.webSite = "twitter.example";
    const CLTwitterHosts saved = CLTwitterEngine::sharedEngine()->hosts();
    CLTwitterEngine::sharedEngine()->setHosts(hosts);
    EXPECT_EQ(ann->profileUrl(), QUrl("https://twitter.example/ann"));
    // The screen name must stay a single path step, so its slashes and question mark are encoded
    // and cannot lead to another page or start a query.
    EXPECT_EQ(CLTwitterUser::initWithDictionary(json(R"({"screen_name": "a/../b?x"})"))->profileUrl().toString(),
              "https://twitter.example/a%2F..%2Fb%3Fx");
    CLTwitterEngine::sharedEngine()->setHosts(saved);
}

// A value of the wrong kind is treated like a missing one: the text yes is not the boolean true,
// and a file address is no picture address. A missing name shows as (null) in the description,
// while nameOrScreenName falls back to bo.
TEST(CLTwitterUser, MissingOrForeignValuesReadAsNothing)
{
    const auto bare = CLTwitterUser::initWithDictionary(json(R"({"screen_name": "bo", "url": "https://bo.example/",
        "profile_image_url_https": "file:///etc/passwd", "verified": "yes"})"));
    EXPECT_TRUE(bare->name().isNull());
    EXPECT_EQ(bare->nameOrScreenName(), "bo");
    EXPECT_TRUE(bare->tweetCount().isUndefined()) << "a missing count is nothing, not zero";
    EXPECT_FALSE(bare->isVerified());
    EXPECT_EQ(bare->personalUrl(), QUrl("https://bo.example/"));
    EXPECT_TRUE(bare->profileImageURL().isEmpty()) << "only http(s) pictures are fetched";
    EXPECT_TRUE(bare->profileImage().isNull());
    EXPECT_EQ(bare->description(), "(null) (@bo)");

    // Whatever the JSON is, initWithDictionary returns an object, so callers need no null check
    // here; its properties are simply empty.
    for (const char* notADictionary : {"42", "[1, 2]", "\"text\"", "null", "not json"}) {
        SCOPED_TRACE(notADictionary);
        const auto user = CLTwitterUser::initWithDictionary(json(notADictionary));
        EXPECT_TRUE(user->screenName().isNull());
        EXPECT_TRUE(user->followerCount().isUndefined());
        EXPECT_TRUE(user->personalUrl().isEmpty());
    }
}

// The wrapper is removed when direct_message is the sole entry. With a second key beside it the
// outer dictionary is the message, so the text is outer; under another name nothing is unwrapped
// and the text is null. A wrapped 42 is no dictionary and leaves the message empty.
TEST(CLDirectMessage, UnwrapsOnlyTheOneEntryEnvelope)
{
    const struct {
        const char* json;
        const char* text; // of the wrapped message
    } cases[] = {
        {R"({"direct_message": {"text": "inner"}})", "inner"},
        {R"({"direct_message": {"text": "inner"}, "text": "outer"})", "outer"},
        {R"({"message": {"text": "inner"}})", nullptr},
        {R"({"text": "plain"})", "plain"},
        {R"({"direct_message": 42})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto message = CLDirectMessage::initWithDictionary(json(c.json));
        if (c.text)
            EXPECT_EQ(message->text(), c.text);
        else
            EXPECT_TRUE(message->text().isNull());
    }
}

TEST(CLDirectMessage, ReadsSenderDateAndExpandedText)
{
    // The id lies above 2^53, so it must be kept as an integer and not pass through a double. The
    // entity maps the short link to its display form, which turns the text into see example.org/x.
    const auto message = CLDirectMessage::initWithDictionary(json(R"({"direct_message": {
        "id": 1050118621198921728, "text": "see http://t.co/x", "created_at": "Wed Aug 27 13:08:45 +0000 2008",
        "sender": {"name": "Ann", "screen_name": "ann", "followers_count": 1},
        "recipient": {"name": "Bo", "screen_name": "bo"},
        "entities": {"urls": [{"url": "http://t.co/x", "display_url": "example.org/x"}]}}})"));
    EXPECT_EQ(message->description(), "Direct message from Ann (@ann)");
    EXPECT_EQ(message->recipient()->screenName(), "bo");
    EXPECT_EQ(message->messageId().toInteger(), 1050118621198921728);
    EXPECT_EQ(message->expandedText(), "see example.org/x");
    EXPECT_EQ(message->media(), message->media());
    ASSERT_TRUE(message->date());
    // 27 August 2008 is day 14118 after the epoch, and 13:08:45 is second 47325 of the day: 14118
    // * 86400 + 47325 = 1219842525.
    EXPECT_EQ(message->date()->toSecsSinceEpoch(), 1219842525);
    EXPECT_FALSE(message->dateString().isEmpty());
    EXPECT_TRUE(CLDirectMessage::initWithDictionary(json(R"({"created_at": "yesterday"})"))->dateString().isNull());
}

// The match is exact, so a capital letter or a plural s already gives -99, the value for unknown
// events. A null, a number or a missing key gives the same.
TEST(CLTwitterEvent, EventTypeComparesNamesExactly)
{
    const struct {
        // Raw JSON with its own quotes, so that the table can also hold null and 3, which are not
        // strings.
        const char* event;
        int type;
    } cases[] = {
        {R"("favorite")", 1}, {R"("unfavorite")", -1}, {R"("block")", 2},  {R"("follow")", 3},
        {R"("retweet")", 4},  {R"("list")", 5},        {R"("profile")", 6}, {R"("Follow")", -99},
        {R"("favorites")", -99}, {R"("")", -99},       {"null", -99},       {"3", -99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        const QByteArray text = QByteArray(R"({"event": )") + c.event + "}";
        EXPECT_EQ(CLTwitterEvent::initWithDictionary(json(text.constData()))->eventType(), c.type);
    }
    EXPECT_EQ(CLTwitterEvent::initWithDictionary(json("{}"))->eventType(), -99);
}

TEST(CLTwitterEvent, DescriptionsNameTheSourceAndTarget)
{
    // followers_count is what makes the factory see a user here, and favorited in the target makes
    // it see a tweet. Without such a key there is no object, and the description shows (null), as
    // in the last case.
    const char* const source = R"("source": {"name": "Ann", "screen_name": "ann", "followers_count": 1})";
    const char* const target = R"("target_object": {"favorited": true, "text": "hi", "user": {"name": "Bo"}})";
    // Follow, favorite and unfavorite have sentences of their own; block and unknown events fall
    // back to three lines with type, source and target. The target line Bo: hi is the tweet's own
    // description.
    const struct {
        QByteArray json;
        const char* description;
    } cases[] = {
        {QByteArray(R"({"event": "follow", )") + source + "}", "Ann is now following you."},
        {QByteArray(R"({"event": "favorite", )") + source + ", " + target + "}", "Ann favorited the tweet: hi"},
        {QByteArray(R"({"event": "unfavorite", )") + source + ", " + target + "}", "Ann unfavorited the tweet: hi"},
        {QByteArray(R"({"event": "block", )") + source + ", " + target + "}",
         "Event type: 2\nSource: Ann (@ann)\nTarget: Bo: hi"},
        {R"({"event": "follow"})", "(null) is now following you."},
        {R"({"event": "odd", "source": {"unknown": 1}})", "Event type: -99\nSource: (null)\nTarget: (null)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.toStdString());
        const auto event = CLTwitterEvent::initWithDictionary(json(c.json.constData()));
        EXPECT_EQ(event->description(), c.description);
    }
    const auto favourite =
        CLTwitterEvent::initWithDictionary(json((QByteArray(R"({"event": "favorite", )") + target + "}").constData()));
    EXPECT_TRUE(std::dynamic_pointer_cast<CLTweet>(favourite->target()));
    // Both pointers live until the comparison ends, so unequal addresses mean two separate
    // objects. Code that compares targets must therefore look at their contents.
    EXPECT_NE(favourite->target(), favourite->target()) << "a new object on every call";
}

TEST(EntityFactory, MakesTheRealModelClasses)
{
    EXPECT_TRUE(std::dynamic_pointer_cast<CLTwitterUser>(CLTwitterEngine::createTwitterObject(json(kAnn))));
    const auto message = std::dynamic_pointer_cast<CLDirectMessage>(
        CLTwitterEngine::createTwitterObject(json(R"({"direct_message": {"text": "hey"}})")));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "hey");
    // The factory asks for the key alone, so an event of 1 makes a CLTwitterEvent although no
    // event name matches it.
    EXPECT_TRUE(std::dynamic_pointer_cast<CLTwitterEvent>(CLTwitterEngine::createTwitterObject(json(R"({"event": 1})"))));

    // This user has no followers_count, so the factory would refuse it. The tweet knows what its
    // user entry is and makes the CLTwitterUser all the same.
    const auto tweet = CLTweet::initWithDictionary(json(R"({"text": "hi", "user": {"name": "Ann"}})"));
    const std::shared_ptr<CLTwitterUser> author = tweet->user();
    EXPECT_EQ(author->name(), "Ann");
    EXPECT_EQ(tweet->description(), "Ann: hi");
}

TEST(CLTwitterEngine, ReadsTweetListsAndNothingElse)
{
    CLTwitterEngine engine;
    engine.setConverter(&platform::Json::parse);
    // The 7 is not dropped but becomes an empty tweet, so results keep the positions of the JSON
    // array.
    const auto tweets = engine.getTweetsFromJSONData(R"([{"text": "a"}, {"text": "b"}, 7])");
    ASSERT_EQ(tweets.size(), 3);
    EXPECT_EQ(tweets[0]->text(), "a");
    EXPECT_EQ(tweets[1]->text(), "b");
    EXPECT_TRUE(tweets[2]->text().isNull());
    // A single tweet outside an array is not taken as a list of one; like unreadable or empty data
    // it gives an empty list.
    for (const char* other : {"[]", "not json", "{\"text\": \"a\"}", "42", ""}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(engine.getTweetsFromJSONData(other).isEmpty());
    }
}

TEST(CLTwitterEngine, ProfilePictureBodyWithAFixedBoundary)
{
    // The length is 6, counting the line break at the end. The body adds its own line break after
    // the picture, so both must appear before the closing boundary.
    const QByteArray png("\x89PNG\r\n", 6);
    EXPECT_EQ(CLTwitterEngine::profileImageBody("B1", png),
              QByteArray("--B1\r\n"
                         "Content-Disposition: form-data; name=\"image\"; filename=\"./image.png\"\r\n"
                         "Content-Type: application/octet-stream\r\n"
                         "\r\n") +
                  png + "\r\n--B1--\r\n");
    // Neither hook is set on this engine, so building the request must not depend on them.
    CLTwitterEngine engine;
    const auto request = engine.profileImageRequest(QImage());
    const QByteArray type = request.valueForHTTPHeaderField("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    // Takes what follows the first equals sign. The boundary differs from request to request, so
    // the expected body has to be built from this one.
    const QByteArray boundary = type.mid(type.indexOf('=') + 1);
    EXPECT_EQ(request.HTTPBody(), CLTwitterEngine::profileImageBody(boundary, {})) << "no picture: an empty part";
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Length"), QByteArray::number(request.HTTPBody().size()));
    EXPECT_NE(engine.profileImageRequest(QImage()).valueForHTTPHeaderField("Content-Type"), type);
}
