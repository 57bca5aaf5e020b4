/*
 * Follows an action code from the notification centre through the controller to the document, the
 * scenes and the toolbar. The fixture builds one template whose overlaps are known, rebuilds the
 * scenes and then lets tests select an element and post a code. Most codes end in a common refresh
 * that renews the selected element's scene and marks the document as edited; the text panel codes,
 * and a layer move with no neighbour, do not. Element i is again scene i + 1, so the expected
 * texture entries are one higher than the selection.
 */
#include <gtest/gtest.h>

#include "canvas/AppDelegate.h"
#include "canvas/QKTextPanelInterface.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKNotifications.h"
#include "tests/canvas/scenes/FakeCanvasView.h"
#include "tests/canvas/toolbar/FakeEditToolBar.h"

using platform::Rect;

namespace {

// Gives tests direct access to the selection, the edit mark and the zoom factor, so no mouse or
// zoom action is needed to set them.
class Controller : public AppDelegate {
public:
    using AppDelegate::_bEdit;
    using AppDelegate::_collageInstance;
    using AppDelegate::_selBorderIndex;
    using AppDelegate::m_imageScaling;
};

class RecordingTextPanel : public QKTextPanelInterface {
public:
    QStringList calls;
    void popFontPanel(const std::shared_ptr<QKText>& text, const QRect& = QRect()) override
    {
        // A missing text gets an entry of its own, so it cannot pass for a proper call.
        calls << (text ? QStringLiteral("font") : QStringLiteral("font without text"));
    }
    void popupColorPanel() override { calls << QStringLiteral("colour"); }
};

// A 450 x 300 template in a 900 x 600 view: template points are doubled.
// Elements: 0 and 1 overlapping slots, 2 a slot apart from everything,
// 3 a text over slot 1, 4 a calendar apart.
class ToolBarActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("tb"), QStringLiteral("n"),
                                                              QStringLiteral("Layout"));
        t->setCanvasSize({450, 300});
        // Elements get their indexes in the order they are added. Slots 0 and 1 share the area
        // from (60, 40) to (110, 90), and the text also covers a narrow strip of slot 0, from x =
        // 100 to 110.
        t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {10, 10, 100, 80});
        t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {60, 40, 100, 80});
        t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {300, 200, 50, 50});
        t->addTextToTemplateLickBorder(QKText::initTextMgr({100, 60, 40, 30}));
        auto calendar = std::make_shared<QKCalendar>();
        calendar->setResourcePos({200, 10, 60, 40});
        t->addCalendarToTemplateLickBorder(calendar);
        c._collageInstance = QKTemplateInstance::initWithTemplate(t);
        c.setCollageShowView(&view);
        c.setScrollView(&scroll);
        c.setEditToolBar(&bar);
        c.setTextPanel(&panel);
        // The rebuild comes last because it needs both the document and the view.
        c.openglDatasource();
    }

    // Null for the text and the calendar, so tests use it only with slot indexes.
    std::shared_ptr<TSYBorderLayout> slot(qint64 i) const
    {
        return std::dynamic_pointer_cast<TSYBorderLayout>(c._collageInstance->borderLayoutAt(i));
    }
    std::shared_ptr<QKResourceLayout> givePhoto(qint64 i)
    {
        // The photo starts with exactly the slot's rectangle, and what is returned is read back
        // from the slot.
        slot(i)->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(QStringLiteral("p"),
                                                                                 slot(i)->resourcePos()));
        return slot(i)->resourceLayout();
    }
    // Only sets the index: the toolbar is neither moved nor updated until a test asks for it.
    void select(qint64 i) { c._selBorderIndex = i; }
    void post(int code) { QKNotificationCenter().post(QKEditToolBarActionChangedNotification, code); }

    FakeCanvasView view;
    FakeScrollView scroll;
    FakeEditToolBar bar;
    RecordingTextPanel panel;
    Controller c;
};

} // namespace

TEST_F(ToolBarActionTest, ModeFollowsTheSelectedElement)
{
    const struct {
        qint64 index;
        bool photo;
        int mode;
    } cases[] = {{0, false, 0}, {0, true, 1}, {3, false, 2}, {4, false, 3}};
    // The order of the cases matters: element 0 is tried without a photo first, because the photo
    // given to it in the second case stays.
    for (const auto& k : cases) {
        if (k.photo)
            givePhoto(k.index);
        select(k.index);
        c.setEditToolBarFrame();
        EXPECT_EQ(bar.modes.last(), k.mode) << k.index;
        EXPECT_TRUE(bar.onScrollView);
    }
    // Added once, then only moved.
    EXPECT_EQ(bar.additions, 1);

    // With no selection the toolbar leaves the scroll view.
    select(-1);
    c.setEditToolBarFrame();
    EXPECT_FALSE(bar.onScrollView);
}

