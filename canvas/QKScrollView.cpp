/*
 * Hosts the canvas as a scrolled document, tells it how much room it has, and fades a floating
 * zoom bar in and out. Mouse moves arrive through the event filter or mouseMoveEvent() and end in
 * mouseMovedAt(), which starts a fade when the pointer crosses the edge of the fade rectangle. The
 * bar's geometry comes from that same rectangle, so setFadeRect() moves the bar and its hot area
 * together. Resizes and zoom changes both go through layoutDocument(), and scalingChanged() stores
 * the factor that documentVisibleRect() divides by.
 */
#include "canvas/QKScrollView.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScrollBar>

#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "canvas/QKScaleChangeView.h"

namespace {

// Distance of the zoom bar from the top or bottom edge.
constexpr double kBarMargin = 20;
constexpr int kFadeMilliseconds = 200;

} // namespace

QKScrollView::QKScrollView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("QKScrollView"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // The viewport, the document and the bar cover this widget and receive the mouse moves
    // themselves, so each is filtered. Tracking makes them report moves with no button pressed.
    viewport()->installEventFilter(this);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(249, 249, 249));
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
}

QKScrollView::~QKScrollView() = default;

void QKScrollView::setDocumentView(QWidget* view)
{
    setWidget(view);
    if (view) {
        view->setMouseTracking(true);
        view->installEventFilter(this);
    }
    if (auto* canvas = qobject_cast<QKOpenGLView*>(view))
        canvas->setFrameSizeSource([this] { return contentSize(); });
}

QKScaleChangeView* QKScrollView::scaleChangeView()
{
    if (!_scaleChangeView) {
        _scaleChangeView = new QKScaleChangeView(this);
        _scaleChangeView->setMouseTracking(true);
        _scaleChangeView->installEventFilter(this);
        auto* effect = new QGraphicsOpacityEffect(_scaleChangeView);
        effect->setOpacity(0);
        _scaleChangeView->setGraphicsEffect(effect);
        m_fade = new QPropertyAnimation(effect, "opacity", this);
        m_fade->setDuration(kFadeMilliseconds);
        connect(m_fade, &QPropertyAnimation::finished, this, [this] {
            // Both fades end here, so the flag tells them apart: only a finished fade-out hides
            // the bar.
            if (!m_barShown)
                _scaleChangeView->hide();
        });
        _scaleChangeView->hide();
    }
    return _scaleChangeView;
}

void QKScrollView::awakeFromNib()
{
    scaleChangeView()->hide();
    m_barShown = false;
    setScaleChangeViewDefault();
}

void QKScrollView::setScaleChangeViewDefault()
{
    setFadeRect(scalingViewFrame());
}

platform::Size QKScrollView::barSize() const
{
    if (!_scaleChangeView)
        return {};
    const QSize s = _scaleChangeView->sizeHint();
    return {double(s.width()), double(s.height())};
}

platform::Rect QKScrollView::scalingViewFrame() const
{
    const platform::Size bar = barSize();
    // With y up, a height of 600 and a bar 30 high give y = 550, which leaves 20 points above the
    // bar.
    return {(width() - bar.width) / 2, height() - bar.height - kBarMargin, bar.width, bar.height};
}

platform::Rect QKScrollView::defaultScalingViewFrame() const
{
    const platform::Size bar = barSize();
    return {(width() - bar.width) / 2, kBarMargin, bar.width, bar.height};
}

platform::Rect QKScrollView::scalingViewFrameToScrollViewContent() const
{
    platform::Rect r = _fadeRect;
    // The exact comparison works because defaultScalingViewFrame() stores this very constant. At
    // height 600 with a bar 30 high, 20 becomes 550, and any other y becomes 20.
    r.origin.y = r.origin.y == kBarMargin ? height() - r.size.height - kBarMargin : kBarMargin;
    return r;
}

void QKScrollView::setFadeRect(const platform::Rect& rect)
{
    _fadeRect = rect;
    // Creates the bar if need be, which is why the next line can use the member directly.
    scaleChangeView()->setGeometry(fadeArea());
    _scaleChangeView->raise();
    emit fadeRectChanged();
}

QRect QKScrollView::fadeArea() const
{
    return platform::yUpToImageRect(_fadeRect, height()).toRect();
}

