/*
 * Keeps libgphoto2 on one reader thread and hands other threads cached copies of what it finds.
 * That thread alternates between queued tasks and scans: a scan opens new cameras, lists their
 * images and queues one thumbnail task per image, while downloads enter at the front of the queue.
 * Callers address devices by index, but tasks carry a device id, because indexes shift when a
 * device goes away. The state mutex guards the device list and the download path, the task mutex
 * the queue and the stop flag, and the delegate mutex the delegate pointer. A cancel reaches a
 * running transfer only through atomic ticket numbers that libgphoto2 polls by callback.
 */
#include "app/QKDeviceViewCtrl/RZGPhotoCameraReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryFile>

#include <gphoto2/gphoto2.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "app/QKDeviceViewCtrl/RZCameraReaderDelegate.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace {

// Longest side of a thumbnail made here.
constexpr int kThumbnailSide = 256;
// A device without thumbnails of its own gets one decoded from the image,
// but only from images up to this size.
constexpr unsigned long kMaxDecodedBytes = 64ul * 1024 * 1024;
// How deep and how many images a device listing goes.
constexpr int kMaxFolderDepth = 16;
// Counted per device over its whole folder tree; images beyond it are left out of the list.
constexpr qint64 kMaxItems = 20000;
// Measured from the end of one scan to the start of the next, so a slow scan is not followed at
// once by another.
constexpr auto kScanInterval = std::chrono::seconds(3);
// Status of a download that libgphoto2 fetched but that could not be written.
constexpr std::int32_t kStatusWriteFailed = 1;

// Folder and name together address the image on the device. The other fields stay null or 0 until
// loadThumbnail has run for it.
struct ItemInfo {
    QString folder;
    QString name;
    QImage thumbnail;
    double width = 0;
    double height = 0;
};

// The key tells a scan whether a detected camera is already open; the id tells a queued task which
// opening it was meant for. A camera replugged at the same port has the same key but a new id, so
// tasks left from before do not touch it.
struct DeviceInfo {
    quint64 id = 0;
    QString key;
    QString name;
    Camera* camera = nullptr; // the reader's thread only
    QList<ItemInfo> items;
};

// For example, model "A" on port "usb:001,004" gives "A", a line break, then "usb:001,004"; the
// model alone could not tell two equal cameras apart.
QString keyOf(const RZGPhotoCameraReader::Address& address)
{
    return address.model + QLatin1Char('\n') + address.port;
}

} // namespace

struct RZGPhotoCameraReader::Private {
    // Shared with the getters.
    std::mutex stateMutex;
    // Only the reader's thread changes this list or frees its cameras. It may therefore keep using
    // a camera pointer after unlocking, while the other threads need the mutex for every read.
    QList<DeviceInfo> devices;
    QString downloadPath;

    // Delegate calls hold this, so that setDelegate waits for a call running.
    std::recursive_mutex delegateMutex;
    RZCameraReaderDelegate* delegate = nullptr;

    // Work for the reader's thread.
    std::mutex taskMutex;
    std::condition_variable taskCond;
    std::deque<std::function<void()>> tasks;
    bool stop = false;

    // Tickets start at 1, which leaves 0 free to mean "not started" and "nothing running".
    std::atomic<qint64> lastTicket{0};
    // Every download with a ticket up to this one is cancelled.
    std::atomic<qint64> cancelUpTo{0};
    // Stays 0 during scans and thumbnail reads, so a cancel does not abort those.
    std::atomic<qint64> runningTicket{0};

    // This flag and the fixed camera list are set before the thread starts and not changed later,
    // so the thread reads them without a lock.
    bool watch = true;
    QList<Address> fixedCameras;
    quint64 nextDeviceId = 1;

    // The reader's thread only.
    GPContext* context = nullptr;
    CameraAbilitiesList* abilities = nullptr;
    GPPortInfoList* ports = nullptr;

