/*
 * Checks that the controller turns the open template into the right list of scenes and keeps the
 * two in step through refreshes, additions, template switches and resizes. The fixture connects a
 * controller to the fake views; a test opens a template, calls the controller and then reads what
 * the fakes hold. Scene 0 is the background, so element i is shown by scene i + 1, and element
 * index -1 asks for the background. Opening a template only sets the document: the scenes appear
 * with the first rebuild.
 */
#include <gtest/gtest.h>

#include "canvas/AppDelegate.h"
#include "canvas/QKCanvasAppSideInterface.h"
#include "model/QKResourceLayout.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKNotifications.h"
#include "tests/canvas/scenes/FakeCanvasView.h"

using platform::Rect;
using platform::Size;

namespace {

// Opens the controller's protected state to the tests.
class Controller : public AppDelegate {
public:
    using AppDelegate::_bEdit;
    using AppDelegate::_bTemplateIsEdited;
    using AppDelegate::_collageInstance;
    using AppDelegate::_mulBorderBezierPath;
    using AppDelegate::_mulBorderIndexs;
    using AppDelegate::_mulSelBdOldFrm;
    using AppDelegate::_mulSelResOldFrm;
    using AppDelegate::_scrollOriginSize;
    using AppDelegate::_selBorderIndex;
    using AppDelegate::_selTemplateIndex;
};

// Both callbacks write to one list, so a test checks their order as well as their arguments.
class RecordingAppSide : public QKCanvasAppSideInterface {
public:
    QStringList calls;
    void changeClipArtCtrlStatus(const QString& id) override { calls << QStringLiteral("clipArt ") + id; }
    void updateRigntTabName(const QString& id) override { calls << QStringLiteral("tab ") + id; }
};

// A 450 x 300 template shown in a 900 x 600 view: the view transform doubles.
std::shared_ptr<QKTemplate> makeTemplate(const QString& id, int elementCount)
{
    auto t = QKTemplate::initWithID_withName_withCategory(id, QStringLiteral("n"), QStringLiteral("Layout"));
    t->setCanvasSize({450, 300});
    // Each element starts 20 points further right than the one before, so its x tells which
    // element a scene shows.
    for (int i = 0; i < elementCount; ++i)
        t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {10.0 + 20 * i, 10, 100, 80});
    return t;
}

// Gives null when the element is not a slot, and needs an open document.
std::shared_ptr<TSYBorderLayout> slotAt(const Controller& c, qint64 i)
{
    return std::dynamic_pointer_cast<TSYBorderLayout>(c._collageInstance->borderLayoutAt(i));
}

class SceneListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.setCollageShowView(&view);
        c.setScrollView(&scroll);
    }
    // Sets the document directly, without the work that a template switch does around it.
    void open(const std::shared_ptr<QKTemplate>& t)
    {
        c._collageInstance = QKTemplateInstance::initWithTemplate(t);
    }

    // Both views are declared before the controller, which holds pointers to them; members are
    // destroyed in reverse order, so the views outlive it.
    FakeCanvasView view;
    FakeScrollView scroll;
    Controller c;
};

} // namespace

TEST_F(SceneListTest, RebuildDescribesBackgroundThenEveryElement)
{
    open(makeTemplate(QStringLiteral("a"), 2));
    // Element 1 is scene 2. An angle of 30.25 has an exact float value, so the comparison below
    // can ask for equality.
    slotAt(c, 1)->setResourceRotateDegree(30.25);
    c.openglDatasource();

    ASSERT_EQ(view.lastLoad.size(), 3);
    const QKSceneDescription& bg = view.lastLoad[0];
    EXPECT_TRUE(bg.isBackground());
    // The description carries the template's own size; only the view turns it into view
    // coordinates.
    EXPECT_EQ(bg.scenePosition.size, (Size{450, 300}));
    EXPECT_EQ(bg.sceneRotateAngle, 0.f);
    EXPECT_EQ(view.lastLoad[1].scenePosition, Rect(20, 20, 200, 160));
    EXPECT_EQ(view.lastLoad[2].scenePosition, Rect(60, 20, 200, 160));
    EXPECT_EQ(view.lastLoad[2].sceneRotateAngle, 30.25f);
    // The view resolved the marker to the fitted collage.
    EXPECT_EQ(view.scenes[0].position, Rect(0, 0, 900, 600));
}

