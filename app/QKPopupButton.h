#pragma once

#include <QPoint>
#include <QPushButton>

// A button that remembers where it was last pressed, in its window's
// coordinates, so its panel can pop a menu up there.
class QKPopupButton : public QPushButton {
    Q_OBJECT

public:
    explicit QKPopupButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    QPoint downPoint() const { return m_downPoint; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPoint m_downPoint;
};