TEST_F(ToolBarActionTest, PlacementCentresUnderTheTurnedElementAndStaysInside)
{
    // Slot 2: template (300, 200, 50, 50) is view (600, 400, 100, 100).
    select(2);
    c.setEditToolBarFrame();
    // Lowest corner y = 400; the scroll view is 600 high: top edge at 600 - 400 + 8.
    EXPECT_EQ(bar.frame, Rect(650 - 51.5, 208, 103, 44));

    // Turned by 45 degrees the lowest corner drops by (sqrt 2 - 1) * 50.
    slot(2)->setResourceRotateDegree(45);
    c.setEditToolBarFrame();
    // The half diagonal is about 70.7 against a half side of 50, which puts y near 228.7; the
    // tolerance allows for rounding in the trigonometry.
    EXPECT_NEAR(bar.frame.origin.y, 208 + (std::sqrt(2.0) - 1) * 50, 1e-9);

    // Near the right edge the toolbar's right edge meets the content width.
    slot(2)->setResourceRotateDegree(0);
    // In the view the slot's centre is x = 880. Centred there, the toolbar would end at 931.5, so
    // it is moved left to 797.
    slot(2)->setResourcePos({430, 200, 20, 20});
    c.setEditToolBarFrame();
    EXPECT_EQ(bar.frame.origin.x, 900 - 103);

    // Near the left edge x becomes 0; near the bottom the toolbar is lifted.
    slot(2)->setResourcePos({0, 0, 10, 10});
    c.setEditToolBarFrame();
    EXPECT_EQ(bar.frame.origin.x, 0);
    EXPECT_EQ(bar.frame.origin.y, 600 - 44);

    // The visible area and the zoom move it with the canvas.
    slot(2)->setResourcePos({300, 200, 50, 50});
    scroll.visible = Rect(300, 50, 600, 400);
    c.m_imageScaling = 1.5;
    c.setEditToolBarFrame();
    // The distance from the visible corner is scaled, but the toolbar's size and the 8-point gap
    // are not: x is 525 - 51.5 = 473.5 and y is 600 - 525 + 8 = 83.
    EXPECT_EQ(bar.frame, Rect((650 - 300) * 1.5 - 51.5, 600 - (400 - 50) * 1.5 + 8, 103, 44));
}

TEST_F(ToolBarActionTest, NeighboursAndLayerButtonStates)
{
    // Touching rectangles are not neighbours.
    slot(2)->setResourcePos({110, 10, 20, 20});
    // Type 3 looks for the nearest overlapping element above and type 4 for the nearest below.
    // Element 0 overlaps both 1 and 3 and gets 1; element 1 passes over 2 and gets 3. Any other
    // type, or index -1, gives -1.
    EXPECT_EQ(c.intersectIndexWith_ByType(0, 3), 1);
    EXPECT_EQ(c.intersectIndexWith_ByType(1, 3), 3);
    EXPECT_EQ(c.intersectIndexWith_ByType(1, 4), 0);
    EXPECT_EQ(c.intersectIndexWith_ByType(0, 4), -1);
    EXPECT_EQ(c.intersectIndexWith_ByType(2, 4), -1);
    EXPECT_EQ(c.intersectIndexWith_ByType(0, 5), -1);
    EXPECT_EQ(c.intersectIndexWith_ByType(-1, 3), -1);

    // Status 0 means a neighbour only above, 1 only below, 2 none and 3 both. Slot 0 has nothing
    // below it, so its status is 0.
    const struct {
        qint64 index;
        int status;
    } cases[] = {{0, 0}, {1, 3}, {3, 1}, {4, 2}};
    for (const auto& k : cases) {
        c.setEditToolBarBtnStatus(k.index);
        EXPECT_EQ(bar.status, k.status) << k.index;
    }
}

TEST_F(ToolBarActionTest, LayerUpAndDownMoveTheElementAndItsScene)
{
    select(0);
    const auto moved = c._collageInstance->borderLayoutAt(0);
    // The id belongs to the scene, so finding it at index 2 proves that the scene itself moved; a
    // rebuild would have left it at index 1.
    const int sceneId = view.scenes[1].id;
    // The flag is raised first, so that the check after the move shows it was cleared.
    givePhoto(0)->setBImageStatusChanged(true);

    post(3);
    EXPECT_EQ(c._selBorderIndex, 1);
    EXPECT_EQ(c._collageInstance->borderLayoutAt(1)->resourcePos(), moved->resourcePos());
    EXPECT_EQ(view.scenes[2].id, sceneId);
    // The moved slot now has the other slot below it and still touches the text above, so both
    // directions are open.
    EXPECT_EQ(bar.status, 3);
    EXPECT_FALSE(slot(1)->resourceLayout()->bImageStatusChanged());
    EXPECT_TRUE(c._bEdit);

    post(4);
    EXPECT_EQ(c._selBorderIndex, 0);
    EXPECT_EQ(view.scenes[1].id, sceneId);
}

TEST_F(ToolBarActionTest, LayerUpWithNothingAboveDoesNothing)
{
    // Slot 2 overlaps nothing, so the action ends before the redraw and the edit mark.
    select(2);
    const int redraws = view.redraws;
    post(3);
    EXPECT_EQ(c._selBorderIndex, 2);
    EXPECT_EQ(view.redraws, redraws);
    EXPECT_FALSE(c._bEdit);
    c.setEditToolBarBtnStatus(2);
    EXPECT_EQ(bar.status, 2);
}

