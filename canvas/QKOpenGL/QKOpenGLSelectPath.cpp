/*
 * Draws one selection outline with immediate-mode GL. drawSelectPath settles the pivot, turns the
 * modelview matrix about its centre, then sends items 0 to 9 through drawPath_position, which
 * picks the dashed rectangle or a circle. The helpers fetch the GL functions without testing them,
 * so they rely on drawSelectPath having returned early when there is no context.
 */
#include "canvas/QKOpenGL/QKOpenGLSelectPath.h"

#include <QOpenGLFunctions_2_1>

#include <cmath>
#include <numbers>

#include "canvas/QKOpenGL/QKOpenGLFunctions.h"

// Places are given before the turn. For a rectangle at (10, 20) sized 100 by 50, item 1 is at (60,
// 82) and item 6 at (110, 70); a number outside 1 to 9 gives the centre, (60, 45).
platform::Point QKOpenGLSelectPath::itemCentre(int item, const platform::Rect& rect)
{
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    const double w = rect.size.width;
    const double h = rect.size.height;
    switch (item) {
    case 1: return {x + w / 2, y + h + kKnobOffset};
    case 2: return {x, y + h};
    case 3: return {x, y + h / 2};
    case 4: return {x, y};
    case 5: return {x + w / 2, y + h};
    case 6: return {x + w, y + h};
    case 7: return {x + w, y + h / 2};
    case 8: return {x + w, y};
    case 9: return {x + w / 2, y};
    default: return {x + w / 2, y + h / 2};
    }
}

void QKOpenGLSelectPath::drawSelectPath()
{
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    if (!gl)
        return;
    gl->glPushMatrix();
    // The pivot must be filled in before the comparison below: a zero pivot would differ from the
    // outlined rectangle and drop the knob.
    if (m_rotatePosition == platform::rectZero())
        m_rotatePosition = m_selectPosition;
    rotateTexture(m_rotatePosition);
    const bool photoInSlot = !(m_rotatePosition == m_selectPosition);
    // Item 0 goes first so that the round handles cover the dashed line, and because it sets the
    // line width they reuse.
    for (int item = 0; item < 10; ++item) {
        if (item == 1 && photoInSlot)
            continue;
        drawPath_position(item, m_selectPosition);
    }
    gl->glPopMatrix();
}

void QKOpenGLSelectPath::rotateTexture(const platform::Rect& rect)
{
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    const float cx = float(rect.origin.x + rect.size.width / 2);
    const float cy = float(rect.origin.y + rect.size.height / 2);
    gl->glTranslatef(cx, cy, 0);
    gl->glRotatef(float(m_rotateAngle), 0, 0, 1);
    gl->glTranslatef(-cx, -cy, 0);
}

void QKOpenGLSelectPath::drawPath_position(int item, const platform::Rect& rect)
{
    if (item == 0)
        drawDashedRectangle(rect);
    else
        drawCircle(itemCentre(item, rect));
}

void QKOpenGLSelectPath::drawDashedRectangle(const platform::Rect& rect)
{
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    gl->glPushMatrix();
    gl->glEnable(GL_LINE_STIPPLE);
    gl->glColor4f(float(m_lineColor.r), float(m_lineColor.g), float(m_lineColor.b), float(m_lineColor.a));
    gl->glLineWidth(2);
    // 4 pixels on, 4 off.
    gl->glLineStipple(1, 0x0F0F);
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    const double w = rect.size.width;
    const double h = rect.size.height;
    gl->glBegin(GL_LINE_LOOP);
    gl->glVertex2d(x, y);
    gl->glVertex2d(x + w, y);
    gl->glVertex2d(x + w, y + h);
    gl->glVertex2d(x, y + h);
    gl->glEnd();
    gl->glDisable(GL_LINE_STIPPLE);
    gl->glPopMatrix();
}

void QKOpenGLSelectPath::drawCircle(const platform::Point& centre)
{
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    constexpr int kSides = 10;
    auto vertices = [&] {
        // Ten corners, 36 degrees apart, starting at (centre.x + 4, centre.y). Both primitives
        // close themselves, so the first corner isn't repeated.
        for (int k = 0; k < kSides; ++k) {
            const double angle = k * 2 * std::numbers::pi / kSides;
            gl->glVertex2f(float(centre.x + kHandleRadius * std::cos(angle)),
                           float(centre.y + kHandleRadius * std::sin(angle)));
        }
    };
    // The handles keep the line width of the dashed rectangle (2).
    gl->glPushMatrix();
    gl->glColor3f(1, 1, 1);
    gl->glBegin(GL_POLYGON);
    vertices();
    gl->glEnd();
    gl->glPopMatrix();
    gl->glPushMatrix();
    gl->glColor3f(0, 0, 0);
    gl->glBegin(GL_LINE_LOOP);
    vertices();
    gl->glEnd();
    gl->glPopMatrix();
}
