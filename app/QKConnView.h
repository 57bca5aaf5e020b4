#pragma once

#include <QWidget>

class QLabel;
class QKProgressIndicator;

// The overlay shown over the main window while a share connects and
// uploads: a line of state text and a busy indicator. The overlay itself
// draws nothing but takes every mouse press, so nothing under it can be
// clicked. It follows its parent's size.
class QKConnView : public QWidget {
    Q_OBJECT

public:
    explicit QKConnView(QWidget* parent);

    QLabel* infoField() const { return m_info; }
    QKProgressIndicator* progressIndicator() const { return m_indicator; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* m_info = nullptr;
    QKProgressIndicator* m_indicator = nullptr;
};
