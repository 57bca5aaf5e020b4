#include "platform/image/ImageOrientation.h"

#include <QImageIOHandler>
#include <QImageReader>

namespace platform {

int ImageOrientation::fromFile(const QString& path)
{
    if (path.isEmpty())
        return 0;
    QImageReader reader(path);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return 0;
    // The reader reports the EXIF code as the transformation that undoes it;
    // each code has its own, and codes outside 1-8 read as none.
    switch (reader.transformation()) {
    case QImageIOHandler::TransformationNone: return 1;
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    }
    return 0;
}

QTransform ImageOrientation::uprightTransform(int orientation, QSize size)
{
    const qreal w = size.width(), h = size.height();
    switch (orientation) {
    case 2: return QTransform(-1, 0, 0, 1, w, 0);
    case 3: return QTransform(-1, 0, 0, -1, w, h);
    case 4: return QTransform(1, 0, 0, -1, 0, h);
    case 5: return QTransform(0, 1, 1, 0, 0, 0);   // transpose
    case 6: return QTransform(0, 1, -1, 0, h, 0);  // a quarter turn clockwise
    case 7: return QTransform(0, -1, -1, 0, h, w); // transverse
    case 8: return QTransform(0, -1, 1, 0, 0, w);  // a quarter turn counter-clockwise
    default: return QTransform();
    }
}

} // namespace platform
