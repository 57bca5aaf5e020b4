#pragma once

#include <cstdint>

#include "platform/Geometry.h"

// The canvas view's zoom state and the rectangle in which it draws the
// collage. The view owns one and answers drawImageBounds() through it; it is a
// class of its own so that the arithmetic runs in tests without a view.
class QKCollageBounds {
public:
    enum : std::int32_t { kKeep = 0, kZoomIn = 1, kZoomOut = 2, kFit = 3 };

    // The collage rectangle, in view coordinates, for a collage of
    // `collageSize` pixels in a view of `frameSize` points (`boundsSize` is the
    // view's bounds size, normally the same). Stores it as drawImageRect().
    // Zoom in and out change imageScaling() by one step; fit sets both scales.
    // A status other than 0 to 3, or a collage without area, gives the zero
    // rectangle and leaves the scales alone.
    platform::Rect drawImageBounds(const platform::Size& collageSize, const platform::Size& frameSize,
                                   const platform::Size& boundsSize);

    std::int32_t scalingChangedStatus() const { return _scalingChangedStatus; }
    void setScalingChangedStatus(std::int32_t status) { _scalingChangedStatus = status; }
    // View points per collage pixel.
    double imageScaling() const { return _imageScaling; }
    double imageFitScaling() const { return _imageFitScaling; }
    platform::Rect drawImageRect() const { return _drawImageRect; }

    // The fit rectangle alone, with its scale; no state is touched.
    static platform::Rect fitRect(const platform::Size& collageSize, const platform::Size& frameSize,
                                  double* scale);

private:
    std::int32_t _scalingChangedStatus = kFit;
    double _imageScaling = 1.0;
    double _imageFitScaling = 0;
    platform::Rect _drawImageRect;
};
