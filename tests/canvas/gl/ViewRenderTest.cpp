/*
 * Draws whole canvas frames with OpenGL and checks chosen pixels of the grabbed image, with y
 * counted upwards. The fixture clears the shared scene and selection lists, shows a view wired to
 * a recording delegate and grabs one frame, so that a context exists before a test uploads
 * pictures. Tests load scene descriptions, change scenes, outlines or the delegate's answers, and
 * grab again. One test compares frames built from cached layers with frames drawn in full; the
 * last makes its own views to follow textures across share groups.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "canvas/QKOpenGL/QKOpenGLSelectPathMgr.h"
#include "canvas/QKOpenGL/QKOpenGLScene.h"
#include "canvas/QKOpenGL/QKSceneMgr.h"
#include "tests/canvas/gl/GLTestSupport.h"

using gltest::near;
using gltest::pixelAt;
using gltest::solidImage;

namespace {

// The colour seen in the view outside the collage rectangle.
const QColor kMidBg(232, 232, 232);

class ViewRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip returns from SetUp at once and leaves view null, which is why TearDown checks it.
        GL_TEST_REQUIRE_CONTEXT();
        // Both managers are shared by the process, so scenes or outlines of an earlier test would
        // be drawn into this one's frames.
        QKSceneMgr::sceneMgr()->removeAllScene();
        QKOpenGLSelectPathMgr::shareSelectPathMgr()->updateSelectPaths({});
        view = std::make_unique<QKOpenGLView>();
        view->setDelegate(&delegate);
        view->resize(200, 100);
        view->show();
        QCoreApplication::processEvents();
        view->grabFramebuffer(); // makes the context
    }
    void TearDown() override
    {
        if (view) {
            // Dropping scenes frees their textures, and that needs a current context of their
            // share group; otherwise the deletions would have to wait.
            view->makeOpenGLCurrentContext();
            QKSceneMgr::sceneMgr()->removeAllScene();
            QKOpenGLSelectPathMgr::shareSelectPathMgr()->updateSelectPaths({});
        }
    }

    static QKSceneDescription scene(const QImage& image, const platform::Rect& rect, float angle = 0)
    {
        return QKSceneDescription{angle, rect, image};
    }
    // The origin is a marker value rather than a position: the view puts such a scene on the
    // collage rectangle, and only the size is taken from here.
    static QKSceneDescription background(const QImage& image, const platform::Size& collage)
    {
        return scene(image, platform::Rect(QKSceneDescription::backgroundMarker(), collage));
    }
    QImage grab(const char* name)
    {
        const QImage frame = view->grabFramebuffer();
        gltest::keepScreenshot(frame, QString::fromLatin1(name));
        return frame;
    }

    // Declared before the view, so it outlives it.
    gltest::RecordingDelegate delegate;
    std::unique_ptr<QKOpenGLView> view;
};

} // namespace

TEST_F(ViewRender, ScenesLieAtTheirPositionsUpright)
{
    // Top half green, bottom half blue, as a y-down picture.
    QImage twoTone = solidImage(40, 30, Qt::blue);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 40; ++x)
            twoTone.setPixelColor(x, y, Qt::green);
    // Later entries are drawn over earlier ones, so the background comes first.
    view->load({background(solidImage(8, 8, Qt::red), {200, 100}), scene(twoTone, {20, 10, 40, 30}),
                scene(solidImage(10, 10, Qt::yellow), {150, 60, 20, 20})});
    const QImage frame = grab("scenes");
    EXPECT_TRUE(near(pixelAt(frame, 5, 5), Qt::red));
    // The quad spans y 10 to 40 with its middle at 25: 35 falls in the picture's upper half and 15
    // in its lower half. A flipped texture would exchange the two colours.
    EXPECT_TRUE(near(pixelAt(frame, 40, 35), Qt::green)); // upper part of the quad
    EXPECT_TRUE(near(pixelAt(frame, 40, 15), Qt::blue));
    EXPECT_TRUE(near(pixelAt(frame, 160, 70), Qt::yellow));
    // Five points left of the yellow quad, which starts at x = 150.
    EXPECT_TRUE(near(pixelAt(frame, 145, 70), Qt::red));
}

TEST_F(ViewRender, BackgroundMarkerFollowsTheCollageRectangle)
{
    // A square collage in a 200 x 100 view fits at (50, 0, 100, 100).
    delegate.size = {400, 400};
    view->load({background(solidImage(8, 8, Qt::red), {400, 400})});
    // The smaller of 200 / 400 and 100 / 400 is 0.25, which makes 100 x 100; half of the 100
    // points left over in width puts it at x = 50.
    EXPECT_EQ(view->scenePositionAt(0), platform::Rect(50, 0, 100, 100));
    const QImage frame = grab("marker");
    EXPECT_TRUE(near(pixelAt(frame, 100, 50), Qt::red));
    EXPECT_TRUE(near(pixelAt(frame, 20, 50), kMidBg));
    EXPECT_TRUE(near(pixelAt(frame, 180, 50), kMidBg));
}

TEST_F(ViewRender, RotatedQuadsTurnAboutTheirCentreOrTheGivenRectangle)
{
    // 60 x 20 centred at (100, 50), turned 90 degrees: now 20 wide and 60 high.
    view->load({background(solidImage(8, 8, Qt::white), {200, 100}),
                scene(solidImage(60, 20, Qt::blue), {70, 40, 60, 20}, 90)});
    QImage frame = grab("rotated");
    // Inside only once turned: the quad now covers y 20 to 80, where it covered 40 to 60 before.
    EXPECT_TRUE(near(pixelAt(frame, 100, 75), Qt::blue));
    // Covered before the turn (x 70 to 130) but not after it (x 90 to 110).
    EXPECT_TRUE(near(pixelAt(frame, 75, 50), Qt::white));

    // Half a turn about the centre of (0, 0, 100, 100) takes (60..80, 40..60) to (20..40, 40..60).
    view->setScenePositionAt(1, {60, 40, 20, 20});
    view->setSceneRotateAngleAt(1, 180);
    // Without this rectangle the scene would turn about its own centre (70, 50) and stay where it
    // is.
    view->setSceneRotatePositionAt(1, {0, 0, 100, 100});
    frame = grab("rotated-about");
    EXPECT_TRUE(near(pixelAt(frame, 30, 50), Qt::blue));
    EXPECT_TRUE(near(pixelAt(frame, 70, 50), Qt::white));
}

TEST_F(ViewRender, NearlyTransparentPixelsAreDroppedOthersBlend)
{
    QImage faint(20, 20, QImage::Format_ARGB32);
    faint.fill(QColor(255, 0, 0, 20)); // alpha below 0.1
    QImage half(20, 20, QImage::Format_ARGB32);
    half.fill(QColor(255, 0, 0, 128));
    view->load({background(solidImage(8, 8, Qt::blue), {200, 100}), scene(faint, {10, 10, 20, 20}),
                scene(half, {50, 10, 20, 20})});
    const QImage frame = grab("alpha");
    // An alpha of 20 / 255 is about 0.08, so these pixels are left out and the blue keeps its full
    // value.
    EXPECT_TRUE(near(pixelAt(frame, 20, 20), Qt::blue));
    // Premultiplied texels blended with source alpha: red 128 * 0.5, blue 255 * 0.5.
    EXPECT_TRUE(near(pixelAt(frame, 60, 20), QColor(64, 0, 128)));
}

TEST_F(ViewRender, CheckerboardShowsThroughATransparentCanvasColourOnly)
{
    // The tile repeats 50 times across the view: 16 x 8 points here, in
    // cells of 8 x 4, light at the bottom left. The collage is (200, 0, 400, 400).
    view->resize(800, 400);
    delegate.size = {400, 400};
    delegate.color = platform::Color::deviceRGB(0, 0, 0, 0);
    const QColor light = Qt::white, dark(204, 204, 204);
    QImage frame = grab("checkerboard");
    // With tiles 16 wide, 212 lies 4 into its tile, in the light cell, and 204 lies 12 into it, in
    // the dark one. At y = 6 the upper row of cells begins, where the colours change places.
    EXPECT_TRUE(near(pixelAt(frame, 212, 2), light));
    EXPECT_TRUE(near(pixelAt(frame, 204, 2), dark));
    EXPECT_TRUE(near(pixelAt(frame, 204, 6), light));
    EXPECT_TRUE(near(pixelAt(frame, 100, 10), kMidBg)); // outside the collage

    // A delegate without a colour counts as transparent, so the checkerboard stays.
    delegate.color = std::nullopt;
    frame = grab("checkerboard-none");
    EXPECT_TRUE(near(pixelAt(frame, 204, 2), dark));

    delegate.color = platform::Color::deviceRGB(0, 0.5, 0, 1);
    frame = grab("canvas-colour");
    // An opaque colour hides the pattern: the two points that were light and dark before now
    // match.
    EXPECT_TRUE(near(pixelAt(frame, 212, 2), QColor(0, 128, 0)));
    EXPECT_TRUE(near(pixelAt(frame, 204, 2), QColor(0, 128, 0)));
    EXPECT_TRUE(near(pixelAt(frame, 100, 10), kMidBg));
}

TEST_F(ViewRender, ACollageWithSeveralScenesAndASelection)
{
    // The picture kept as the canvas's sample screenshot.
    view->resize(400, 300);
    // The smaller of 400 / 300 and 300 / 200 is 1.333, so the height becomes 266.67 and half of
    // the remaining 33.33 lies below.
    delegate.size = {300, 200}; // fits at (0, 16.67, 400, 266.67)
    delegate.color = platform::Color::deviceRGB(0, 0, 0, 0);
    QImage half(40, 40, QImage::Format_ARGB32);
    half.fill(QColor(255, 0, 0, 160));
    QImage translucentBackground = solidImage(30, 20, QColor(0, 0, 0, 0));
    view->load({background(translucentBackground, {300, 200}), scene(solidImage(60, 40, Qt::darkCyan), {40, 60, 120, 80}),
                scene(solidImage(50, 50, QColor(240, 180, 40)), {220, 120, 100, 80}, 30), scene(half, {130, 100, 80, 80})});
    auto outline = std::make_shared<QKOpenGLSelectPath>();
    // The same rectangle and angle as the third scene, so the outline lies on that picture's
    // edges.
    outline->setSelectPosition({220, 120, 100, 80});
    outline->setRotateAngle(30);
    QKOpenGLSelectPathMgr::shareSelectPathMgr()->updateSelectPaths({outline});
    const QImage frame = grab("collage");
    EXPECT_TRUE(near(pixelAt(frame, 60, 80), QColor(0, 128, 128)));
    // The centre of the turned scene, which stays in place at any angle.
    EXPECT_TRUE(near(pixelAt(frame, 270, 160), QColor(240, 180, 40)));
    EXPECT_TRUE(near(pixelAt(frame, 200, 5), kMidBg)); // below the collage
}

TEST_F(ViewRender, ReloadReusesScenesByIndexAndTrimsFromTheEnd)
{
    // Despite the name the list ends up with six entries, the background and five scenes.
    auto five = QList<QKSceneDescription>{background(solidImage(8, 8, Qt::white), {200, 100})};
    for (int i = 0; i < 5; ++i)
        five << scene(solidImage(10, 10, Qt::blue), {double(10 + 30 * i), 10, 20, 20}, 15);
    view->load(five);
    // A texture name that is the same after a reload shows that the scene was kept and not made
    // anew.
    std::vector<uint32_t> names;
    for (int i = 0; i < 6; ++i)
        names.push_back(QKSceneMgr::sceneMgr()->sceneAt(i)->textureID());
    // Left on a scene that will be reused, to see whether the reload clears it.
    view->setSceneRotatePositionAt(2, {0, 0, 10, 10});

    // Keeps the background and the first three scenes; the last two must go.
    view->load(five.mid(0, 4));
    ASSERT_EQ(view->scenesCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(QKSceneMgr::sceneMgr()->sceneAt(i)->textureID(), names[size_t(i)]);
    // Reuse keeps the texture but not the old turning rectangle, since the new description gives
    // none.
    EXPECT_EQ(view->sceneRotatePositionAt(2), platform::rectZero());

    view->load(five);
    EXPECT_EQ(view->scenesCount(), 6);
    // Index 5 is the scene made with i = 4: 10 + 30 * 4 = 130.
    EXPECT_EQ(view->scenePositionAt(5), platform::Rect(130, 10, 20, 20));
    EXPECT_FLOAT_EQ(view->sceneRotateAngleAt(5), 15);
}

TEST_F(ViewRender, OutlinesDashedWithHandlesAndKnob)
{
    view->load({background(solidImage(8, 8, Qt::blue), {200, 100})});
    auto outline = std::make_shared<QKOpenGLSelectPath>();
    outline->setSelectPosition({50, 30, 100, 40});
    QKOpenGLSelectPathMgr::shareSelectPathMgr()->updateSelectPaths({outline});
    QImage frame = grab("outline");

    // The bottom edge alternates grey dashes and gaps of about 4 pixels.
    int grey = 0, other = 0, changes = 0;
    bool last = false;
    // Starts and ends 10 pixels inside the corners, so that the corner handles are not counted.
    for (int x = 60; x < 140; ++x) {
        const bool isGrey = near(pixelAt(frame, x, 30), QColor(111, 111, 111), 30);
        (isGrey ? grey : other)++;
        // The first pixel has no predecessor to differ from.
        if (x > 60 && isGrey != last)
            ++changes;
        last = isGrey;
    }
    // For 80 pixels, dashes and gaps of 4 would give about 40 of each and some 19 changes; the
    // limits leave room for rasterising differences.
    EXPECT_GT(grey, 25);
    EXPECT_GT(other, 25);
    EXPECT_GE(changes, 12);
    // Handles are white discs over the line; the knob sits 12 above the top edge.
    EXPECT_TRUE(near(pixelAt(frame, 50, 30), Qt::white));
    // The middle of the right edge: x = 50 + 100 and y = 30 + 40 / 2.
    EXPECT_TRUE(near(pixelAt(frame, 150, 50), Qt::white));
    // The top edge is at 30 + 40 = 70, and 12 more makes 82.
    EXPECT_TRUE(near(pixelAt(frame, 100, 82), Qt::white));

    // Turned by 90 degrees about its centre (100, 50): the knob moves to (68, 50).
    outline->setRotateAngle(90);
    frame = grab("outline-turned");
    // The knob was 32 above the centre; a quarter turn anticlockwise puts it 32 to the left, at
    // 100 - 32 = 68.
    EXPECT_TRUE(near(pixelAt(frame, 68, 50), Qt::white));
    // Nothing may remain at the knob's old place.
    EXPECT_TRUE(near(pixelAt(frame, 100, 82), Qt::blue));

    // A photo edited inside its slot turns about the slot and has no knob.
    outline->setRotateAngle(0);
    // A rectangle to turn about is what makes the outline that of a photo in its slot; the handles
    // stay at the corners of the select position.
    outline->setRotatePosition({40, 20, 120, 60});
    frame = grab("outline-photo");
    EXPECT_TRUE(near(pixelAt(frame, 100, 82), Qt::blue));
    EXPECT_TRUE(near(pixelAt(frame, 50, 30), Qt::white));

    QKOpenGLSelectPathMgr::shareSelectPathMgr()->updateSelectPaths({});
    frame = grab("outline-none");
    EXPECT_TRUE(near(pixelAt(frame, 50, 30), Qt::blue));
}

namespace {

// The largest difference of any colour channel between two frames.
int largestDifference(const QImage& a, const QImage& b)
{
    // 256 is more than two channel values can differ by, so frames of different size fail any
    // tolerance.
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Alpha is left out; only the visible colours count.
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

TEST_F(ViewRender, FramesFromCachedLayersMatchDrawingEverything)
{
    // Overlapping opaque, translucent and turned scenes over the
    // checkerboard; each step changes the list as editing does, and the frame
    // drawn from the layers (kept from step to step) must match one drawn
    // from nothing. Translucent scenes above the changed one go through the
    // over layer, so rounding may differ by a step or two.
    view->resize(300, 200);
    delegate.size = {300, 200};
    delegate.color = platform::Color::deviceRGB(0, 0, 0, 0);
    QImage translucent(40, 40, QImage::Format_ARGB32);
    translucent.fill(QColor(255, 0, 0, 140));
    QImage shadowed(50, 30, QImage::Format_ARGB32_Premultiplied);
    shadowed.fill(QColor(0, 0, 0, 60));
    // An opaque block of 40 x 20 in a faint dark border 5 pixels wide, so one picture has both
    // opaque and translucent parts.
    for (int y = 5; y < 25; ++y)
        for (int x = 5; x < 45; ++x)
            shadowed.setPixelColor(x, y, QColor(40, 200, 90));
    // Six scenes, index 0 being the background; the steps below address them by index. They
    // overlap on purpose, so that a wrong drawing order changes the frame.
    view->load({background(solidImage(30, 20, QColor(250, 240, 200, 200)), {300, 200}),
                scene(solidImage(60, 40, Qt::darkCyan), {20, 30, 120, 80}, 10),
                scene(shadowed, {90, 60, 100, 60}, -25), scene(translucent, {120, 40, 80, 80}),
                scene(solidImage(30, 30, Qt::yellow), {150, 90, 60, 60}, 45), scene(translucent, {60, 70, 90, 50}, 15)});

    // Moves a scene by an offset from where the earlier steps left it.
    const auto move = [this](qint64 i, double dx, double dy) {
        platform::Rect p = view->scenePositionAt(i);
        p.origin.x += dx;
        p.origin.y += dy;
        view->setScenePositionAt(i, p);
    };
    // The steps build on each other, so their order matters. The first change to a scene may
    // redraw the layers around it; further changes to that same scene must then need 0 layer
    // draws, since only the scene itself differs. Where another scene, the order, the background
    // or the collage changes, any number is allowed.
    const struct {
        const char* name;
        std::function<void()> change;
        // Layers a frame may draw again (-1: any number).
        int layerDraws;
    } steps[] = {
        {"first frame", [] {}, -1},
        {"unchanged", [] {}, 0},
        {"drag middle", [&] { move(2, 7, -5); }, -1},
        {"drag middle again", [&] { move(2, 9, 4); }, 0},
        {"drag middle far", [&] { move(2, -60, 30); }, 0},
        {"turn middle", [&] { view->setSceneRotateAngleAt(2, 33); }, 0},
        {"new picture for middle", [&] { view->updateSceneTextureAt(2, solidImage(20, 50, Qt::magenta)); }, 0},
        {"unchanged after drag", [] {}, 0},
        {"drag top", [&] { move(5, 15, 10); }, -1},
        {"turn about another centre", [&] { view->setSceneRotatePositionAt(3, {0, 0, 120, 120}); }, -1},
        {"two apart", [&] {
             // Two scenes that are not neighbours change between two frames, so no single moving
             // scene can explain the difference.
             move(1, -4, 6);
             move(4, 5, 5);
         }, -1},
        {"layer order", [&] { view->exchangeObjectAt_withObjectAt(2, 5); }, -1},
        {"removed", [&] { view->removeSceneAt(4); }, -1},
        {"inserted", [&] {
             view->insertScene_at(scene(solidImage(25, 25, Qt::blue), {30, 120, 50, 50}, 20), platform::rectZero(), 2);
         }, -1},
        {"background picture", [&] { view->updateSceneTextureAt(0, solidImage(8, 8, QColor(0, 120, 0, 160))); }, -1},
        {"canvas colour", [&] { delegate.color = platform::Color::deviceRGB(0.2, 0.3, 0.9, 1); }, -1},
        {"collage size", [&] { delegate.size = {400, 200}; }, -1},
    };
    for (const auto& step : steps) {
        step.change();
        // Read after the change and before the grab, so that only the draws of the cached frame
        // are counted.
        const int drawsBefore = view->layerDraws();
        const QImage cached = grab(step.name);
        const int draws = view->layerDraws() - drawsBefore;
        // The reference is drawn without layers and they are switched on again for the next step.
        // The cached layers have to survive this, or the steps that allow 0 draws would fail.
        view->setUsesLayers(false);
        const QImage reference = view->grabFramebuffer();
        view->setUsesLayers(true);
        // Allows the small rounding differences that blending through an extra layer brings.
        EXPECT_LE(largestDifference(cached, reference), 3) << step.name;
        if (step.layerDraws >= 0) {
            EXPECT_EQ(draws, step.layerDraws) << step.name;
        }
    }
}

// A view whose context is new finds scenes made in a context of another share
// group (gone with it) and asks its delegate for their pictures again; the
// re-uploaded scenes then live in its own group, and a view sharing it asks
// for nothing.
TEST(ViewContext, ScenesOfAnotherShareGroupAreAskedForAgain)
{
    GL_TEST_REQUIRE_CONTEXT();
    QKSceneMgr* mgr = QKSceneMgr::sceneMgr();
    // This test does not use the fixture, so it clears the shared list itself.
    mgr->removeAllScene();
    {
        // Ends with this block, before any view exists, so the scene stays in the list with a
        // texture whose context is gone.
        gltest::OffscreenContext gone;
        ASSERT_TRUE(gone.isValid());
        mgr->addScenes(QKOpenGLScene::initWithImage(solidImage(4, 4, Qt::red)));
    }
    // The events are processed once more after the frame, so that anything the view queued while
    // drawing reaches the delegate before the calls are counted.
    const auto show = [](QKOpenGLView& view, gltest::RecordingDelegate& delegate) {
        view.setDelegate(&delegate);
        view.resize(200, 100);
        view.show();
        QCoreApplication::processEvents();
        view.grabFramebuffer();
        QCoreApplication::processEvents();
    };
    // Declared before the view that points to it, so it is destroyed later.
    gltest::RecordingDelegate delegate;
    auto view = std::make_unique<QKOpenGLView>();
    show(*view, delegate);
    // Exactly one request, although several events and frames may have been handled by now.
    EXPECT_EQ(delegate.calls.count("textures"), 1);

    // The new texture is made in whichever context is current, so the view's own has to be current
    // for the scene to end up in its group.
    view->makeOpenGLCurrentContext();
    view->updateSceneTextureAt(0, solidImage(4, 4, Qt::blue));
    gltest::RecordingDelegate second;
    QKOpenGLView sharing;
    show(sharing, second);
    // The first view is still alive, so the texture uploaded above can be used by this one as
    // well.
    EXPECT_EQ(second.calls.count("textures"), 0);

    // The second view was the last to draw; the scenes are dropped with the first view's context
    // current, so that their textures can be deleted at once.
    view->makeOpenGLCurrentContext();
    mgr->removeAllScene();
}