TEST_F(SceneListTest, TemplateWithoutElementsGivesOnlyTheBackground)
{
    open(makeTemplate(QStringLiteral("empty"), 0));
    c.openglDatasource();
    EXPECT_EQ(view.lastLoad.size(), 1);
    EXPECT_EQ(view.scenesCount(), 1);
}

// Going from five elements to three and back to five makes the list shrink and then grow, so a
// leftover or missing scene would show in the count.
TEST_F(SceneListTest, RebuildAfterATemplateSwitchDescribesTheNewElementsInOrder)
{
    // Element i of these templates sits at (10 + 20 i, 10, 100, 80): at
    // (20 + 40 i, 20, 200, 160) in the view, which doubles.
    const auto expectSceneListOf = [this](int elements) {
        // A failed ASSERT inside the lambda leaves only the lambda, and the test goes on with the
        // next template.
        ASSERT_EQ(view.lastLoad.size(), elements + 1);
        EXPECT_TRUE(view.lastLoad[0].isBackground());
        for (int i = 0; i < elements; ++i) {
            EXPECT_FALSE(view.lastLoad[i + 1].isBackground()) << i;
            EXPECT_EQ(view.lastLoad[i + 1].scenePosition, Rect(20 + 40 * i, 20, 200, 160)) << i;
            EXPECT_FALSE(view.lastLoad[i + 1].sceneTexture.isNull()) << i;
        }
        EXPECT_EQ(view.scenesCount(), elements + 1);
    };
    open(makeTemplate(QStringLiteral("five"), 5));
    c.openglDatasource();
    expectSceneListOf(5);

    // The same document takes the new template, so the rebuild has to follow the document's
    // present elements.
    c._collageInstance->alterTemplate(makeTemplate(QStringLiteral("three"), 3));
    c.openglDatasource();
    expectSceneListOf(3);

    c._collageInstance->alterTemplate(makeTemplate(QStringLiteral("five"), 5));
    c.openglDatasource();
    expectSceneListOf(5);
}

TEST_F(SceneListTest, ShadowMarginOnlyForFramedSlotsWithShadow)
{
    // The function under test is static and works on the slot alone, so neither a document nor a
    // view is needed.
    auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_1"), {10, 10, 100, 80});
    ASSERT_TRUE(slot);
    slot->setBorderDrawType(TSYBorderLayout::kFrameMode);
    EXPECT_EQ(AppDelegate::drawRectForShadow(slot), Rect(10, 10, 100, 80));

    slot->setBorderShadowOffset({3, -3});
    // The shadow adds 20 points on every side: the origin moves from 10 to -10, and 100 x 80 grows
    // to 140 x 120.
    EXPECT_EQ(AppDelegate::drawRectForShadow(slot), Rect(-10, -10, 140, 120));

    // The offset is still set here, so the bare rectangle comes from the draw type alone.
    slot->setBorderDrawType(TSYBorderLayout::kPhotoMode);
    EXPECT_EQ(AppDelegate::drawRectForShadow(slot), Rect(10, 10, 100, 80));

    auto text = QKText::initTextMgr({5, 6, 70, 40});
    EXPECT_EQ(AppDelegate::drawRectForShadow(text), Rect(5, 6, 70, 40));
    // With no element the answer is an empty rectangle.
    EXPECT_EQ(AppDelegate::drawRectForShadow(nullptr), Rect());
}

