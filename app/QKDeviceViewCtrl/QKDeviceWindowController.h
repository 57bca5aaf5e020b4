#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/QKDeviceViewCtrl/RZCameraReaderDelegate.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"

class QKDeviceBrowserModel;
class QKDeviceReaderDelegate;
class QListView;
class QSplitter;
class QTableWidget;
class RZCameraReader;

// The device window: connected devices in a table, the images of the selected
// one as thumbnails, and the download of dragged images into a folder.
//
// A download runs on a worker thread of its own, one image after the other:
// it starts an image, waits (without spinning) until the reader reports its
// end or the user cancels, and reports progress to the delegate's sheet. Every
// delegate call runs on the main thread. The target names are chosen here
// before the download starts: the device's name when it is a single safe
// file name and free in the folder, else the first free "name-2.ext",
// "name-3.ext", ...; images with unsafe names or no photo extension are
// skipped.
class QKDeviceWindowController : public QObject, public RZCameraReaderDelegate {
    Q_OBJECT

public:
    using ReaderMaker = std::function<std::shared_ptr<RZCameraReader>()>;
    // How controllers made after this call make their reader; the libgphoto2
    // reader when none was set. Tests install fakes here.
    static void setReaderMaker(ReaderMaker maker);

    explicit QKDeviceWindowController(QObject* parent = nullptr);
    ~QKDeviceWindowController() override;

    // Not owned.
    void setDelegate(QKDeviceReaderDelegate* delegate) { _deviceDelegate = delegate; }
    std::shared_ptr<RZCameraReader> reader();

    // The window, made (and set up) on first use.
    QWidget* window();
    bool isWindowLoaded() const { return _window != nullptr; }
    void showWindow();
    void close();

    bool hasDevice();
    // Reloads the table and the browser once the window is loaded.
    void loadData();
    // Selects that row of the device table when it has one.
    void setSelectedDevice(qint64 row);
    // The selected row with a device behind it, or -1.
    qint64 selectedDevice() const;

    // Downloads those images of the selected device into `folder`. False
    // (nothing happens) while a download runs.
    bool DownloadImage_toPath(const platform::IndexSet& indexes, const QString& folder);
    // The successful target paths of the last download, once it finished.
    QStringList getDownloadPaths() const { return _downloadSuccessPaths; }
    bool isDownloading() const { return m_downloading; }

    // The picture folder, made when missing; empty when it cannot be made.
    static QString getPath();
    // `name` made free in `folder` and among `taken`; empty when no safe
    // free name is found.
    static QString freeFileName(const QString& folder, const QString& name, const QSet<QString>& taken);

    // Observer of the sheet's Cancel.
    void deviceDownloadCancel();

    QTableWidget* deviceView() const { return _deviceView; }
    QListView* imageView() const { return _imageView; }
    QKDeviceBrowserModel* browserModel() const { return m_browserModel; }

    // RZCameraReaderDelegate; any thread.
    void thumnailDidBecomeReady_item(qint64 device, qint64 item) override;
    void devicesDidBecomeReady() override;
    void deviceDataDidBecomeReady(qint64 device) override;
    void removeCamera(qint64 device) override;
    void addCamera() override;
    void downloadProgress_firstParam_secondParam(std::int32_t event, std::int32_t status, qint64 param) override;

private:
    void windowDidLoad();
    void reloadDeviceTable();
    void reloadBrowser();
    void onMainThread(std::function<void()> fn);
    void toMainThread(std::function<void()> fn);
    void setUserCancel();
    void joinWorker();
    // The worker.
    void DownloadImageAtPath(QList<quint64> indexes, QStringList names, QStringList paths);

    std::shared_ptr<RZCameraReader> _reader;
    QKDeviceReaderDelegate* _deviceDelegate = nullptr;

    QPointer<QWidget> _window;
    QSplitter* _splitView = nullptr;
    QTableWidget* _deviceView = nullptr;
    QListView* _imageView = nullptr;
    QKDeviceBrowserModel* m_browserModel = nullptr;
    platform::ObserverToken m_cancelObserver;

    // The running download. Names and paths are fixed before the worker
    // starts; the success list is handed back on the main thread.
    std::int32_t _downLoadImageCount = 0;
    std::atomic<std::int32_t> _imageFinishDownloadCount{0};
    QStringList _downloadImagePaths;
    QStringList _downloadSuccessPaths;
    bool m_downloading = false;
    std::thread m_worker;
    // The device the download reads from; follows removals of earlier devices.
    std::atomic<qint64> m_downloadDevice{-1};

    // Shared with the worker: the cancel flag, and the end reports of the
    // reader by ticket. Written under m_waitMutex and signalled on m_waitCond.
    std::atomic<bool> _userCancel{false};
    std::atomic<bool> _imageIsDownloaded{false};
    std::atomic<bool> _imageDownloadingSuccess{false};
    std::mutex m_waitMutex;
    std::condition_variable m_waitCond;
    QHash<qint64, bool> m_endedTickets;
};
