/*
 * Checks how Json turns text into a QJsonValue and a value back into text: bare scalars are
 * accepted at the top level, malformed text gives an undefined value, and null stays distinct from
 * an absent key.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "platform/net/Json.h"

using platform::Json;

TEST(Json, ReadsAnyValueAndRefusesWhatIsNoJson)
{
    EXPECT_EQ(Json::parse("\"hi\"").toString(), "hi");
    EXPECT_EQ(Json::parse(" 42 ").toInteger(), 42);
    EXPECT_TRUE(Json::parse("null").isNull());
    EXPECT_TRUE(Json::parse("[1,2]").isArray());
    EXPECT_TRUE(Json::parse("{\"a\":1}").isObject());
    // Put inside square brackets, 1],[2 becomes the balanced text [1],[2], so a parser that wraps
    // bare scalars that way must still refuse it.
    for (const char* bad : {"", "   ", "{", "nope", "1],[2", "1] [2", "{\"a\":1}}"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(Json::parse(bad).isUndefined());
    }
}

TEST(Json, KeepsNullApartFromAbsentAndIdsExact)
{
    const QJsonObject tweet =
        Json::parse(R"({"id": 1234567890123456789, "in_reply_to_status_id": null, "ratio": 0.5})")
            .toObject();
    EXPECT_TRUE(tweet.value("in_reply_to_status_id").isNull());
    EXPECT_TRUE(tweet.value("retweeted_status").isUndefined());
    EXPECT_TRUE(Json::isInteger(tweet.value("id")));
    EXPECT_FALSE(Json::isInteger(tweet.value("ratio")));
    // The id lies above 2 to the 53rd: a double would round it to 1234567890123456768, so it must
    // stay an integer from parsing to description.
    EXPECT_EQ(tweet.value("id").toInteger(), 1234567890123456789LL);
    EXPECT_EQ(Json::description(tweet.value("id")), "1234567890123456789");
}

TEST(Json, DescriptionAsAFormatGivesIt)
{
    const struct {
        QJsonValue value;
        QString text;
    } cases[] = {
        {QJsonValue("a b"), "a b"},
        {QJsonValue(qint64(-7)), "-7"},
        {QJsonValue(0.25), "0.25"},
        {QJsonValue(true), "1"},
        {QJsonValue(false), "0"},
        {QJsonValue(QJsonValue::Null), "<null>"},
        {QJsonValue(QJsonValue::Undefined), "(null)"},
        {QJsonValue(QJsonArray{1, "x"}), "[1,\"x\"]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Json::description(c.value), c.text);
}
