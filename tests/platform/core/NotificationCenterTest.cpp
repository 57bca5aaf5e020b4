/*
 * Drives a NotificationCenter that calls observers on the posting thread, in registration order,
 * before post() returns. Adding an observer yields a token, which is the handle for removing it. A
 * post goes by name, is refused when its payload type differs from the one fixed for that name,
 * and passes over observers whose sender filter does not match. The tests also change the observer
 * list during a post and from two threads at once. Each test has its own center, so a type fixed
 * for a name in one cannot affect another.
 */
#include <gtest/gtest.h>

#include <QSizeF>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <thread>

#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

using namespace platform;

namespace {
struct Panel {
    int id = 7;
};
} // namespace

TEST(NotificationCenter, ObserversRunInRegistrationOrderBeforePostReturns)
{
    NotificationCenter center;
    QStringList calls;
    center.addObserver<QString>("Changed", [&](const QString& s) { calls << "first " + s; });
    center.addObserver("Changed", [&] { calls << "second"; });
    // This kind of observer receives the whole Notification, so it can read the name and reach the
    // payload through a typed pointer.
    center.addNotificationObserver("Changed", [&](const Notification& n) {
        calls << "third " + n.name + " " + *n.object<QString>();
    });
    center.addObserver("Other", [&] { calls << "other"; });

    EXPECT_TRUE(center.post("Changed", QString("tpl_1")));
    EXPECT_EQ(calls, (QStringList{"first tpl_1", "second", "third Changed tpl_1"}));
}

TEST(NotificationCenter, NestedPostsAndObserversAddedDuringAPost)
{
    NotificationCenter center;
    QStringList calls;
    // Each call registers one more "Outer" observer. The first post adds one, which runs in the
    // second post; the second post adds another, which has to wait for a third. That is why the
    // second post yields a single "late 2".
    center.addObserver<int>("Outer", [&](const int& v) {
        calls << QString("outer %1").arg(v);
        center.post("Inner", QString("from outer"));
        // Not called by the post in progress, called by the next one.
        center.addObserver<int>("Outer", [&](const int& w) { calls << QString("late %1").arg(w); });
    });
    center.addObserver<QString>("Inner", [&](const QString& s) { calls << "inner " + s; });
    center.addObserver<int>("Outer", [&](const int& v) { calls << QString("outer2 %1").arg(v); });

    center.post("Outer", 1);
    // The nested post runs to its end inside the first observer, so the "inner" entry comes before
    // "outer2 1".
    EXPECT_EQ(calls, (QStringList{"outer 1", "inner from outer", "outer2 1"}));

    calls.clear();
    center.post("Outer", 2);
    EXPECT_EQ(calls.mid(0, 3), (QStringList{"outer 2", "inner from outer", "outer2 2"}));
    EXPECT_EQ(calls.mid(3), (QStringList{"late 2"}));
}

TEST(NotificationCenter, SenderFilter)
{
    NotificationCenter center;
    int a = 0;
    int b = 0;
    int fromA = 0;
    int fromAny = 0;
    center.addObserver("Resized", [&] { ++fromA; }, &a);
    center.addObserver("Resized", [&] { ++fromAny; });

    // A bare pointer given to post() is taken as the sender, not as a payload.
    center.post("Resized", &a);
    center.post("Resized", &b);
    center.post("Resized");
    // Only the post sent by &a passes the filter, while the unfiltered observer counts all three,
    // including the one without a sender.
    EXPECT_EQ(fromA, 1);
    EXPECT_EQ(fromAny, 3);

    // A typed post carries its sender too.
    std::vector<const void*> senders;
    center.addNotificationObserver("Zoom", [&](const Notification& n) { senders.push_back(n.sender); });
    center.post("Zoom", 1.5, &b);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], &b);
}

TEST(NotificationCenter, RemovalIsSafeDuringAPost)
{
    NotificationCenter center;
    QStringList calls;
    // Declared ahead because the lambdas capture them by reference: the tokens are assigned after
    // registration and read only when the observers run.
    ObserverToken second;
    ObserverToken self;
    center.addObserver("N", [&] {
        calls << "first";
        center.removeObserver(second);
    });
    second = center.addObserver("N", [&] { calls << "second"; });
    self = center.addObserver("N", [&] {
        calls << "self";
        center.removeObserver(self);
    });
    center.addObserver("N", [&] { calls << "last"; });
    EXPECT_EQ(center.observerCount("N"), 4);

    center.post("N");
    // An observer removed before its turn is skipped even in the post under way, and one that
    // removes itself does not stop those after it.
    EXPECT_EQ(calls, (QStringList{"first", "self", "last"}));
    calls.clear();
    center.post("N");
    EXPECT_EQ(calls, (QStringList{"first", "last"}));
    EXPECT_EQ(center.observerCount("N"), 2);

    // An empty token, one that was not handed out and one already removed are all ignored, so the
    // count stays at 2.
    center.removeObserver(ObserverToken{});
    center.removeObserver(ObserverToken{12345});
    center.removeObserver(second); // twice
    EXPECT_EQ(center.observerCount("N"), 2);
}

