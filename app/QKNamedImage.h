#pragma once

#include <QImage>
#include <QString>

// The application's named pictures that are drawn rather than shipped: the
// tab headers' button faces ("<pos>_button", "<pos>_pressBtn" for the
// positions left_top, left_bottom, right_top, right_mid, right_bottom), the
// tips overlay ("tipsImage", "checkBtn_icon", "nocheckBtn_icon"), the
// application icon ("tessaly"), the size slider ("size_bar", "size_point"),
// the pop-up button face ("popupBtn_bg") and the alignment segments ("left",
// "center", "right"). An unknown name answers a null image, as a missing
// picture does. Results are cached; main thread only.
class QKNamedImage {
public:
    static QImage imageNamed(const QString& name);

private:
    static QImage draw(const QString& name);
};
