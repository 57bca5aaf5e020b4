#pragma once

#include <QWidget>

class QAbstractButton;

// The zoom bar that floats inside the canvas scroll view: zoom in, zoom out,
// one collage pixel per point, fit. Each button carries its command as its tag;
// a press posts QKScalingDidChangedNotification with it.
class QKScaleChangeView : public QWidget {
    Q_OBJECT

public:
    // Button tags, which are also the posted commands; any other tag posts 4.
    enum : int { kZoomIn = 0, kZoomOut = 1, kActualSize = 2, kFit = 3, kNone = 4 };

    explicit QKScaleChangeView(QWidget* parent = nullptr);

    // The action of the bar's buttons: posts the sender's command.
    void changScaling(QObject* sender);

    // The tag property the buttons carry.
    static constexpr char kTagProperty[] = "tag";
};
