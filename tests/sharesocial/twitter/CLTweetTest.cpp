/*
 * Checks how tweets and their media entities are read from JSON, including null, absent and
 * wrongly typed values. Most tests parse a small literal and compare what the getters return; one
 * reads a full tweet from a data file. A tweet builds its media and its retweeted tweet on demand
 * and then keeps them, so some tests ask twice and compare the results.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "platform/net/Json.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTweetMedia.h"
#include "sharesocial/twitter/CLTwitterEngine.h"
#include "tests/support/TestSupport.h"

namespace {

std::shared_ptr<CLTweet> tweetFrom(const char* json)
{
    return CLTweet::initWithDictionary(platform::Json::parse(json));
}

class CLTweetTest : public ::testing::Test {
protected:
    // The engine is shared by the whole process, so the converter is set before each test,
    // whatever an earlier one left there.
    void SetUp() override { CLTwitterEngine::sharedEngine()->setConverter(&platform::Json::parse); }
};

} // namespace

TEST_F(CLTweetTest, ReadsAPublishedTweetWithItsEntities)
{
    const QByteArray json = tessaly::test::readFile(TESSALY_TEST_DATA_DIR "/tweet.json");
    ASSERT_FALSE(json.isEmpty());
    const auto tweet = CLTweet::initWithJSONData(json);

    // This id is larger than 2^53 (9007199254740992), so it would not reliably survive a detour
    // through a double; it has to be read as an integer.
    EXPECT_EQ(tweet->tweetId().toInteger(), 1050118621198921728LL);
    EXPECT_EQ(tweet->date(), QDateTime(QDate(2008, 8, 27), QTime(13, 8, 45), Qt::UTC));
    EXPECT_FALSE(tweet->dateString().isEmpty());
    EXPECT_FALSE(tweet->isReply());
    EXPECT_FALSE(tweet->isRetweet());
    EXPECT_FALSE(tweet->retweetedTweet());
    EXPECT_EQ(tweet->user()->className(), "CLTwitterUser");
    EXPECT_EQ(tweet->description(), "Ann Weber: " + tweet->text());

    const auto media = tweet->media();
    EXPECT_EQ(media, tweet->media()) << "built once, then kept";
    EXPECT_TRUE(media->hasUrls());
    EXPECT_EQ(media->hashTags().toArray().size(), 2);
    EXPECT_EQ(media->hashTags().toArray().at(1).toObject().value("text"), "autumn");
    EXPECT_EQ(media->mentions().toArray().at(0).toObject().value("screen_name"), "lena_m");
    // Only "urls" are expanded; the picture link stays short.
    EXPECT_EQ(tweet->expandedText(), "Autumn collage is up tessaly.example/gallery/autumn with @lena_m "
                                     "#collage #autumn https://t.co/Zq7Pm2");
}

TEST_F(CLTweetTest, NullAndAbsentAreDifferent)
{
    // The two flags treat a missing key in opposite ways. A tweet counts as a reply unless
    // in_reply_to_status_id is present and null, so an empty object is a reply. It counts as a
    // retweet as soon as retweeted_status is present, even when that is null.
    const struct {
        const char* json;
        bool isReply;
        bool isRetweet;
    } cases[] = {
        {R"({"in_reply_to_status_id": null})", false, false},
        {R"({"in_reply_to_status_id": 12})", true, false},
        {R"({})", true, false},
        {R"({"retweeted_status": null})", true, true},
        {R"({"retweeted_status": {"text": "orig"}})", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto tweet = tweetFrom(c.json);
        EXPECT_EQ(tweet->isReply(), c.isReply);
        EXPECT_EQ(tweet->isRetweet(), c.isRetweet);
    }
}

TEST_F(CLTweetTest, RetweetedTweetIsBuiltOnceAndKept)
{
    const auto retweet = tweetFrom(R"({"retweeted_status": {"text": "orig", "favorited": false}})");
    const auto original = retweet->retweetedTweet();
    ASSERT_TRUE(original);
    EXPECT_EQ(original->text(), "orig");
    EXPECT_EQ(original, retweet->retweetedTweet());
}

TEST_F(CLTweetTest, PropertiesOfAnythingButADictionaryAreNothing)
{
    // Covers valid JSON of other kinds as well as text that does not parse. A tweet object is
    // still returned for each, and its getters give null or undefined values.
    for (const char* json : {"[1,2]", "42", "\"text\"", "null", "not json"}) {
        SCOPED_TRACE(json);
        const auto tweet = CLTweet::initWithJSONData(json);
        EXPECT_TRUE(tweet->text().isNull());
        EXPECT_TRUE(tweet->tweetId().isUndefined());
        EXPECT_FALSE(tweet->date());
        EXPECT_TRUE(tweet->dateString().isNull());
        EXPECT_FALSE(tweet->isRetweet());
        EXPECT_FALSE(tweet->retweetedTweet());
        EXPECT_TRUE(tweet->expandedText().isNull());
        // With no dictionary to store into, the new text is dropped and the getter stays null.
        tweet->setText("ignored");
        EXPECT_TRUE(tweet->text().isNull());
    }
}

TEST_F(CLTweetTest, TextDatesAndDescription)
{
    const auto tweet = tweetFrom(
        R"({"text": "hi", "user": {"name": "Ann"}, "created_at": "Thu, 28 Aug 2008 13:08:45"})");
    EXPECT_EQ(tweet->description(), "Ann: hi");
    // The text is a readable date, but its comma, its order and the lack of a zone differ from the
    // accepted pattern, so no date is returned.
    EXPECT_FALSE(tweet->date()) << "not the service's pattern";
    tweet->setText("changed");
    EXPECT_EQ(tweet->text(), "changed");
    // The description follows setText, so it must not be kept from the first call.
    EXPECT_EQ(tweet->description(), "Ann: changed");
}

TEST(CLTweetMedia, ExpandsShortLinks)
{
    // Links are replaced one after another in the running result, at every occurrence and with
    // case respected. In "ab" the first entry turns a into b, giving "bb", which the second entry
    // then turns into "c". Entries with an empty url, without a usable display_url, or that are
    // not objects are passed over, and the ones after them still count.
    const struct {
        const char* text;
        const char* entities; // null: no entities
        const char* expanded;
    } cases[] = {
        {"look S now", R"({"urls": [{"url": "S", "display_url": "D"}]})", "look D now"},
        {"S and S", R"({"urls": [{"url": "S", "display_url": "D"}]})", "D and D"},
        {"look S now", nullptr, "look S now"},
        {"look S now", R"({"urls": []})", "look S now"},
        {"ab", R"({"urls": [{"url": "a", "display_url": "b"}, {"url": "bb", "display_url": "c"}]})", "c"},
        {"look S now", R"({"urls": [{"url": "S"}]})", "look S now"},
        {"look S now", R"({"urls": [{"url": "S", "display_url": null}]})", "look S now"},
        {"look s now", R"({"urls": [{"url": "S", "display_url": "D"}]})", "look s now"},
        {"look S now", R"({"urls": [{"url": "", "display_url": "D"}, 7, {"url": "S", "display_url": "E"}]})",
         "look E now"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A null pointer stands for a tweet without entities and becomes an undefined value, which
        // is not the same as an empty urls list.
        const QJsonValue entities =
            c.entities ? platform::Json::parse(c.entities) : QJsonValue(QJsonValue::Undefined);
        const auto media = CLTweetMedia::initWithParentText_mediaData(c.text, entities);
        EXPECT_EQ(media->textWithURLsExpanded(), c.expanded);
    }
}

// The lists are not checked for their type: a string under user_mentions comes back as that
// string. A missing urls key gives undefined, and hasUrls is then false.
TEST(CLTweetMedia, ListsAreReturnedAsStored)
{
    const auto media = CLTweetMedia::initWithParentText_mediaData(
        "t", platform::Json::parse(R"({"hashtags": [{"text": "x"}], "user_mentions": "odd"})"));
    EXPECT_EQ(media->hashTags(), platform::Json::parse(R"([{"text": "x"}])"));
    EXPECT_EQ(media->mentions(), QJsonValue("odd"));
    EXPECT_TRUE(media->urls().isUndefined());
    EXPECT_FALSE(media->hasUrls());
}
