#pragma once

#include <QProgressBar>

// The busy indicator of the sharing overlay. After each of its redraws it
// posts QKProgressDidDraw, so that the overlay under it redraws too.
class QKProgressIndicator : public QProgressBar {
    Q_OBJECT

public:
    explicit QKProgressIndicator(QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animating; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_animating = false;
};
