#pragma once

#include <QAbstractButton>
#include <QImage>

// Three equal segments, left, centre and right, for the states -1, 0 and 1.
// Pressing a segment chooses it and then clicks as a button does. The chosen
// segment's picture is drawn at half opacity. Its own enabled flag, when
// off, whites the button out without refusing clicks.
class QKAlignmentButton : public QAbstractButton {
    Q_OBJECT

public:
    // Pictures "left", "center" and "right"; state 1; enabled.
    explicit QKAlignmentButton(QWidget* parent = nullptr);

    int state() const { return m_state; }
    // Any positive value is 1, any negative one -1.
    void setState(int state);
    bool isAlignmentEnabled() const { return m_enabled; }
    void setAlignmentEnabled(bool enabled);

    // The state of the segment under x in a button `width` wide.
    static int stateAt(double x, double width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override { return {78, 22}; }

private:
    QImage m_images[3];
    int m_state = 1;
    bool m_enabled = true;
};
