/*
 * Runs the device window: it lists the reader's devices and thumbnails and downloads chosen images
 * one after another on a worker thread. Reader callbacks hand their interface work to the main
 * thread, while the end of a download and a shifted device index take effect at once on the
 * calling thread. DownloadImage_toPath settles names on the main thread and starts the worker,
 * which waits on m_waitCond for each ticket to end or for a cancel. Its last queued step stores
 * the successful paths, joins the thread and tells the delegate.
 */
#include "app/QKDeviceViewCtrl/QKDeviceWindowController.h"

#include <sys/stat.h>

#include <cerrno>

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>

#include <algorithm>

#include "app/QKDeviceViewCtrl/QKDeviceBrowserModel.h"
#include "app/QKDeviceViewCtrl/QKDeviceItem.h"
#include "app/QKDeviceViewCtrl/QKDeviceReaderDelegate.h"
#include "app/QKDeviceViewCtrl/RZCameraReader.h"
#include "app/QKDeviceViewCtrl/RZGPhotoCameraReader.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace {

// One maker for the whole process, empty until setReaderMaker fills it; reader() then falls back
// to RZGPhotoCameraReader. It must be set before a controller is built, as the constructor already
// makes the reader.
QKDeviceWindowController::ReaderMaker& readerMaker()
{
    static QKDeviceWindowController::ReaderMaker maker;
    return maker;
}

// Room kept right of the split view's divider for the thumbnails.
constexpr int kMinBrowserWidth = 350;
// Thumbnails are reloaded in batches of this many.
constexpr qint64 kThumbnailBatch = 8;

} // namespace

void QKDeviceWindowController::setReaderMaker(ReaderMaker maker)
{
    readerMaker() = std::move(maker);
}

QKDeviceWindowController::QKDeviceWindowController(QObject* parent) : QObject(parent)
{
    reader();
    m_cancelObserver = QKNotificationCenter().addObserver(QString::fromLatin1(QKDeviceDownloadCancel),
                                                          std::function<void()>([this] { deviceDownloadCancel(); }));
}

// The order matters. The observer goes first, so no notification reaches a half-destroyed object.
// The cancel comes before the join, because a worker waiting for a ticket would otherwise hold the
// join up until that image ended. The reader is shared and may live on, so it must forget this
// delegate. The window has no parent and is deleted here.
QKDeviceWindowController::~QKDeviceWindowController()
{
    QKNotificationCenter().removeObserver(m_cancelObserver);
    setUserCancel();
    joinWorker();
    if (_reader)
        _reader->setDelegate(nullptr);
    if (_window)
        delete _window.data();
}

std::shared_ptr<RZCameraReader> QKDeviceWindowController::reader()
{
    if (!_reader) {
        _reader = readerMaker() ? readerMaker()() : nullptr;
        if (!_reader)
            _reader = std::make_shared<RZGPhotoCameraReader>();
        // From the start, so that the device menu follows devices coming and
        // going before the window was ever shown.
        _reader->setDelegate(this);
    }
    return _reader;
}

// ---- Window -------------------------------------------------------------------

QWidget* QKDeviceWindowController::window()
{
    if (!_window)
        windowDidLoad();
    return _window;
}

void QKDeviceWindowController::windowDidLoad()
{
    _window = new QWidget(nullptr, Qt::Window);
    _window->setObjectName(QStringLiteral("QKDeviceWindowController"));
    _window->setWindowTitle(tr("Import from Device"));
    _window->resize(760, 480);

    // A default folder only; DownloadImage_toPath sets its own before each download.
    reader()->setDownloadPath(getPath());

    _splitView = new QSplitter(Qt::Horizontal, _window);
    _deviceView = new QTableWidget(0, 1, _splitView);
    _deviceView->horizontalHeader()->hide();
    _deviceView->verticalHeader()->hide();
    _deviceView->horizontalHeader()->setStretchLastSection(true);
    _deviceView->setSelectionMode(QAbstractItemView::SingleSelection);
    _deviceView->setSelectionBehavior(QAbstractItemView::SelectRows);
    _deviceView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _deviceView->setShowGrid(false);

    _imageView = new QListView(_splitView);
    _imageView->setViewMode(QListView::IconMode);
    _imageView->setResizeMode(QListView::Adjust);
    _imageView->setMovement(QListView::Static);
    _imageView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _imageView->setUniformItemSizes(true);
    _imageView->setIconSize(QSize(128, 128));
    _imageView->setGridSize(QSize(150, 160));
    _imageView->setWordWrap(true);
    _imageView->setDragEnabled(true);
    _imageView->setDragDropMode(QAbstractItemView::DragOnly);
    _imageView->setDefaultDropAction(Qt::CopyAction);
    _imageView->setMinimumWidth(kMinBrowserWidth);
    m_browserModel = new QKDeviceBrowserModel(_imageView);
    _imageView->setModel(m_browserModel);

    _splitView->addWidget(_deviceView);
    _splitView->addWidget(_imageView);
    _splitView->setChildrenCollapsible(false);
    _splitView->setStretchFactor(1, 1);
    _splitView->setSizes({220, 540});
    auto* layout = new QHBoxLayout(_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_splitView);

    // selectRow brings this handler in again, but by then a row is selected, so it goes no deeper
    // than that.
    connect(_deviceView, &QTableWidget::itemSelectionChanged, this, [this] {
        // The table may not lose its selection.
        if (_deviceView->selectedItems().isEmpty() && _deviceView->rowCount() > 0)
            _deviceView->selectRow(0);
        reloadBrowser();
    });
    reloadDeviceTable();
    reloadBrowser();
}

