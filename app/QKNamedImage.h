#pragma once

#include <QIcon>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The application's named pictures that are drawn rather than shipped: the
// tab headers' button faces ("<pos>_button", "<pos>_pressBtn" for the
// positions left_top, left_bottom, right_top, right_mid, right_bottom) and
// their icons ("template", "photo", "Canvas", "background", "layout",
// "clipart", "calendar", "text", each also as "<word>_color" for the current
// tab), the tips overlay ("tipsImage", "checkBtn_icon", "nocheckBtn_icon"),
// the application icon ("tessaly"), the size slider ("size_bar",
// "size_point"), the pop-up button face ("popupBtn_bg") and the alignment
// segments ("left", "center", "right"). An unknown name answers a null image,
// as a missing picture does. Results are cached; main thread only.
class QKNamedImage {
public:
    static QImage imageNamed(const QString& name);
    // Starts drawing the named pictures on worker threads, for a view that
    // will show them soon; imageNamed waits for one still being drawn.
    static void prepare(const QStringList& names);
    // Waits for the pictures still being drawn. Drawing text needs the
    // application's fonts: whoever prepared pictures calls this before the
    // application object can go.
    static void finishPreparing();
    // The application icon at the sizes a desktop asks for, drawn from the
    // same SVG that is installed into the icon theme.
    static QIcon applicationIcon();
    // Where the tips picture's "Click anywhere to start" hint lands when the
    // picture is stretched over `shown` (y down).
    static QRectF tipsStartHintIn(const QSizeF& shown);
    // The dashed boxes of the tips picture's hints, in the picture's own
    // pixels; each hint's text lies inside its box.
    static QList<QRectF> tipsHintBoxes();

private:
    static QImage draw(const QString& name);
};
