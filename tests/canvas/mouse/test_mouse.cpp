/*
 * Drives an AppDelegate through pointer events (down, double click, drag, move, up) and the delete
 * command, then checks the selection it keeps and what it tells its collaborators. The fixture
 * wires it to a fake view, a scroll view and recording panels, and openglDatasource must run
 * before events so that the elements have scenes. Events arrive in view points, while element
 * rectangles are in template units, half as large. Scene numbers run one ahead of element indexes:
 * element 0 is scene 1, and four elements make five scenes. Outlines and notices go through shared
 * objects outside the fixture.
 */
#include <gtest/gtest.h>

#include "canvas/AppDelegate.h"
#include "canvas/QKOpenGL/QKOpenGLSelectPathMgr.h"
#include "canvas/QKSelectionPanelsInterface.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKResourceLayout.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"
#include "model/vocabulary/QKNotifications.h"
#include "tests/canvas/scenes/FakeCanvasView.h"

using platform::Point;
using platform::Rect;

namespace {

// Lifts inherited members into public scope, so tests can read the selection state after an event
// and also force states, such as a multiple selection, without the clicks that lead there.
class Controller : public AppDelegate {
public:
    using AppDelegate::_bTextEdit;
    using AppDelegate::_collageInstance;
    using AppDelegate::_cursorSelBd;
    using AppDelegate::_editingTextIndex;
    using AppDelegate::_firstIndexOfMulSelect;
    using AppDelegate::_mouseActionType;
    using AppDelegate::_mulBorderIndexs;
    using AppDelegate::_oldBorderCount;
    using AppDelegate::_selBdDegree;
    using AppDelegate::_selBorderIndex;
    using AppDelegate::_selBorderRect;
    using AppDelegate::_selBorderResRc;
    using AppDelegate::_selTemplateIndex;
};

// The modifier keys are plain flags here. A flag stays set across clicks and drags until the test
// resets it, so a plain click after a command click needs cmd set back to false.
class KeyedView : public FakeCanvasView {
public:
    bool alt = false;
    bool cmd = false;
    bool isPressAltKey() const override { return alt; }
    bool isPressCmdKey() const override { return cmd; }
};

// Records the calls the controller makes to the panels. Tabs are appended in call order, so tests
// read the last entry to learn which tab the latest selection asked for.
class Panels : public QKSelectionPanelsInterface {
public:
    QList<int> tabs;
    std::shared_ptr<QKCalendar> calendar;
    void tabAutoAnimation(std::int32_t type) override { tabs << type; }
    void showPanelOfAddedElement(std::int32_t type) override { shown << type; }
    QList<int> shown;
    void setCalendar(const std::shared_ptr<QKCalendar>& c) override { calendar = c; }
};

// Every post of the two selection notices, as "name:payload".
class NoticeLog {
public:
    NoticeLog()
    {
        auto& center = QKNotificationCenter();
        // The multiple-selection notice is observed too, so an exact comparison of posts also
        // proves that it was not sent.
        for (const char* name : {QKSelectBorderChangedNotification, QKCalendarSelectChangedNotification,
                                 QKLayoutMulSelectedNotification})
            tokens << center.addNotificationObserver(QString::fromLatin1(name), [this](const platform::Notification& n) {
                // This stays "none" when the notice carries no object, and equally when the object
                // is neither a bool nor a map.
                QString payload = QStringLiteral("none");
                if (const bool* b = n.object<bool>())
                    payload = *b ? QStringLiteral("YES") : QStringLiteral("NO");
                else if (const QVariantMap* m = n.object<QVariantMap>())
                    payload = QStringList(m->keys()).join(QLatin1Char(','));
                // Posts are kept in arrival order, which lets tests check the sequence of notices
                // as well as their content. Map keys come out sorted, because QVariantMap orders
                // them.
                posts << n.name + QLatin1Char(':') + payload;
            });
    }
    // The observers capture this log by pointer, and the notification center outlives it. Without
    // the removal, a post from a later test would call into a destroyed object.
    ~NoticeLog()
    {
        for (const auto& t : tokens)
            QKNotificationCenter().removeObserver(t);
    }
    QStringList posts;
    QList<platform::ObserverToken> tokens;
};

// The list belongs to a shared manager and not to the fixture, so it can outlive a test. Read it
// after an action that sets the outlines, such as a click, a deletion or updateSelectPath.
const QList<std::shared_ptr<QKOpenGLSelectPath>>& outlines()
{
    return QKOpenGLSelectPathMgr::shareSelectPathMgr()->selectPaths();
}

// A 450 x 300 template in a 900 x 600 view: view = 2 x template.
// Elements: 0 slot (10,10,100,80), 1 slot (60,40,100,80) over it,
// 2 text (250,150,100,50), 3 calendar (300,20,100,80).
class MouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Elements get their indexes in the order they are added, and the tests rely on these
        // numbers. Slot 1 comes after slot 0 and therefore lies on top where the two overlap.
        auto t = QKTemplate::initWithID_withName_withCategory(QStringLiteral("m"), QStringLiteral("n"),
                                                              QStringLiteral("Layout"));
        t->setCanvasSize({450, 300});
        t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {10, 10, 100, 80});
        t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {60, 40, 100, 80});
        t->addTextToTemplateLickBorder(QKText::initTextMgr({250, 150, 100, 50}));
        auto calendar = QKCalendar::init();
        calendar->setResourcePos({300, 20, 100, 80});
        t->addCalendarToTemplateLickBorder(calendar);
        c._collageInstance = QKTemplateInstance::initWithTemplate(t);
        c._selTemplateIndex = 0;
        c.setCollageShowView(&view);
        c.setScrollView(&scroll);
        c.setSelectionPanels(&panels);
        // Builds the scenes for the elements added above, so the view must already be set. The log
        // is cleared afterwards to leave just the entries a test causes itself.
        c.openglDatasource();
        view.log.clear();
    }
    // Gives null when the element is not a TSYBorderLayout. The tests use the result unchecked, so
    // pass the index of a slot, 0 or 1.
    std::shared_ptr<TSYBorderLayout> slot(qint64 i)
    {
        return std::dynamic_pointer_cast<TSYBorderLayout>(c._collageInstance->borderLayoutAt(i));
    }
    // The rectangle is in template units and relative to the template, not to the slot: {0, 0,
    // 200, 100} is outlined at (0, 0, 400, 200) in the view. The ID also goes into the instance's
    // list, which is what matterCount is checked against after a deletion.
    void givePhoto(qint64 i, const Rect& rect)
    {
        slot(i)->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(QStringLiteral("photo"), rect));
        c._collageInstance->addMatIDToList(QStringList{QStringLiteral("photo")});
    }
    void click(Point p) { c.sendDownPoint_sender(p, &view); }
    qint64 count() const { return c._collageInstance->borderCountOfTemplate(); }

    // The controller holds pointers to the view, scroll view and panels. It is declared last so
    // that it is destroyed first, while they still exist.
    KeyedView view;
    FakeScrollView scroll;
    Panels panels;
    Controller c;
};

} // namespace