TEST(NotificationCenter, PayloadTypeIsCheckedPerName)
{
    NotificationCenter center;
    LogCapture log;
    ASSERT_TRUE(center.declareNotification<QString>("Template"));
    // Repeating a declaration with the same type succeeds. A different type is refused and the
    // first one stays in force.
    EXPECT_TRUE(center.declareNotification<QString>("Template"));
    EXPECT_FALSE(center.declareNotification<int>("Template"));

    int called = 0;
    // A refused observer gets an invalid token, and the log names the notification concerned.
    EXPECT_FALSE(center.addObserver<int>("Template", [&](const int&) { ++called; }).isValid());
    EXPECT_TRUE(log.containsPart("Template"));
    EXPECT_TRUE(center.addObserver<QString>("Template", [&](const QString&) { ++called; }).isValid());

    log.clear();
    EXPECT_FALSE(center.post("Template", 3));
    EXPECT_FALSE(center.post("Template", QStringList{"a"}));
    EXPECT_EQ(called, 0);
    // Each mismatched post logs one line, so two of them after clear() make exactly two.
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_TRUE(center.post("Template", QString("ok")));
    EXPECT_EQ(called, 1);

    // The first typed use fixes an undeclared name's type.
    EXPECT_TRUE(center.post("Zoom", 2.0));
    EXPECT_EQ(center.declaredType("Zoom"), QMetaType::fromType<double>());
    // Types must match exactly: neither the int 2 nor a float observer is converted to the double
    // fixed above.
    EXPECT_FALSE(center.post("Zoom", 2));
    EXPECT_FALSE(center.addObserver<float>("Zoom", [](const float&) {}).isValid());

    // A name declared without payload takes none.
    ASSERT_TRUE(center.declareNotification("AddCalendar"));
    EXPECT_TRUE(center.isDeclared("AddCalendar"));
    EXPECT_FALSE(center.post("AddCalendar", QString("x")));
    EXPECT_FALSE(center.addObserver<QString>("AddCalendar", [](const QString&) {}).isValid());
    EXPECT_TRUE(center.post("AddCalendar"));
}

TEST(NotificationCenter, PostWithoutPayloadReachesTypedObservers)
{
    NotificationCenter center;
    // Starts non-empty, so finding it empty later proves that the observer ran and was given a
    // default-constructed map.
    QVariantMap seen{{"stale", 1}};
    bool hadPayload = true;
    center.addObserver<QVariantMap>("Selection", [&](const QVariantMap& m) { seen = m; });
    center.addNotificationObserver("Selection", [&](const Notification& n) { hadPayload = n.hasPayload(); });

    EXPECT_TRUE(center.post("Selection"));
    EXPECT_TRUE(seen.isEmpty());
    // A typed observer cannot tell a missing payload from an empty one; hasPayload() can.
    EXPECT_FALSE(hadPayload);

    const QVariantMap settings{{"QKLayoutBorderWidth", 3},
                               {"QKLayoutShadowOffsetX", QVariant::fromValue(Size{2, -2})},
                               {"QKLayoutBorderColor", QVariant::fromValue(Color::deviceRGB(1, 0, 0.5))}};
    EXPECT_TRUE(center.post("Selection", settings));
    EXPECT_TRUE(hadPayload);
    EXPECT_EQ(seen.value("QKLayoutShadowOffsetX").value<Size>(), (Size{2, -2}));
    EXPECT_EQ(seen.value("QKLayoutBorderColor").value<Color>(), Color::deviceRGB(1, 0, 0.5));
}

TEST(NotificationCenter, PointerPayloadsAndValueKinds)
{
    NotificationCenter center;
    Panel panel;
    const Panel* got = nullptr;
    center.addObserver<Panel*>("Save", [&](Panel* const& p) { got = p; });
    // Goes through postPayload() because post() would treat the pointer as the sender.
    EXPECT_TRUE(center.postPayload("Save", &panel));
    EXPECT_EQ(got, &panel);

    Color colour;
    center.addObserver<Color>("Colour", [&](const Color& c) { colour = c; });
    center.post("Colour", Color::calibratedRGB(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(colour, Color::calibratedRGB(0.1, 0.2, 0.3, 0.4));

    bool flag = false;
    center.addObserver<bool>("IsCalendar", [&](const bool& b) { flag = b; });
    center.post("IsCalendar", true);
    EXPECT_TRUE(flag);
}

TEST(NotificationCenter, UsableFromTwoThreads)
{
    NotificationCenter center;
    // Atomic because the "Tick" observer can run on both threads at the same time.
    std::atomic<int> mainCalls{0};
    std::atomic<bool> ranOnWorker{false};
    const auto mainThread = std::this_thread::get_id();
    center.addObserver<int>("Tick", [&](const int&) {
        if (std::this_thread::get_id() != mainThread)
            ranOnWorker = true;
        ++mainCalls;
    });

    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            // Each round adds and removes an observer around its post, so the list keeps changing
            // while the other thread is posting.
            const ObserverToken t = center.addObserver("Tick", [] {});
            center.post("Tick", i);
            center.removeObserver(t);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        const ObserverToken t = center.addObserver<int>("Tick", [](const int&) {});
        center.post("Tick", i);
        center.removeObserver(t);
    }
    worker.join();
    // Two threads posting 2000 times each reach the permanent observer 4000 times; none may be
    // lost to a concurrent change of the list.
    EXPECT_EQ(mainCalls.load(), 4000);
    // Observers run on the poster's thread.
    EXPECT_TRUE(ranOnWorker.load());
    // Every temporary observer was removed through its own token, which leaves the permanent one.
    EXPECT_EQ(center.observerCount("Tick"), 1);
}
