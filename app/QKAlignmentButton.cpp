/*
 * Keeps one of three states, chosen by where the mouse goes down, and paints three pictures side
 * by side. Picture i belongs to state i - 1, which ties the load order, stateAt() and paintEvent()
 * together.
 */
#include "app/QKAlignmentButton.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/QKNamedImage.h"

QKAlignmentButton::QKAlignmentButton(QWidget* parent) : QAbstractButton(parent)
{
    m_images[0] = QKNamedImage::imageNamed(QStringLiteral("left"));
    m_images[1] = QKNamedImage::imageNamed(QStringLiteral("center"));
    m_images[2] = QKNamedImage::imageNamed(QStringLiteral("right"));
}

void QKAlignmentButton::setState(int state)
{
    m_state = state > 0 ? 1 : state < 0 ? -1 : 0;
    update();
}

void QKAlignmentButton::setAlignmentEnabled(bool enabled)
{
    m_enabled = enabled;
    update();
}

int QKAlignmentButton::stateAt(double x, double width)
{
    // At width 78 the borders are 26 and 52: x = 26 already gives 0, and x = 52 gives 1.
    if (x < width / 3)
        return -1;
    if (x < width * 2 / 3)
        return 0;
    return 1;
}

void QKAlignmentButton::mousePressEvent(QMouseEvent* event)
{
    // Set before the base class sees the press, so handlers of its signals read the new state.
    setState(stateAt(event->position().x(), width()));
    QAbstractButton::mousePressEvent(event);
}

void QKAlignmentButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(120, 120, 120));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const double third = width() / 3.0;
    for (int i = 0; i < 3; ++i) {
        const QImage& image = m_images[i];
        const QRectF segment(i * third, 0, third, height());
        const QRectF place(segment.center().x() - image.width() / 2.0, segment.center().y() - image.height() / 2.0,
                           image.width(), image.height());
        painter.setOpacity(i - 1 == m_state ? 0.5 : 1.0);
        painter.drawImage(place, image);
    }
    // Full opacity again, or the white would let the pictures show through.
    painter.setOpacity(1.0);
    if (!m_enabled)
        painter.fillRect(rect(), Qt::white);
}