void QKScrollView::mouseMovedAt(const platform::Point& point)
{
    const bool inside = platform::rectContainsPoint(_fadeRect, point);
    // Acting only on a change keeps moves inside the rectangle from restarting the fade.
    if (inside == m_barShown)
        return;
    m_barShown = inside;
    if (inside)
        fadeInAnimation();
    else
        fadeOutAnimation();
}

void QKScrollView::fadeInAnimation()
{
    scaleChangeView()->show();
    _scaleChangeView->raise();
    // No start value is set, so a fade interrupted halfway turns round from the current opacity
    // instead of jumping.
    m_fade->stop();
    m_fade->setEndValue(1.0);
    m_fade->start();
}

void QKScrollView::fadeOutAnimation()
{
    // Called for its side effect: it makes sure m_fade exists.
    scaleChangeView();
    m_fade->stop();
    m_fade->setEndValue(0.0);
    m_fade->start();
}

bool QKScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // The watched widgets each have their own coordinates, so the position goes through global
        // ones to reach the scroll view's.
        const QPointF p = mapFromGlobal(me->globalPosition());
        mouseMovedAt(platform::imageToYUpPoint(p, height()));
    }
    return QScrollArea::eventFilter(watched, event);
}

void QKScrollView::mouseMoveEvent(QMouseEvent* event)
{
    mouseMovedAt(platform::imageToYUpPoint(event->position(), height()));
    QScrollArea::mouseMoveEvent(event);
}

void QKScrollView::layoutDocument()
{
    if (auto* canvas = qobject_cast<QKOpenGLView*>(widget()))
        canvas->layoutInViewport(viewport()->size());
}

void QKScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The viewport changed (the window, or scrollers coming and going).
    layoutDocument();
    // A resize brings the bar back to its top place.
    if (_scaleChangeView)
        setScaleChangeViewDefault();
    emit contentSizeDidChange();
}

platform::Size QKScrollView::contentSize() const
{
    // The viewport size as it would be without scroll bars, so the result doesn't change when they
    // come and go.
    const QSize s = maximumViewportSize();
    return {double(s.width()), double(s.height())};
}

platform::Size QKScrollView::clipViewFrameSize() const
{
    const QSize s = viewport()->size();
    return {double(s.width()), double(s.height())};
}

platform::Rect QKScrollView::documentVisibleRect() const
{
    const QWidget* document = widget();
    // Written as a negated test so that NaN is turned away along with zero and negative factors.
    if (!document || !(m_scaling > 0))
        return {};
    // The viewport in the document's own (zoomed, y-down) pixels, then back to
    // the document's frame coordinates.
    const QPoint topLeft = document->mapFrom(viewport(), QPoint(0, 0));
    // The top left is negative where the document is smaller than the viewport and sits centred in
    // it; the intersection below cuts that margin off.
    const QRectF zoomed(topLeft, viewport()->size());
    const QRectF unzoomed(zoomed.x() / m_scaling, zoomed.y() / m_scaling, zoomed.width() / m_scaling,
                          zoomed.height() / m_scaling);
    const double docHeight = document->height() / m_scaling;
    // For example, at zoom 2 a widget 800 high is 400 high here. A viewport 300 high, scrolled
    // down by 100, becomes y 50 and height 150, which flips to y = 400 - 50 - 150 = 200.
    platform::Rect visible = platform::imageToYUpRect(unzoomed, docHeight);
    platform::Rect frame(0, 0, document->width() / m_scaling, docHeight);
    // The canvas shows only part of its space at a zoom: its widget's bottom
    // left is that part's origin.
    if (const auto* canvas = qobject_cast<const QKOpenGLView*>(document)) {
        const platform::Rect part = canvas->shownRect();
        visible.origin.x += part.origin.x;
        visible.origin.y += part.origin.y;
        frame.origin = part.origin;
    }
    const platform::Rect shown = platform::rectIntersection(visible, frame);
    return shown.isNull() ? platform::Rect() : shown;
}

void QKScrollView::scalingChanged(double factor)
{
    // A factor that is not positive keeps the previous zoom, though the layout below still runs.
    if (factor > 0)
        m_scaling = factor;
    layoutDocument();
    // The document resizes itself for the zoom; bring the scrollers along now
    // rather than at the next layout pass.
    if (QWidget* document = widget())
        document->updateGeometry();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    verticalScrollBar()->setValue(verticalScrollBar()->value());
    viewport()->update();
}