TEST_F(SceneListTest, PhotoModeSlotShowsItsPhotoTurningAboutTheSlot)
{
    open(makeTemplate(QStringLiteral("photo"), 1));
    auto slot = slotAt(c, 0);
    // The photo is larger than its slot and starts elsewhere, so the two rectangles cannot be
    // mistaken: doubled, the photo is 300 x 240 and the slot 200 x 160.
    slot->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(QStringLiteral("p"), {0, 0, 150, 120}));
    slot->setBorderDrawType(TSYBorderLayout::kPhotoMode);
    slot->setResourceRotateDegree(15);
    c.openglDatasource();
    // The rebuild places every element at its own rectangle...
    EXPECT_EQ(view.scenes[1].position, Rect(20, 20, 200, 160));
    EXPECT_EQ(view.scenes[1].rotatePosition, Rect());

    // ...until the slot's next refresh moves it to its photo.
    c.changeTextureAt(0);
    EXPECT_EQ(view.scenes[1].position, Rect(0, 0, 300, 240));
    // The slot's rectangle becomes the one to turn about, while the photo's rectangle is the one
    // drawn.
    EXPECT_EQ(view.scenes[1].rotatePosition, Rect(20, 20, 200, 160));
    EXPECT_EQ(view.scenes[1].angle, 15);

    // Another rebuild puts the slot's rectangle back, so the photo's place lasts only until then.
    c.openglDatasource();
    EXPECT_EQ(view.scenes[1].position, Rect(20, 20, 200, 160));
}

TEST_F(SceneListTest, RefreshTouchesOnlyItsSceneAndBackgroundRefreshOnlyTheBackground)
{
    open(makeTemplate(QStringLiteral("r"), 2));
    c.openglDatasource();
    view.log.clear();

    // Moves element 1 in the document only; its scene 2 follows at the refresh, and scene 1 must
    // keep its place.
    slotAt(c, 1)->setResourcePos({0, 0, 50, 50});
    c.changeTextureAt(1);
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 2")});
    EXPECT_EQ(view.scenes[2].position, Rect(0, 0, 100, 100));
    EXPECT_EQ(view.scenes[1].position, Rect(20, 20, 200, 160));

    view.log.clear();
    // The rectangle is emptied first, so the full one found afterwards must come from the
    // background refresh.
    view.scenes[0].position = {};
    c.changeTextureAt(-1);
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 0")});
    EXPECT_EQ(view.scenes[0].position, Rect(0, 0, 900, 600));
}

TEST_F(SceneListTest, IndexesWithoutElementOrSceneChangeNothing)
{
    open(makeTemplate(QStringLiteral("n"), 1));
    c.openglDatasource();
    const auto before = view.scenes.size();
    view.log.clear();
    // Index -1 is left out because it means the background. With one element, 1 is the first index
    // past the end.
    for (qint64 i : {qint64(-2), qint64(1), qint64(99)}) {
        c.changeTextureAt(i);
        c.addTextureAt(i);
        c.updateSceneAt_withPosition(i);
    }
    EXPECT_TRUE(view.log.isEmpty());
    EXPECT_EQ(view.scenes.size(), before);

    // An element the document has but whose scene is missing stays unshown.
    view.removeSceneAt(1);
    view.log.clear();
    c.changeTextureAt(0);
    EXPECT_TRUE(view.log.isEmpty());
}

TEST_F(SceneListTest, AppendedElementGetsTheNextScene)
{
    open(makeTemplate(QStringLiteral("add"), 1));
    c.openglDatasource();
    auto t = c._collageInstance->template_();
    // The element goes into the template the document already holds, so slotAt finds it at once
    // while the view still has two scenes.
    ASSERT_TRUE(t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {100, 100, 40, 40}));
    slotAt(c, 1)->setResourceRotateDegree(12.345678901);
    c.addTextureAt(1);
    ASSERT_EQ(view.scenesCount(), 3);
    EXPECT_EQ(view.scenes[2].position, Rect(200, 200, 80, 80));
    EXPECT_EQ(view.scenes[2].rotatePosition, Rect());
    // A float keeps only about seven digits of this angle, so the comparison fails if the value is
    // narrowed on its way to the scene.
    EXPECT_DOUBLE_EQ(view.scenes[2].angle, 12.345678901);
}

