#pragma once

#include <QColor>
#include <QWidget>

class QColorDialog;

// A colour swatch that opens the shared colour panel when pressed. A fully
// transparent colour is replaced by white first, so the panel never opens on
// an invisible colour. While the panel belongs to this well, its choices set
// the well's colour (colorChanged).
class QKColorWell : public QWidget {
    Q_OBJECT

public:
    explicit QKColorWell(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // Whether the panel offers the opacity control; false at creation.
    bool showAlpha() const { return m_showAlpha; }
    void setShowAlpha(bool on) { m_showAlpha = on; }

    // The one colour panel of the application, made on first use.
    static QColorDialog* sharedColorPanel();

signals:
    // The user chose a colour in the panel.
    void colorChanged(const QColor& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize sizeHint() const override { return {44, 24}; }

private:
    void activate();

    QColor m_color = Qt::white;
    bool m_showAlpha = false;
};
