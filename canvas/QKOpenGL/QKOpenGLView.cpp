/*
 * Shows a collage in an OpenGL widget and turns mouse, key, clipboard and drop events into
 * delegate calls. Scenes live in the shared QKSceneMgr: index 0 is the collage background, the
 * rest are elements drawn above it. paintGL draws backing, scenes and selection outlines in that
 * order, through cached layers when it can. Geometry is kept in y-up view points; the layer zoom
 * and the screen's pixel ratio come on top, and viewPoint leads back from widget positions. load
 * makes the context current itself, while addScene, insertScene_at and updateSceneTextureAt leave
 * that to the caller, through makeOpenGLCurrentContext.
 */
#include "canvas/QKOpenGL/QKOpenGLView.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLFunctions_2_1>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTransform>

#include <cmath>
#include <numbers>

#include "canvas/QKAddedMatters.h"
#include "canvas/QKOpenGL/QKOpenGLFunctions.h"
#include "canvas/QKOpenGL/QKOpenGLScene.h"
#include "canvas/QKOpenGL/QKOpenGLSelectPathMgr.h"
#include "canvas/QKOpenGL/QKOpenGLTextureObj.h"
#include "canvas/QKOpenGL/QKOpenGLViewDelegate.h"
#include "canvas/QKOpenGL/QKSceneMgr.h"
#include "model/QKMatter.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

namespace {

// Hot-spot types of the selection (corners, rotation knob, edges, inside).
enum HotSpot : std::int32_t {
    // Values 0 to 4 index the fixed cursor array in setCursorByHotType, so the two must keep the
    // same order.
    kLeftTopCorner = 0,
    kLeftBottomCorner = 1,
    kRightTopCorner = 2,
    kRightBottomCorner = 3,
    kRotate = 4,
    // The numbers 5 to 12 between the knob and this one are the edges; they have no names here and
    // are told apart in stretchCursor.
    kOpenHand = 13,
};

// Paints a horizontal double arrow around the middle of a 24 by 24 picture and turns it. At 90
// degrees the right tip, 10 pixels from the centre, ends up at pixel (12, 2), pointing up. The
// white pen keeps the black arrow visible on dark pictures.
QImage doubleArrow(double degrees)
{
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(12, 12);
    // y-down painter: a negative turn is counter-clockwise on screen.
    p.rotate(-degrees);
    QPainterPath arrow;
    arrow.moveTo(-10, 0);
    arrow.lineTo(-5, -5);
    arrow.lineTo(-5, -2);
    arrow.lineTo(5, -2);
    arrow.lineTo(5, -5);
    arrow.lineTo(10, 0);
    arrow.lineTo(5, 5);
    arrow.lineTo(5, 2);
    arrow.lineTo(-5, 2);
    arrow.lineTo(-5, 5);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    return image;
}

QImage rotateArrow()
{
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4));
    // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock: this
    // one runs from 30 to 310 degrees and leaves the gap on the right, where the arrowhead goes.
    // The same arc is drawn 4 wide in white and then 2 wide in black, which leaves a white rim of
    // one pixel on both sides.
    p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 280 * 16);
    p.setPen(QPen(Qt::black, 2));
    p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 280 * 16);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({QPointF(19, 2), QPointF(22, 10), QPointF(14, 9)}));
    return image;
}

QCursor centredCursor(const QImage& image)
{
    // The hot spot is taken from the picture's own size because a turned stretch cursor is larger
    // than 24 by 24: at 45 degrees it is about 34 pixels a side, and a fixed (12, 12) would lie
    // off its middle.
    return QCursor(QPixmap::fromImage(image), image.width() / 2, image.height() / 2);
}

} // namespace

QKOpenGLView::QKOpenGLView(QWidget* parent)
    : QOpenGLWidget(parent)
{
    // QOpenGLWidget takes its format when it sets up its context, so this has to be done before
    // the widget is first shown.
    setFormat(canvasSurfaceFormat());
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and neither the hover
    // cursor nor m_mouseLocation would follow the mouse.
    setMouseTracking(true);
    setAcceptDrops(true);
    m_frameSize = platform::makeSize(width(), height());
}

QKOpenGLView::~QKOpenGLView()
{
    // The background scenes' textures and the layers belong to this view's
    // context.
    makeCurrent();
    _backgroundScene.reset();
    _testScene.reset();
    m_layers.release();
    // Runs after the resets, while the context is still current, so that names left waiting by
    // scenes dropped earlier go as well.
    QKOpenGLTextureObj::deletePendingTextures();
    doneCurrent();
}

// The drawing code uses glBegin and the matrix stacks, which a core profile does not have, hence
// 2.1 with the compatibility profile. With a format that lacks them QKCurrentGLFunctions() gives
// null and the canvas draws nothing.
QSurfaceFormat QKOpenGLView::canvasSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setDepthBufferSize(16);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(1);
    return format;
}

// Paints the built-in pictures on request instead of reading them from files. The names are lookup
// keys and their spelling counts: stretchCursor asks for the "_strech" ones exactly as they are
// written here. An unknown name gives a null image.
QImage QKOpenGLView::namedImage(const QString& name)
{
    if (name == QLatin1String("mid_bg")) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(232, 232, 232));
        return image;
    }
    if (name == QLatin1String("alpha_bg")) {
        // One tile of the checkerboard: two light cells and two darker ones.
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        // The tile is 16 pixels with cells of 8. testScene repeats it 50 times over the shown
        // rectangle, so the cells grow with that area: at 800 points wide a tile covers 16 points
        // and a cell 8.
        image.fill(Qt::white);
        QPainter p(&image);
        p.fillRect(0, 0, 8, 8, QColor(204, 204, 204));
        p.fillRect(8, 8, 8, 8, QColor(204, 204, 204));
        return image;
    }
    if (name == QLatin1String("left_top_corner") || name == QLatin1String("right_bottom_corner"))
        return doubleArrow(135);
    if (name == QLatin1String("left_bottom_corner") || name == QLatin1String("right_top_corner"))
        return doubleArrow(45);
    if (name == QLatin1String("h_strech"))
        return doubleArrow(0);
    if (name == QLatin1String("v_strech"))
        return doubleArrow(90);
    if (name == QLatin1String("leftLean_strech"))
        return doubleArrow(135);
    if (name == QLatin1String("rightLean_strech"))
        return doubleArrow(45);
    if (name == QLatin1String("rotateCursor"))
        return rotateArrow();
    return QImage();
}

