#pragma once

#include <QCursor>
#include <QOpenGLWidget>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

#include "canvas/QKCanvasViewInterface.h"
#include "canvas/QKCollageBounds.h"
#include "canvas/QKOpenGL/QKCanvasLayers.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"

class QKOpenGLScene;
class QKOpenGLViewDelegate;
class QMimeData;

// The collage canvas. It draws, in this order, a window background, a
// checkerboard under the collage rectangle, the canvas fill colour, the scene
// list and the selection outlines, and turns every mouse, key, clipboard and
// drop event into a call on its delegate. It holds no document state.
//
// Its coordinates (canvas-view space) are points with the origin at the bottom
// left and y up; Qt's y-down positions are converted once, where an event
// enters. The layer zoom shows the whole view `factor` times its frame size
// without changing those coordinates.
//
// The GL context is OpenGL 2.1 compatibility profile: the drawing is the
// fixed-function pipeline.
class QKOpenGLView : public QOpenGLWidget, public QKCanvasViewInterface {
    Q_OBJECT

public:
    explicit QKOpenGLView(QWidget* parent = nullptr);
    ~QKOpenGLView() override;

    // The format every canvas view asks for.
    static QSurfaceFormat canvasSurfaceFormat();
    // The drawing state a canvas context keeps between frames, set up in the
    // current context.
    static void setUpDrawingState(QOpenGLFunctions_2_1* gl);

    // Not owned.
    QKOpenGLViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(QKOpenGLViewDelegate* delegate) { m_delegate = delegate; }

    // ---- QKCanvasViewInterface ----
    void load(const QList<QKSceneDescription>& scenes) override;
    void makeOpenGLCurrentContext() override;
    qint64 scenesCount() const override;
    double sceneRotateAngleAt(qint64 index) const override;
    platform::Rect scenePositionAt(qint64 index) const override;
    platform::Rect sceneRotatePositionAt(qint64 index) const override;
    void setSceneRotateAngleAt(qint64 index, double degrees) override;
    void setScenePositionAt(qint64 index, const platform::Rect& position) override;
    void setSceneRotatePositionAt(qint64 index, const platform::Rect& rotatePosition) override;
    void updateSceneTextureAt(qint64 index, const QImage& image) override;
    void addScene(const QKSceneDescription& scene, const platform::Rect& rotatePosition) override;
    void insertScene_at(const QKSceneDescription& scene, const platform::Rect& rotatePosition,
                        qint64 index) override;
    void removeSceneAt(qint64 index) override;
    void removeScenes(const QList<qint64>& indexes) override;
    void exchangeObjectAt_withObjectAt(qint64 from, qint64 to) override;
    void setNeedsDisplay(bool needsDisplay) override;
    platform::Size frameSize() const override;
    void setFrameSize(const platform::Size& size) override;
    platform::Rect bounds() const override;
    platform::Rect drawImageBounds(const platform::Size& collageSize) override;
    double imageFitScaling() const override;
    double imageScaling() const override;
    void setScalingChangedStatus(std::int32_t status) override;
    void setLayerScaling(double factor) override;
    bool isPressAltKey() const override { return m_isPressAltKey; }
    bool isPressCmdKey() const override { return m_isPressCmdKey; }
    bool isPressShiftKey() const override { return m_isPressShiftKey; }
    QWidget* widget() override { return this; }

    // The first load: one scene per description, appended.
    void loadTextures(const QList<QKSceneDescription>& scenes);
    std::int32_t scalingChangedStatus() const { return m_bounds.scalingChangedStatus(); }
    double layerScaling() const { return m_layerScaling; }

    // Inside a scroll view the widget shows the collage rather than the whole
    // zoomed frame: at least the viewport's size, the zoomed collage centred
    // in it while it fits, exactly the zoomed collage along a side where it
    // does not, so the scrollers reach every part of it and nothing else.
    // The scroll view calls this whenever its viewport or the zoom changes.
    void layoutInViewport(const QSize& viewport);
    // Inside a scroll view the frame is the scroll view's content area, which
    // follows the centre view; the view asks it at each use rather than keep
    // a copy that a resize could leave behind. None: the frame set last.
    void setFrameSizeSource(std::function<platform::Size()> source);
    // The part of canvas-view space the widget shows (y up): the frame
    // outside a scroll view.
    platform::Rect shownRect() const;
    // What one collage pixel spans on screen at the current zoom, in percent.
    double zoomPercent() const;
    // A canvas-view rectangle in the widget's own (y-down) pixels.
    QRectF widgetRectOfViewRect(const platform::Rect& rect) const override;

signals:
    // The zoom the user sees changed (zoomPercent()).
    void zoomPercentChanged(double percent);

public:

