#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <optional>

#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"

class QKCanvasViewInterface;

// What the canvas view asks of its controller. The view holds no document
// state: it draws what it is given and turns every mouse, key, clipboard and
// drop event into one of these calls.
//
// Points are in canvas-view coordinates: points, origin at the bottom left of
// the view, y up. `sender` is the view that sent the call.
class QKOpenGLViewDelegate {
public:
    virtual ~QKOpenGLViewDelegate() = default;

    // Asked on every draw. The fill over the checkerboard; none, or a
    // transparent colour, lets the checkerboard show.
    virtual std::optional<platform::Color> canvasColor() = 0;
    // Asked on every draw: the collage size the collage rectangle is made for.
    virtual platform::Size templateSize() = 0;
    // The view has laid the collage out anew in its window (a new window
    // size, zoom or canvas size): what floats over it follows.
    virtual void canvasDidLayOut() {}
    // Hot-spot type under a point (mouse moved, cursor update).
    virtual int32_t hotSpotTypewithPoint(const platform::Point& point) = 0;

    // Mouse down with a click count of 1.
    virtual void sendDownPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) = 0;
    virtual void sendDragPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) = 0;
    virtual void sendMouseUpPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) = 0;
    // Mouse down with any click count other than 1 (double and triple clicks).
    virtual void doubleClickOfDownPoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) = 0;
    virtual void sendMouseMovePoint_sender(const platform::Point& point, QKCanvasViewInterface* sender) = 0;

    // Sent on every drop: [QString clip-art identify,
    // QVariant::fromValue(platform::Point) drop point], or an empty list when
    // the drop holds no clip art.
    virtual void dropClipArtToCollage_sender(const QVariantList& clipArt, QKCanvasViewInterface* sender) = 0;
    // Sent on every drop: [QString frame identify, platform::Point], or empty.
    virtual void dropFrameToCollage_sender(const QVariantList& frame, QKCanvasViewInterface* sender) = 0;
    // Photo identifies dropped at a point.
    virtual void dropImageToBorder_sender_withMouseLoction(const QStringList& identifies,
                                                           QKCanvasViewInterface* sender,
                                                           const platform::Point& point) = 0;
    // The camera images (by index) dragged from the device panel.
    virtual void dropDeviceImageToBorder_sender_withMouseLoction(const platform::IndexSet& indexes,
                                                                 QKCanvasViewInterface* sender,
                                                                 const platform::Point& point) = 0;
    // [QByteArray keyed archive of one text, platform::Point]. Sent by the
    // controller's own add-text command; the view sends it for no drop.
    virtual void dropTextToCollage_sender(const QVariantList& text, QKCanvasViewInterface* sender) = 0;

    // Degrees, counter-clockwise: the selection's angle, for turned stretch cursors.
    virtual double selectAreaRotateAngle() = 0;

    // Delete key; the point is always the zero point.
    virtual void removeBorderAt_sender(const platform::Point& point, QKCanvasViewInterface* sender) = 0;
    // Arrow keys: direction 1 up, 2 down, 3 left, 4 right; command: Ctrl held.
    virtual void sendAdjustKey_withCommand_sender(int32_t direction, bool command, QKCanvasViewInterface* sender) = 0;

    virtual void openGLViewCopy(QKCanvasViewInterface* sender) = 0;
    virtual void openGLViewCut(QKCanvasViewInterface* sender) = 0;
    // The point is the last pointer position over the canvas (mouse move or drag).
    virtual void openGLViewPaste_atMousePoint(QKCanvasViewInterface* sender, const platform::Point& point) = 0;
    virtual bool openGLViewCanCut(QKCanvasViewInterface* sender) = 0;
    virtual bool openGLViewCanCopy(QKCanvasViewInterface* sender) = 0;
    virtual bool openGLViewCanPaste(QKCanvasViewInterface* sender) = 0;

    // The view's GL context was made anew and the scenes' textures did not
    // survive it (they belonged to another share group): every scene needs its
    // picture again. A delegate that keeps no scenes ignores it.
    virtual void openGLViewNeedsTextures(QKCanvasViewInterface*) {}
};