TEST_F(SceneListTest, SelectionAngleComesFromTheSelectedScene)
{
    open(makeTemplate(QStringLiteral("sel"), 2));
    slotAt(c, 1)->setResourceRotateDegree(40);
    c.openglDatasource();
    // Nothing is selected yet, which gives 0, as does index 7 below, which has no scene.
    EXPECT_EQ(c.selectAreaRotateAngle(), 0);
    c._selBorderIndex = 1;
    EXPECT_EQ(c.selectAreaRotateAngle(), 40);
    c._selBorderIndex = 7;
    EXPECT_EQ(c.selectAreaRotateAngle(), 0);
}

TEST_F(SceneListTest, DataSourceAnswersFollowTheCanvasSizeChange)
{
    // Before a document is opened the answers are an empty size and no colour.
    EXPECT_EQ(c.templateSize(), Size());
    EXPECT_FALSE(c.canvasColor());

    auto t = makeTemplate(QStringLiteral("ds"), 0);
    t->setFillColor(platform::Color{0.5, 0.25, 0, 1});
    open(t);
    EXPECT_EQ(c.templateSize(), (Size{450, 300}));
    ASSERT_TRUE(c.canvasColor());
    EXPECT_EQ(c.canvasColor()->g, 0.25);

    // The new size is set on the template alone, and the next question to the controller already
    // returns it.
    c._collageInstance->template_()->setChangeCanvasSize({600, 300});
    EXPECT_EQ(c.templateSize(), (Size{600, 300}));
}

TEST_F(SceneListTest, SelectionResetClearsEverySelection)
{
    // Every selection field gets a value that differs from its cleared state, so a field left out
    // of the reset would fail its check.
    c._selBorderIndex = 3;
    c._mulBorderIndexs = {1, 2};
    c._mulBorderBezierPath = {1};
    c._mulSelBdOldFrm = {Rect(1, 2, 3, 4)};
    c._mulSelResOldFrm = {Rect(1, 2, 3, 4)};
    c.restoreData();
    EXPECT_EQ(c._selBorderIndex, -1);
    EXPECT_TRUE(c._mulBorderIndexs.isEmpty());
    EXPECT_TRUE(c._mulBorderBezierPath.isEmpty());
    EXPECT_TRUE(c._mulSelBdOldFrm.isEmpty());
    EXPECT_TRUE(c._mulSelResOldFrm.isEmpty());
}

TEST_F(SceneListTest, DocumentIsCreatedOnceAndOnlyForATemplate)
{
    c.initCollageInstance(nullptr);
    EXPECT_FALSE(c._collageInstance);
    c.initCollageInstance(makeTemplate(QStringLiteral("first"), 0));
    const auto doc = c._collageInstance;
    ASSERT_TRUE(doc);
    // A second call leaves the existing document alone: it is the same object and still uses the
    // first template.
    c.initCollageInstance(makeTemplate(QStringLiteral("second"), 0));
    EXPECT_EQ(c._collageInstance, doc);
    EXPECT_TRUE(doc->templateIsUsing(QStringLiteral("first")));
}

