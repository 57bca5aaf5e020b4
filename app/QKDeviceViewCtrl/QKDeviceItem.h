#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

// One thumbnail of the device window's browser: the image's name on the
// device (also its identifier there) and its thumbnail, whose display size is
// the full image's pixel size when the device gave one.
class QKDeviceItem {
public:
    QKDeviceItem(const QString& name, const QImage& thumbnail, double pixelWidth, double pixelHeight);

    QString imageUID() const { return _name; }
    QString imageTitle() const { return _name; }
    const QImage& imageRepresentation() const { return _image; }
    // Thumbnail size when the pixel size is unknown.
    QSizeF imageSize() const { return _size; }

private:
    QString _name;
    QImage _image;
    QSizeF _size;
};