    std::thread thread;

    void run();
    void scan();
    QList<Address> detect();
    Camera* open(const Address& address);
    void listFolder(Camera* camera, const QString& folder, int depth, QList<ItemInfo>* items);
    void loadThumbnail(quint64 id, qint64 item);
    void download(qint64 ticket, quint64 id, qint64 item, const QString& folder, const QString& name);
    qint64 indexOf(quint64 id); // stateMutex held
    void enqueue(std::function<void()> task, bool first);

    // Runs on the reader's thread, with the delegate mutex held for the length of the callback. A
    // report is dropped when no delegate is set.
    template <typename Fn>
    void tell(Fn&& fn)
    {
        std::lock_guard lock(delegateMutex);
        if (delegate)
            fn(delegate);
    }

    // Called by libgphoto2 during its operations. With ticket 5 running, a cancel mark of 5 or
    // more stops the transfer, while a mark of 4 belongs to an earlier download and lets it go on.
    static GPContextFeedback cancelCheck(GPContext*, void* data)
    {
        auto* self = static_cast<Private*>(data);
        const qint64 running = self->runningTicket.load();
        return running != 0 && running <= self->cancelUpTo.load() ? GP_CONTEXT_FEEDBACK_CANCEL : GP_CONTEXT_FEEDBACK_OK;
    }
};

// The thread starts last, once the private data it uses is complete.
RZGPhotoCameraReader::RZGPhotoCameraReader() : d(std::make_unique<Private>())
{
    d->thread = std::thread([p = d.get()] { p->run(); });
}

// Opens just the given cameras: they are scanned once, and the thread then waits for tasks with no
// timeout.
RZGPhotoCameraReader::RZGPhotoCameraReader(const QList<Address>& cameras) : d(std::make_unique<Private>())
{
    d->watch = false;
    d->fixedCameras = cameras;
    d->thread = std::thread([p = d.get()] { p->run(); });
}

// The order matters: clearing the delegate first waits for a callback in progress and silences
// later reports, and cancelling keeps the join from waiting for a whole transfer.
RZGPhotoCameraReader::~RZGPhotoCameraReader()
{
    setDelegate(nullptr);
    cancelDownload();
    {
        // Set under the mutex, since otherwise the thread could test the flag, miss the change and
        // go to sleep after the notification.
        std::lock_guard lock(d->taskMutex);
        d->stop = true;
    }
    d->taskCond.notify_all();
    d->thread.join();
}

// Blocks while a callback runs on the reader's thread, so the caller must not hold a lock that a
// callback needs. The mutex is recursive, which lets a callback itself replace the delegate.
void RZGPhotoCameraReader::setDelegate(RZCameraReaderDelegate* delegate)
{
    std::lock_guard lock(d->delegateMutex);
    d->delegate = delegate;
}

// Applies to downloads started afterwards; each one copies the folder when it gets its ticket.
void RZGPhotoCameraReader::setDownloadPath(const QString& path)
{
    std::lock_guard lock(d->stateMutex);
    d->downloadPath = path;
}

qint64 RZGPhotoCameraReader::getCameraCount()
{
    std::lock_guard lock(d->stateMutex);
    return d->devices.size();
}

QString RZGPhotoCameraReader::getCameraName(qint64 device)
{
    std::lock_guard lock(d->stateMutex);
    return device >= 0 && device < d->devices.size() ? d->devices[device].name : QString();
}

qint64 RZGPhotoCameraReader::getItemCount(qint64 device)
{
    std::lock_guard lock(d->stateMutex);
    return device >= 0 && device < d->devices.size() ? d->devices[device].items.size() : 0;
}

// Forms the whole body of a getter. Both indexes are checked under the lock, and the field is
// copied into the return value before the lock is released. The last line has no semicolon, so the
// use supplies it.
#define RZ_ITEM_FIELD(field, none)                                                   \
    std::lock_guard lock(d->stateMutex);                                             \
    if (device < 0 || device >= d->devices.size())                                   \
        return none;                                                                 \
    const QList<ItemInfo>& items = d->devices[device].items;                         \
    return item >= 0 && item < items.size() ? items[item].field : none

