/*
 * Drives single and group drags through changeBorderFrame_withDragPoint and checks what each
 * leaves in the document, the scenes, the edit flags and the view's log. Type 13 moves, 4 turns,
 * and 5 to 12 resize. Tests add their elements, press on one, then send pointer positions in view
 * coordinates, while expected element rectangles are in template units of half that scale. The log
 * tells whether a drag only moved a scene or had to draw its texture again.
 */
#include <cmath>

#include "canvas/QKElementGeometry.h"
#include "tests/canvas/move/EditFixture.h"

using platform::Point;
using platform::Rect;

namespace {

class MoveResizeRotateTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        open({450, 300}); // view = 2 x template
    }
    // The log was emptied by pressOn, so a match means that something after the press rendered.
    bool anyTexture() const { return view.log.filter(QStringLiteral("texture")).size() > 0; }
};

} // namespace

TEST_F(MoveResizeRotateTest, MoveShiftsElementPhotoAndSceneWithoutRenderingOrTurning)
{
    const qint64 i = addSlot({10, 10, 100, 80});
    putPhoto(i, {300, 200}, {0, 5, 120, 80});
    slot(i)->setResourceRotateDegree(30);
    pressOn(i, {50, 50});

    c.changeBorderFrame_withDragPoint(13, {70, 30}); // +20, -20 in the view
    // The total is (40, -40) in the view, which is (20, -20) in the template. Adding both steps up
    // would give (30, -30) and put the slot at (40, -20).
    c.changeBorderFrame_withDragPoint(13, {90, 10}); // measured from the press, not the last step

    EXPECT_TRUE(rectNear(element(i)->resourcePos(), Rect(30, -10, 100, 80)));
    EXPECT_TRUE(rectNear(photo(i)->resourcePos(), Rect(20, -15, 120, 80)));
    EXPECT_EQ(element(i)->resourceRotateDegree(), 30);
    // Scene 1 belongs to element 0 and holds its rectangle doubled. The slot's angle does not
    // enter this position.
    EXPECT_TRUE(rectNear(view.scenes[1].position, Rect(60, -20, 200, 160)));
    EXPECT_FALSE(anyTexture());
    EXPECT_TRUE(c._bEdit);
    EXPECT_TRUE(c._bTemplateIsEdited);
}

TEST_F(MoveResizeRotateTest, KnobTurnsElementAndSceneOnly)
{
    const qint64 i = addSlot({50, 50, 100, 50}); // view (100, 100, 200, 100), centre (200, 150)
    pressOn(i, {200, 212});
    // Filled with arbitrary values so that the check below proves the turn resets it to an empty
    // rectangle.
    view.scenes[1].rotatePosition = Rect(1, 2, 3, 4);

    c.changeBorderFrame_withDragPoint(4, {300, 150});
    EXPECT_NEAR(element(i)->resourceRotateDegree(), -90, 1e-9);
    EXPECT_NEAR(view.scenes[1].angle, -90, 1e-9);
    EXPECT_EQ(view.scenes[1].rotatePosition, Rect());

    // Absolute, not added to the angle at the press.
    c.changeBorderFrame_withDragPoint(4, {100, 150});
    EXPECT_NEAR(element(i)->resourceRotateDegree(), 90, 1e-9);
    c.changeBorderFrame_withDragPoint(4, {200, 0});
    EXPECT_NEAR(element(i)->resourceRotateDegree(), 180, 1e-9);

    EXPECT_EQ(element(i)->resourcePos(), Rect(50, 50, 100, 50));
    EXPECT_FALSE(anyTexture());
    EXPECT_FALSE(c._bEdit);
    // A turn leaves the template's edit flag, but is work that the close
    // question protects.
    EXPECT_TRUE(c._bTemplateIsEdited);
}

TEST_F(MoveResizeRotateTest, EdgeDragKeepsOppositeEdgeAndStopsAtMinimum)
{
    const qint64 i = addSlot({50, 50, 100, 50}); // view (100, 100, 200, 100)
    pressOn(i, {100, 150});

    c.changeBorderFrame_withDragPoint(6, {50, 150});
    EXPECT_TRUE(rectNear(element(i)->resourcePos(), Rect(25, 50, 125, 50))); // right edge at 150
    c.changeBorderFrame_withDragPoint(6, {310, 150});
    // The minimum of 8 holds in the view, so it is 4 in the template. The view rectangle (292,
    // 100, 8, 100) maps to (146, 50, 4, 50).
    EXPECT_TRUE(rectNear(element(i)->resourcePos(), Rect(146, 50, 4, 50))); // 8 view units
}