TEST_F(MouseTest, ClickSelectsTopmostAndHandlesKeepTheSelection)
{
    // (130, 100) view = (65, 50) template: inside slots 0 and 1; 1 is on top.
    click({130, 100});
    EXPECT_EQ(c._selBorderIndex, 1);
    // Type 13 is the interior of the rectangle, 4 the knob, 5 to 12 the edge and corner handles,
    // and 14 no hit.
    EXPECT_EQ(c._mouseActionType, 13);
    EXPECT_EQ(c._selBorderRect, Rect(60, 40, 100, 80));
    EXPECT_EQ(c._selBorderResRc, Rect());
    EXPECT_EQ(c._oldBorderCount, 4);
    ASSERT_EQ(outlines().size(), 1);
    EXPECT_EQ(outlines()[0]->selectPosition(), Rect(120, 80, 200, 160));

    // Slot 1's knob: (220, 252) in the view.
    click({220, 252});
    // The knob sits 12 points above the top edge: slot 1 spans y 80 to 240 in the view, so its
    // knob is at 252. That is outside both slots, and the selection survives because the selected
    // element's handles count as hits.
    EXPECT_EQ(c._selBorderIndex, 1);
    EXPECT_EQ(c._mouseActionType, 4);

    // A click inside slot 0 only, then on the overlap: the top one wins again.
    click({30, 30});
    EXPECT_EQ(c._selBorderIndex, 0);
    click({130, 100});
    EXPECT_EQ(c._selBorderIndex, 1);
    EXPECT_EQ(c._mouseActionType, 13);
    // The slot left behind gets its unselected look back.
    EXPECT_TRUE(view.log.contains(QStringLiteral("texture 1")));
    EXPECT_EQ(panels.tabs.last(), c._collageInstance->isSimpleTemplate() ? 3 : 12);
}

