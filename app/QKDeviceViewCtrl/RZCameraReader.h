#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

class RZCameraReaderDelegate;

// Connected cameras and other imaging devices: their images, thumbnails and
// the download of an image into a folder. Devices and images are addressed by
// index from 0, as the last scan ordered them; an index out of range answers
// 0, an empty string or a null image.
//
// The getters are cheap (they read what the reader already knows) and are
// called on the main thread; downloadItem_item_saveName and cancelDownload
// may be called from any thread.
class RZCameraReader {
public:
    // The event that ends a download, and the two statuses that mean success.
    static constexpr std::int32_t kDownloadEndEvent = 1001;
    static constexpr std::int32_t kStatusSuccess = 0;
    static constexpr std::int32_t kStatusSuccessAlt = 17;
    static bool isSuccessStatus(std::int32_t status) { return status == kStatusSuccess || status == kStatusSuccessAlt; }

    virtual ~RZCameraReader() = default;

    // Not owned. A reader makes no call to a delegate after it was replaced
    // (or cleared) here.
    virtual void setDelegate(RZCameraReaderDelegate* delegate) = 0;
    // The folder downloads are saved in.
    virtual void setDownloadPath(const QString& path) = 0;

    virtual qint64 getCameraCount() = 0;
    virtual QString getCameraName(qint64 device) = 0;
    virtual qint64 getItemCount(qint64 device) = 0;
    // The image's file name on the device, with its extension. It comes from
    // the device: never build a path from it unchecked.
    virtual QString getItemName_item(qint64 device, qint64 item) = 0;
    // Null until thumnailDidBecomeReady_item reported it, or when the device
    // has none (a movie, say).
    virtual QImage getItemThumbnail_item(qint64 device, qint64 item) = 0;
    // Pixel size of the full image; 0 when not known.
    virtual double getItemPixelWidth_item(qint64 device, qint64 item) = 0;
    virtual double getItemPixelHeight_item(qint64 device, qint64 item) = 0;

    // Starts saving the image into the download folder under `saveName`
    // (the image's own name when empty) and returns at once. The answer is a
    // ticket above 0, which the end event carries; 0 when the download cannot
    // start (no such image, a name that is not a single safe file name), in
    // which case no end event follows. An existing file is never replaced:
    // the download then ends as a failure.
    virtual qint64 downloadItem_item_saveName(qint64 device, qint64 item, const QString& saveName) = 0;
    // Asks the running download to stop; it then ends as a failure and leaves
    // no file behind, unless it had already ended.
    virtual void cancelDownload() {}
};