QString RZGPhotoCameraReader::getItemName_item(qint64 device, qint64 item)
{
    RZ_ITEM_FIELD(name, QString());
}

QImage RZGPhotoCameraReader::getItemThumbnail_item(qint64 device, qint64 item)
{
    RZ_ITEM_FIELD(thumbnail, QImage());
}

double RZGPhotoCameraReader::getItemPixelWidth_item(qint64 device, qint64 item)
{
    RZ_ITEM_FIELD(width, 0.0);
}

double RZGPhotoCameraReader::getItemPixelHeight_item(qint64 device, qint64 item)
{
    RZ_ITEM_FIELD(height, 0.0);
}

#undef RZ_ITEM_FIELD

// Resolves the indexes to a device id and copies folder and name now, so later changes to the list
// or the path do not redirect a queued download.
qint64 RZGPhotoCameraReader::downloadItem_item_saveName(qint64 device, qint64 item, const QString& saveName)
{
    quint64 id = 0;
    QString folder;
    QString name = saveName;
    {
        std::lock_guard lock(d->stateMutex);
        if (device < 0 || device >= d->devices.size())
            return 0;
        const DeviceInfo& info = d->devices[device];
        if (item < 0 || item >= info.items.size())
            return 0;
        id = info.id;
        folder = d->downloadPath;
        if (name.isEmpty())
            name = info.items[item].name;
    }
    // Checked after the fallback, so a name that came from the device has to pass as well.
    if (folder.isEmpty() || !platform::isSafeFileName(name))
        return 0;
    const qint64 ticket = ++d->lastTicket;
    // Goes to the front so that it overtakes waiting thumbnails, which may number thousands.
    // Downloads queued together therefore run newest first.
    d->enqueue([p = d.get(), ticket, id, item, folder, name] { p->download(ticket, id, item, folder, name); }, true);
    return ticket;
}

// Marks the tickets handed out so far: after ticket 7, downloads up to 7 are cancelled and ticket
// 8 runs normally. It does not wait for the transfer to stop.
void RZGPhotoCameraReader::cancelDownload()
{
    d->cancelUpTo = d->lastTicket.load();
}

// ---- The reader's thread ------------------------------------------------------

void RZGPhotoCameraReader::Private::enqueue(std::function<void()> task, bool first)
{
    {
        std::lock_guard lock(taskMutex);
        if (first)
            tasks.push_front(std::move(task));
        else
            tasks.push_back(std::move(task));
    }
    taskCond.notify_all();
}

// Owns the libgphoto2 context and lists from start to end; they are created, used and freed on
// this thread.
void RZGPhotoCameraReader::Private::run()
{
    context = gp_context_new();
    gp_context_set_cancel_func(context, &Private::cancelCheck, this);
    gp_abilities_list_new(&abilities);
    gp_abilities_list_load(abilities, context);

    auto nextScan = std::chrono::steady_clock::now();
    bool scanned = false;
    for (;;) {
        std::function<void()> task;
        bool scanNow = false;
        {
            std::unique_lock lock(taskMutex);
            const auto ready = [&] { return stop || !tasks.empty(); };
            // The first scan time is already reached on entry, so the first wait ends at once,
            // with fixed cameras too. Later waits have a deadline only when watching.
            if (!scanned || watch)
                taskCond.wait_until(lock, nextScan, ready);
            else
                taskCond.wait(lock, ready);
            // Tested before the queue, so a long list of waiting thumbnails does not delay the
            // shutdown.
            if (stop)
                break;
            // Tasks come before scans: a scan that is due waits until the queue is empty.
            if (!tasks.empty()) {
                task = std::move(tasks.front());
                tasks.pop_front();
            } else {
                scanNow = true;
            }
        }
        if (task) {
            // Runs with the task mutex released, so callers can add work meanwhile.
            task();
        } else if (scanNow && std::chrono::steady_clock::now() >= nextScan) {
            scan();
            scanned = true;
            nextScan = std::chrono::steady_clock::now() + kScanInterval;
        }
    }

    // Downloads still queued end as failures, so that nobody waits for them.
    std::deque<std::function<void()>> left;
    {
        std::lock_guard lock(taskMutex);
        left.swap(tasks);
    }
    // Covers tickets handed out after the destructor's own cancel, so each download left over ends
    // at its first check without using the camera.
    cancelUpTo = lastTicket.load();
    for (auto& task : left)
        task();

    // Cameras are closed before the context is released, because closing them still uses it.
    std::lock_guard lock(stateMutex);
    for (DeviceInfo& device : devices) {
        gp_camera_exit(device.camera, context);
        gp_camera_free(device.camera);
    }
    devices.clear();
    if (ports)
        gp_port_info_list_free(ports);
    gp_abilities_list_free(abilities);
    gp_context_unref(context);
}

