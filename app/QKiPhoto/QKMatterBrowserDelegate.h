#pragma once

#include "app/QKResourceBrowserDelegate.h"

// Draws a photo browser cell: a catalogue browser cell whose square side
// follows the browser's zoom.
class QKMatterBrowserDelegate : public QKResourceBrowserDelegate {
    Q_OBJECT

public:
    explicit QKMatterBrowserDelegate(QObject* parent = nullptr);

    // Cell side for a zoom value between 0 and 1.
    static int cellSideForZoom(double zoom);
    void setCellSide(int side) { setCellSize(QSize(side, side)); }
    int cellSide() const { return cellSize().width(); }
};
