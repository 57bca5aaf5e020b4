#pragma once

#include <QComboBox>
#include <QImage>

// A pop-up button drawn over a picture ("popupBtn_bg" at first) that fills
// it, with black text.
class QWPopUpButtonCell : public QComboBox {
    Q_OBJECT

public:
    explicit QWPopUpButtonCell(QWidget* parent = nullptr);

    QImage backImage() const { return m_backImage; }
    // A null image is ignored.
    void setBackImage(const QImage& image);
    bool isDown() const { return m_isDown; }
    void setIsDown(bool down) { m_isDown = down; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_backImage;
    bool m_isDown = false;
};