// The port list is refreshed before the early return because open() looks ports up in it for fixed
// cameras as well.
QList<RZGPhotoCameraReader::Address> RZGPhotoCameraReader::Private::detect()
{
    // Reloaded at every scan: new USB devices and mounted cards show up there.
    if (ports)
        gp_port_info_list_free(ports);
    ports = nullptr;
    gp_port_info_list_new(&ports);
    gp_port_info_list_load(ports);
    if (!watch)
        return fixedCameras;

    QList<Address> found;
    CameraList* list = nullptr;
    gp_list_new(&list);
    if (gp_abilities_list_detect(abilities, ports, list, context) >= GP_OK) {
        for (int i = 0; i < gp_list_count(list); ++i) {
            const char* model = nullptr;
            const char* port = nullptr;
            gp_list_get_name(list, i, &model);
            gp_list_get_value(list, i, &port);
            // The generic USB entry stands for "some USB camera" and opens nothing.
            if (model && port && QByteArray(port) != "usb:")
                found.append({QString::fromUtf8(model), QString::fromUtf8(port)});
        }
    }
    gp_list_free(list);
    return found;
}

// Answers null on failure. On success the caller owns the camera and must both exit and free it.
Camera* RZGPhotoCameraReader::Private::open(const Address& address)
{
    const QByteArray model = address.model.toUtf8();
    const QByteArray port = address.port.toUtf8();
    const int modelIndex = gp_abilities_list_lookup_model(abilities, model.constData());
    const int portIndex = gp_port_info_list_lookup_path(ports, port.constData());
    if (modelIndex < 0 || portIndex < 0)
        return nullptr;
    CameraAbilities cameraAbilities;
    GPPortInfo portInfo;
    Camera* camera = nullptr;
    if (gp_abilities_list_get_abilities(abilities, modelIndex, &cameraAbilities) < GP_OK
        || gp_port_info_list_get_info(ports, portIndex, &portInfo) < GP_OK || gp_camera_new(&camera) < GP_OK)
        return nullptr;
    // Driver and port have to be set before the init, which makes the actual connection.
    if (gp_camera_set_abilities(camera, cameraAbilities) < GP_OK || gp_camera_set_port_info(camera, portInfo) < GP_OK
        || gp_camera_init(camera, context) < GP_OK) {
        platform::logWarning(platform::lcApp(), QStringLiteral("camera %1 on %2 does not open").arg(address.model, address.port));
        gp_camera_free(camera);
        return nullptr;
    }
    return camera;
}