// ---- Scene list -------------------------------------------------------------

std::shared_ptr<QKOpenGLScene> QKOpenGLView::makeScene(const QKSceneDescription& description,
                                                       const platform::Rect& position) const
{
    // The pivot is left at the zero rectangle, so the scene turns about its own centre unless the
    // caller sets another one afterwards.
    auto scene = QKOpenGLScene::initWithImage(description.sceneTexture);
    scene->setRotateAngle(description.sceneRotateAngle);
    scene->setPosition(position);
    return scene;
}

// For the background just the size of the description counts: the collage is placed in the frame
// by m_bounds and its origin is ignored. That ask can move a running zoom step on, so call this
// once per description.
platform::Rect QKOpenGLView::resolvedPosition(const QKSceneDescription& description)
{
    if (description.isBackground())
        return drawImageBounds(description.scenePosition.size);
    return description.scenePosition;
}

void QKOpenGLView::loadTextures(const QList<QKSceneDescription>& scenes)
{
    // The order of the list matters: paintGL takes index 0 as the background and draws the
    // following ones as elements above it.
    QKSceneMgr* mgr = QKSceneMgr::sceneMgr();
    for (const QKSceneDescription& description : scenes)
        mgr->addScenes(makeScene(description, resolvedPosition(description)));
}

void QKOpenGLView::load(const QList<QKSceneDescription>& scenes)
{
    makeOpenGLCurrentContext();
    QKSceneMgr* mgr = QKSceneMgr::sceneMgr();
    const qint64 held = mgr->scenesCount();
    const qint64 given = scenes.size();
    if (held == 0) {
        loadTextures(scenes);
        return;
    }
    // Scenes are reused by index: their textures keep their names and only
    // receive new pixels.
    const qint64 reused = std::min(held, given);
    // With 5 scenes held and 3 given, 0 to 2 are reused and 4 and 3 removed; with 2 held and 4
    // given, 0 and 1 are reused and two are added. A null image in a description leaves the reused
    // scene with its previous picture.
    for (qint64 i = 0; i < reused; ++i) {
        const QKSceneDescription& description = scenes.at(i);
        std::shared_ptr<QKOpenGLScene> scene = mgr->sceneAt(i);
        scene->updateTextureData(description.sceneTexture);
        scene->setPosition(resolvedPosition(description));
        scene->setRotateAngle(description.sceneRotateAngle);
        // Drawing has recorded the former rectangle as the pivot. Without this reset a reused
        // scene would turn about the centre of the element that had its index before.
        scene->setRotatePosition(platform::rectZero());
    }
    for (qint64 i = reused; i < given; ++i)
        mgr->addScenes(makeScene(scenes.at(i), resolvedPosition(scenes.at(i))));
    // Going down from the end keeps the indexes still to be removed valid, as a removal shifts
    // those behind it.
    for (qint64 i = held - 1; i >= given; --i)
        mgr->removeSceneAt(i);
}

void QKOpenGLView::makeOpenGLCurrentContext()
{
    // The swap interval of 1 is part of the format the context was made with.
    makeCurrent();
    QKOpenGLTextureObj::deletePendingTextures();
}

qint64 QKOpenGLView::scenesCount() const
{
    return QKSceneMgr::sceneMgr()->scenesCount();
}

// An index without a scene reads as 0, the same as a scene that isn't turned; compare with
// scenesCount() to tell them apart.
double QKOpenGLView::sceneRotateAngleAt(qint64 index) const
{
    auto scene = QKSceneMgr::sceneMgr()->sceneAt(index);
    return scene ? scene->rotateAngle() : 0;
}

platform::Rect QKOpenGLView::scenePositionAt(qint64 index) const
{
    auto scene = QKSceneMgr::sceneMgr()->sceneAt(index);
    return scene ? scene->position() : platform::rectZero();
}

// Reads as the zero rectangle until a pivot is set or the scene is first drawn; after that it
// holds the rectangle recorded then, even if the position has changed since.
platform::Rect QKOpenGLView::sceneRotatePositionAt(qint64 index) const
{
    auto scene = QKSceneMgr::sceneMgr()->sceneAt(index);
    return scene ? scene->rotatePosition() : platform::rectZero();
}

void QKOpenGLView::setSceneRotateAngleAt(qint64 index, double degrees)
{
    if (auto scene = QKSceneMgr::sceneMgr()->sceneAt(index))
        scene->setRotateAngle(degrees);
}

void QKOpenGLView::setScenePositionAt(qint64 index, const platform::Rect& position)
{
    if (auto scene = QKSceneMgr::sceneMgr()->sceneAt(index))
        scene->setPosition(position);
}

void QKOpenGLView::setSceneRotatePositionAt(qint64 index, const platform::Rect& rotatePosition)
{
    if (auto scene = QKSceneMgr::sceneMgr()->sceneAt(index))
        scene->setRotatePosition(rotatePosition);
}

void QKOpenGLView::updateSceneTextureAt(qint64 index, const QImage& image)
{
    if (auto scene = QKSceneMgr::sceneMgr()->sceneAt(index))
        scene->updateTextureData(image);
}

// Takes the position as it stands, already in view points: unlike load, it does not fit a
// background description into the frame. A zero rotatePosition makes the scene turn about its own
// centre.
void QKOpenGLView::addScene(const QKSceneDescription& scene, const platform::Rect& rotatePosition)
{
    auto made = makeScene(scene, scene.scenePosition);
    made->setRotatePosition(rotatePosition);
    QKSceneMgr::sceneMgr()->addScenes(made);
}

void QKOpenGLView::insertScene_at(const QKSceneDescription& scene, const platform::Rect& rotatePosition,
                                  qint64 index)
{
    // An index equal to the count is allowed and puts the scene last. Index 0 makes the new scene
    // the collage background, as paintGL sees it.
    if (index < 0 || index > scenesCount())
        return;
    auto made = makeScene(scene, scene.scenePosition);
    made->setRotatePosition(rotatePosition);
    QKSceneMgr::sceneMgr()->insertScene_at(made, index);
}

void QKOpenGLView::removeSceneAt(qint64 index)
{
    QKSceneMgr::sceneMgr()->removeSceneAt(index);
}