TEST_F(MoveResizeRotateTest, CornerDragOfTurnedElementKeepsOppositeCornerAndAngle)
{
    const qint64 i = addSlot({50, 50, 100, 50});
    slot(i)->setResourceRotateDegree(30);
    const Rect viewAtPress(100, 100, 200, 100);
    // Taken in view coordinates, where the resize is computed, so that it can be compared with the
    // mapped result after the drag.
    const Point fixedBefore = QKElementGeometry::turnedCorners(viewAtPress, 30).bottomRight;
    pressOn(i, {0, 0});

    c.changeBorderFrame_withDragPoint(5, {20, 320});

    // The document stores template units, so the new rectangle is mapped back to the view before
    // its corners are turned.
    const Rect nowInView = AppDelegate::transform_withRect(c.changeAffineTransform(), element(i)->resourcePos());
    const Point fixedAfter = QKElementGeometry::turnedCorners(nowInView, 30).bottomRight;
    EXPECT_NEAR(fixedAfter.x, fixedBefore.x, 1e-9);
    EXPECT_NEAR(fixedAfter.y, fixedBefore.y, 1e-9);
    EXPECT_EQ(element(i)->resourceRotateDegree(), 30);
}

TEST_F(MoveResizeRotateTest, ResizeRendersOnlyWhatMustBeDrawnAgain)
{
    const qint64 empty = addSlot({10, 10, 100, 80});
    const qint64 shadowed = addSlot({10, 10, 100, 80});
    slot(shadowed)->setBorderShadowOffset({3, -3});
    const qint64 text = addText({200, 100, 80, 40});

    struct Case {
        qint64 index;
        bool rendered;
    };
    // A slot without photo or shadow can simply have its scene stretched. A shadow and a text
    // depend on the size and need a new texture.
    for (const Case& k : {Case{empty, false}, Case{shadowed, true}, Case{text, true}}) {
        SCOPED_TRACE(k.index);
        // All three cases share one controller, so the flags are cleared to show that this very
        // drag sets them.
        c._bTemplateIsEdited = false;
        c._bEdit = false;
        pressOn(k.index, {0, 0});
        const Rect atPress = element(k.index)->resourcePos();
        c.changeBorderFrame_withDragPoint(10, {800, 0});
        EXPECT_GT(element(k.index)->resourcePos().size.width, atPress.size.width);
        EXPECT_EQ(anyTexture(), k.rendered);
        // The scene follows either way.
        SCOPED_TRACE(platform::stringFromRect(view.scenes[k.index + 1].position).toStdString());
        // The scene covers the rectangle that drawRectForShadow gives, not the bare element, so
        // the shadowed slot is compared including its shadow.
        EXPECT_TRUE(rectNear(view.scenes[k.index + 1].position,
                             AppDelegate::transform_withRect(c.changeAffineTransform(),
                                                             AppDelegate::drawRectForShadow(element(k.index)))));
        EXPECT_TRUE(c._bTemplateIsEdited);
        EXPECT_TRUE(c._bEdit);
    }
    // The slot is marked as changed even though its resize rendered nothing.
    EXPECT_TRUE(slot(empty)->bBorderChanged());
}

TEST_F(MoveResizeRotateTest, ResizedSlotRefitsItsPhotoAndRendersIt)
{
    const qint64 i = addSlot({0, 0, 100, 100});
    putPhoto(i, {300, 200}, {-25, 0, 150, 100});
    // Cleared first, so that the flag checked below can only come from the resize.
    photo(i)->setBImageStatusChanged(false);
    pressOn(i, {0, 0});

    // Bottom-right corner to (600, 100): the slot becomes (0, 50, 300, 50).
    c.changeBorderFrame_withDragPoint(11, {600, 100});

    EXPECT_TRUE(rectNear(element(i)->resourcePos(), Rect(0, 50, 300, 50)));
    // 3 : 2 over 300 x 50: width-led, centred on the slot.
    EXPECT_TRUE(rectNear(photo(i)->resourcePos(), Rect(0, -25, 300, 200)));
    EXPECT_TRUE(photo(i)->bImageStatusChanged());
    EXPECT_TRUE(slot(i)->bBorderChanged());
    EXPECT_TRUE(anyTexture());
}

