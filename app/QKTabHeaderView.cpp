/*
 * Draws one header from its stored face, icon and title, and turns left presses and releases into
 * delegate calls. The setters for what is drawn store the value and ask for a repaint. iconRect
 * and titleRect work out y-up places, which paintEvent converts to the painter's y-down
 * coordinates. The press overlay comes in through setPressView, and mouseUp fades it and has it
 * deleted.
 */
#include "app/QKTabHeaderView.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include "app/QKTabHeaderViewDelegate.h"

QKTabHeaderView::QKTabHeaderView(QWidget* parent) : QWidget(parent), m_font(QStringLiteral("Arial"))
{
    // Sizes are in points, one pixel each, as the pictures are.
    m_font.setPixelSize(14);
}

void QKTabHeaderView::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void QKTabHeaderView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QKTabHeaderView::setForegroundImage(const QImage& image)
{
    m_foregroundImage = image;
    update();
}

void QKTabHeaderView::setBackgroundImage(const QImage& image)
{
    m_backgroundImage = image;
    update();
}

void QKTabHeaderView::setImagePosType(std::int32_t type)
{
    m_imagePosType = type;
    update();
}

void QKTabHeaderView::setFont(const QFont& font)
{
    m_font = font;
    update();
}

void QKTabHeaderView::setDelegate(QKTabHeaderViewDelegate* delegate)
{
    if (delegate)
        m_delegate = delegate;
}

platform::Rect QKTabHeaderView::iconRect() const
{
    // The zero rectangle moves the title too: titleRect then starts at x = 0 + 0 + 12 = 12, with y
    // = 0.
    if (m_imagePosType != 0)
        return platform::rectZero();
    const double w = m_foregroundImage.width();
    const double h = m_foregroundImage.height();
    // Centred in height: a picture 16 high in a header 25 high gets y = (25 - 16) * 0.5 = 4.5.
    return platform::makeRect(60, (height() - h) * 0.5, w, h);
}

platform::Rect QKTabHeaderView::titleRect() const
{
    const platform::Rect icon = iconRect();
    const QSizeF size = QFontMetricsF(m_font).size(Qt::TextSingleLine, m_title);
    // With an icon 16 wide the title starts at x = 60 + 16 + 12 = 88. As y counts upwards, sharing
    // origin.y lines up the bottom edges of icon and title, not their tops.
    return platform::makeRect(icon.origin.x + icon.size.width + 12, icon.origin.y, size.width(), size.height());
}

void QKTabHeaderView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        // Accepted though unused, so that the press does not pass on to the parent widget.
        event->accept();
        return;
    }
    if (m_delegate)
        m_delegate->mouseClickDown(this);
    event->accept();
}

void QKTabHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    event->accept();
    mouseUp();
}

void QKTabHeaderView::mouseUp()
{
    if (QLabel* overlay = m_pressView) {
        // Cleared before the fade begins, so a new press during the 200 ms finds no overlay set
        // and can get one of its own.
        m_pressView = nullptr;
        auto* effect = new QGraphicsOpacityEffect(overlay);
        overlay->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", overlay);
        fade->setDuration(200);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        // The effect belongs to the overlay and is deleted with it.
        connect(fade, &QPropertyAnimation::finished, overlay, &QObject::deleteLater);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (m_delegate)
        m_delegate->mouseClickUp(this);
}

void QKTabHeaderView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    if (m_backgroundColor.isValid())
        painter.fillRect(dirty, m_backgroundColor);
    // The face is drawn into the rectangle being redrawn, as the original
    // does; a whole-view redraw fills the header with it.
    if (!m_backgroundImage.isNull())
        painter.drawImage(QRectF(dirty), m_backgroundImage);
    const double h = height();
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    painter.drawText(platform::yUpToImageRect(titleRect(), h), Qt::AlignLeft | Qt::AlignTop, m_title);
    const platform::Rect icon = iconRect();
    if (!m_foregroundImage.isNull() && icon.size.width > 0)
        painter.drawImage(platform::yUpToImageRect(icon, h), m_foregroundImage);
}