TEST_F(MouseTest, ClickOnEmptyCanvasClearsEverything)
{
    NoticeLog notices;
    view.cmd = true;
    click({130, 100});
    click({30, 30});
    // The order is that of the clicks, not of the indexes.
    ASSERT_EQ(c._mulBorderIndexs, (QList<qint64>{1, 0}));
    view.cmd = false;
    notices.posts.clear();

    // (850, 550) is (425, 275) in the template, clear of all four elements and their handles.
    click({850, 550});
    EXPECT_EQ(c._selBorderIndex, -1);
    EXPECT_EQ(c._mouseActionType, 14);
    EXPECT_TRUE(c._mulBorderIndexs.isEmpty());
    EXPECT_EQ(c._firstIndexOfMulSelect, -1);
    EXPECT_TRUE(outlines().isEmpty());
    EXPECT_EQ(panels.tabs.last(), 1);
    EXPECT_EQ(notices.posts, (QStringList{QStringLiteral("QKSelectBorderChangedNotification:none"),
                                          QStringLiteral("QKCalendarSelectChangedNotification:NO")}));
    // The point lies inside slots 0 and 1, but with nothing selected there is no element whose
    // handles or interior could be hit.
    EXPECT_EQ(c.hotSpotTypewithPoint({130, 100}), 14);
}

TEST_F(MouseTest, NoticesAndPanelsFollowTheSelection)
{
    NoticeLog notices;
    click({700, 100}); // the calendar
    EXPECT_EQ(c._selBorderIndex, 3);
    EXPECT_EQ(panels.tabs.last(), 11);
    EXPECT_EQ(panels.calendar, c._collageInstance->borderLayoutAt(3));
    // Exactly two notices per click: the selection change first, then whether a calendar is
    // selected.
    ASSERT_EQ(notices.posts.size(), 2);
    // A calendar gives its shadow only.
    EXPECT_TRUE(notices.posts[0].startsWith(QStringLiteral("QKSelectBorderChangedNotification:QKLayoutShadowBlurRadius,")));
    EXPECT_TRUE(notices.posts[0].contains(QStringLiteral("QKLayoutShadowOffsetY")));
    EXPECT_FALSE(notices.posts[0].contains(QStringLiteral("QKLayoutBorder")));
    EXPECT_EQ(notices.posts[1], QStringLiteral("QKCalendarSelectChangedNotification:YES"));

    notices.posts.clear();
    click({600, 350}); // the text
    EXPECT_EQ(c._selBorderIndex, 2);
    EXPECT_EQ(panels.tabs.last(), 7);
    EXPECT_EQ(notices.posts[1], QStringLiteral("QKCalendarSelectChangedNotification:NO"));

    notices.posts.clear();
    click({30, 30}); // slot 0: border and shadow keys
    EXPECT_TRUE(notices.posts[0].contains(QStringLiteral("QKLayoutBorderWidth")));
    EXPECT_TRUE(notices.posts[0].contains(QStringLiteral("QKLayoutBorderCorner")));
}

