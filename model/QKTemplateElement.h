#pragma once

#include <QImage>
#include <QString>

#include <memory>

#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"

// What every element of a template's element list answers: photo slots
// (TSYBorderLayout), texts (QKText) and calendars (QKCalendar). The template
// and the canvas controller reach elements only through this and through a
// class test (dynamic_pointer_cast) where the kinds differ.
//
// Elements are archived with the template, so each element class is also a
// platform::Codable through its own base; the template reaches that side with
// std::dynamic_pointer_cast<platform::Codable>(element).
class QKTemplateElement {
public:
    virtual ~QKTemplateElement() = default;

    // The element's rectangle in template coordinates (y up).
    virtual platform::Rect resourcePos() const = 0;
    virtual void setResourcePos(const platform::Rect& rect) = 0;

    // Degrees, counter-clockwise about the rectangle's centre.
    virtual double resourceRotateDegree() const = 0;
    virtual void setResourceRotateDegree(double degree) = 0;

    // The element's picture as the canvas shows it.
    virtual QImage borderImage() = 0;
    // The same, for the canvas drawing on the main thread: a photo whose
    // picture is not decoded at the size it is shown is decoded on a worker
    // thread meanwhile (QKResourceLayout::PictureDecode::InBackground).
    virtual QImage canvasImage() { return borderImage(); }

    // A copy owned by the caller. (Named apart from the slot's and the placed
    // photo's own clone(), whose results are their own classes.)
    virtual std::shared_ptr<QKTemplateElement> cloneElement() const = 0;

    // The slot's identify, "Calendar" for a calendar, a null string for a text.
    virtual QString borderID() const = 0;

    // Translate by minus the centre of `rect`, rotate by `degree` (whole
    // degrees, counter-clockwise), translate back.
    static platform::AffineTransform rotateTranform_withDegree(const platform::Rect& rect, int degree)
    {
        const double cx = rect.origin.x + rect.size.width / 2;
        const double cy = rect.origin.y + rect.size.height / 2;
        return platform::AffineTransform::translation(-cx, -cy)
            .concat(platform::AffineTransform::rotationDegrees(degree))
            .concat(platform::AffineTransform::translation(cx, cy));
    }
};
