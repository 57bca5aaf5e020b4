#pragma once

#include <QPoint>
#include <QPushButton>

// A button that remembers where it was last pressed, in its window's
// coordinates, so its panel can pop a menu up there. Its title names an
// entry of that menu, some of them longer than a side panel's room: the
// button shows it shortened with an ellipsis and whole as its tooltip.
class QKPopupButton : public QPushButton {
    Q_OBJECT

public:
    explicit QKPopupButton(QWidget* parent = nullptr) : QPushButton(parent) {}

    QPoint downPoint() const { return m_downPoint; }
    // The title as the button shows it (mnemonic marks kept).
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_downPoint;
};