TEST_F(MouseTest, CommandClickBuildsTheMultipleSelection)
{
    NoticeLog notices;
    click({30, 30});
    view.cmd = true;
    click({600, 350});
    EXPECT_EQ(c._mulBorderIndexs, (QList<qint64>{0, 2}));
    EXPECT_EQ(c._firstIndexOfMulSelect, 0);
    EXPECT_EQ(outlines().size(), 2);
    // A second command click on a member neither removes it nor lists it twice.
    click({600, 350});
    EXPECT_EQ(c._mulBorderIndexs, (QList<qint64>{0, 2}));

    // A plain click on a member keeps the group; mouse up announces it.
    view.cmd = false;
    // The group must survive the mouse down, since the same press may be the start of a drag.
    click({30, 30});
    EXPECT_EQ(c._mulBorderIndexs, (QList<qint64>{0, 2}));
    notices.posts.clear();
    c.sendMouseUpPoint_sender({30, 30}, &view);
    // The log holds the notice's string value, which lacks the prefix that the constant's name
    // has.
    EXPECT_EQ(notices.posts, QStringList{QStringLiteral("LayoutMulSelectedNotification:none")});

    // A plain click outside it ends it.
    click({700, 100});
    EXPECT_TRUE(c._mulBorderIndexs.isEmpty());
}

TEST_F(MouseTest, DeleteRemovesElementsAndScenesHighestFirst)
{
    auto t = c._collageInstance->template_();
    t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {400, 250, 20, 20}); // 4
    t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {420, 250, 20, 20}); // 5
    // Rebuilds the scenes to include the two new slots, giving seven scenes for six elements.
    c.openglDatasource();
    view.log.clear();
    const auto e0 = c._collageInstance->borderLayoutAt(0);
    const auto e1 = c._collageInstance->borderLayoutAt(1);
    const auto e4 = c._collageInstance->borderLayoutAt(4);

    // The indexes are out of order on purpose. Removing 2 first would move elements 3 and 5 down
    // to 2 and 4, and the remaining indexes would hit the wrong ones. Going 5, 3, 2 keeps them
    // valid, and the scenes go as 6, 4, 3.
    c._mulBorderIndexs = {2, 5, 3};
    c._selBorderIndex = 2;
    c.removeBorderAt_sender({}, &view);
    EXPECT_EQ(view.log, (QStringList{QStringLiteral("remove 6"), QStringLiteral("remove 4"),
                                     QStringLiteral("remove 3")}));
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(c._collageInstance->borderLayoutAt(0), e0);
    EXPECT_EQ(c._collageInstance->borderLayoutAt(1), e1);
    // Former element 4 moves down two places, as 2 and 3 below it are gone.
    EXPECT_EQ(c._collageInstance->borderLayoutAt(2), e4);
    EXPECT_EQ(view.scenesCount(), 4);
    EXPECT_TRUE(c._mulBorderIndexs.isEmpty());
    EXPECT_EQ(c._selBorderIndex, -1);
    EXPECT_TRUE(outlines().isEmpty());
    EXPECT_TRUE(c.bEdit());
}

// The calendar panel lets go of the calendar before it leaves the document;
// then the panels hear that nothing is selected any more.
TEST_F(MouseTest, DeletingACalendarTellsTheCalendarPanelFirst)
{
    click({700, 100});
    // Created after the click, so that the notices of selecting the calendar are not in the log.
    NoticeLog notices;
    c.removeBorderAt_sender({}, &view);
    EXPECT_EQ(notices.posts, (QStringList{QStringLiteral("QKCalendarSelectChangedNotification:NO"),
                                          QStringLiteral("QKSelectBorderChangedNotification:none"),
                                          QStringLiteral("QKCalendarSelectChangedNotification:NO")}));
    EXPECT_EQ(count(), 3);
}

