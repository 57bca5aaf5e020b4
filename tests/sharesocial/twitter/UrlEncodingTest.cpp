/*
 * Checks how single values and whole dictionaries become percent-encoded form text.
 */
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include "sharesocial/twitter/UrlEncoding.h"

// Letters, digits and the four marks - . _ ~ stay as they are; the other characters tried become
// %XX for each UTF-8 byte, so é gives two groups. Numbers keep all their digits, and true is
// written as 1.
TEST(UrlEncoding, EncodesValuesByteByByte)
{
    const struct {
        QJsonValue value;
        QString encoded;
    } cases[] = {
        {QJsonValue("a b&c=d+e"), "a%20b%26c%3Dd%2Be"},
        {QJsonValue("AZaz09-._~"), "AZaz09-._~"},
        {QJsonValue(QStringLiteral("é")), "%C3%A9"},
        {QJsonValue("/?#%"), "%2F%3F%23%25"},
        {QJsonValue("*'()!"), "%2A%27%28%29%21"},
        {QJsonValue(qint64(1050118621198921728)), "1050118621198921728"},
        {QJsonValue(true), "1"},
        {QJsonValue(""), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded.toStdString());
        EXPECT_EQ(UrlEncoding::urlEncode(c.value), c.encoded);
    }
}

TEST(UrlEncoding, FormsTheDictionary)
{
    // Names are encoded like values, so an & in the result can only separate pairs and the split
    // below is exact.
    EXPECT_EQ(UrlEncoding::urlEncodedString({{"status", "a b&c=d+e"}}), "status=a%20b%26c%3Dd%2Be");
    EXPECT_EQ(UrlEncoding::urlEncodedString({{"count", 20}}), "count=20");
    EXPECT_EQ(UrlEncoding::urlEncodedString({}), "");
    // Pairs come in the dictionary's order, which a form does not depend on.
    const QStringList pairs =
        UrlEncoding::urlEncodedString({{"status", "é"}, {"in reply", 42}}).split('&');
    EXPECT_EQ(QSet<QString>(pairs.begin(), pairs.end()),
              (QSet<QString>{"status=%C3%A9", "in%20reply=42"}));
}