void QKOpenGLView::removeScenes(const QList<qint64>& indexes)
{
    // The list is copied because qint64 and int64_t may be different types (long long and long on
    // 64-bit Linux), and a QList of one does not convert to a QList of the other.
    QKSceneMgr::sceneMgr()->removeScenes(QList<int64_t>(indexes.begin(), indexes.end()));
}

void QKOpenGLView::exchangeObjectAt_withObjectAt(qint64 from, qint64 to)
{
    QKSceneMgr::sceneMgr()->exchangeObjectAt_withObjectAt(from, to);
}

// Schedules a repaint for later; passing false does not cancel one already scheduled.
void QKOpenGLView::setNeedsDisplay(bool needsDisplay)
{
    if (needsDisplay)
        update();
}

// ---- Geometry and zoom ------------------------------------------------------

platform::Size QKOpenGLView::frameSize() const
{
    // The source comes before the stored frame and the widget's size, so while one is set the size
    // given to setFrameSize is stored but not returned here.
    if (m_frameSizeSource)
        return m_frameSizeSource();
    // A laid-out widget is as large as the viewport or the zoomed collage, so its size says
    // nothing about the frame.
    if (laidOut())
        return m_frameSize;
    // A resize from outside (a layout, the scroll area, a resize while
    // hidden) sets the frame; one made by setFrameSize keeps the exact,
    // possibly fractional, frame.
    const QSize expected(int(std::lround(m_frameSize.width * m_layerScaling)),
                         int(std::lround(m_frameSize.height * m_layerScaling)));
    // A frame 100.4 wide at a layer scaling of 1.5 gives a widget of 151 pixels. Dividing back
    // would give 100.67, so while the widget still has the expected size the stored 100.4 is
    // returned instead.
    if (size() != expected)
        return platform::makeSize(width() / m_layerScaling, height() / m_layerScaling);
    return m_frameSize;
}

void QKOpenGLView::setFrameSize(const platform::Size& size)
{
    m_frameSize = size;
    // Once there is a viewport the widget's size is relayout's to choose, from the collage and the
    // zoom; resizing to the frame here would work against it.
    if (m_viewportSize.isValid()) {
        relayout();
        return;
    }
    resize(int(std::lround(size.width * m_layerScaling)), int(std::lround(size.height * m_layerScaling)));
}

platform::Rect QKOpenGLView::layoutCollageRect() const
{
    if (!m_delegate)
        return bounds();
    const platform::Size collage = m_delegate->templateSize();
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(collage.width > 0) || !(collage.height > 0))
        return bounds();
    // A kept zoom shows the rectangle last drawn; every other status settles
    // on the fit.
    if (m_bounds.scalingChangedStatus() == QKCollageBounds::kKeep && !m_bounds.drawImageRect().isNull())
        return m_bounds.drawImageRect();
    // Neither this nor the kept rectangle goes through drawImageBounds, so a layout can be
    // repeated without moving a zoom step on.
    return QKCollageBounds::fitRect(collage, frameSize(), nullptr);
}

void QKOpenGLView::setFrameSizeSource(std::function<platform::Size()> source)
{
    m_frameSizeSource = std::move(source);
}

void QKOpenGLView::layoutInViewport(const QSize& viewport)
{
    if (!viewport.isValid() || viewport.isEmpty())
        return;
    m_viewportSize = viewport;
    relayout();
}

void QKOpenGLView::relayout()
{
    if (!m_viewportSize.isValid())
        return;
    const double m = m_layerScaling;
    const platform::Rect r = layoutCollageRect();
    const double needW = r.size.width * m, needH = r.size.height * m;
    // The widget fills the viewport at least and grows beyond it for a larger collage. The small
    // subtraction absorbs rounding noise: a need of 800.0000001 would otherwise become 801 and
    // overflow a viewport of 800 by one pixel.
    const int w = std::max(m_viewportSize.width(), int(std::ceil(needW - 1e-6)));
    const int h = std::max(m_viewportSize.height(), int(std::ceil(needH - 1e-6)));
    // Centred while it fits; from the collage's own edge where it scrolls.
    const double ox = needW <= m_viewportSize.width() ? r.origin.x + r.size.width / 2 - w / (2 * m) : r.origin.x;
    // For a collage 600 high at y 50 in a viewport of 1000: at zoom 1 the origin is 50 + 300 - 500
    // = -150, so the collage's middle, 350, is in the middle of the widget. At zoom 2 it needs
    // 1200, the widget grows to that, and the origin is the collage's own edge, 50.
    const double oy = needH <= m_viewportSize.height() ? r.origin.y + r.size.height / 2 - h / (2 * m) : r.origin.y;
    const platform::Point origin{ox, oy};
    const QSize size(w, h);
    // paintGL queues a relayout after a frame and the code below asks for a repaint, so without
    // this return the view would repaint without end. The last comparison notices a widget that
    // was resized from outside.
    if (origin == m_shownOrigin && size == m_laidOutSize && size == this->size())
        return;
    // Stored before the resize, because resizing can run resizeGL, which reads shownRect() and
    // through it this origin.
    m_shownOrigin = origin;
    m_laidOutSize = size;
    resize(size);
    // Needed besides resizeGL: when just the origin has moved, the size stays the same and no
    // resize follows.
    updateBackArea(shownRect());
    update();
    if (m_delegate)
        m_delegate->canvasDidLayOut();
}

// The part of the view's plane that the widget covers, in view points. Drawing, mouse positions
// and the backing scenes start from it, so they stay in step when a layout moves the origin away
// from (0, 0).
platform::Rect QKOpenGLView::shownRect() const
{
    if (laidOut())
        return platform::Rect(m_shownOrigin, platform::Size{width() / m_layerScaling, height() / m_layerScaling});
    return bounds();
}

double QKOpenGLView::zoomPercent() const
{
    // Both zooms multiply: a collage drawn at 0.5 in a view with a layer scaling of 1.5 is shown
    // at 75 percent.
    return m_bounds.imageScaling() * m_layerScaling * 100;
}

