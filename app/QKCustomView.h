#pragma once

#include <QPointer>
#include <QPushButton>
#include <QWidget>

// The tips overlay: a picture over the whole main window at start-up, gone
// at the first click, with a "don't show again" box. Whether it shows is the
// user default "kQKTipsViewHint" (true when absent); the box writes it at
// once. Pointer moves, entering and the wheel stop here, so nothing under
// the overlay reacts while it shows.
class QKCustomView : public QWidget {
    Q_OBJECT

public:
    explicit QKCustomView(QWidget* parent = nullptr);
    ~QKCustomView() override;

    bool bHint() const { return _bHint; }
    // The box; made on first use.
    QPushButton* checkBtn();
    // The box was toggled: its picture and the stored switch follow.
    void checkBtnAction();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeCheckBtn();

    bool _bHint = true;
    QPointer<QPushButton> _checkBtn;
};
