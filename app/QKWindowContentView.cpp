#include "app/QKWindowContentView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QResizeEvent>

#include "app/QKMainWindowLayout.h"

QKWindowContentView::QKWindowContentView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QKWindowContentView::setAutoresizingMask(QWidget* child, std::uint32_t mask)
{
    if (!child)
        return;
    for (Resizing& entry : m_masks) {
        if (entry.view == child) {
            entry.mask = mask;
            return;
        }
    }
    m_masks.append({child, mask});
}

std::uint32_t QKWindowContentView::autoresizingMask(QWidget* child) const
{
    for (const Resizing& entry : m_masks)
        if (entry.view == child)
            return entry.mask;
    return QKMainWindowLayout::kNotSizable;
}

void QKWindowContentView::addShadowedView(QWidget* child)
{
    if (child && !m_shadowed.contains(child))
        m_shadowed.append(child);
}

int QKWindowContentView::bottomBarHeight() const
{
    return namedImage(QStringLiteral("bottom_right")).height();
}

QImage QKWindowContentView::namedImage(const QString& name)
{
    // Drawn here: the chrome is plain enough not to need picture files.
    if (name == QLatin1String("bg")) {
        QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(214, 216, 219));
        image.setPixelColor(0, 0, QColor(208, 210, 213));
        image.setPixelColor(2, 2, QColor(208, 210, 213));
        return image;
    }
    const bool left = name == QLatin1String("btoom_left");
    const bool mid = name == QLatin1String("bottom_mid");
    const bool right = name == QLatin1String("bottom_right");
    if (!left && !mid && !right)
        return {};
    QImage image(mid ? 8 : 24, 28, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, QColor(196, 199, 203));
    gradient.setColorAt(1, QColor(160, 164, 170));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(140, 144, 150));
    painter.drawLine(0, 0, image.width(), 0);
    if (left)
        painter.drawLine(0, 0, 0, image.height());
    if (right)
        painter.drawLine(image.width() - 1, 0, image.width() - 1, image.height());
    return image;
}

void QKWindowContentView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QImage left = namedImage(QStringLiteral("btoom_left"));
    const QImage mid = namedImage(QStringLiteral("bottom_mid"));
    const QImage right = namedImage(QStringLiteral("bottom_right"));
    const int w = width();
    const int h = height();
    // y up in the drawing: the bar lies along the bottom edge.
    painter.drawImage(QPoint(0, h - left.height()), left);
    painter.drawImage(QRect(left.width(), h - mid.height(), w - left.width() - right.width(), mid.height()), mid);
    painter.drawImage(QPoint(w - right.width(), h - right.height()), right);
    const QRect above = QRect(0, 0, w, h - right.height()).intersected(event->rect());
    if (!above.isEmpty())
        painter.fillRect(above, QBrush(namedImage(QStringLiteral("bg"))));

    // The strips' shadow: grey 222, offset one point right and down, blurred
    // over 13 points, under rounded corners of 10.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    constexpr int kBlur = 13;
    for (const QPointer<QWidget>& view : m_shadowed) {
        if (!view || !view->isVisible())
            continue;
        const QRect frame = view->geometry().translated(1, 1);
        for (int step = kBlur; step > 0; step -= 2) {
            const double spread = step * 0.5;
            QColor color(222 - 40, 222 - 40, 222 - 40);
            color.setAlphaF(0.05 + 0.25 * (1.0 - double(step) / kBlur));
            QPainterPath path;
            path.addRoundedRect(QRectF(frame).adjusted(-spread, -spread, spread, spread), 10 + spread, 10 + spread);
            painter.fillPath(path, color);
        }
    }
}

void QKWindowContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize oldSize = m_layoutSize.isValid() ? m_layoutSize : event->oldSize();
    m_layoutSize = event->size();
    if (oldSize.isValid() && oldSize != event->size()) {
        for (const Resizing& entry : m_masks)
            if (entry.view)
                entry.view->setGeometry(
                    QKMainWindowLayout::autoresize(entry.view->geometry(), entry.mask, oldSize, event->size()));
    }
    emit frameDidChange();
}
