#pragma once

#include "model/QKResource.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// A library item carrying an arrangement: rectangle i and rotation i for
// element i, measured on the layout's canvas size. Rotations are degrees held
// in the x of a point.
//
// Archive: the library-item keys, then "QKBorderRect" (rectangle values),
// "QKBorderAngle" (point values) and "QKBorderCanvasSize" (size).
class QKLayout : public QKResource {
public:
    // Empty lists and a zero canvas size.
    QKLayout();

    // The library item only: the lists are absent until the layout is filled.
    static std::shared_ptr<QKLayout> initWithFilename_resourceType(const QString& path, std::int32_t type);

    // The zero rectangle and angle 0 past the end of a list or without one.
    QRectF getBorderRectByIndex(qsizetype index) const;
    double getBorderAngleByIndex(qsizetype index) const;

    void setRectArr(const QList<QRectF>& rects) { _rectArr = rects; }
    void setAngleArr(const QList<QPointF>& angles) { _angleArr = angles; }
    const std::optional<QList<QRectF>>& rectArr() const { return _rectArr; }
    const std::optional<QList<QPointF>>& angleArr() const { return _angleArr; }

    QSizeF canvasSize() const { return _canvasSize; }
    void setCanvasSize(const QSizeF& size) { _canvasSize = size; }

    // Scales the rectangles from the stored canvas size to `size` (factors in
    // single precision) and takes `size` as the canvas size. Nothing changes
    // without rectangles, for a size with a side that is not positive, for
    // the same size, or when the stored size has a zero side.
    void convertRectByNewCanvasSize(const QSizeF& size);

    // Registers the class with the keyed archive and with the library items
    // made by class name (idempotent).
    static void registerArchiveClass();
    static std::shared_ptr<QKLayout> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

protected:
    // A layout of class T made from an image file, its lists absent.
    template <class T>
    static std::shared_ptr<T> makeUnfilled(const QString& path, std::int32_t type)
    {
        auto layout = makeWithFilename<T>(path, type);
        if (layout) {
            layout->_rectArr.reset();
            layout->_angleArr.reset();
        }
        return layout;
    }

    // Reads the library-item and layout keys; false when the decode failed.
    bool decodeLayoutFields(platform::KeyedUnarchiver& coder);

    std::optional<QList<QRectF>> _rectArr;
    std::optional<QList<QPointF>> _angleArr;
    QSizeF _canvasSize{0, 0};
};