TEST_F(MouseTest, PhotoModeFromDoubleClickToDelete)
{
    // Double click on an empty slot: nothing but a redraw.
    click({30, 30});
    const int redraws = view.redraws;
    c.doubleClickOfDownPoint_sender({30, 30}, &view);
    EXPECT_EQ(slot(0)->borderDrawType(), TSYBorderLayout::kFrameMode);
    EXPECT_EQ(view.redraws, redraws + 1);

    givePhoto(0, {0, 0, 200, 100});
    c.doubleClickOfDownPoint_sender({30, 30}, &view);
    EXPECT_EQ(slot(0)->borderDrawType(), TSYBorderLayout::kPhotoMode);
    EXPECT_EQ(slot(1)->borderDrawType(), TSYBorderLayout::kFrameMode);
    ASSERT_EQ(outlines().size(), 1);
    EXPECT_EQ(outlines()[0]->selectPosition(), Rect(0, 0, 400, 200));
    // The outline follows the photo but turns about the slot, so it carries the slot's view
    // rectangle as well.
    EXPECT_EQ(outlines()[0]->rotatePosition(), Rect(20, 20, 200, 160));

    // The photo's knob place is no handle for the cursor (photo handles start at 5) ...
    EXPECT_EQ(c.hotSpotTypewithPoint({200, 212}), 14);
    // ... but the photo's corner is, and a mouse down there keeps the slot.
    click({400, 200});
    EXPECT_EQ(c._selBorderIndex, 0);
    // (400, 200) is the photo's top right corner. In the template it is (200, 100), outside both
    // slots, so just the photo's handle can keep slot 0 selected.
    EXPECT_EQ(c._mouseActionType, 9);
    EXPECT_EQ(c._selBorderResRc, Rect(0, 0, 200, 100));
    // Over the photo's corner outside every frame, a mouse move finds the photo handle.
    c.sendMouseMovePoint_sender({400, 2}, &view);
    // The photo's bottom right corner is at (400, 0), and a pointer 2 points away is still within
    // the handle's radius of 4.
    EXPECT_EQ(c._mouseActionType, 11);

    // Delete takes only the photo; the slot stays, back in frame mode.
    view.log.clear();
    c.removeBorderAt_sender({}, &view);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(slot(0)->resourceLayout(), nullptr);
    EXPECT_TRUE(slot(0)->bDeleteResource());
    EXPECT_EQ(slot(0)->borderDrawType(), TSYBorderLayout::kFrameMode);
    EXPECT_EQ(c._collageInstance->matterCount(), 0);
    // One texture update for slot 0's scene and no scene removal, as the element itself stays.
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 1")});
}

TEST_F(MouseTest, SelectingAnotherElementEndsPhotoMode)
{
    givePhoto(0, {0, 0, 200, 100});
    click({30, 30});
    c.doubleClickOfDownPoint_sender({30, 30}, &view);
    click({700, 100});
    EXPECT_EQ(slot(0)->borderDrawType(), TSYBorderLayout::kFrameMode);
    EXPECT_EQ(c._selBorderIndex, 3);
}

TEST_F(MouseTest, TextEditedInPlaceKeepsItsSceneAndIsShownAgain)
{
    click({600, 350});
    const qint64 scenes = view.scenesCount();
    auto text = std::dynamic_pointer_cast<QKText>(c.collageInstance()->borderLayoutAt(2));
    text->setTextStorage(platform::AttributedString{QStringLiteral("Hello"), {}});
    // The click point is the centre of the text, so it still hits the text after the turn.
    text->setResourceRotateDegree(20);
    c.doubleClickOfDownPoint_sender({600, 350}, &view);
    ASSERT_NE(text->textView(), nullptr);
    EXPECT_EQ(text->textView()->frame(), Rect(500, 300, 200, 100));
    EXPECT_TRUE(c._bTextEdit);
    EXPECT_EQ(c._editingTextIndex, 2);
    // The scene stays (blank while the editor shows the text), so every
    // later element keeps its own.
    EXPECT_EQ(view.scenesCount(), scenes);
    ASSERT_EQ(outlines().size(), 1);
    // The editor is upright, so the outline drops the text's 20 degrees during editing. The
    // element keeps its angle, and the scene shows it again at the end.
    EXPECT_EQ(outlines()[0]->rotateAngle(), 0);
    c.doubleClickOfDownPoint_sender({600, 350}, &view);
    EXPECT_EQ(view.scenesCount(), scenes);

    view.log.clear();
    click({30, 30});
    EXPECT_EQ(text->textView(), nullptr);
    EXPECT_EQ(c._editingTextIndex, -1);
    EXPECT_FALSE(c._bTextEdit);
    // Clicking elsewhere ends the edit and redraws the text's scene alone; selecting slot 0 needs
    // no texture.
    EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 3")});
    EXPECT_EQ(view.scenesCount(), scenes);
    EXPECT_EQ(view.scenePositionAt(3), Rect(500, 300, 200, 100));
    EXPECT_EQ(view.sceneRotateAngleAt(3), 20);
}

