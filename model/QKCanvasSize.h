#pragma once

#include "model/QKCanvasSizeInternal.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The fixed table of canvas-size presets. Pixel sizes of the inch and
// millimetre presets follow the display density at the time they are asked.
class QKCanvasSize {
public:
    // The shared table, made on first use and never freed.
    static QKCanvasSize* canvasSize();
    // The tags offered to the user, in menu order.
    static QStringList supportClassProperties();

    QStringList allSupportSizedescription() const;
    QStringList supportSizeDescription() const;
    QStringList allPixelArr() const;
    QStringList childSizeDescription(const QString& tag) const;
    // The pseudo-tag "Size" selects every preset not tagged "Device".
    QList<QSizeF> supportSizeWithCategory(const QString& tag) const;
    QSizeF defaultSupportSize() const;
    QSizeF sizeFromDescription(const QString& description) const;
    // Null when no preset has that size in either orientation.
    QString deviceNameFromSize(const QSizeF& size) const;
    // The same preset named for the size as it stands: a preset that matches
    // only when turned gives its description with the sides turned ("Website:
    // 600*800 pixel" for 600 x 800). Null when no preset matches.
    QString sizeNameFromSize(const QSizeF& size) const;

    const QList<QKCanvasSizeInternal>& canvasSizeArr() const { return _canvasSizeArr; }

private:
    // The preset whose whole-pixel sides are those of `size`, either way
    // round (`turned` says which); null when none is.
    const QKCanvasSizeInternal* presetOfSize(const QSizeF& size, bool* turned) const;
    QKCanvasSize();
    QKCanvasSize(const QKCanvasSize&) = delete;
    QKCanvasSize& operator=(const QKCanvasSize&) = delete;

    QList<QKCanvasSizeInternal> _canvasSizeArr;
};
