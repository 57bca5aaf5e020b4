/*
 * Tests how arrow keys nudge the selected element, its photo or a multiple selection, through the
 * canvas controller's single key entry point. Each test builds elements in template units, calls
 * openglDatasource so that the view has scenes for them, sets the selection and presses. It then
 * compares the document, the scenes and the edit flags. The y axis points up, so an up key adds to
 * y.
 */
#include "tests/canvas/move/EditFixture.h"

using platform::Rect;

namespace {

class ArrowKeyTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        open({1800, 1200}); // view = template / 2: one view unit is two template units
    }
    // Goes through the controller's own entry point with the view as sender, so the conversion
    // from view to template units is tested too.
    void press(std::int32_t direction, bool command = false)
    {
        c.sendAdjustKey_withCommand_sender(direction, command, &view);
    }
};

} // namespace

TEST_F(ArrowKeyTest, DirectionsAndStepsMoveTheSelectedSlotWithItsPhoto)
{
    struct Case {
        std::int32_t direction;
        bool command;
        double dx, dy; // template units
    };
    // A plain press moves one view unit, which is 2 template units here; with command it is five,
    // which is 10. Directions 1 to 4 are up, down, left and right. The others (0, 5 and -1) move
    // nothing and set no flag, yet still redraw.
    const Case cases[] = {
        {4, false, 2, 0}, {4, true, 10, 0},  {3, false, -2, 0}, {1, false, 0, 2},
        {2, true, 0, -10}, {0, false, 0, 0}, {5, true, 0, 0},   {-1, false, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.direction << (k.command ? " with command" : ""));
        // Opened afresh for each case, so offsets do not add up from one to the next.
        open({1800, 1200});
        const qint64 i = addSlot({100, 100, 400, 300});
        putPhoto(i, {300, 200}, {60, 100, 480, 320});
        c.openglDatasource();
        c._selBorderIndex = i;
        // Cleared after the setup, so that true afterwards can only come from the press.
        c._bEdit = false;
        c._bTemplateIsEdited = false;
        const int redraws = view.redraws;

        press(k.direction, k.command);

        EXPECT_TRUE(rectNear(element(i)->resourcePos(), Rect(100 + k.dx, 100 + k.dy, 400, 300)));
        // The photo keeps its overhang.
        EXPECT_TRUE(rectNear(photo(i)->resourcePos(), Rect(60 + k.dx, 100 + k.dy, 480, 320)));
        // A scene's index is its element's index plus one, so scene 1 belongs to element 0.
        EXPECT_TRUE(rectNear(view.scenes[1].position,
                             AppDelegate::transform_withRect(c.changeAffineTransform(), element(i)->resourcePos())));
        EXPECT_EQ(c._bEdit, k.dx != 0 || k.dy != 0);
        // A nudge is work that the close question protects.
        EXPECT_EQ(c._bTemplateIsEdited, k.dx != 0 || k.dy != 0);
        EXPECT_EQ(view.redraws, redraws + 1);
        // A nudge only repositions scenes; no texture work may appear in the log.
        EXPECT_TRUE(view.log.filter(QStringLiteral("texture")).isEmpty());
    }
}

TEST_F(ArrowKeyTest, PressesAddUp)
{
    const qint64 i = addText({100, 100, 200, 100});
    c.openglDatasource();
    c._selBorderIndex = i;
    for (int n = 0; n < 3; ++n)
        press(4);
    // Three plain steps give 3 x 2 = 6 in x and one command step gives 10 in y, hence (106, 110).
    press(1, true);
    EXPECT_TRUE(rectNear(element(i)->resourcePos(), Rect(106, 110, 200, 100)));
}

