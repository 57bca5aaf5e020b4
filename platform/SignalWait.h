#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace platform {

// Runs start(), then waits on a local event loop of the calling thread until
// `sender` emits `signal`, for at most `timeout`. A signal that comes before
// the wait would begin (from within start() itself) counts, and the wait is
// then skipped: a quit before the loop runs would otherwise be lost, and the
// loop would wait for a signal that has already come. Answers whether the
// signal came; false also when the thread was told to stop meanwhile
// (QThread::quit and QCoreApplication::exit end every loop of their thread).
template <typename Sender, typename Signal>
bool startAndWaitForSignal(Sender* sender, Signal signal, const std::function<void()>& start,
                           std::chrono::milliseconds timeout)
{
    bool came = false;
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&came, &loop] {
        came = true;
        loop.quit();
    });
    start();
    if (came)
        return true;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    loop.exec();
    return came;
}

} // namespace platform
