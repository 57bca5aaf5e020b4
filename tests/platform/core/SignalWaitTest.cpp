#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <chrono>

#include "platform/SignalWait.h"

using namespace std::chrono_literals;
using platform::startAndWaitForSignal;

namespace {

// Something that finishes when told to, as a keyring job does; its finished
// signal is a plain object's name change.
struct Work : QObject {
    void finish() { setObjectName(objectName() + QLatin1Char('.')); }
    static constexpr auto finished = &QObject::objectNameChanged;
};

} // namespace

// The signal ends the wait whenever it comes: within start() itself (the wait
// is then skipped: its loop never runs, so a zero timer posted meanwhile is
// still pending) or later, from the event loop.
TEST(SignalWait, TheSignalEndsTheWaitWhenEverItComes)
{
    struct Case {
        const char* name;
        bool withinStart;
    };
    for (const Case c : {Case{"within start", true}, Case{"later", false}}) {
        SCOPED_TRACE(c.name);
        Work work;
        bool loopRan = false;
        QTimer::singleShot(0, &work, [&] { loopRan = true; });
        const bool came = startAndWaitForSignal(
            &work, Work::finished,
            [&] {
                if (c.withinStart)
                    work.finish();
                else
                    QTimer::singleShot(0, &work, [&work] { work.finish(); });
            },
            1h);
        EXPECT_TRUE(came);
        EXPECT_EQ(loopRan, !c.withinStart);
        QCoreApplication::processEvents();
    }
}

// Work that never finishes ends the wait at the timeout, and one that
// finishes after the wait has ended reaches nothing.
TEST(SignalWait, WorkThatNeverFinishesEndsAtTheTimeout)
{
    Work work;
    EXPECT_FALSE(startAndWaitForSignal(&work, Work::finished, [] {}, 20ms));
    work.finish();
    QCoreApplication::processEvents();
}

// The thread told to stop ends the wait as not finished, whether the stop
// came before the wait would begin or during it.
TEST(SignalWait, ThreadStopEndsTheWaitUnfinished)
{
    for (const bool stopWithinStart : {true, false}) {
        SCOPED_TRACE(stopWithinStart);
        bool came = true;
        QThread* worker = QThread::create([&] {
            Work work;
            came = startAndWaitForSignal(
                &work, Work::finished,
                [&] {
                    if (stopWithinStart)
                        QThread::currentThread()->quit();
                    else
                        QTimer::singleShot(0, &work, [] { QThread::currentThread()->quit(); });
                },
                1h);
        });
        worker->start();
        ASSERT_TRUE(worker->wait(20000));
        delete worker;
        EXPECT_FALSE(came);
    }
}
