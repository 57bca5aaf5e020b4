/*
 * Paints a tiled image behind the content and clips the widget to a rounded outline that is
 * rebuilt on every resize.
 */
#include "app/QKCenterShadowView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QRegion>
#include <QResizeEvent>

#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "app/shadowView.h"

QKCenterShadowView::QKCenterShadowView(QWidget* parent) : QWidget(parent) {}

void QKCenterShadowView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QBrush(QKOpenGLView::namedImage(QStringLiteral("mid_bg"))));
}

void QKCenterShadowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), shadowView::kCornerRadius, shadowView::kCornerRadius);
    // The mask clips child widgets too; as a region of whole pixels, it has to be made again for
    // each new size.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void QKCenterShadowView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
