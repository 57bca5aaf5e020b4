#pragma once

#include "platform/Geometry.h"

// What the canvas controller asks of the scroll view around the canvas
// (QKScrollView), so that its logic runs in tests against a fake.
// Sizes are points; rectangles in the coordinates named at each operation.
class QKScrollViewInterface {
public:
    virtual ~QKScrollViewInterface() = default;

    // The area the document view is shown in, without scrollers.
    virtual platform::Size contentSize() const = 0;
    // The frame size of the clip view (the visible part of the document).
    virtual platform::Size clipViewFrameSize() const = 0;
    // The visible part of the document view, in canvas-view coordinates (y up).
    virtual platform::Rect documentVisibleRect() const = 0;
    // The layer zoom changed to `factor`: the clip view shows frame / factor of
    // the document, and the scrollers are brought up to date.
    virtual void scalingChanged(double factor) = 0;

    // The zoom bar's place, in the scroll view's own coordinates (y up).
    virtual platform::Rect fadeRect() const = 0;
    virtual void setFadeRect(const platform::Rect& rect) = 0;
    // The bar near the top, and near the bottom.
    virtual platform::Rect scalingViewFrame() const = 0;
    virtual platform::Rect defaultScalingViewFrame() const = 0;
    // The fade rectangle moved to the other of those two heights.
    virtual platform::Rect scalingViewFrameToScrollViewContent() const = 0;
};
