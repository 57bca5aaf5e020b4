#include "app/QKDeviceViewCtrl/QKDeviceItem.h"

QKDeviceItem::QKDeviceItem(const QString& name, const QImage& thumbnail, double pixelWidth, double pixelHeight)
    : _name(name), _image(thumbnail)
{
    // Number objects of the reader give single-precision sizes.
    _size = pixelWidth > 0 && pixelHeight > 0 ? QSizeF(double(float(pixelWidth)), double(float(pixelHeight)))
                                              : QSizeF(thumbnail.size());
}