TEST_F(SceneListTest, TemplateSwitchThroughTheNotificationOpensTheTemplate)
{
    RecordingAppSide appSide;
    c.setAppSide(&appSide);
    QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    // The notification carries only an id, so the templates must be in the catalogue before it is
    // posted. The catalogue is shared, hence ids that the other tests here do not use.
    ASSERT_TRUE(catalogue->addTemplateByTemplate(makeTemplate(QStringLiteral("switch-a"), 3)));
    ASSERT_TRUE(catalogue->addTemplateByTemplate(makeTemplate(QStringLiteral("switch-b"), 1)));

    // The content size differs from the view's 900 x 600 frame, and the selection, edit mark and
    // scaling status are set too, so each later check sees a real change.
    scroll.content = {800, 500};
    c._selBorderIndex = 2;
    c._bEdit = true;
    view.setScalingChangedStatus(1);
    QKNotificationCenter().post(QKTemplateDidChangeSelectedNotification, QStringLiteral("switch-a"));

    ASSERT_TRUE(c._collageInstance);
    EXPECT_TRUE(c._collageInstance->templateIsUsing(QStringLiteral("switch-a")));
    EXPECT_EQ(c.templateID(), QStringLiteral("switch-a"));
    EXPECT_EQ(appSide.calls, (QStringList{QStringLiteral("clipArt switch-a"), QStringLiteral("tab switch-a")}));
    EXPECT_EQ(c._selBorderIndex, -1);
    EXPECT_EQ(view.frame, (Size{800, 500}));
    EXPECT_EQ(c._scrollOriginSize, (Size{800, 500}));
    EXPECT_EQ(view.zoom.scalingChangedStatus(), 3);
    // Three elements and the background make four scenes; the switch to the one-element template
    // further down leaves two.
    EXPECT_EQ(view.scenesCount(), 4);
    EXPECT_FALSE(c._bEdit);
    EXPECT_FALSE(c._bTemplateIsEdited);
    EXPECT_EQ(c._selTemplateIndex, catalogue->templateIndexByIdentify(QStringLiteral("switch-a")));
    EXPECT_GT(view.redraws, 0);

    const auto doc = c._collageInstance;
    // A material id is added between the two switches; after the second one the template counts as
    // edited, which it did not after the first.
    doc->addMatIDToList(QStringList{QStringLiteral("photo")});
    QKNotificationCenter().post(QKTemplateDidChangeSelectedNotification, QStringLiteral("switch-b"));
    EXPECT_EQ(c._collageInstance, doc);
    EXPECT_TRUE(doc->templateIsUsing(QStringLiteral("switch-b")));
    EXPECT_TRUE(c._bTemplateIsEdited);
    EXPECT_EQ(view.scenesCount(), 2);
}

TEST_F(SceneListTest, UnknownTemplateOnFirstSwitchLeavesNoDocument)
{
    // Called directly, so the test covers the handler without the notification centre.
    c.templateChanged(QStringLiteral("no-such-template"));
    EXPECT_FALSE(c._collageInstance);
    // The rebuild still runs: the background alone, with no picture.
    EXPECT_EQ(view.scenesCount(), 1);
    EXPECT_TRUE(view.scenes[0].image.isNull());
}

TEST_F(SceneListTest, ResizeMovesScenesWithoutNewPixels)
{
    open(makeTemplate(QStringLiteral("resize"), 2));
    c.openglDatasource();
    view.log.clear();
    view.setScalingChangedStatus(0);

    // Half the content size makes the view as large as the template, so every scene ends at its
    // plain template coordinates.
    scroll.content = {450, 300};
    c.windowDidResize();
    EXPECT_EQ(view.frame, (Size{450, 300}));
    EXPECT_EQ(view.zoom.scalingChangedStatus(), 3);
    EXPECT_EQ(view.scenes[0].position, Rect(0, 0, 450, 300));
    EXPECT_EQ(view.scenes[1].position, Rect(10, 10, 100, 80));
    EXPECT_EQ(view.scenes[2].position, Rect(30, 10, 100, 80));
    EXPECT_TRUE(view.log.isEmpty());
}

TEST_F(SceneListTest, ControllerWithoutViewsIgnoresCanvasCalls)
{
    // The document is set but no view is, so each call has an element to work on and must stop at
    // the missing view.
    Controller bare;
    bare._collageInstance = QKTemplateInstance::initWithTemplate(makeTemplate(QStringLiteral("bare"), 1));
    bare.openglDatasource();
    bare.changeTextureAt(0);
    bare.addTextureAt(0);
    bare.windowDidResize();
    bare.updateDrawTemplateImage();
    EXPECT_EQ(bare.selectAreaRotateAngle(), 0);
}