// Code 5 adds 90 degrees and code 6 takes 90 away, and a single flip reverses both. A result past
// half a turn wraps round: 180 + 90 = 270 becomes -90. Both 180 and -180 can occur.
TEST_F(ToolBarActionTest, QuarterTurnsKeepTheAngleWithinHalfATurn)
{
    const struct {
        int code;
        bool flipped;
        double angles[3];
    } cases[] = {
        {5, false, {90, 180, -90}},
        {5, true, {-90, -180, 90}},
        {6, false, {-90, -180, 90}},
        {6, true, {90, 180, -90}},
    };
    for (const auto& k : cases) {
        // A fresh photo for every case starts again from angle 0 with no flip.
        auto photo = givePhoto(0);
        if (k.flipped)
            photo->setResourceFlipCount(1);
        select(0);
        for (double expected : k.angles) {
            photo->setBImageStatusChanged(false);
            post(k.code);
            // The photo is read from the slot again after each turn, so the checks look at
            // whatever the slot holds now.
            photo = slot(0)->resourceLayout();
            EXPECT_EQ(photo->resourceRotateDegree(), expected) << k.code << " flipped " << k.flipped;
            EXPECT_TRUE(photo->bImageStatusChanged());
        }
    }
    // Without a picture to measure, the turned photo takes the slot again.
    EXPECT_EQ(slot(0)->resourceLayout()->resourcePos(), slot(0)->resourcePos());
}

TEST_F(ToolBarActionTest, FlipsEffectsAndRedEyeChangeThePhotoAndRefreshItsScene)
{
    auto photo = givePhoto(1);
    select(1);

    post(0);
    EXPECT_EQ(photo->flipCount().hFlipCount, 1);
    post(1);
    EXPECT_EQ(photo->flipCount().vFlipCount, 1);

    const std::pair<int, int> effects[] = {{10, 5}, {11, 1}, {12, 3}, {13, 6}, {14, 2}, {15, 4}, {16, 7}, {17, 0}};
    for (const auto& [code, effect] : effects) {
        // None of the expected effects is -1, so even code 17, which sets 0, has to make a visible
        // change.
        photo->setImageEffect(-1);
        view.log.clear();
        post(code);
        EXPECT_EQ(photo->imageEffect(), effect) << code;
        EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 2")}) << code;
    }

    photo->setBImageStatusChanged(false);
    post(9);
    EXPECT_TRUE(photo->removeRedEye());
    EXPECT_TRUE(photo->bImageStatusChanged());

    // Code 18: only the common refresh.
    view.log.clear();
    c._bEdit = false;
    post(18);
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 2")});
    EXPECT_TRUE(c._bEdit);
}

TEST_F(ToolBarActionTest, ClipTogglesFrameAndPhotoMode)
{
    givePhoto(0);
    givePhoto(1);
    slot(0)->setBorderDrawType(TSYBorderLayout::kFrameMode);
    slot(1)->setBorderDrawType(TSYBorderLayout::kPhotoMode);
    select(0);

    // Slot 0 goes to photo mode and sends slot 1 back to frame mode; the second post returns slot
    // 0 to frame mode.
    post(2);
    EXPECT_EQ(slot(0)->borderDrawType(), TSYBorderLayout::kPhotoMode);
    EXPECT_EQ(slot(1)->borderDrawType(), TSYBorderLayout::kFrameMode);
    // The scene now shows the photo, turning about the slot.
    EXPECT_EQ(view.scenes[1].rotatePosition, Rect(20, 20, 200, 160));

    post(2);
    EXPECT_EQ(slot(0)->borderDrawType(), TSYBorderLayout::kFrameMode);

    // A draw type that is neither of the two modes is left as it is.
    slot(0)->setBorderDrawType(5);
    post(2);
    EXPECT_EQ(slot(0)->borderDrawType(), 5);
}

TEST_F(ToolBarActionTest, FontAndColourOpenTheTextPanelsAndNothingElse)
{
    select(3);
    const int redraws = view.redraws;
    post(7);
    post(8);
    EXPECT_EQ(panel.calls, (QStringList{QStringLiteral("font"), QStringLiteral("colour")}));
    // These two codes skip the common refresh, so there is no redraw and no edit mark.
    EXPECT_EQ(view.redraws, redraws);
    EXPECT_FALSE(c._bEdit);

    // The font panel is for texts only.
    panel.calls.clear();
    select(0);
    post(7);
    EXPECT_TRUE(panel.calls.isEmpty());
}

TEST_F(ToolBarActionTest, PhotoActionsOnOtherElementsOnlyRefresh)
{
    select(3);
    // One code for each kind of photo action: flip, turn, red eye and effect. The text is element
    // 3, so the refresh renews scene 4.
    for (int code : {0, 5, 9, 10}) {
        c._bEdit = false;
        view.log.clear();
        post(code);
        EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 4")}) << code;
        EXPECT_TRUE(c._bEdit);
    }
    // A payload that is not a code is refused by the centre.
    EXPECT_FALSE(QKNotificationCenter().post(QKEditToolBarActionChangedNotification, QStringLiteral("3")));
}