TEST_F(MouseTest, DeletingTheTextBeingEditedKeepsScenesInStep)
{
    click({600, 350});
    c.doubleClickOfDownPoint_sender({600, 350}, &view);
    c.removeBorderAt_sender({}, &view);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(view.scenesCount(), 4);
    // With the text gone the calendar drops from element 3 to 2, so its scene drops from 4 to 3.
    EXPECT_EQ(view.scenePositionAt(3), Rect(600, 40, 200, 160)); // the calendar's scene
}

TEST_F(MouseTest, OptionDragMakesExactlyOneDuplicate)
{
    click({30, 30});
    const auto source = c.collageInstance()->borderLayoutAt(0);
    view.alt = true;
    for (int i = 0; i < 3; ++i)
        c.sendDragPoint_sender({40.0 + i, 30}, &view);
    // Three drag events with the key held add one copy. It is appended at the end as element 4 and
    // becomes the selection, so the later events move the copy.
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(c._selBorderIndex, 4);
    EXPECT_EQ(view.scenesCount(), 6);
    EXPECT_EQ(c.collageInstance()->borderLayoutAt(0), source);
    // The duplicate moved with the drag (12 view points, 6 template units); the source stayed.
    EXPECT_EQ(source->resourcePos(), Rect(10, 10, 100, 80));
    EXPECT_EQ(c.collageInstance()->borderLayoutAt(4)->resourcePos(), Rect(16, 10, 100, 80));

    // The next drag (after a new mouse down) may duplicate again.
    click({30, 30});
    // The click at (30, 30) is x = 15 in the template. The copy starts at x = 16, so slot 0 is
    // picked again although the copy lies above it.
    c.sendDragPoint_sender({50, 30}, &view);
    EXPECT_EQ(count(), 6);
}

TEST_F(MouseTest, OutlinesTurnWithTheirElements)
{
    c.collageInstance()->borderLayoutAt(1)->setResourceRotateDegree(30);
    // Outlines follow the order of this list, so the calendar comes first and the turned slot
    // second.
    c._mulBorderIndexs = {3, 1, 2};
    c.updateSelectPath();
    ASSERT_EQ(outlines().size(), 3);
    EXPECT_EQ(outlines()[0]->selectPosition(), Rect(600, 40, 200, 160));
    EXPECT_EQ(outlines()[1]->rotateAngle(), 30);
    // The separate rectangle to turn about is set in photo mode; here it stays zero.
    EXPECT_EQ(outlines()[1]->rotatePosition(), Rect());
    c._mulBorderIndexs.clear();
    c._selBorderIndex = -1;
    c.updateSelectPath();
    EXPECT_TRUE(outlines().isEmpty());
}

TEST_F(MouseTest, MouseMoveRecordsTheHandleUnderThePointer)
{
    c.sendMouseMovePoint_sender({220, 252}, &view); // slot 1's knob
    EXPECT_EQ(c._mouseActionType, 4);
    EXPECT_EQ(c._cursorSelBd, 1);
    // Moving the pointer finds handles even with nothing selected, but records the element apart
    // from the selection, which must not change without a click.
    EXPECT_EQ(c._selBorderIndex, -1);
    c.sendMouseMovePoint_sender({850, 550}, &view);
    EXPECT_EQ(c._mouseActionType, 14);
    EXPECT_EQ(c._cursorSelBd, -1);
}

TEST_F(MouseTest, NoTemplateOpenSelectsNothing)
{
    c._selTemplateIndex = -1;
    // A leftover index, to show that the click resets it even when no template is open.
    c._selBorderIndex = 1;
    click({130, 100});
    EXPECT_EQ(c._selBorderIndex, -1);
    EXPECT_EQ(c._selBorderRect, Rect());
    EXPECT_EQ(c._mouseActionType, 14);
}

TEST_F(MouseTest, DragOnEmptyCanvasIsARubberBand)
{
    click({5, 5});
    ASSERT_EQ(c._selBorderIndex, -1);
    c.sendDragPoint_sender({150, 120}, &view);
    // The band runs from (2.5, 2.5) to (75, 60) in the template. It covers neither slot fully, so
    // overlapping an element is enough to select it; the text and the calendar lie beyond it.
    EXPECT_EQ(c._mulBorderIndexs, (QList<qint64>{0, 1}));
    EXPECT_EQ(outlines().size(), 2);
}
