/*
 * Paints the slider from two named pictures, while the style still works out where the knob
 * belongs for the current value.
 */
#include "app/QKSliderCell.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include "app/QKNamedImage.h"

QKSliderCell::QKSliderCell(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

QRect QKSliderCell::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void QKSliderCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage bar = QKNamedImage::imageNamed(QStringLiteral("size_bar"));
    // The bar sits 4 points from the top edge, in its own size.
    painter.drawImage(QPoint(0, 4), bar);
    // Drawn after the bar to lie on top of it, and scaled to the style's handle rectangle whatever
    // the picture's own size.
    painter.drawImage(knobRect(), QKNamedImage::imageNamed(QStringLiteral("size_point")));
}
