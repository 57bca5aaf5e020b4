#pragma once

#include <QImage>
#include <QList>
#include <QRectF>

#include <cstdint>

#include "canvas/QKSceneDescription.h"
#include "platform/Geometry.h"

class QWidget;

// What the canvas controller asks of the canvas view (QKOpenGLView). The
// controller reaches the view and its scene list only through this, so that its
// logic runs in tests against a fake without a GL context.
//
// Coordinates are canvas-view coordinates: points, origin bottom left, y up.
// Scene indexes are 64-bit; scene 0 is the background, scene i + 1 shows
// element i. Every scene operation given an index outside the list does
// nothing (a getter answers 0 or the zero rectangle), as the original's nil
// scene does.
class QKCanvasViewInterface {
public:
    virtual ~QKCanvasViewInterface() = default;

    // ---- Scene list --------------------------------------------------------
    // Replaces the scene list by the descriptions, reusing scenes by index:
    // existing scenes get new pixels, position (background marker resolved),
    // angle and a zero rotate rectangle; surplus descriptions append scenes;
    // surplus scenes are removed from the end, last first. Makes the GL context
    // current itself.
    virtual void load(const QList<QKSceneDescription>& scenes) = 0;
    // Makes the view's GL context current (swap interval 1). Called before
    // every scene operation below that creates or fills textures.
    virtual void makeOpenGLCurrentContext() = 0;

    virtual qint64 scenesCount() const = 0;
    virtual double sceneRotateAngleAt(qint64 index) const = 0;
    virtual platform::Rect scenePositionAt(qint64 index) const = 0;
    virtual platform::Rect sceneRotatePositionAt(qint64 index) const = 0;
    virtual void setSceneRotateAngleAt(qint64 index, double degrees) = 0;
    virtual void setScenePositionAt(qint64 index, const platform::Rect& position) = 0;
    // The zero rectangle makes the scene turn about its own position (taken
    // from the position at the next draw and kept).
    virtual void setSceneRotatePositionAt(qint64 index, const platform::Rect& rotatePosition) = 0;
    // New pixels for the scene's texture; the texture keeps its GL name.
    virtual void updateSceneTextureAt(qint64 index, const QImage& image) = 0;
    // A new scene made from the description, appended; the list owns it. The
    // position is taken as it is (no marker resolution); a null texture gives
    // a scene without texture that still holds its place.
    virtual void addScene(const QKSceneDescription& scene, const platform::Rect& rotatePosition) = 0;
    // The same, inserted at 0 ... count inclusive; other indexes are ignored.
    virtual void insertScene_at(const QKSceneDescription& scene, const platform::Rect& rotatePosition,
                                qint64 index) = 0;
    virtual void removeSceneAt(qint64 index) = 0;
    // removeSceneAt for each index in the list's order (callers pass them
    // descending).
    virtual void removeScenes(const QList<qint64>& indexes) = 0;
    // Moves scene `from` so that it ends at `to` (not a swap); both must lie
    // below the count.
    virtual void exchangeObjectAt_withObjectAt(qint64 from, qint64 to) = 0;

    // ---- Drawing -----------------------------------------------------------
    // Asks for a redraw (the platform's setNeedsDisplay).
    virtual void setNeedsDisplay(bool needsDisplay) = 0;

    // ---- Geometry ----------------------------------------------------------
    // The view's size in canvas-view points. The layer zoom does not change
    // it: the view keeps drawing and hit-testing in these coordinates.
    virtual platform::Size frameSize() const = 0;
    virtual void setFrameSize(const platform::Size& size) = 0;
    // Origin (0, 0), the frame's size.
    virtual platform::Rect bounds() const = 0;
    // A rectangle of canvas-view space in the widget's own pixels (y down),
    // where an in-place editor over it goes.
    virtual QRectF widgetRectOfViewRect(const platform::Rect& rect) const
    {
        const platform::Size frame = frameSize();
        return QRectF(rect.origin.x, frame.height - rect.origin.y - rect.size.height, rect.size.width,
                      rect.size.height);
    }

    // ---- Zoom --------------------------------------------------------------
    // The collage rectangle for a collage of that size at the current zoom
    // status (QKCollageBounds computes it); may change the status and scales.
    virtual platform::Rect drawImageBounds(const platform::Size& collageSize) = 0;
    virtual double imageFitScaling() const = 0;
    virtual double imageScaling() const = 0;
    // 0 keep, 1 zoom in one step, 2 zoom out one step, 3 fit.
    virtual void setScalingChangedStatus(std::int32_t status) = 0;
    // The layer zoom: the whole view is shown `factor` times its frame size
    // inside the scroll view, its own coordinates unchanged.
    virtual void setLayerScaling(double factor) = 0;

    // ---- Modifier state of the last mouse events ---------------------------
    // Option (Alt) at the last drag, Command (Ctrl) at the last mouse down,
    // Shift at the last drag.
    virtual bool isPressAltKey() const = 0;
    virtual bool isPressCmdKey() const = 0;
    virtual bool isPressShiftKey() const = 0;

    // The widget that in-place editors and the edit toolbar are placed on;
    // null for a view without one (test fakes).
    virtual QWidget* widget() = 0;
};
