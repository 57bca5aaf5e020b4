/*
 * Gives the device tests a scripted camera reader and a helper that pumps the main event loop
 * until a condition holds. A download request is recorded with a fresh ticket, then ended by
 * finish, which reports the ticket and its status to the delegate on whatever thread called it.
 * The mutex guards the delegate, the path, the ticket counter and the request list. The public
 * settings such as devices, statusFor and onSaved have no lock, so they must be in place before
 * another thread starts to read them.
 */
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

#include "app/QKDeviceViewCtrl/RZCameraReader.h"
#include "app/QKDeviceViewCtrl/RZCameraReaderDelegate.h"

namespace devicetest {

// Spins the main loop until `done` holds or five seconds pass.
inline bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 5000)
            return false;
        // Calls queued from other threads are delivered here, so a condition that waits for them
        // could not become true without this pump. One pass gets at most about 10 ms before done
        // is asked again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// A reader whose devices are name lists. Downloads end when the test says so
// (finish), or at once with the status of `statusFor` when autoFinish is set;
// a status of -1000 refuses the start.
class FakeCameraReader : public RZCameraReader {
public:
    struct Request {
        qint64 ticket = 0;
        qint64 device = 0;
        qint64 item = 0;
        QString saveName;
        bool onMainThread = false;
    };
    static constexpr std::int32_t kRefuse = -1000;

    QList<QPair<QString, QStringList>> devices;
    bool autoFinish = true;
    std::function<std::int32_t(qint64 item)> statusFor = [](qint64) { return kStatusSuccess; };
    // Called on a download that succeeds (the test writes the file there).
    std::function<void(const QString& path)> onSaved;
    std::atomic<int> cancels{0};

    void setDelegate(RZCameraReaderDelegate* d) override
    {
        std::lock_guard lock(m_mutex);
        m_delegate = d;
    }
    RZCameraReaderDelegate* delegate()
    {
        std::lock_guard lock(m_mutex);
        return m_delegate;
    }
    void setDownloadPath(const QString& path) override
    {
        std::lock_guard lock(m_mutex);
        m_path = path;
    }
    QString downloadPath()
    {
        std::lock_guard lock(m_mutex);
        return m_path;
    }
    qint64 getCameraCount() override { return devices.size(); }
    QString getCameraName(qint64 device) override { return valid(device) ? devices[device].first : QString(); }
    qint64 getItemCount(qint64 device) override { return valid(device) ? devices[device].second.size() : 0; }
    QString getItemName_item(qint64 device, qint64 item) override
    {
        return valid(device) && item >= 0 && item < devices[device].second.size() ? devices[device].second[item]
                                                                                  : QString();
    }
    QImage getItemThumbnail_item(qint64, qint64) override
    {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return image;
    }
    double getItemPixelWidth_item(qint64, qint64) override { return 1600; }
    double getItemPixelHeight_item(qint64, qint64) override { return 1200; }

    qint64 downloadItem_item_saveName(qint64 device, qint64 item, const QString& saveName) override
    {
        const std::int32_t status = statusFor(item);
        // A refusal comes before a ticket is drawn or a request recorded, so requests() does not
        // show it. Tickets start at 1, which leaves 0 free to mean that nothing was started.
        if (status == kRefuse)
            return 0;
        Request request;
        {
            std::lock_guard lock(m_mutex);
            request = {++m_nextTicket, device, item, saveName,
                       QThread::currentThread() == QCoreApplication::instance()->thread()};
            m_requests.append(request);
        }
        // The lock above is released by now, and must be, because finish takes the same
        // non-recursive mutex again. With autoFinish the delegate hears of the end before the
        // caller has received the ticket.
        if (autoFinish)
            finish(request.ticket, status);
        return request.ticket;
    }
    void cancelDownload() override { ++cancels; }

    QList<Request> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Ends a download the way the reader's own thread would.
    void finish(qint64 ticket, std::int32_t status)
    {
        if (isSuccessStatus(status) && onSaved) {
            // requests() returns a copy, so onSaved runs without the mutex held. A ticket that
            // matches no request saves nothing, yet its end is still reported below.
            for (const Request& r : requests())
                if (r.ticket == ticket)
                    onSaved(downloadPath() + "/" + r.saveName);
        }
        if (RZCameraReaderDelegate* d = delegate())
            d->downloadProgress_firstParam_secondParam(kDownloadEndEvent, status, ticket);
    }

private:
    bool valid(qint64 device) const { return device >= 0 && device < devices.size(); }

    std::mutex m_mutex;
    RZCameraReaderDelegate* m_delegate = nullptr;
    QString m_path;
    qint64 m_nextTicket = 0;
    QList<Request> m_requests;
};

} // namespace devicetest