TEST_F(MoveResizeRotateTest, IgnoredTypesAndViewsWithoutSize)
{
    const qint64 i = addSlot({10, 10, 100, 80});
    pressOn(i, {50, 50});
    // The values lie on both sides of the handled range from 4 to 13.
    for (std::int32_t type : {-1, 0, 3, 14, 99})
        c.changeBorderFrame_withDragPoint(type, {400, 400});
    EXPECT_EQ(element(i)->resourcePos(), Rect(10, 10, 100, 80));

    // A view without size cannot be mapped back: the document is left alone.
    view.frame = {0, 0};
    // One corner, one edge and a move, since each has to turn view lengths back into template
    // lengths.
    for (std::int32_t type : {5, 8, 13})
        c.changeBorderFrame_withDragPoint(type, {400, 400});
    EXPECT_EQ(element(i)->resourcePos(), Rect(10, 10, 100, 80));
    EXPECT_FALSE(c._bEdit);
}

TEST_F(MoveResizeRotateTest, NoSelectionDoesNothing)
{
    addSlot({10, 10, 100, 80});
    c.openglDatasource();
    c._selBorderIndex = -1;
    for (std::int32_t type = 4; type <= 13; ++type)
        c.changeBorderFrame_withDragPoint(type, {400, 400});
    EXPECT_EQ(element(0)->resourcePos(), Rect(10, 10, 100, 80));
    // With index -1 the scene number index + 1 would be 0, so scene 0 is checked for a stray turn.
    EXPECT_EQ(view.scenes[0].angle, 0);
    EXPECT_FALSE(c._bEdit);
}

TEST_F(MoveResizeRotateTest, SlotMarkFollowsResizeAndMove)
{
    const qint64 i = addSlot({10, 10, 100, 80});
    c._selBorderIndex = i;
    c.modifyBorderChangedStatusBy(7);
    EXPECT_TRUE(slot(i)->bBorderChanged());
    // The mark is already set here, so this shows that a turn leaves it in place, while the move
    // below takes it away.
    c.modifyBorderChangedStatusBy(4);
    EXPECT_TRUE(slot(i)->bBorderChanged());
    c.modifyBorderChangedStatusBy(13);
    EXPECT_FALSE(slot(i)->bBorderChanged());
}

TEST_F(MoveResizeRotateTest, GroupMovesAndTurnsEveryMember)
{
    const qint64 a = addSlot({10, 10, 100, 80});
    putPhoto(a, {300, 200}, {0, 5, 120, 80});
    const qint64 b = addText({200, 100, 80, 40});
    slot(a)->setResourceRotateDegree(10);
    // The pressed element leads the group. The three update calls below then take the rectangles,
    // photos and angles that later drags start from, and they need the selection and the member
    // list to be set.
    pressOn(b, {500, 250});
    c._mulBorderIndexs = {a, b};
    c.updateMulSelBdOldFrm(c._mulBorderIndexs);
    c.updateMulSelResOldFrm(c._mulBorderIndexs);
    c.updateMulSelectOldDegree();

    c.changeBorderFrame_withDragPoint(13, {520, 230}); // +10, -10 in the template
    EXPECT_TRUE(rectNear(element(a)->resourcePos(), Rect(20, 0, 100, 80)));
    EXPECT_TRUE(rectNear(photo(a)->resourcePos(), Rect(10, -5, 120, 80)));
    EXPECT_TRUE(rectNear(element(b)->resourcePos(), Rect(210, 90, 80, 40)));
    EXPECT_TRUE(rectNear(view.scenes[a + 1].position, Rect(40, 0, 200, 160)));

    // The moved text (view centre (500, 220)) points right: -90; the slot
    // turns as much from its own angle.
    c.changeBorderFrame_withDragPoint(4, {900, 220});
    EXPECT_NEAR(element(b)->resourceRotateDegree(), -90, 1e-9);
    // The text went from 0 to -90, so the slot gets 10 - 90 = -80. The tolerance is wider than for
    // the text because reference angles are kept in single precision.
    EXPECT_NEAR(element(a)->resourceRotateDegree(), -80, 1e-6);
    EXPECT_NEAR(view.scenes[a + 1].angle, -80, 1e-6);
    EXPECT_FALSE(anyTexture());
}