void QKDeviceWindowController::showWindow()
{
    QWidget* w = window();
    w->show();
    w->raise();
    w->activateWindow();
}

void QKDeviceWindowController::close()
{
    if (_window)
        _window->close();
}

bool QKDeviceWindowController::hasDevice()
{
    return reader()->getCameraCount() > 0;
}

void QKDeviceWindowController::loadData()
{
    // Before the window exists there is nothing to fill; windowDidLoad loads both views itself.
    if (!_window)
        return;
    reloadDeviceTable();
    reloadBrowser();
}

// Callers must follow this with reloadBrowser: the table's signals are blocked, so the new
// selection does not refresh the thumbnails. Without the block, clearing and refilling would
// reload the browser in between, against a half-built table.
void QKDeviceWindowController::reloadDeviceTable()
{
    const qint64 count = reader()->getCameraCount();
    const int previous = _deviceView->currentRow();
    const QSignalBlocker block(_deviceView);
    _deviceView->clearContents();
    // Without a device one row remains for the "No Device" text. It can be selected like any
    // other, which is why selectedDevice checks the row against the camera count.
    _deviceView->setRowCount(count > 0 ? int(count) : 1);
    if (count <= 0) {
        _deviceView->setItem(0, 0, new QTableWidgetItem(tr("No Device")));
    } else {
        for (qint64 i = 0; i < count; ++i)
            _deviceView->setItem(int(i), 0, new QTableWidgetItem(_reader->getCameraName(i)));
    }
    // The selection is kept by row number, not by device: with two rows left, a previous row 1
    // stays and a previous row 2 becomes 0.
    _deviceView->selectRow(previous >= 0 && previous < _deviceView->rowCount() ? previous : 0);
}

void QKDeviceWindowController::setSelectedDevice(qint64 row)
{
    if (!_window || row < 0 || row >= _deviceView->rowCount())
        return;
    _deviceView->selectRow(int(row));
}

// Gives -1 for "no device" in each form: no table yet, no selection, or the "No Device" row, where
// row 0 is not below a count of 0.
qint64 QKDeviceWindowController::selectedDevice() const
{
    if (!_deviceView || !_reader)
        return -1;
    const QList<QTableWidgetItem*> selected = _deviceView->selectedItems();
    if (selected.isEmpty())
        return -1;
    const qint64 row = selected.first()->row();
    return row < _reader->getCameraCount() ? row : -1;
}

void QKDeviceWindowController::reloadBrowser()
{
    if (!m_browserModel)
        return;
    QList<std::shared_ptr<QKDeviceItem>> items;
    const qint64 device = selectedDevice();
    if (device >= 0) {
        const qint64 count = _reader->getItemCount(device);
        items.reserve(count);
        for (qint64 i = 0; i < count; ++i)
            items.append(std::make_shared<QKDeviceItem>(
                _reader->getItemName_item(device, i), _reader->getItemThumbnail_item(device, i),
                _reader->getItemPixelWidth_item(device, i), _reader->getItemPixelHeight_item(device, i)));
    }
    m_browserModel->setItems(std::move(items));
}

// ---- Reader callbacks ------------------------------------------------------------

void QKDeviceWindowController::onMainThread(std::function<void()> fn)
{
    // thread() is the thread this object lives on. A call already there runs at once, before the
    // reader's callback returns; from another thread it is queued.
    if (QThread::currentThread() == thread())
        fn();
    else
        toMainThread(std::move(fn));
}

