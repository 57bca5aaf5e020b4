/*
 * Fills only the exposed area with a fixed grey and accepts mouse presses, which keeps Qt from
 * passing them to the parent.
 */
#include "app/QKBackGroundView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

QKBackGroundView::QKBackGroundView(QWidget* parent) : QWidget(parent) {}

QColor QKBackGroundView::fillColor()
{
    return QColor(247, 247, 247);
}

void QKBackGroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), fillColor());
}

void QKBackGroundView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
