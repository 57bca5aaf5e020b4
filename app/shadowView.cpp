/*
 * Cuts the widget's rounded mask anew at each resize, since a mask does not follow the widget's
 * size.
 */
#include "app/shadowView.h"

#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>

shadowView::shadowView(QWidget* parent) : QWidget(parent) {}

void shadowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}