// Appends the files of a folder first, then descends. Starting at "/", a subfolder "DCIM" becomes
// "/DCIM" and one below it "/DCIM/100", so only the root avoids the extra slash. A folder that
// cannot be listed adds nothing.
void RZGPhotoCameraReader::Private::listFolder(Camera* camera, const QString& folder, int depth,
                                               QList<ItemInfo>* items)
{
    if (depth > kMaxFolderDepth)
        return;
    const QByteArray path = folder.toUtf8();
    CameraList* list = nullptr;
    gp_list_new(&list);
    if (gp_camera_folder_list_files(camera, path.constData(), list, context) >= GP_OK) {
        for (int i = 0; i < gp_list_count(list) && items->size() < kMaxItems; ++i) {
            const char* name = nullptr;
            if (gp_list_get_name(list, i, &name) >= GP_OK && name)
                items->append({folder, QString::fromUtf8(name), {}, 0, 0});
        }
    }
    // The list is used again for the folders, so the file names have to go first.
    gp_list_reset(list);
    QStringList subfolders;
    if (gp_camera_folder_list_folders(camera, path.constData(), list, context) >= GP_OK) {
        for (int i = 0; i < gp_list_count(list); ++i) {
            const char* name = nullptr;
            if (gp_list_get_name(list, i, &name) >= GP_OK && name)
                subfolders.append(QString::fromUtf8(name));
        }
    }
    gp_list_free(list);
    for (const QString& sub : subfolders) {
        if (items->size() >= kMaxItems)
            break;
        listFolder(camera, folder.endsWith(QLatin1Char('/')) ? folder + sub : folder + QLatin1Char('/') + sub,
                   depth + 1, items);
    }
}

qint64 RZGPhotoCameraReader::Private::indexOf(quint64 id)
{
    for (qint64 i = 0; i < devices.size(); ++i)
        if (devices[i].id == id)
            return i;
    return -1;
}

// Removes before it adds, so the index of a new device is final when it is reported.
void RZGPhotoCameraReader::Private::scan()
{
    const QList<Address> found = detect();
    QStringList foundKeys;
    for (const Address& address : found)
        foundKeys.append(keyOf(address));

    bool changed = false;
    // Gone devices, from the last so that earlier indexes hold.
    for (;;) {
        // One device per round, because the lock must be dropped to close the camera and call the
        // delegate. If devices 0 and 2 of three are gone, the reports are 2, then 0.
        qint64 gone = -1;
        Camera* camera = nullptr;
        {
            std::lock_guard lock(stateMutex);
            for (qint64 i = devices.size() - 1; i >= 0 && gone < 0; --i)
                if (!foundKeys.contains(devices[i].key))
                    gone = i;
            if (gone >= 0) {
                camera = devices[gone].camera;
                devices.removeAt(gone);
            }
        }
        if (gone < 0)
            break;
        gp_camera_exit(camera, context);
        gp_camera_free(camera);
        // The index is the one held before the removal; the getters already answer without the
        // device when this call arrives.
        tell([gone](RZCameraReaderDelegate* delegate) { delegate->removeCamera(gone); });
        changed = true;
    }

    for (const Address& address : found) {
        {
            std::lock_guard lock(stateMutex);
            bool known = false;
            // Also catches an address found twice in one scan, since the first has been appended
            // by then.
            for (const DeviceInfo& device : devices)
                known = known || device.key == keyOf(address);
            if (known)
                continue;
        }
        Camera* camera = open(address);
        // A camera that does not open is not remembered, so while watching the next scan tries it
        // again.
        if (!camera)
            continue;
        DeviceInfo device;
        device.id = nextDeviceId++;
        device.key = keyOf(address);
        device.name = address.model;
        device.camera = camera;
        // Listing can be slow, so it fills a local entry without the lock; the getters see the
        // device once its list is complete.
        listFolder(camera, QStringLiteral("/"), 0, &device.items);
        // Taken before the entry is moved into the list, which leaves its contents unspecified.
        const quint64 id = device.id;
        const qint64 count = device.items.size();
        qint64 index = 0;
        {
            std::lock_guard lock(stateMutex);
            devices.append(std::move(device));
            index = devices.size() - 1;
        }
        tell([](RZCameraReaderDelegate* delegate) { delegate->addCamera(); });
        tell([index](RZCameraReaderDelegate* delegate) { delegate->deviceDataDidBecomeReady(index); });
        // Queued at the back, in image order, and by id because the index may have changed when
        // the task runs.
        for (qint64 item = 0; item < count; ++item)
            enqueue([this, id, item] { loadThumbnail(id, item); }, false);
        changed = true;
    }
    if (changed)
        tell([](RZCameraReaderDelegate* delegate) { delegate->devicesDidBecomeReady(); });
}