// The opposite way to viewPoint, flipping y so that the result has its top left corner in widget
// coordinates. With an area of 400 by 300 shown from (0, 0) at scaling 2, the rectangle (10, 20)
// sized 100 by 50 lands at (20, 460) sized 200 by 100.
QRectF QKOpenGLView::widgetRectOfViewRect(const platform::Rect& rect) const
{
    const platform::Rect shown = shownRect();
    const double m = m_layerScaling;
    return QRectF((rect.origin.x - shown.origin.x) * m,
                  (shown.origin.y + shown.size.height - rect.origin.y - rect.size.height) * m, rect.size.width * m,
                  rect.size.height * m);
}

platform::Rect QKOpenGLView::bounds() const
{
    return platform::Rect(platform::Point{0, 0}, frameSize());
}

// Not a plain getter: m_bounds works out the rectangle anew for the collage size given, and an ask
// can move a running zoom step on. Code that must leave the zoom alone uses layoutCollageRect.
platform::Rect QKOpenGLView::drawImageBounds(const platform::Size& collageSize)
{
    return m_bounds.drawImageBounds(collageSize, frameSize(), frameSize());
}

double QKOpenGLView::imageFitScaling() const
{
    return m_bounds.imageFitScaling();
}

double QKOpenGLView::imageScaling() const
{
    return m_bounds.imageScaling();
}

void QKOpenGLView::setScalingChangedStatus(std::int32_t status)
{
    m_bounds.setScalingChangedStatus(status);
}

void QKOpenGLView::setLayerScaling(double factor)
{
    // Zero, negative, infinite and NaN factors leave the zoom as it was; the geometry code divides
    // by this value.
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    // The frame must be read before the factor changes, as frameSize() may divide the widget's
    // size by it. A widget set from outside to 800 at scaling 1 has a frame of 800; read after a
    // switch to 2 it would be 400.
    const platform::Size frame = frameSize();
    m_layerScaling = factor;
    setFrameSize(frame);
    update();
}

// ---- Drawing ----------------------------------------------------------------

void QKOpenGLView::setUpDrawingState(QOpenGLFunctions_2_1* gl)
{
    gl->glEnable(GL_POINT_SMOOTH);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_BLEND);
    // Source alpha over one minus source alpha for the colours; the frame's
    // own alpha stays as cleared (opaque).
    QKCanvasLayers::blendOntoOpaque(gl);
    gl->glEnable(GL_ALPHA_TEST);
    // Pixels with an alpha of 0.1 or less are dropped instead of blended. In 8-bit terms 25
    // (0.098) goes and 26 (0.102) stays, and a canvas colour with alpha 0 leaves the checkerboard
    // untouched.
    gl->glAlphaFunc(GL_GREATER, 0.1f);
}

void QKOpenGLView::initializeGL()
{
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    if (!gl) {
        platform::logWarning(platform::lcCanvas(), QStringLiteral("The canvas has no OpenGL 2.1 compatibility context"));
        return;
    }
    setUpDrawingState(gl);
    QKOpenGLTextureObj::deletePendingTextures();
    // A context made anew (the first one of this view included) finds the
    // scenes' textures only when they were made in its share group.
    if (_backgroundScene && _backgroundScene->hasTextureOfAnotherGroup())
        _backgroundScene->updateTextureData(namedImage(QStringLiteral("mid_bg")));
    // The view can paint its own two pictures again from their names. The collage's scenes keep no
    // image to reload from, so the delegate is asked for them below.
    if (_testScene && _testScene->hasTextureOfAnotherGroup())
        _testScene->updateTextureData(namedImage(QStringLiteral("alpha_bg")));
    if (!_backgroundScene)
        _backgroundScene = QKOpenGLScene::initWithImage(namedImage(QStringLiteral("mid_bg")));
    if (!_testScene)
        _testScene = QKOpenGLScene::initWithImage(namedImage(QStringLiteral("alpha_bg")));
    updateBackArea(shownRect());
    QKSceneMgr* mgr = QKSceneMgr::sceneMgr();
    // One lost texture is enough to stop the search, since the delegate is asked once for the view
    // as a whole.
    bool lost = false;
    for (qint64 i = 0; i < mgr->scenesCount() && !lost; ++i)
        lost = mgr->sceneAt(i)->hasTextureOfAnotherGroup();
    if (lost) {
        // Once the widget is set up: the delegate's refresh makes this
        // context current again and may ask for the view's geometry.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_delegate)
                    m_delegate->openGLViewNeedsTextures(this);
            },
            Qt::QueuedConnection);
    }
    // The layers go with the context that holds them.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
            [this] {
                // The connection is direct because the layers have to be released while the signal
                // is being sent, when the context can still be made current; a queued call would
                // come after it is gone. initializeGL runs again for a new context, which then
                // gets its own connection.
                makeCurrent();
                m_layers.release();
                doneCurrent();
            },
            Qt::DirectConnection);
}

// The size passed in is not needed: the area comes from shownRect(), and drawBack and
// applyCollageViewport set the GL viewport while drawing.
void QKOpenGLView::resizeGL(int, int)
{
    updateBackArea(shownRect());
}

void QKOpenGLView::updateBackArea(const platform::Rect& rect)
{
    if (!_backgroundScene)
        _backgroundScene = QKOpenGLScene::initWithImage(namedImage(QStringLiteral("mid_bg")));
    if (!_testScene)
        _testScene = QKOpenGLScene::initWithImage(namedImage(QStringLiteral("alpha_bg")));
    // An unchanged rectangle does not raise a scene's revision, so calling this for a layout that
    // moved nothing leaves the cached base layer usable.
    _backgroundScene->setPosition(rect);
    _testScene->setPosition(rect);
}

