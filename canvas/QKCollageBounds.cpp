/*
 * Works out where the collage is drawn in the view, from a stored zoom status and scale.
 * drawImageBounds() either centres the collage at the current scale, after an optional zoom step,
 * or has fitRect() choose the scale, and stores the rectangle it returns. The status persists
 * between calls, so a zoom status left in place steps the scale again on the next call.
 */
#include "canvas/QKCollageBounds.h"

#include <cmath>

namespace {

// The zoom step is a single-precision constant in the original arithmetic.
const double kZoomStep = static_cast<double>(0.05f);

// A collage larger than the frame gets a negative origin: 150 wide in a frame of 100 starts at
// -25.
platform::Rect centredRect(const platform::Size& collage, const platform::Size& frame, double s)
{
    const double w = collage.width * s;
    const double h = collage.height * s;
    return platform::Rect((frame.width - w) / 2, (frame.height - h) / 2, w, h);
}

bool hasArea(const platform::Size& s)
{
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0;
}

} // namespace

// Fits the longer side first and switches to the other if the result overflows. A 400x300 collage
// in a 200x100 frame first gets scale 0.5 and height 150, so it ends at scale 1/3, about 133 wide
// and starting at x 33. Both collage sides must be above zero, as they are divisors.
platform::Rect QKCollageBounds::fitRect(const platform::Size& collage, const platform::Size& frame, double* scale)
{
    const double W = collage.width;
    const double H = collage.height;
    double s = 0;
    platform::Rect r;
    if (H > W) {
        s = frame.height / H;
        double w = W * s;
        r = platform::Rect((frame.width - w) / 2, 0, w, frame.height);
        if (w > frame.width) {
            s = frame.width / W;
            const double h = H * s;
            r = platform::Rect(0, (frame.height - h) / 2, frame.width, h);
        }
    } else {
        s = frame.width / W;
        double h = H * s;
        r = platform::Rect(0, (frame.height - h) / 2, frame.width, h);
        if (h > frame.height) {
            s = frame.height / H;
            const double w = W * s;
            r = platform::Rect((frame.width - w) / 2, 0, w, frame.height);
        }
    }
    if (scale)
        *scale = s;
    return r;
}

platform::Rect QKCollageBounds::drawImageBounds(const platform::Size& collageSize, const platform::Size& frameSize,
                                                const platform::Size& boundsSize)
{
    platform::Rect result;
    if (!hasArea(collageSize)) {
        _drawImageRect = result;
        return result;
    }
    auto fit = [&] {
        double s = 0;
        const platform::Rect r = fitRect(collageSize, frameSize, &s);
        _imageScaling = s;
        _imageFitScaling = s;
        return r;
    };
    switch (_scalingChangedStatus) {
    case kKeep:
        result = centredRect(collageSize, frameSize, _imageScaling);
        break;
    case kZoomIn:
        _imageScaling += kZoomStep;
        result = centredRect(collageSize, frameSize, _imageScaling);
        break;
    case kZoomOut: {
        if (_imageScaling > 0.1)
            _imageScaling -= kZoomStep;
        const double w = collageSize.width * _imageScaling;
        const double h = collageSize.height * _imageScaling;
        // Once the smaller collage lies inside the view, zooming out further
        // means fitting it.
        if (boundsSize.width > w && boundsSize.height > h) {
            // The status stays at fit, so later calls follow the frame size until the caller sets
            // another status.
            _scalingChangedStatus = kFit;
            result = fit();
        } else {
            result = centredRect(collageSize, frameSize, _imageScaling);
        }
        break;
    }
    case kFit:
        result = fit();
        break;
    default:
        break;
    }
    _drawImageRect = result;
    return result;
}
