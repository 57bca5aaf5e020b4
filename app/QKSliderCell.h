#pragma once

#include <QSlider>

// The size slider: the picture "size_bar" as the track and "size_point" as
// the knob, over the style's own knob place.
class QKSliderCell : public QSlider {
    Q_OBJECT

public:
    explicit QKSliderCell(QWidget* parent = nullptr);

    // Where the knob is drawn, in the slider's coordinates.
    QRect knobRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
