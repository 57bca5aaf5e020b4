#pragma once

#include <QWidget>

// The centre view that holds the canvas: rounded corners of 10, the "mid_bg"
// pattern behind the canvas, and mouse presses stop here.
class QKCenterShadowView : public QWidget {
    Q_OBJECT

public:
    explicit QKCenterShadowView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