void QKDeviceWindowController::toMainThread(std::function<void()> fn)
{
    // Dropped when the controller is gone before the main thread gets to it.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void QKDeviceWindowController::thumnailDidBecomeReady_item(qint64 device, qint64 item)
{
    (void)device;
    onMainThread([this, item] {
        const qint64 selected = selectedDevice();
        const qint64 count = selected >= 0 ? _reader->getItemCount(selected) : 0;
        // A reload rebuilds the whole list, so it is done once per batch. With 20 items on the
        // selected device, items 7, 15 and 19 reload it, the last one because it completes the
        // set.
        if ((item + 1) % kThumbnailBatch == 0 || item + 1 == count)
            reloadBrowser();
    });
}

void QKDeviceWindowController::devicesDidBecomeReady()
{
    onMainThread([this] { loadData(); });
}

void QKDeviceWindowController::deviceDataDidBecomeReady(qint64 device)
{
    (void)device;
    onMainThread([this] { loadData(); });
}

void QKDeviceWindowController::removeCamera(qint64 device)
{
    // The download's device index moves with the devices before it, at once,
    // so that the worker's next image comes from the right device.
    qint64 downloading = m_downloadDevice.load();
    if (downloading >= 0) {
        if (device == downloading)
            setUserCancel();
        else if (device < downloading)
            m_downloadDevice.compare_exchange_strong(downloading, downloading - 1);
    }
    onMainThread([this, device] {
        if (device == selectedDevice())
            setUserCancel();
        if (_deviceDelegate)
            _deviceDelegate->deviceCountDidChange();
        loadData();
    });
}

void QKDeviceWindowController::addCamera()
{
    onMainThread([this] {
        if (_deviceDelegate)
            _deviceDelegate->deviceCountDidChange();
        loadData();
    });
}

void QKDeviceWindowController::downloadProgress_firstParam_secondParam(std::int32_t event, std::int32_t status,
                                                                       qint64 param)
{
    if (event != RZCameraReader::kDownloadEndEvent)
        return;
    {
        std::lock_guard lock(m_waitMutex);
        // The result is kept under its ticket, not just signalled. An image that ends before the
        // worker starts waiting is therefore still found when the worker first checks its
        // condition.
        m_endedTickets.insert(param, RZCameraReader::isSuccessStatus(status));
    }
    m_waitCond.notify_all();
}

void QKDeviceWindowController::deviceDownloadCancel()
{
    setUserCancel();
}

void QKDeviceWindowController::setUserCancel()
{
    {
        std::lock_guard lock(m_waitMutex);
        // Set under the mutex, so the change cannot fall between the worker's check of its
        // condition and its going to sleep, where the wake-up would be lost.
        _userCancel = true;
    }
    m_waitCond.notify_all();
}

// ---- Download ---------------------------------------------------------------------

QString QKDeviceWindowController::getPath()
{
    const QString path = platform::picturesPath();
    return platform::ensureDirectory(path) ? path : QString();
}

// Picks a name that neither exists in the folder nor is in `taken`. Gives an empty string when the
// device's name is not a safe file name or when -2 to -9999 are all in use.
QString QKDeviceWindowController::freeFileName(const QString& folder, const QString& name, const QSet<QString>& taken)
{
    if (!platform::isSafeFileName(name))
        return {};
    const QDir dir(folder);
    // Free means nothing at all stands there: QFileInfo::exists follows a
    // symbolic link and calls a dangling one free.
    auto isFree = [&](const QString& candidate) {
        // Numbered candidates are longer than the checked name, so they go through the check as
        // well.
        if (!platform::isSafeFileName(candidate) || taken.contains(candidate))
            return false;
        struct stat info;
        // Only "no such file" counts as free; any other error, such as a folder that may not be
        // searched, counts as taken.
        return ::lstat(QFile::encodeName(dir.filePath(candidate)).constData(), &info) != 0 && errno == ENOENT;
    };
    if (isFree(name))
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The number goes before the last dot: a.tar.gz becomes a.tar-2.gz. A dot at the very start is
    // no extension, so .photo becomes .photo-2.
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2; n < 10000; ++n) {
        const QString candidate = stem + QLatin1Char('-') + QString::number(n) + extension;
        if (isFree(candidate))
            return candidate;
    }
    return {};
}