void QKOpenGLView::paintGL()
{
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    if (!gl)
        return;
    QKOpenGLTextureObj::deletePendingTextures();
    // Each pass asks for the collage rectangle in turn, as a zoom step moves
    // on with every ask.
    const bool collage = m_delegate != nullptr;
    platform::Rect backRect, sceneRect, outlineRect;
    platform::Color color;
    if (collage) {
        backRect = drawImageBounds(m_delegate->templateSize());
        // None stands for a colour with every component 0: transparent.
        color = m_delegate->canvasColor().value_or(platform::Color::deviceRGB(0, 0, 0, 0));
        sceneRect = drawImageBounds(m_delegate->templateSize());
        // The three rectangles can differ while a zoom runs, and each pass must keep to its own.
        // Folding the asks into one would move the zoom on once per frame instead of three times.
        outlineRect = drawImageBounds(m_delegate->templateSize());
    }
    QKSceneMgr* mgr = QKSceneMgr::sceneMgr();
    const std::shared_ptr<QKOpenGLScene> background = collage ? mgr->sceneAt(0) : nullptr;

    // The callbacks capture this function's locals by reference, so the painter must not be kept
    // beyond this call.
    QKCanvasLayers::Painter painter;
    painter.drawBase = [&] {
        // The frame stays opaque: blending keeps the destination's alpha.
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        drawBack();
        if (!collage)
            return;
        drawDefaultViewportBack(backRect, color);
        applyCollageViewport(sceneRect);
        if (background)
            background->render();
    };
    // Element i is scene i + 1, because scene 0 belongs to the base: with 4 scenes the elements 0
    // to 2 are scenes 1 to 3. The viewport is set here again so that a range can be drawn without
    // drawBase having run before it.
    painter.drawScenes = [&](int from, int to) {
        applyCollageViewport(sceneRect);
        for (int i = from; i < to; ++i) {
            if (const std::shared_ptr<QKOpenGLScene> scene = mgr->sceneAt(i + 1))
                scene->render();
        }
    };
    painter.sceneBounds = [&](int from, int to) { return sceneDeviceBounds(from, to, sceneRect); };

    const double k = devicePixelRatioF() * m_layerScaling;
    const QSize pixels(int(std::lround(width() * devicePixelRatioF())), int(std::lround(height() * devicePixelRatioF())));
    // The cached base is matched against these numbers, so a new value that changes what drawBase
    // paints has to be added here, or an old picture stays on screen. A revision of 0 means that
    // there is no such scene, as touch() starts at 1.
    std::vector<double> baseKey = {double(pixels.width()), double(pixels.height()), k, collage ? 1.0 : 0.0,
                                   backRect.origin.x, backRect.origin.y, backRect.size.width, backRect.size.height,
                                   sceneRect.origin.x, sceneRect.origin.y, sceneRect.size.width, sceneRect.size.height,
                                   color.r, color.g, color.b, color.a,
                                   double(_backgroundScene ? _backgroundScene->revision() : 0),
                                   double(_testScene ? _testScene->revision() : 0),
                                   double(background ? background->revision() : 0),
                                   m_shownOrigin.x, m_shownOrigin.y};
    std::vector<std::uint64_t> elements;
    if (collage) {
        const qint64 count = mgr->scenesCount();
        // With no scenes count - 1 is -1, which would turn into a huge size_t; the maximum makes
        // it 0.
        elements.reserve(size_t(std::max<qint64>(0, count - 1)));
        for (qint64 i = 1; i < count; ++i)
            elements.push_back(mgr->sceneAt(i)->revision());
    }

    QKCanvasLayers::blendOntoOpaque(gl);
    // When layers are switched off or paint() reports failure, the same two callbacks draw the
    // frame directly: first the base, then the elements from first to last.
    if (!m_usesLayers || !m_layers.paint(gl, defaultFramebufferObject(), pixels, baseKey, elements, painter)) {
        painter.drawBase();
        painter.drawScenes(0, int(elements.size()));
    }
    // The outlines are drawn after the layers and are not part of them, so they lie on top, and a
    // changed selection does not alter the keys the layers are matched against.
    if (collage)
        drawSelectArea(outlineRect);

    if (collage && m_viewportSize.isValid()) {
        // The collage may have changed size or place since the layout (a new
        // canvas size): lay out again once this frame is done.
        QMetaObject::invokeMethod(this, [this] { relayout(); }, Qt::QueuedConnection);
    }
    // Compared after the drawing because the asks above may have changed the image scaling.
    // Directly connected receivers run inside this paint.
    if (zoomPercent() != m_shownZoomPercent) {
        m_shownZoomPercent = zoomPercent();
        emit zoomPercentChanged(m_shownZoomPercent);
    }
}

// Sets a viewport and projection covering the whole shown area, then fills it with the grey
// backing. An area of 800 by 600 points with a pixel ratio of 2 and a layer scaling of 1.5 gives a
// viewport of 2400 by 1800. paintGL has already made sure that the GL functions exist.
void QKOpenGLView::drawBack()
{
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    const double k = devicePixelRatioF() * m_layerScaling;
    const platform::Rect shown = shownRect();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glViewport(0, 0, int(shown.size.width * k), int(shown.size.height * k));
    gl->glOrtho(shown.origin.x, shown.origin.x + shown.size.width, shown.origin.y,
                shown.origin.y + shown.size.height, -1, 1);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    if (_backgroundScene)
        _backgroundScene->render();
}

// Viewport and projection are set to the same rectangle, so vertices keep their view coordinates
// while quads reaching past the collage are cut at its edge. A collage at (100, 50) with the shown
// origin at (0, -150) and 2 pixels per point starts at pixel (200, 400). Changing just one of the
// two would shift or stretch the scenes.
void QKOpenGLView::applyCollageViewport(const platform::Rect& r)
{
    // Device pixels per view point: the screen's ratio and the layer zoom.
    const double k = devicePixelRatioF() * m_layerScaling;
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    const platform::Point o = laidOut() ? m_shownOrigin : platform::Point{0, 0};
    gl->glViewport(int((r.origin.x - o.x) * k), int((r.origin.y - o.y) * k), int(r.size.width * k),
                   int(r.size.height * k));
    gl->glOrtho(r.origin.x, r.origin.x + r.size.width, r.origin.y, r.origin.y + r.size.height, -1, 1);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
}

