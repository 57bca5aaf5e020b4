#pragma once

#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"

// The outline of one selected element, drawn over the scenes: a dashed
// rectangle, round handles at its corners and edge midpoints, and a rotation
// knob above its top edge, all turned with the element. Canvas-view
// coordinates (y up); drawn with the canvas's GL context current.
class QKOpenGLSelectPath {
public:
    QKOpenGLSelectPath() = default;

    void drawSelectPath();

    platform::Rect selectPosition() const { return m_selectPosition; }
    void setSelectPosition(const platform::Rect& rect) { m_selectPosition = rect; }
    // The rectangle whose centre the outline turns about; the zero rectangle
    // means the outlined one, which the first draw then records here. When it
    // differs from the outlined rectangle (a photo edited inside its slot)
    // the rotation knob is left out.
    platform::Rect rotatePosition() const { return m_rotatePosition; }
    void setRotatePosition(const platform::Rect& rect) { m_rotatePosition = rect; }
    // Degrees, counter-clockwise.
    double rotateAngle() const { return m_rotateAngle; }
    void setRotateAngle(double degrees) { m_rotateAngle = degrees; }
    platform::Color lineColor() const { return m_lineColor; }
    void setLineColor(const platform::Color& color) { m_lineColor = color; }

    // Where item i of the outline sits: 0 the rectangle's centre (the dashed
    // rectangle), 1 the rotation knob 12 points above the top edge, 2 to 9
    // the handles (top left, left, bottom left, top, top right, right, bottom
    // right, bottom). The mouse hit test uses the same places.
    static platform::Point itemCentre(int item, const platform::Rect& rect);
    static constexpr double kHandleRadius = 4;
    static constexpr double kKnobOffset = 12;

private:
    void rotateTexture(const platform::Rect& rect);
    void drawCircle(const platform::Point& centre);
    void drawPath_position(int item, const platform::Rect& rect);
    void drawDashedRectangle(const platform::Rect& rect);

    platform::Rect m_selectPosition;
    platform::Rect m_rotatePosition;
    double m_rotateAngle = 0;
    platform::Color m_lineColor = platform::Color::deviceRGB(111.0 / 255, 111.0 / 255, 111.0 / 255, 1);
};