// Returns false only when a download is already running. With no device or no usable image it
// still returns true: the worker starts with empty lists, and the delegate sees the sheet open and
// end as usual.
bool QKDeviceWindowController::DownloadImage_toPath(const platform::IndexSet& indexes, const QString& folder)
{
    if (m_downloading) {
        platform::logWarning(platform::lcApp(), QStringLiteral("a device download is already running"));
        return false;
    }
    // Assigning to a std::thread that is still joinable ends the program, so the previous worker
    // must be joined before m_worker is set below.
    joinWorker();
    _imageFinishDownloadCount = 0;
    platform::ensureDirectory(folder);
    reader()->setDownloadPath(folder);

    const qint64 device = selectedDevice();
    const quint64 count = device >= 0 ? quint64(std::max<qint64>(_reader->getItemCount(device), 0)) : 0;
    const QStringList formats = QKResourceMgr::supportFormat(0);
    const QDir dir(folder);
    QSet<QString> taken;
    QList<quint64> kept;
    QStringList names;
    QStringList paths;
    // Only indexes the device has; the set itself may be of any size.
    for (const platform::IndexSet::Range& range : indexes.ranges()) {
        // A range from 8 with length 5 on a device of 10 images gives 8 and 9; one starting at 10
        // or later gives none.
        const quint64 end = std::min(count, range.location + range.length);
        for (quint64 i = range.location; i < end; ++i) {
            const QString deviceName = _reader->getItemName_item(device, qint64(i));
            if (!formats.contains(QFileInfo(deviceName).suffix().toLower()))
                continue;
            const QString name = freeFileName(folder, deviceName, taken);
            if (name.isEmpty()) {
                platform::logWarning(platform::lcApp(), QStringLiteral("camera image skipped: unusable name"));
                continue;
            }
            // No file is written yet, so the folder cannot show the clash. Two images both called
            // IMG_1.JPG become IMG_1.JPG and IMG_1-2.JPG only because the first name is remembered
            // here.
            taken.insert(name);
            // kept, names and paths grow together; the worker relies on one position meaning the
            // same image in all three.
            kept.append(i);
            names.append(name);
            paths.append(dir.filePath(name));
        }
    }
    _downloadImagePaths = paths;
    _downLoadImageCount = std::int32_t(paths.size());
    // Both are set before the thread starts: the worker reads the device index, and its final step
    // resets the two.
    m_downloadDevice = device;
    m_downloading = true;
    m_worker = std::thread([this, kept, names, paths] { DownloadImageAtPath(kept, names, paths); });
    return true;
}

void QKDeviceWindowController::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Runs on the worker thread with its own copies of the lists. Everything meant for the delegate is
// queued to the main thread, in the order it is posted here.
void QKDeviceWindowController::DownloadImageAtPath(QList<quint64> indexes, QStringList names, QStringList paths)
{
    QStringList success;
    {
        std::lock_guard lock(m_waitMutex);
        _userCancel = false;
        m_endedTickets.clear();
    }
    QKDeviceReaderDelegate* delegate = _deviceDelegate;
    auto sheet = [this, delegate](double percent, const QString& message) {
        toMainThread([delegate, percent, message] {
            if (delegate) {
                delegate->setProgress(percent);
                delegate->setMessage(message);
            }
        });
    };
    toMainThread([delegate] {
        if (delegate) {
            delegate->setProgress(0);
            delegate->beginSheetWith(QStringLiteral("Dowload Image"));
        }
    });

    const std::int32_t n = _downLoadImageCount;
    std::int32_t k = 0;
    // Holds the reader for as long as the loop uses it.
    const std::shared_ptr<RZCameraReader> reader = _reader;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        _imageIsDownloaded = false;
        _imageDownloadingSuccess = false;
        if (_userCancel)
            break;
        // The device index is read afresh for every image, since removeCamera may have shifted it
        // since the last one.
        const qint64 ticket = reader->downloadItem_item_saveName(m_downloadDevice.load(), qint64(indexes[i]), names[i]);
        // n is the length of the lists, so it is not zero inside the loop. For the second of four
        // images k is 1: this shows "2/4" at 25 percent, and the result below shows it at 50.
        sheet(100.0 * k / n, QString::asprintf("%d/%d Is Downloading", k + 1, n));
        // Without a positive ticket there is no end to wait for, and the image is reported as
        // failed.
        if (ticket > 0) {
            std::unique_lock lock(m_waitMutex);
            m_waitCond.wait(lock, [&] { return _userCancel || m_endedTickets.contains(ticket); });
            // When the end and a cancel have both arrived, the end wins and a saved image still
            // counts.
            if (m_endedTickets.contains(ticket)) {
                _imageIsDownloaded = true;
                _imageDownloadingSuccess = m_endedTickets.take(ticket);
            }
        }
        // Cancelled while the reader saves it: the reader drops it.
        if (ticket > 0 && !_imageIsDownloaded)
            reader->cancelDownload();
        ++k;
        _imageFinishDownloadCount = k;
        if (_imageIsDownloaded && _imageDownloadingSuccess) {
            sheet(100.0 * k / n, QString::asprintf("%d/%d Is Download Success", k, n));
            success.append(paths[i]);
        } else {
            sheet(100.0 * k / n, QString::asprintf("%d/%d Is Download Failed", k, n));
        }
    }

    // Also reached after a cancel, with the images finished so far. Being queued last, it runs
    // after every progress update. The worker has nothing left to do once this is posted, so the
    // join is short. The state is reset before the delegate is called, so deviceDownloadFinished
    // finds the new paths and may start another download.
    toMainThread([this, delegate, success] {
        _downloadSuccessPaths = success;
        m_downloading = false;
        m_downloadDevice = -1;
        joinWorker();
        if (delegate) {
            delegate->endSheet();
            delegate->deviceDownloadFinished();
        }
    });
}