// Gives the smallest pixel rectangle around the elements from `from` up to but not including `to`,
// by turning the four corners of their quads as drawing does. The result counts y upwards from the
// widget's bottom, as GL does, and is empty when there is nothing to cover.
QRect QKOpenGLView::sceneDeviceBounds(int from, int to, const platform::Rect& r) const
{
    const double k = devicePixelRatioF() * m_layerScaling;
    const platform::Point o = laidOut() ? m_shownOrigin : platform::Point{0, 0};
    // Cut to whole pixels exactly as in applyCollageViewport; other rounding would set the bounds
    // off from what is drawn.
    const double vx = int((r.origin.x - o.x) * k), vy = int((r.origin.y - o.y) * k);
    const double vw = int(r.size.width * k), vh = int(r.size.height * k);
    if (!(r.size.width > 0) || !(r.size.height > 0))
        return {};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    QKSceneMgr* mgr = QKSceneMgr::sceneMgr();
    for (int i = from; i < to; ++i) {
        const std::shared_ptr<QKOpenGLScene> scene = mgr->sceneAt(i + 1);
        if (!scene)
            continue;
        const platform::Rect p = scene->position();
        // Follows the rule of QKOpenGLScene::rotateTexture for a zero pivot, but without recording
        // it, so the bounds are also right for a scene that has not been drawn yet.
        const platform::Rect about = scene->rotatePosition() == platform::rectZero() ? p : scene->rotatePosition();
        const double cx = about.origin.x + about.size.width / 2;
        const double cy = about.origin.y + about.size.height / 2;
        const double a = scene->rotateAngle() * std::numbers::pi / 180;
        const double c = std::cos(a), s = std::sin(a);
        for (const auto& [x, y] : {std::pair{p.origin.x, p.origin.y},
                                   std::pair{p.origin.x + p.size.width, p.origin.y},
                                   std::pair{p.origin.x, p.origin.y + p.size.height},
                                   std::pair{p.origin.x + p.size.width, p.origin.y + p.size.height}}) {
            // A counter-clockwise turn in y-up coordinates. For a quad at (0, 0) sized 40 by 20
            // and turned 90 degrees about (20, 10), corner (40, 20) goes to (10, 30), and the box
            // around the four corners runs from (10, -10) to (30, 30).
            const double tx = cx + (x - cx) * c - (y - cy) * s;
            const double ty = cy + (x - cx) * s + (y - cy) * c;
            // Scales by the whole-pixel viewport instead of by k, because that is how GL maps the
            // projection: a collage 100.3 wide at k = 2 gets 200 pixels, or 1.994 per point.
            const double dx = vx + (tx - r.origin.x) * vw / r.size.width;
            const double dy = vy + (ty - r.origin.y) * vh / r.size.height;
            minX = std::min(minX, dx);
            maxX = std::max(maxX, dx);
            minY = std::min(minY, dy);
            maxY = std::max(maxY, dy);
        }
    }
    // A range without scenes leaves the minimum at plus infinity and the maximum at minus
    // infinity, which fails the first test. The last one catches infinite coordinates.
    if (!(minX <= maxX) || !(minY <= maxY) || !std::isfinite(minX + maxX + minY + maxY))
        return {};
    // A pixel or two of room for rounding and filtering at the edges.
    const double pad = 2;
    // The limits keep the values within the range of int, as converting a larger double is
    // undefined in C++.
    const double left = std::max(minX - pad, -1e6), bottom = std::max(minY - pad, -1e6);
    const double right = std::min(maxX + pad, 1e6), top = std::min(maxY + pad, 1e6);
    // A QRect made from two points includes both of them. Its top holds the smaller y, which is
    // the lower edge on screen here.
    return QRect(QPoint(int(std::floor(left)), int(std::floor(bottom))),
                 QPoint(int(std::ceil(right)), int(std::ceil(top))));
}

void QKOpenGLView::drawDefaultViewportBack(const platform::Rect& r, const platform::Color& color)
{
    applyCollageViewport(r);
    // The checkerboard spans the shown area, but the viewport set above cuts it to the collage.
    if (_testScene)
        _testScene->testScene();
    QOpenGLFunctions_2_1* gl = QKCurrentGLFunctions();
    // drawQuad has switched texturing off again, so the quad takes this plain colour. With an
    // alpha of 0.5 the checkerboard shows through halfway.
    gl->glColor4f(float(color.r), float(color.g), float(color.b), float(color.a));
    const platform::Rect b = bounds();
    gl->glBegin(GL_QUADS);
    gl->glVertex2d(b.origin.x, b.origin.y);
    gl->glVertex2d(b.origin.x + b.size.width, b.origin.y);
    gl->glVertex2d(b.origin.x + b.size.width, b.origin.y + b.size.height);
    gl->glVertex2d(b.origin.x, b.origin.y + b.size.height);
    gl->glEnd();
}

void QKOpenGLView::drawSelectArea(const platform::Rect& r)
{
    applyCollageViewport(r);
    QKOpenGLSelectPathMgr::shareSelectPathMgr()->drawSelectPaths();
}

// ---- Mouse and keys ---------------------------------------------------------

platform::Point QKOpenGLView::viewPoint(const QPointF& widgetPosition) const
{
    // The zoom is divided out first because shownRect() is in view points; then y is flipped and
    // the origin added. With 500 by 400 points shown from (-100, -150) at scaling 2, the widget
    // position (300, 100) becomes (150, 50), then (150, 350), and finally (50, 200).
    const QPointF unzoomed = widgetPosition / m_layerScaling;
    const platform::Rect shown = shownRect();
    const platform::Point p = platform::imageToYUpPoint(unzoomed, shown.size.height);
    return {p.x + shown.origin.x, p.y + shown.origin.y};
}

// Counts presses in a row, comparing each one with the press before it and not with the first.
// With an interval of 400 ms, presses on one spot at 1000, 1300 and 1600 count 1, 2 and 3, and one
// at 2100 starts again at 1.
int QKOpenGLView::clickCount(const QMouseEvent* event)
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    const quint64 time = event->timestamp();
    // The times are unsigned, so an earlier timestamp is ruled out before the subtraction, which
    // would wrap around.
    const bool soon = m_clickCount > 0 && time >= m_lastPressTime
        && time - m_lastPressTime <= quint64(hints->mouseDoubleClickInterval());
    const bool near = (event->position() - m_lastPressPosition).manhattanLength()
        <= hints->mouseDoubleClickDistance();
    m_clickCount = soon && near ? m_clickCount + 1 : 1;
    m_lastPressTime = time;
    m_lastPressPosition = event->position();
    return m_clickCount;
}

void QKOpenGLView::mousePressEvent(QMouseEvent* event)
{
    mouseDown(event);
}

void QKOpenGLView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A widget never sees the press that made Qt synthesise a double click:
    // this event stands in for it. Only where that press did arrive (events
    // sent straight to the view) has the click been counted already.
    const bool pressSeen = m_clickCount >= 2 && m_lastPressTime == event->timestamp()
        && m_lastPressPosition == event->position();
    // Passing this on to mouseDown would count the same press twice and tell the delegate of
    // another double click.
    if (pressSeen) {
        event->accept();
        return;
    }
    mouseDown(event);
}

