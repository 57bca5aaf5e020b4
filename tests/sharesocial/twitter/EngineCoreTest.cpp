/*
 * Exercises the counter of running network requests, the engine's two hooks, and the factory that
 * turns parsed JSON into model objects. The factory's choices follow the class order that the
 * reflection test pins down: when two classes fit, the earlier one wins. The tests build their own
 * controllers and engines, so the shared instances keep their state.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "platform/net/Json.h"
#include "sharesocial/twitter/CLNetworkUsageController.h"
#include "sharesocial/twitter/CLReflection.h"
#include "sharesocial/twitter/CLTweet.h"
#include "sharesocial/twitter/CLTwitterEngine.h"

// The callback hears the steps between zero and nonzero. Two begins take the count to 2 but give
// one true; the first end leaves 1 in silence, the second gives false, and a further end at zero
// leaves the unsigned count at 0 instead of wrapping.
TEST(CLNetworkUsageController, HearsTheFirstBeginAndTheLastEnd)
{
    CLNetworkUsageController controller;
    QList<bool> heard;
    controller.endNetworkRequest(); // at zero: nothing
    controller.setCallback([&](bool inUse) { heard.append(inUse); });
    controller.endNetworkRequest();
    EXPECT_TRUE(heard.isEmpty());
    controller.beginNetworkRequest();
    controller.beginNetworkRequest();
    controller.endNetworkRequest();
    EXPECT_EQ(heard, QList<bool>{true});
    controller.endNetworkRequest();
    controller.endNetworkRequest();
    EXPECT_EQ(heard, (QList<bool>{true, false}));
    EXPECT_EQ(controller.count(), 0u);

    // Counting must also work while no callback is set.
    CLNetworkUsageController silent;
    silent.beginNetworkRequest();
    EXPECT_EQ(silent.count(), 1u);
}

TEST(CLTwitterEngine, ReadyOnlyWithBothHooks)
{
    CLTwitterEngine engine;
    EXPECT_FALSE(engine.isReady());
    EXPECT_TRUE(engine.convertJSON("{}").isUndefined()) << "no converter reads nothing";
    engine.setConverter([](const QByteArray&) { return QJsonValue(1); });
    EXPECT_FALSE(engine.isReady());
    QList<QByteArray> signedPaths;
    engine.setAuthorizer([&](platform::HttpRequest& r) { signedPaths.append(r.url().path().toUtf8()); });
    EXPECT_TRUE(engine.isReady());
    EXPECT_EQ(engine.convertJSON("x").toInteger(), 1);
    engine.setConverter(&platform::Json::parse);
    EXPECT_EQ(engine.convertJSON("[2]").toArray().at(0).toInteger(), 2);
    platform::HttpRequest request(QUrl("https://example.org/a"));
    engine.authorizeRequest(request);
    EXPECT_EQ(signedPaths, QList<QByteArray>{"/a"});
}

TEST(CLTwitterEngine, FactoryPicksTheFirstAcceptingClass)
{
    // A key counts by its presence, so a null favorited still makes a CLTweet. Where event and
    // favorited meet, CLTweet wins because it stands before CLTwitterEvent. An array or a bare
    // number gives no object, even when the array holds a fitting dictionary.
    const struct {
        const char* json;
        const char* className; // null: no object
    } cases[] = {
        {R"({"favorited": false, "text": "hi"})", "CLTweet"},
        {R"({"favorited": null})", "CLTweet"},
        {R"({"followers_count": 3})", "CLTwitterUser"},
        {R"({"direct_message": {}})", "CLDirectMessage"},
        {R"({"event": "follow"})", "CLTwitterEvent"},
        {R"({"event": "favorite", "favorited": true})", "CLTweet"},
        {R"({"followers_count": 1, "direct_message": {}})", "CLTwitterUser"},
        {R"({"text": "none of the keys"})", nullptr},
        {R"({})", nullptr},
        {R"([{"favorited": false}])", nullptr},
        {R"(42)", nullptr},
        {"not json", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto object = CLTwitterEngine::createTwitterObject(platform::Json::parse(c.json));
        if (!c.className) {
            EXPECT_FALSE(object);
            continue;
        }
        ASSERT_TRUE(object);
        EXPECT_EQ(object->className(), c.className);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<CLTweet>(
        CLTwitterEngine::createTwitterObject(platform::Json::parse(R"({"favorited": 0})"))));
}

TEST(CLReflection, ListsTheEntityClassesInTableOrder)
{
    QStringList names;
    CLReflection::forClassesConformingToProtocol_performAction(
        CLReflection::kCLTwitterEntityProtocol, [&](const CLClass& aClass) { names.append(aClass.name); });
    EXPECT_EQ(names, (QStringList{"CLTweet", "CLTwitterUser", "CLDirectMessage", "CLTwitterEvent"}));
    EXPECT_TRUE(CLReflection::classesWhichConformToProtocol("NoSuchProtocol").isEmpty());
}