// Looks the image up under the lock, reads from the camera without it, then stores the results
// under the lock, so the getters do not wait for the device.
void RZGPhotoCameraReader::Private::loadThumbnail(quint64 id, qint64 item)
{
    Camera* camera = nullptr;
    QByteArray folder;
    QByteArray name;
    {
        std::lock_guard lock(stateMutex);
        const qint64 index = indexOf(id);
        if (index < 0 || item >= devices[index].items.size())
            return;
        camera = devices[index].camera;
        folder = devices[index].items[item].folder.toUtf8();
        name = devices[index].items[item].name.toUtf8();
    }

    double width = 0;
    double height = 0;
    CameraFileInfo info;
    if (gp_camera_file_get_info(camera, folder.constData(), name.constData(), &info, context) >= GP_OK) {
        if ((info.file.fields & GP_FILE_INFO_WIDTH) && (info.file.fields & GP_FILE_INFO_HEIGHT)) {
            width = info.file.width;
            height = info.file.height;
        }
    } else {
        // The structure is not filled after a failure, and the size test further down reads this
        // field.
        info.file.fields = GP_FILE_INFO_NONE;
    }

    auto decode = [&](CameraFileType type, bool full) -> QImage {
        CameraFile* file = nullptr;
        gp_file_new(&file);
        QImage image;
        const char* data = nullptr;
        unsigned long size = 0;
        if (gp_camera_file_get(camera, folder.constData(), name.constData(), type, file, context) >= GP_OK
            && gp_file_get_data_and_size(file, &data, &size) >= GP_OK && data && size > 0) {
            // Borrows the memory of the camera file without copying, so the file is released only
            // after the image has been read.
            QByteArray bytes = QByteArray::fromRawData(data, qsizetype(size));
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            reader.setAutoTransform(true);
            const QSize pixels = reader.size();
            // Taken only from the full image, since a preview's size is not the picture's, and
            // only when the device gave no usable size.
            if (full && pixels.isValid() && (width <= 0 || height <= 0)) {
                width = pixels.width();
                height = pixels.height();
            }
            // Shrinks while decoding, keeping the proportions: 4000 by 3000 becomes 256 by 192.
            // Smaller images are not enlarged.
            if (pixels.isValid() && (pixels.width() > kThumbnailSide || pixels.height() > kThumbnailSide))
                reader.setScaledSize(pixels.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio));
            image = reader.read();
        }
        gp_file_unref(file);
        return image;
    };

    QImage thumbnail = decode(GP_FILE_TYPE_PREVIEW, false);
    // An image of unknown size counts as too large, so it is not fetched whole just for a
    // thumbnail.
    const bool small = (info.file.fields & GP_FILE_INFO_SIZE) && info.file.size <= kMaxDecodedBytes;
    if (thumbnail.isNull() && small)
        thumbnail = decode(GP_FILE_TYPE_NORMAL, true);

    qint64 index = -1;
    {
        std::lock_guard lock(stateMutex);
        index = indexOf(id);
        if (index < 0 || item >= devices[index].items.size())
            return;
        ItemInfo& entry = devices[index].items[item];
        entry.thumbnail = thumbnail;
        entry.width = width;
        entry.height = height;
    }
    // Reported even when no thumbnail could be made, as the pixel size may have become known.
    tell([index, item](RZCameraReaderDelegate* delegate) { delegate->thumnailDidBecomeReady_item(index, item); });
}

