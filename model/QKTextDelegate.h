#pragma once

#include "platform/Geometry.h"

class QKText;

// Told when a text's in-place editing view changes its frame, so that the
// owner of the canvas can move the element's rectangle along.
class QKTextDelegate {
public:
    virtual ~QKTextDelegate() = default;
    // `rectInView` is the editing view's new frame in canvas-view coordinates.
    virtual void textViewFrameChange_rectInView(QKText* text, const platform::Rect& rectInView) = 0;
};
