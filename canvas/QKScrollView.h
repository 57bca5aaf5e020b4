#pragma once

#include <QScrollArea>

#include "canvas/QKScrollViewInterface.h"

class QKScaleChangeView;
class QPropertyAnimation;

// The scroll view around the canvas. The canvas view is its document (widget);
// the layer zoom shows it larger than its frame, and the scroll view scrolls
// over that. The zoom bar floats over the top of the visible area and fades in
// while the pointer is over its place.
//
// Rectangles of its own (the fade rectangle, the bar frames) are in the scroll
// view's coordinates with y up, as the controller speaks them.
class QKScrollView : public QScrollArea, public QKScrollViewInterface {
    Q_OBJECT

public:
    explicit QKScrollView(QWidget* parent = nullptr);
    ~QKScrollView() override;

    // Puts the canvas view in as the document and follows the pointer over it.
    void setDocumentView(QWidget* view);
    // Places the zoom bar, hidden, at its top place.
    void awakeFromNib();
    // Created on first use; lives with the scroll view.
    QKScaleChangeView* scaleChangeView();

    // QKScrollViewInterface
    platform::Size contentSize() const override;
    platform::Size clipViewFrameSize() const override;
    platform::Rect documentVisibleRect() const override;
    void scalingChanged(double factor) override;
    platform::Rect fadeRect() const override { return _fadeRect; }
    void setFadeRect(const platform::Rect& rect) override;
    platform::Rect scalingViewFrame() const override;
    platform::Rect defaultScalingViewFrame() const override;
    platform::Rect scalingViewFrameToScrollViewContent() const override;

    // Shows the bar when the point (scroll-view coordinates, y up) lies in the
    // fade rectangle, hides it otherwise.
    void mouseMovedAt(const platform::Point& point);
    void setScaleChangeViewDefault();
    // The fade rectangle in widget coordinates (y down): what other floating
    // bars keep clear of, so that the pointer can reach it.
    QRect fadeArea() const;

signals:
    // The zoom bar's place (the fade rectangle) moved.
    void fadeRectChanged();

signals:
    // The scroll view changed size and has laid its document out for it.
    void contentSizeDidChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void fadeInAnimation();
    void fadeOutAnimation();
    platform::Size barSize() const;
    // Sizes the canvas for the viewport and the zoom.
    void layoutDocument();

    QKScaleChangeView* _scaleChangeView = nullptr;
    platform::Rect _fadeRect;
    double m_scaling = 1.0;
    QPropertyAnimation* m_fade = nullptr;
    bool m_barShown = false;
};
