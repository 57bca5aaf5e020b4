#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "app/QKDeviceViewCtrl/RZCameraReader.h"

// The camera reader over libgphoto2. All of libgphoto2 runs on one thread of
// the reader's own, which scans for devices, lists their images, fetches the
// thumbnails one by one and saves downloads; a download goes ahead of the
// thumbnails still to come. The getters read what that thread found.
//
// A download is fetched whole into a hidden temporary file in the download
// folder, then moved onto its name only when no file of that name exists, so
// a failed or cancelled download leaves nothing behind and an existing file
// is never replaced.
class RZGPhotoCameraReader : public RZCameraReader {
public:
    // A camera as libgphoto2 names it: model ("Directory Browse") and port
    // ("usb:001,004", "disk:/media/card").
    struct Address {
        QString model;
        QString port;
    };

    // Watches for cameras: detects them now and every few seconds after.
    RZGPhotoCameraReader();
    // Only these cameras, opened once; those that fail to open are left out.
    explicit RZGPhotoCameraReader(const QList<Address>& cameras);
    ~RZGPhotoCameraReader() override;
    RZGPhotoCameraReader(const RZGPhotoCameraReader&) = delete;
    RZGPhotoCameraReader& operator=(const RZGPhotoCameraReader&) = delete;

    void setDelegate(RZCameraReaderDelegate* delegate) override;
    void setDownloadPath(const QString& path) override;
    qint64 getCameraCount() override;
    QString getCameraName(qint64 device) override;
    qint64 getItemCount(qint64 device) override;
    QString getItemName_item(qint64 device, qint64 item) override;
    QImage getItemThumbnail_item(qint64 device, qint64 item) override;
    double getItemPixelWidth_item(qint64 device, qint64 item) override;
    double getItemPixelHeight_item(qint64 device, qint64 item) override;
    qint64 downloadItem_item_saveName(qint64 device, qint64 item, const QString& saveName) override;
    void cancelDownload() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