TEST_F(ArrowKeyTest, PhotoModeMovesThePhotoAlongTheTurnedSlot)
{
    const qint64 i = addSlot({100, 100, 400, 300});
    putPhoto(i, {300, 200}, {60, 100, 480, 320});
    slot(i)->setResourceRotateDegree(90);
    slot(i)->setBorderDrawType(TSYBorderLayout::kPhotoMode);
    // Set beforehand so that the nudge can be seen to clear it.
    photo(i)->setBImageStatusChanged(true);
    c.openglDatasource();
    c._selBorderIndex = i;

    // With the slot turned by 90 degrees the step of 2 goes into the photo's x, 60 to 62, and the
    // slot itself stays.
    press(1); // up on screen is the slot's own +x

    EXPECT_TRUE(rectNear(photo(i)->resourcePos(), Rect(62, 100, 480, 320)));
    EXPECT_EQ(element(i)->resourcePos(), Rect(100, 100, 400, 300));
    EXPECT_FALSE(photo(i)->bImageStatusChanged());
    EXPECT_TRUE(c._bEdit);
    // The scene shows the photo and still turns about the slot.
    const auto toView = c.changeAffineTransform();
    EXPECT_TRUE(rectNear(view.scenes[1].position, AppDelegate::transform_withRect(toView, photo(i)->resourcePos())));
    EXPECT_TRUE(rectNear(view.scenes[1].rotatePosition, AppDelegate::transform_withRect(toView, element(i)->resourcePos())));

    // Left on screen is the slot's own +y; nudges are not pulled back over
    // the slot, so this one uncovers its bottom edge.
    for (int n = 0; n < 30; ++n)
        press(3, true);
    // Thirty steps of 10 raise y from 100 to 400. The slot spans 100 to 400, so the photo no
    // longer overlaps it at all.
    EXPECT_TRUE(rectNear(photo(i)->resourcePos(), Rect(62, 100 + 300, 480, 320)));
}

TEST_F(ArrowKeyTest, TextBeingEditedStaysButTheCanvasRedraws)
{
    const qint64 i = addText({100, 100, 200, 100});
    // Selected but in text editing: the key must not move the element, though it still costs one
    // redraw.
    std::dynamic_pointer_cast<QKText>(element(i))->setBEditingText(true);
    c.openglDatasource();
    c._selBorderIndex = i;
    const int redraws = view.redraws;

    press(4, true);

    EXPECT_EQ(element(i)->resourcePos(), Rect(100, 100, 200, 100));
    EXPECT_FALSE(c._bEdit);
    EXPECT_EQ(view.redraws, redraws + 1);
}

TEST_F(ArrowKeyTest, NothingSelectedOnlyRedraws)
{
    addSlot({100, 100, 400, 300});
    c.openglDatasource();
    c._selBorderIndex = -1;
    const int redraws = view.redraws;
    press(4);
    EXPECT_EQ(element(0)->resourcePos(), Rect(100, 100, 400, 300));
    EXPECT_EQ(view.redraws, redraws + 1);
    EXPECT_FALSE(c._bEdit);
}

TEST_F(ArrowKeyTest, GroupMovesEveryMemberAndEveryPhoto)
{
    const qint64 empty = addSlot({0, 0, 50, 50});
    const qint64 text = addText({700, 500, 200, 100});
    const qint64 withPhoto = addSlot({100, 100, 400, 300});
    putPhoto(withPhoto, {300, 200}, {60, 100, 480, 320});
    c.openglDatasource();
    c._selBorderIndex = text;
    // Listed out of index order and with the single selection among them. Each member must move
    // once: text goes from (700, 500) to (710, 498), where a second move would give (720, 496).
    // The empty slot shows that a missing photo is no obstacle.
    c._mulBorderIndexs = {withPhoto, text, empty};

    press(2);
    press(4, true);

    EXPECT_TRUE(rectNear(element(withPhoto)->resourcePos(), Rect(110, 98, 400, 300)));
    EXPECT_TRUE(rectNear(photo(withPhoto)->resourcePos(), Rect(70, 98, 480, 320)));
    EXPECT_TRUE(rectNear(element(text)->resourcePos(), Rect(710, 498, 200, 100)));
    EXPECT_TRUE(rectNear(element(empty)->resourcePos(), Rect(10, -2, 50, 50)));
    const auto toView = c.changeAffineTransform();
    for (qint64 i : {empty, text, withPhoto})
        EXPECT_TRUE(rectNear(view.scenes[i + 1].position,
                             AppDelegate::transform_withRect(toView, element(i)->resourcePos())));
    // A group nudge leaves the template's edit flag, but is work that the
    // close question protects.
    EXPECT_FALSE(c._bEdit);
    EXPECT_TRUE(c._bTemplateIsEdited);

    // An unknown key moves nothing.
    press(9);
    EXPECT_TRUE(rectNear(element(text)->resourcePos(), Rect(710, 498, 200, 100)));
}

TEST_F(ArrowKeyTest, ViewWithoutSizeLeavesTheDocumentAlone)
{
    const qint64 i = addSlot({100, 100, 400, 300});
    c.openglDatasource();
    c._selBorderIndex = i;
    // A view of no size gives no scale between view and template units, so neither the single nor
    // the group path may touch a position.
    view.frame = {0, 0};
    press(4);
    c._mulBorderIndexs = {i};
    press(4);
    EXPECT_EQ(element(i)->resourcePos(), Rect(100, 100, 400, 300));
    EXPECT_FALSE(c._bEdit);
}