void QKOpenGLView::mouseDown(QMouseEvent* event)
{
    const platform::Point point = viewPoint(event->position());
    // Shift-click adds to the selection as Ctrl-click does: the desktop's
    // habit, alongside the command key's.
    m_isPressCmdKey = event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::ShiftModifier);
    const int count = clickCount(event);
    if (m_delegate) {
        // Counts above 2 go the same way as a double click, so a quick third press reports a
        // second one.
        if (count == 1)
            m_delegate->sendDownPoint_sender(point, this);
        else
            m_delegate->doubleClickOfDownPoint_sender(point, this);
    }
    // Set after the delegate call, so it replaces a status that the delegate's handler may have
    // chosen.
    m_bounds.setScalingChangedStatus(QKCollageBounds::kFit);
    event->accept();
}

void QKOpenGLView::mouseMoveEvent(QMouseEvent* event)
{
    const platform::Point point = viewPoint(event->position());
    if (event->buttons() != Qt::NoButton) {
        // Read again with each drag event, so that pressing or letting go of a modifier halfway
        // through a drag takes effect.
        m_isPressAltKey = event->modifiers().testFlag(Qt::AltModifier);
        m_isPressShiftKey = event->modifiers().testFlag(Qt::ShiftModifier);
        if (m_delegate)
            m_delegate->sendDragPoint_sender(point, this);
        m_bounds.setScalingChangedStatus(QKCollageBounds::kFit);
    } else {
        // Follows the mouse while no button is held; a drag with the button down leaves it alone.
        // paste() uses this point as its target.
        m_mouseLocation = point;
        if (m_delegate) {
            m_delegate->sendMouseMovePoint_sender(point, this);
            setCursorByHotType(m_delegate->hotSpotTypewithPoint(point));
        }
    }
    event->accept();
}

void QKOpenGLView::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before the delegate call, so its handler for the release already reads the flag as
    // off.
    m_isPressAltKey = false;
    if (m_delegate)
        m_delegate->sendMouseUpPoint_sender(viewPoint(event->position()), this);
    event->accept();
}

// Sets the cursor as soon as the mouse comes in, without waiting for the first move.
void QKOpenGLView::enterEvent(QEnterEvent* event)
{
    if (m_delegate)
        setCursorByHotType(m_delegate->hotSpotTypewithPoint(viewPoint(event->position())));
    QOpenGLWidget::enterEvent(event);
}

void QKOpenGLView::keyPressEvent(QKeyEvent* event)
{
    const bool command = event->modifiers().testFlag(Qt::ControlModifier);
    std::int32_t direction = 0;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (m_delegate)
            m_delegate->removeBorderAt_sender(platform::Point{0, 0}, this);
        event->accept();
        return;
    case Qt::Key_Up: direction = 1; break;
    case Qt::Key_Down: direction = 2; break;
    case Qt::Key_Left: direction = 3; break;
    case Qt::Key_Right: direction = 4; break;
    default:
        // The base class ignores keys it has no use for, so they travel on to the parent widget.
        QOpenGLWidget::keyPressEvent(event);
        return;
    }
    if (m_delegate)
        m_delegate->sendAdjustKey_withCommand_sender(direction, command, this);
    // The arrows are accepted even without a delegate, which keeps them from reaching a scroll
    // area around the canvas.
    event->accept();
}

// ---- Cursors ----------------------------------------------------------------

QCursor QKOpenGLView::stretchCursor(std::int32_t type)
{
    StretchKind kind = kH;
    QString name;
    // The eight edge types share four shapes: 5 and 11, 6 and 10, 7 and 9, and, through the
    // default, 8 and 12.
    switch (type) {
    case 5: case 11: kind = kLeftLean; name = QStringLiteral("leftLean_strech"); break;
    case 6: case 10: kind = kH; name = QStringLiteral("h_strech"); break;
    case 7: case 9: kind = kRightLean; name = QStringLiteral("rightLean_strech"); break;
    default: kind = kV; name = QStringLiteral("v_strech"); break;
    }
    const double degrees = m_delegate ? m_delegate->selectAreaRotateAngle() : 0;
    // One angle is stored for the four kinds, so a cached cursor holds only if its kind was the
    // last one built. If kH is built at 0 degrees and kV at 30, the stored angle is 30; without
    // the kind test, asking for kH at 30 would return the cursor made for 0.
    if (m_stretchCursors[kind] && m_selectCursor == kind && degrees == _borderDegree)
        return *m_stretchCursors[kind];
    const QImage image = namedImage(name);
    // The whole turned picture is kept; y-down, so the counter-clockwise turn
    // is a negative one here.
    const QImage turned = image.transformed(QTransform().rotate(-degrees), Qt::SmoothTransformation);
    m_stretchCursors[kind] = std::make_unique<QCursor>(centredCursor(turned));
    m_selectCursor = kind;
    _borderDegree = degrees;
    ++m_stretchCursorBuilds;
    return *m_stretchCursors[kind];
}

void QKOpenGLView::setCursorByHotType(std::int32_t type)
{
    // Built on the first call and not at program start, because pixmaps need a running
    // QGuiApplication.
    static const QCursor fixed[] = {
        centredCursor(namedImage(QStringLiteral("left_top_corner"))),
        centredCursor(namedImage(QStringLiteral("left_bottom_corner"))),
        centredCursor(namedImage(QStringLiteral("right_top_corner"))),
        centredCursor(namedImage(QStringLiteral("right_bottom_corner"))),
        centredCursor(namedImage(QStringLiteral("rotateCursor"))),
    };
    if (type >= kLeftTopCorner && type <= kRotate)
        setCursor(fixed[type]);
    else if (type >= 5 && type <= 12)
        setCursor(stretchCursor(type));
    else if (type == kOpenHand)
        setCursor(Qt::OpenHandCursor);
    else
        setCursor(Qt::ArrowCursor);
}

// ---- Clipboard --------------------------------------------------------------

void QKOpenGLView::copy()
{
    if (m_delegate)
        m_delegate->openGLViewCopy(this);
}

void QKOpenGLView::cut()
{
    if (m_delegate)
        m_delegate->openGLViewCut(this);
}

void QKOpenGLView::paste()
{
    // The target is the point last hovered or dragged over, not where the menu was opened or the
    // key pressed.
    if (m_delegate)
        m_delegate->openGLViewPaste_atMousePoint(this, m_mouseLocation);
}

