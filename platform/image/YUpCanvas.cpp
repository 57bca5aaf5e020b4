#include "platform/image/YUpCanvas.h"

namespace platform {

QTransform toQTransform(const AffineTransform& t)
{
    // Both map (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
    return QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
}

YUpCanvas::YUpCanvas(QImage& target)
    : m_target(target)
    , m_width(target.width())
    , m_height(target.height())
{
    if (m_target.isNull())
        return;
    m_painter.begin(&m_target);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.setTransform(QTransform(1, 0, 0, -1, 0, m_height));
}

YUpCanvas::~YUpCanvas()
{
    if (m_painter.isActive())
        m_painter.end();
}

void YUpCanvas::concat(const AffineTransform& t)
{
    if (!m_painter.isActive())
        return;
    // QPainter::setTransform(t, combine=true) applies t first, then the
    // existing transform: exactly a pre-multiplication in y-up space.
    m_painter.setTransform(toQTransform(t), true);
}

void YUpCanvas::drawImage(const Rect& dest, const QImage& image)
{
    drawImage(dest, image, Rect{{0, 0}, {double(image.width()), double(image.height())}});
}

void YUpCanvas::drawImage(const Rect& dest, const QImage& image, const Rect& source)
{
    if (!m_painter.isActive() || image.isNull())
        return;
    const Rect d = rectStandardize(dest);
    if (d.size.width <= 0 || d.size.height <= 0)
        return;
    // In y-up space the picture would come out upside down: flip about the
    // destination rectangle so its first row lands at the top.
    m_painter.save();
    m_painter.translate(d.origin.x, d.origin.y + d.size.height);
    m_painter.scale(1, -1);
    const QRectF target(0, 0, d.size.width, d.size.height);
    const QRectF src = yUpToImageRect(source, image.height());
    m_painter.drawImage(target, image, src);
    m_painter.restore();
}

void YUpCanvas::fillRect(const Rect& r, double red, double green, double blue, double alpha)
{
    if (!m_painter.isActive())
        return;
    QColor c;
    c.setRgbF(float(red), float(green), float(blue), float(alpha));
    m_painter.fillRect(toQRectF(rectStandardize(r)), c);
}

} // namespace platform