    // How many of the paths have a photo extension the catalogue supports.
    static qint64 legalImageCount(const QStringList& paths);

    // The pointer for a hot-spot type; stretch cursors are turned by the
    // delegate's selection angle.
    void setCursorByHotType(std::int32_t type);
    // How many turned stretch cursors were built so far (only the last one
    // built is reused).
    int stretchCursorBuildCount() const { return m_stretchCursorBuilds; }
    // How many cached layers of the picture were drawn again so far.
    int layerDraws() const { return m_layers.layerDraws(); }
    // Whether frames come from the cached layers (the default) or draw
    // everything; the layers keep their state either way.
    void setUsesLayers(bool uses) { m_usesLayers = uses; }

    // The last pointer position over the canvas, from a mouse move or a drag
    // passing over; paste puts things there.
    platform::Point mouseLocation() const { return m_mouseLocation; }

    // Menu validation by item title: "Paste", "Cut" and "Copy" ask the
    // delegate (false without one); any other item is enabled.
    bool validateMenuItem(const QString& title);

    // One drop's data, in the fixed order of its kinds; always accepted.
    bool performDrop(const QMimeData* data);

    // The stand-in pictures behind the resource names the canvas uses:
    // "mid_bg", "alpha_bg" and the cursor pictures.
    static QImage namedImage(const QString& name);

public slots:
    void copy();
    void cut();
    void paste();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Qt's y-down widget position to canvas-view space.
    platform::Point viewPoint(const QPointF& widgetPosition) const;
    void updateBackArea(const platform::Rect& rect);
    void drawBack();
    // The passes over the collage rectangle `r` of their own drawImageBounds().
    void drawDefaultViewportBack(const platform::Rect& r, const platform::Color& color);
    void drawSelectArea(const platform::Rect& r);
    // Viewport and projection mapping the collage rectangle one to one.
    void applyCollageViewport(const platform::Rect& r);
    // The device-pixel box (y up) that element scenes [from, to) cover when
    // the collage lies at `r`.
    QRect sceneDeviceBounds(int from, int to, const platform::Rect& r) const;
    std::shared_ptr<QKOpenGLScene> makeScene(const QKSceneDescription& description,
                                             const platform::Rect& position) const;
    platform::Rect resolvedPosition(const QKSceneDescription& description);
    void dropPaths(const QStringList& paths);
    QCursor stretchCursor(std::int32_t type);
    int clickCount(const QMouseEvent* event);
    // A press, or the double click Qt delivers in place of the second one.
    void mouseDown(QMouseEvent* event);

    QKOpenGLViewDelegate* m_delegate = nullptr;
    std::shared_ptr<QKOpenGLScene> _backgroundScene;
    std::shared_ptr<QKOpenGLScene> _testScene;
    QKCollageBounds m_bounds;
    // What does not change between frames, drawn once and reused.
    QKCanvasLayers m_layers;
    bool m_usesLayers = true;
    platform::Size m_frameSize;
    std::function<platform::Size()> m_frameSizeSource;
    double m_layerScaling = 1.0;
    // Set by layoutInViewport: the viewport it was laid out for, the size it
    // gave the widget and the canvas-view point at the widget's bottom left.
    QSize m_viewportSize;
    QSize m_laidOutSize;
    platform::Point m_shownOrigin{0, 0};
    double m_shownZoomPercent = 0;
    bool laidOut() const { return m_laidOutSize.isValid() && size() == m_laidOutSize; }
    // The collage rectangle the layout is made for, without stepping the zoom.
    platform::Rect layoutCollageRect() const;
    void relayout();
    platform::Point m_mouseLocation;
    bool m_isPressAltKey = false;
    bool m_isPressCmdKey = false;
    bool m_isPressShiftKey = false;

    // Turned stretch cursors: one per kind, the last built reused while the
    // selection angle stays the same.
    enum StretchKind { kH, kV, kLeftLean, kRightLean, kStretchKinds };
    std::unique_ptr<QCursor> m_stretchCursors[kStretchKinds];
    int m_selectCursor = -1;
    double _borderDegree = 0;
    int m_stretchCursorBuilds = 0;

    // Own click counting: Qt reports double clicks but not triple ones.
    quint64 m_lastPressTime = 0;
    QPointF m_lastPressPosition;
    int m_clickCount = 0;
};
