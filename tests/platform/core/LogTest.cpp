/*
 * Logs through different categories and checks that a LogCapture holds each message with its text,
 * category and severity unchanged. A capture collects from its construction, so every test creates
 * one before logging and then reads it back. Captures nest: the innermost one takes the messages,
 * including those of other threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/Log.h"

using namespace platform;

TEST(Log, MessagesAreLoggedExactlyAsWritten)
{
    LogCapture log;
    // Quotes, a backslash, %1 and a bare percent sign would come out changed if the text were used
    // as a format string or escaped on the way.
    const QString text = QStringLiteral("Failed to create resource. \"%1\" 100% \\n");
    logMessage(lcModel(), text);
    logWarning(lcIphoto(), QStringLiteral("Can't create resource fly weight"));

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text, text);
    EXPECT_EQ(lines[0].category, "tessaly.model");
    EXPECT_EQ(lines[0].type, QtInfoMsg);
    EXPECT_EQ(lines[1].text, "Can't create resource fly weight");
    EXPECT_EQ(lines[1].category, "tessaly.iphoto");
    EXPECT_EQ(lines[1].type, QtWarningMsg);
    EXPECT_TRUE(log.contains("Can't create resource fly weight"));
    // contains() compares whole messages and containsPart() looks for a substring, so the same
    // fragment fails here and passes below.
    EXPECT_FALSE(log.contains("Can't create"));
    EXPECT_TRUE(log.containsPart("Can't create"));
}

TEST(Log, CategoryNames)
{
    EXPECT_STREQ(lcPlatform().categoryName(), "tessaly.platform");
    EXPECT_STREQ(lcCanvas().categoryName(), "tessaly.canvas");
    EXPECT_STREQ(lcApp().categoryName(), "tessaly.app");
    EXPECT_STREQ(lcShare().categoryName(), "tessaly.share");
}

TEST(Log, CapturesNestAndCollectOtherThreads)
{
    LogCapture outer;
    logMessage(lcApp(), "one");
    {
        LogCapture inner;
        std::thread worker([] { logMessage(lcShare(), "from worker"); });
        // Joined before the check, so the worker's message has been recorded by the time texts()
        // is read.
        worker.join();
        EXPECT_EQ(inner.texts(), QStringList{"from worker"});
    }
    logMessage(lcApp(), "two");
    // The worker's message went to inner alone, and outer collected again once inner was
    // destroyed.
    EXPECT_EQ(outer.texts(), (QStringList{"one", "two"}));
    outer.clear();
    EXPECT_TRUE(outer.lines().isEmpty());
}