bool QKOpenGLView::validateMenuItem(const QString& title)
{
    // Compared with the English titles, so callers must pass them untranslated; another title
    // counts as an enabled item.
    const bool clipboardItem = title == QLatin1String("Paste") || title == QLatin1String("Cut")
        || title == QLatin1String("Copy");
    if (!clipboardItem)
        return true;
    if (!m_delegate)
        return false;
    if (title == QLatin1String("Paste"))
        return m_delegate->openGLViewCanPaste(this);
    if (title == QLatin1String("Cut"))
        return m_delegate->openGLViewCanCut(this);
    return m_delegate->openGLViewCanCopy(this);
}

// ---- Dropping ---------------------------------------------------------------

qint64 QKOpenGLView::legalImageCount(const QStringList& paths)
{
    const QStringList formats = QKResourceMgr::supportFormat(0);
    qint64 count = 0;
    for (const QString& path : paths) {
        // Goes by the name alone, without opening the file. The part after the last dot is
        // lowercased, so "photo.JPG" is looked up as "jpg" and the format list has to be in lower
        // case.
        if (formats.contains(QFileInfo(path).suffix().toLower()))
            ++count;
    }
    return count;
}

void QKOpenGLView::dragEnterEvent(QDragEnterEvent* event)
{
    static const QStringList accepted = {
        QString::fromLatin1(QKFilenamesPboardType), QString::fromLatin1(QKDeviceAddImageData),
        QString::fromLatin1(QKMatterDragType),      QString::fromLatin1(QKClipArtDragType),
        QString::fromLatin1(QKFrameDragType),       QString::fromLatin1(QKMatterIphotoDragType),
    };
    const QKPasteboard pasteboard = QKPasteboard::pasteboardWithMimeData(event->mimeData());
    // One known type is enough to accept the drag. After an ignored enter event Qt sends this
    // widget no move or drop for it, which is why the later handlers don't test the types again.
    if (pasteboard.availableTypeFromArray(accepted).isNull()) {
        event->ignore();
        return;
    }
    m_mouseLocation = viewPoint(event->position());
    // Asking for a copy keeps a source that also offers a move from removing its originals.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void QKOpenGLView::dragMoveEvent(QDragMoveEvent* event)
{
    m_mouseLocation = viewPoint(event->position());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void QKOpenGLView::dropEvent(QDropEvent* event)
{
    m_mouseLocation = viewPoint(event->position());
    // m_mouseLocation has to be set before this call, as performDrop hands it to the delegate as
    // the place of the drop.
    performDrop(event->mimeData());
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // What was dropped is the selection now, and the keys that act on a
    // selection are the canvas's: the keyboard comes here as with a click,
    // instead of staying with the browser the drag came from.
    setFocus(Qt::MouseFocusReason);
}

void QKOpenGLView::dropPaths(const QStringList& paths)
{
    // One supported file lets the whole list through; the unsupported ones are not filtered out
    // here.
    if (legalImageCount(paths) <= 0)
        return;
    // A file already among the user's photos is that photo: it is placed
    // without a second copy.
    const QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    QStringList fresh;
    QStringList placedAgain;
    for (const QString& path : paths) {
        // A negative index means the file is not known yet. A known index whose matter can't be
        // fetched is treated as a new file too.
        const qint64 known = catalogue->userMatterMadeFrom(path);
        const std::shared_ptr<QKMatter> matter = known >= 0 ? catalogue->getMatterAtIndex(known) : nullptr;
        if (matter)
            placedAgain.append(matter->resourceIdentify());
        else
            fresh.append(path);
    }
    // The photo panel adds the files it can read before the post returns; a
    // file it refuses adds nothing, so only what the post added is dropped.
    QStringList identifies;
    if (!fresh.isEmpty())
        identifies = QKIdentifiesOfMattersAddedBy([&fresh] {
            QKNotificationCenter().post(QString::fromLatin1(QKCollageViewAddMatterNotification), fresh);
        });
    // New photos come first and known ones after them, whatever the order of the drop: dropping a
    // known A and then a new B gives B, A.
    identifies += placedAgain;
    if (m_delegate && !identifies.isEmpty())
        m_delegate->dropImageToBorder_sender_withMouseLoction(identifies, this, m_mouseLocation);
}

// The types are tested one after another without an else, so a drop that carries several of them
// is handled once for each. The result is true on every path, for null data too, and dropEvent
// does not use it.
bool QKOpenGLView::performDrop(const QMimeData* data)
{
    if (!data)
        return true;
    const QKPasteboard pasteboard = QKPasteboard::pasteboardWithMimeData(data);
    if (m_delegate && pasteboard.hasType(QString::fromLatin1(QKMatterDragType))) {
        const QStringList identifies = pasteboard.matterIdentifies();
        if (!identifies.isEmpty())
            m_delegate->dropImageToBorder_sender_withMouseLoction(identifies, this, m_mouseLocation);
    }
    if (m_delegate && pasteboard.hasType(QString::fromLatin1(QKDeviceAddImageData))) {
        // Indexes that can't be read give an empty optional, and then no device image is dropped.
        if (const std::optional<platform::IndexSet> indexes = pasteboard.deviceImageIndexes())
            m_delegate->dropDeviceImageToBorder_sender_withMouseLoction(*indexes, this, m_mouseLocation);
    }
    if (pasteboard.hasType(QString::fromLatin1(QKMatterIphotoDragType)))
        dropPaths(pasteboard.iphotoPaths());
    if (pasteboard.hasType(QString::fromLatin1(QKFilenamesPboardType)))
        dropPaths(pasteboard.filenames());
    if (m_delegate) {
        const QVariant location = QVariant::fromValue(m_mouseLocation);
        const QString clipArt = pasteboard.clipArtIdentify();
        // With a delegate set this is called for each drop, whether or not clip art is in it, and
        // the same goes for the frame call below. An empty list means that there is none;
        // otherwise the list holds the identifier and then the drop point.
        m_delegate->dropClipArtToCollage_sender(
            clipArt.isNull() ? QVariantList() : QVariantList{clipArt, location}, this);
        const QString frame = pasteboard.frameIdentify();
        m_delegate->dropFrameToCollage_sender(frame.isNull() ? QVariantList() : QVariantList{frame, location},
                                              this);
    }
    return true;
}
