#pragma once

#include <QString>

#include <cstdint>

#include "platform/Geometry.h"

// What the canvas controller asks of the floating edit toolbar, so that its
// placement and button logic runs in tests against a fake. QKEditToolBar is
// the widget behind it.
class QKEditToolBarInterface {
public:
    virtual ~QKEditToolBarInterface() = default;

    // 0 empty photo slot or clip art, 1 photo slot holding a photo, 2 text,
    // 3 calendar: shows that mode's buttons, lays them out and sizes the
    // toolbar. Other modes change nothing.
    virtual void showEditToolBar(std::int32_t mode) = 0;
    // Layer buttons: 0 up only, 1 down only, 2 neither, 3 both; other values
    // change nothing.
    virtual void setBtnStatus(std::int32_t status) = 0;
    // The toolbar's size after the last layout, in points.
    virtual platform::Size viewSize() const = 0;

    // The toolbar's frame in the scroll view's coordinates. Unlike the
    // controller's other rectangles these are y down (origin top left), the
    // way the placement measures from the scroll view's top edge.
    virtual void setViewFrame(const platform::Rect& frame) = 0;
    virtual platform::Rect viewFrame() const = 0;
    // Whether the toolbar is on the scroll view (its superview).
    virtual bool hasSuperview() const = 0;
    virtual void addToScrollView() = 0;
    virtual void removeFromSuperview() = 0;
    // A short note to the user next to the toolbar, gone at the next move
    // of the pointer; a toolbar that shows no notes ignores it.
    virtual void showNote(const QString& note) { (void)note; }
};