// Fetches the image into memory, writes it to a temporary file and then gives that file its final
// name, so a partial image does not appear under the target name.
void RZGPhotoCameraReader::Private::download(qint64 ticket, quint64 id, qint64 item, const QString& targetFolder,
                                             const QString& saveName)
{
    // Each way out of the download passes through here once, which gives every ticket its single
    // end report. The running ticket is cleared first, so the camera work that follows is not
    // taken for a cancelled download.
    auto finish = [this, ticket](std::int32_t status) {
        runningTicket = 0;
        tell([ticket, status](RZCameraReaderDelegate* delegate) {
            delegate->downloadProgress_firstParam_secondParam(kDownloadEndEvent, status, ticket);
        });
    };
    // Cancelled while still in the queue.
    if (ticket <= cancelUpTo.load())
        return finish(GP_ERROR_CANCEL);

    Camera* camera = nullptr;
    QByteArray folder;
    QByteArray name;
    {
        std::lock_guard lock(stateMutex);
        const qint64 index = indexOf(id);
        if (index < 0 || item >= devices[index].items.size())
            return finish(GP_ERROR_FILE_NOT_FOUND);
        camera = devices[index].camera;
        folder = devices[index].items[item].folder.toUtf8();
        name = devices[index].items[item].name.toUtf8();
    }

    // From here on cancelCheck can stop the transfer. A cancel that came just before is not lost,
    // because it is kept as a ticket number.
    runningTicket = ticket;
    CameraFile* file = nullptr;
    gp_file_new(&file);
    int result = gp_camera_file_get(camera, folder.constData(), name.constData(), GP_FILE_TYPE_NORMAL, file, context);
    const char* data = nullptr;
    unsigned long size = 0;
    if (result >= GP_OK)
        result = gp_file_get_data_and_size(file, &data, &size);
    // A driver may finish without polling after the cancel; the fetched image is then dropped
    // before anything is written.
    if (result >= GP_OK && ticket <= cancelUpTo.load())
        result = GP_ERROR_CANCEL;
    if (result < GP_OK) {
        gp_file_unref(file);
        return finish(result);
    }

    const QString target = QDir(targetFolder).filePath(saveName);
    // Placed in the target folder because neither a rename nor a hard link can cross file systems.
    // The object deletes its file when it goes out of scope, which cleans up after a failure.
    QTemporaryFile temp(QDir(targetFolder).filePath(QStringLiteral(".tessaly-download-XXXXXX")));
    bool written = temp.open() && temp.write(data, qint64(size)) == qint64(size) && temp.flush();
    // Released only after the write, which reads from its memory.
    gp_file_unref(file);
    if (written) {
        temp.close();
        // The name is taken in one step that neither replaces nor follows
        // whatever stands there, a symbolic link included: QFile::rename
        // falls back to writing through the name when a rename is refused.
        const QByteArray from = QFile::encodeName(temp.fileName());
        const QByteArray to = QFile::encodeName(target);
        // Fails when the name is taken. After a rename there is no temporary name left to remove;
        // after a hard link automatic removal stays on, so the temporary name goes while the new
        // one keeps the data.
        written = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0;
        if (written)
            temp.setAutoRemove(false);
        else if (errno == EINVAL || errno == ENOSYS)
            // A file system without that kind of rename: a hard link is made
            // under the new name, which fails as well when anything is there.
            written = ::link(from.constData(), to.constData()) == 0;
    }
    if (!written)
        platform::logWarning(platform::lcApp(), QStringLiteral("camera image not saved as %1").arg(target));
    // A failed write reports 1, which differs from the negative libgphoto2 errors and from both
    // success statuses, 0 and 17.
    finish(written ? kStatusSuccess : kStatusWriteFailed);
}
