/*
 * Paints the main window's background and moves its children when it is resized. A paint draws the
 * bar, the pattern above it and then a shadow for each visible registered strip; a parent paints
 * before its children, so the strips cover the middle of their shadows. A resize moves the
 * registered children first and announces the change last, so a listener finds them in their new
 * places. Both lists hold guarded pointers, so a deleted child is skipped rather than touched.
 */
#include "app/QKWindowContentView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QResizeEvent>

#include "app/QKMainWindowLayout.h"
#include "app/shadowView.h"
#include "platform/image/ImageShadow.h"
#include "platform/image/RoundedRectMask.h"

QKWindowContentView::QKWindowContentView(QWidget* parent) : QWidget(parent)
{
    // Qt no longer erases the background before a paint, so paintEvent has to cover the exposed
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void QKWindowContentView::setAutoresizingMask(QWidget* child, std::uint32_t mask)
{
    if (!child)
        return;
    // One entry for each child: a second one would make resizeEvent move the child twice.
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
    // A child listed twice would get its shadow painted twice, and so darker.
    if (child && !m_shadowed.contains(child))
        m_shadowed.append(child);
}

int QKWindowContentView::bottomBarHeight() const
{
    // Measured on the right cap, which also sets where the pattern ends in paintEvent: 28.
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
    // The spelling is a lookup key that paintEvent passes too; changed in one place alone, it
    // would yield a null image.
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
    // In a window 800 wide the caps take 24 each and the middle is stretched over 752.
    painter.drawImage(QRect(left.width(), h - mid.height(), w - left.width() - right.width(), mid.height()), mid);
    painter.drawImage(QPoint(w - right.width(), h - right.height()), right);
    const QRect above = QRect(0, 0, w, h - right.height()).intersected(event->rect());
    if (!above.isEmpty())
        painter.fillRect(above, QBrush(namedImage(QStringLiteral("bg"))));

    for (const QPointer<QWidget>& view : m_shadowed) {
        if (!view || !view->isVisible())
            continue;
        const QImage shadow = stripShadow(view->size());
        // The picture is 24 larger on each side, so a strip at (30, 40) has its shadow drawn from
        // (6, 16).
        painter.drawImage(view->geometry().topLeft() - QPoint(kShadowMargin, kShadowMargin), shadow);
    }
}

QImage QKWindowContentView::stripShadow(const QSize& size)
{
    for (const auto& [cachedSize, image] : m_shadowCache)
        if (cachedSize == size)
            return image;
    // The strip's rounded shape, with room around it for the blur to spread.
    const QSize whole = size + QSize(2 * kShadowMargin, 2 * kShadowMargin);
    const QImage coverage = platform::RoundedRectMask::make(
        whole, QRectF(kShadowMargin, kShadowMargin, size.width(), size.height()), shadowView::kCornerRadius,
        shadowView::kCornerRadius);
    QImage shape(whole, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::white);
    shape = platform::RoundedRectMask::clip(shape, coverage);
    platform::ShadowStyle style;
    // With y up, -1 moves the shadow down.
    style.offset = QPointF(1, -1);
    style.blurRadius = 13;
    style.red = style.green = style.blue = 222.f / 255.f;
    style.alpha = 1.f;
    const QImage shadow = platform::ImageShadow::shadowFor(shape, style);
    // Two strips, and a window resized now and then: a few sizes suffice.
    if (m_shadowCache.size() >= 4)
        m_shadowCache.removeFirst();
    // Entries leave in the order they were added; a hit does not renew one.
    m_shadowCache.append({size, shadow});
    return shadow;
}

void QKWindowContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // If the frames were set for 900 by 600 and the first resize brings 1000 by 700, the children
    // are moved between these two sizes; the event's own old size would be invalid and leave them
    // where they were.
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
