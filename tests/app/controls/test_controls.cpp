/*
 * Drives the small app controls with synthetic input or direct calls and checks what they report.
 * The list and outline views hand their commands to delegates, so recording delegates stand in for
 * the app and the tests read back what was asked of them. Those delegates change no model, which
 * keeps rows and selections steady from one command to the next. The other controls are checked
 * through their own state, their signals or a grabbed picture. Views are shown and given a moment
 * in the event loop before item positions are used.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTimer>
#include "tests/app/controls/WidgetEvents.h"

#include "app/QKAlignmentButton.h"
#include "app/QKCalendarView.h"
#include "app/QKColorWell.h"
#include "app/QKImageBrowserView.h"
#include "app/QKImageBrowserViewDelegate.h"
#include "app/QKIphotoImageItem.h"
#include "app/QKOutlineView.h"
#include "app/QKOutlineViewDelegate.h"
#include "app/QKPopupButton.h"
#include "app/QKTextFieldFormat.h"
#include "app/QWPopUpButtonCell.h"

namespace {

// Notes each request without carrying it out, so the selected rows are still there for the next
// command. removed holds one list per call, which lets a test tell two calls from one call with
// more rows. canCopy is the answer for Copy alone; nothing here answers for Cut or Paste.
struct RecordingBrowserDelegate : QKImageBrowserViewDelegate {
    QList<QList<qint64>> removed;
    QStringList commands;
    bool canCopy = true;
    void removeItems_imageBrowserView(const QList<qint64>& indexes, QKImageBrowserView*) override
    {
        removed.append(indexes);
    }
    void imageViewCopy(QKImageBrowserView*) override { commands << "copy"; }
    void imageViewCut(QKImageBrowserView*) override { commands << "cut"; }
    void imageViewPaste(QKImageBrowserView*) override { commands << "paste"; }
    bool imageViewCanCopy(QKImageBrowserView*) override { return canCopy; }
};

// The parent owns the model and the model owns its items, so callers delete neither.
QStandardItemModel* makeModel(int rows, QObject* parent)
{
    auto* model = new QStandardItemModel(parent);
    for (int i = 0; i < rows; ++i)
        model->appendRow(new QStandardItem(QStringLiteral("item %1").arg(i)));
    return model;
}

// Shows a browser of five rows that fills a real top-level window, because the drag tests compare
// screen positions with that window's frame. The window owns the browser, so the raw pointer is
// not deleted here.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        browser = new QKImageBrowserView(&window);
        browser->setGeometry(0, 0, 400, 300);
        browser->setModel(makeModel(5, browser));
        browser->setBrowserDelegate(&delegate);
        window.show();
        tessaly::test::wait(20);
    }
    // Each select() call adds to the selection, so the old one is cleared first. The rows are
    // selected in the order given, which lets a test pass them unsorted.
    void select(std::initializer_list<int> rows)
    {
        browser->clearSelection();
        for (int row : rows)
            browser->selectionModel()->select(browser->model()->index(row, 0), QItemSelectionModel::Select);
    }

    QWidget window;
    QKImageBrowserView* browser = nullptr;
    RecordingBrowserDelegate delegate;
};

} // namespace

TEST_F(BrowserTest, DeleteRemovesTheSelectionAndBeepsOnNone)
{
    // Right clicks are off until they are switched on; the right click test below relies on this
    // default.
    EXPECT_FALSE(browser->rightMouseDown());
    tessaly::test::keyClick(browser, Qt::Key_Backspace);
    EXPECT_TRUE(delegate.removed.isEmpty());

    select({3, 1});
    tessaly::test::keyClick(browser, Qt::Key_Backspace);
    // The delegate left the model alone, so rows 1 and 3 are still selected and the second key
    // reports them again.
    tessaly::test::keyClick(browser, Qt::Key_Delete);
    ASSERT_EQ(delegate.removed.size(), 2);
    // Selected as 3, then 1, but handed over in ascending order.
    EXPECT_EQ(delegate.removed.at(0), (QList<qint64>{1, 3}));

    // Without a delegate nothing is asked and nothing breaks.
    browser->setBrowserDelegate(nullptr);
    tessaly::test::keyClick(browser, Qt::Key_Delete);
    EXPECT_EQ(delegate.removed.size(), 2);
}

TEST_F(BrowserTest, SelectAllAndClipboardCommandsGoToTheDelegate)
{
    // Select All is done by the view itself: all five rows of the fixture's model get selected and
    // the delegate hears nothing of it.
    tessaly::test::keyClick(browser, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(browser->selectionIndexes().size(), 5);
    tessaly::test::keyClick(browser, Qt::Key_C, Qt::ControlModifier);
    tessaly::test::keyClick(browser, Qt::Key_X, Qt::ControlModifier);
    tessaly::test::keyClick(browser, Qt::Key_V, Qt::ControlModifier);
    // One entry per shortcut, in the order typed, which also shows that Ctrl+A added none.
    EXPECT_EQ(delegate.commands, (QStringList{"copy", "cut", "paste"}));

    EXPECT_TRUE(browser->validateMenuItem("Copy"));
    // The answer changes between two calls on the same view, so validateMenuItem has to ask the
    // delegate each time rather than keep the first reply.
    delegate.canCopy = false;
    EXPECT_FALSE(browser->validateMenuItem("Copy"));
    // The delegate does not answer these: disabled.
    EXPECT_FALSE(browser->validateMenuItem("Cut"));
    EXPECT_FALSE(browser->validateMenuItem("Paste"));
    EXPECT_TRUE(browser->validateMenuItem("Select All"));
}

TEST_F(BrowserTest, DragOutOfTheWindowRemovesInsideKeeps)
{
    select({2});
    // For a top-level window this is in screen coordinates and includes the title bar and borders,
    // so a drop on the title bar still counts as inside.
    const QRect frame = window.frameGeometry();
    browser->dragEndedAt(frame.center());
    EXPECT_TRUE(delegate.removed.isEmpty());
    // Two ways out: 5 pixels left of the frame, then 5 pixels below it. Row 2 stays selected after
    // the first, so both drops report it.
    browser->dragEndedAt(frame.topLeft() + QPoint(-5, 10));
    browser->dragEndedAt(frame.topLeft() + QPoint(10, frame.height() + 5));
    ASSERT_EQ(delegate.removed.size(), 2);
    EXPECT_EQ(delegate.removed.at(0), QList<qint64>{2});
}

// A drag called off with Esc while the pointer is outside the window
// removes nothing; the drag is started by a press and a move on an item, as
// the mouse starts it.
TEST_F(BrowserTest, DragCalledOffWithEscRemovesNothing)
{
    browser->setDragEnabled(true);
    select({2});
    const QPoint item = browser->visualRect(browser->model()->index(2, 0)).center();
    // The pointer must be outside the window: there a finished drag would remove the row, so an
    // empty list at the end can only be due to Esc.
    QCursor::setPos(window.frameGeometry().bottomRight() + QPoint(60, 60));
    bool escaped = false;
    // Set before the mouse events because a running drag keeps its own event loop inside the
    // sendEvent call of the move. Code placed after that call would come too late to cancel it.
    QTimer::singleShot(200, browser, [&] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(browser, &esc);
        escaped = true;
    });
    // Item views take mouse input on their viewport, and visualRect answers in viewport
    // coordinates, so the press goes there and not to the browser.
    tessaly::test::mousePress(browser->viewport(), Qt::LeftButton, item);
    // The first move makes the press a drag, the next one past the drag
    // distance starts it.
    for (int step = 1; step <= 2; ++step) {
        // With a drag distance of 10 pixels the moves land 20 and 40 pixels to the right of the
        // press.
        const QPoint away = item + QPoint(step * (QApplication::startDragDistance() + 10), 0);
        // Built by hand because a move has no button that caused it, only one held down; mouse()
        // would name the left button as the cause.
        QMouseEvent move(QEvent::MouseMove, QPointF(away), QPointF(browser->viewport()->mapToGlobal(away)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(browser->viewport(), &move);
    }
    // Nothing runs the event loop after the moves, so the timer can only have fired inside the
    // drag. Without this check the test would also pass if no drag had started.
    ASSERT_TRUE(escaped) << "the drag ran until Esc";
    EXPECT_TRUE(delegate.removed.isEmpty());
}

TEST_F(BrowserTest, RightClicksReachTheListOnlyWhenAllowed)
{
    // Row 1 is not selected beforehand, so a change in the selection shows whether the click got
    // through.
    const QPoint onItem = browser->visualRect(browser->model()->index(1, 0)).center();
    tessaly::test::mouseClick(browser->viewport(), Qt::RightButton, onItem);
    EXPECT_TRUE(browser->selectionIndexes().isEmpty());
    browser->setRightMouseDown(true);
    tessaly::test::mouseClick(browser->viewport(), Qt::RightButton, onItem);
    EXPECT_EQ(browser->selectionIndexes(), QList<qint64>{1});
}

namespace {

// Keeps the row numbers it is given and removes nothing, so later rows keep their numbers.
// rightClicks is the reply to the view's question and can be changed while the view is open.
struct RecordingOutlineDelegate : QKOutlineViewDelegate {
    QList<qint64> removed;
    bool rightClicks = false;
    void outlineView_removeItem(QKOutlineView*, qint64 row) override { removed.append(row); }
    bool shouldPerformRightMouseDown() override { return rightClicks; }
};

} // namespace

TEST(OutlineView, DeleteHandsTheSelectedRowToTheDelegate)
{
    QKOutlineView outline;
    auto* model = new QStandardItemModel(&outline);
    auto* parent = new QStandardItem("Themes");
    parent->appendRow(new QStandardItem("Birthday"));
    parent->appendRow(new QStandardItem("Travel"));
    model->appendRow(parent);
    model->appendRow(new QStandardItem("Mine"));
    outline.setModel(model);
    // Rows are counted as they show on screen: Themes 0, Birthday 1, Travel 2, Mine 3. With Themes
    // collapsed, Mine would be row 1.
    outline.expandAll();
    RecordingOutlineDelegate delegate;
    outline.setQKOutlineViewDelegate(&delegate);
    outline.resize(200, 200);
    outline.show();
    tessaly::test::wait(20);

    // Nothing has been selected yet, so the key must not reach the delegate.
    tessaly::test::keyClick(&outline, Qt::Key_Backspace);
    EXPECT_TRUE(delegate.removed.isEmpty());
    outline.setCurrentIndex(model->index(1, 0, model->index(0, 0))); // "Travel", visible row 2
    tessaly::test::keyClick(&outline, Qt::Key_Backspace);
    outline.setCurrentIndex(model->index(1, 0)); // "Mine", visible row 3
    tessaly::test::keyClick(&outline, Qt::Key_Delete);
    // Row numbers run through the whole tree: Travel and Mine both have row 1 under their own
    // parents, yet arrive as 2 and 3.
    EXPECT_EQ(delegate.removed, (QList<qint64>{2, 3}));

    // Right clicks only when the delegate allows them.
    outline.clearSelection();
    const QPoint onFirst = outline.visualRect(model->index(0, 0)).center();
    tessaly::test::mouseClick(outline.viewport(), Qt::RightButton, onFirst);
    EXPECT_FALSE(outline.selectionModel()->isSelected(model->index(0, 0)));
    // No setter is called on the view, so it has to ask the delegate at the time of the click.
    delegate.rightClicks = true;
    tessaly::test::mouseClick(outline.viewport(), Qt::RightButton, onFirst);
    EXPECT_TRUE(outline.selectionModel()->isSelected(model->index(0, 0)));
}

TEST(IphotoImageItem, AnswersThePath)
{
    QKIphotoImageItem item("/photos/2024/beach.jpg");
    EXPECT_EQ(item.imageUID(), "/photos/2024/beach.jpg");
    EXPECT_EQ(item.imageRepresentation(), "/photos/2024/beach.jpg");
    // The title is the part after the last slash; a path without one is its own title, as the next
    // check shows.
    EXPECT_EQ(item.imageTitle(), "beach.jpg");
    EXPECT_EQ(QKIphotoImageItem("plain.png").imageTitle(), "plain.png");
}

TEST(ColorWell, TransparentColourOpensThePanelOnWhite)
{
    QKColorWell well;
    well.resize(44, 24);
    // Alpha 0 would make every colour picked in the panel invisible, so opening the panel turns
    // the well opaque white, not just the panel.
    well.setColor(QColor(10, 20, 30, 0));
    EXPECT_FALSE(well.showAlpha());
    tessaly::test::mouseClick(&well, Qt::LeftButton);
    QColorDialog* panel = QKColorWell::sharedColorPanel();
    EXPECT_EQ(well.color(), QColor(Qt::white));
    EXPECT_EQ(panel->currentColor(), QColor(Qt::white));
    EXPECT_FALSE(panel->testOption(QColorDialog::ShowAlphaChannel));

    // A translucent colour stays, and the panel offers opacity when asked.
    QKColorWell other;
    other.setShowAlpha(true);
    // Alpha 128 is only partly transparent, so the rule for alpha 0 must leave it alone.
    other.setColor(QColor(200, 0, 0, 128));
    QList<QColor> chosen;
    // Connected after setColor, so setting the starting colour is not recorded.
    QObject::connect(&other, &QKColorWell::colorChanged, [&](const QColor& c) { chosen << c; });
    tessaly::test::mouseClick(&other, Qt::LeftButton);
    EXPECT_EQ(other.color(), QColor(200, 0, 0, 128));
    EXPECT_TRUE(panel->testOption(QColorDialog::ShowAlphaChannel));
    // The panel now serves the second well only.
    panel->setCurrentColor(QColor(0, 0, 255));
    // Only the last entry is compared, so signals sent while the panel opened do not matter.
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(chosen.last(), QColor(0, 0, 255));
    EXPECT_EQ(other.color(), QColor(0, 0, 255));
    // The first well opened the same panel earlier; staying white shows that it no longer follows
    // it.
    EXPECT_EQ(well.color(), QColor(Qt::white));
    // The panel is shared and does not go away with the wells, so it would stay on screen for
    // later tests.
    panel->hide();
}

TEST(TextFieldFormat, OnlyDigits)
{
    // Empty text is valid so that the field can be cleared. The last case is an Arabic-Indic
    // three, a digit in Unicode, so a check with QChar::isDigit would wrongly let it in.
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {{"", true}, {"0123456789", true}, {"12a", false}, {"-5", false}, {"1.5", false}, {"٣", false}};
    for (const Case& c : cases)
        EXPECT_EQ(QKTextFieldFormat::isPartialStringValid(QString::fromUtf8(c.text)), c.valid) << c.text;

    QLineEdit field;
    field.setValidator(new QKTextFieldFormat(&field));
    // The keys arrive one at a time: "12x" is refused and the field stays at "12", then 3 is
    // accepted.
    tessaly::test::keyClicks(&field, "12x3");
    EXPECT_EQ(field.text(), "123");
}

TEST(PopupButton, RemembersThePressInWindowCoordinates)
{
    QWidget window;
    window.resize(200, 100);
    auto* button = new QKPopupButton(&window);
    button->setGeometry(50, 40, 80, 24);
    window.show();
    // The button sits at (50, 40) in the window, so a press at (10, 5) inside it is (60, 45)
    // there.
    tessaly::test::mouseClick(button, Qt::LeftButton, QPoint(10, 5));
    EXPECT_EQ(button->downPoint(), QPoint(60, 45));
}

TEST(PopUpButtonCell, BackImageReplacedByACopyNullIgnored)
{
    QWPopUpButtonCell cell;
    EXPECT_FALSE(cell.backImage().isNull());
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    cell.setBackImage(image);
    // Painting the caller's image afterwards must not reach the one the cell holds.
    image.fill(Qt::blue);
    EXPECT_EQ(cell.backImage().pixelColor(0, 0), QColor(Qt::red));
    // A null image does not clear the picture; the red one stays.
    cell.setBackImage(QImage());
    EXPECT_EQ(cell.backImage().pixelColor(0, 0), QColor(Qt::red));
    cell.setIsDown(true);
    EXPECT_TRUE(cell.isDown());
}

TEST(CalendarView, HeightRule)
{
    // 630 is the least height. A request of 800 is cut to a parent of 700, but in a parent of 500
    // it stops at 630, taller than the parent. A request of 500 is raised to 630 whether the
    // parent's height is 0 or 900.
    struct Case {
        int requested, parentHeight, expected;
    } cases[] = {{500, 0, 630}, {500, 900, 630}, {800, 700, 700}, {800, 500, 630}, {630, 0, 630}};
    for (const Case& c : cases)
        EXPECT_EQ(QKCalendarView::frameHeight(c.requested, c.parentHeight), c.expected)
            << c.requested << " in " << c.parentHeight;

    QWidget parent;
    parent.resize(300, 700);
    auto* page = new QKCalendarView(&parent);
    // The same rule through a real parent 700 high: 800 becomes 700, and 500 below becomes 630.
    page->setFrame(QRect(0, 0, 280, 800));
    EXPECT_EQ(page->height(), 700);
    page->setFrame(QRect(0, 0, 280, 500));
    EXPECT_EQ(page->height(), 630);
}

TEST(AlignmentButton, SegmentsAndStates)
{
    QKAlignmentButton button;
    // At this width each of the three segments is 30 pixels wide, so clicks at 10, 45 and 80 fall
    // in states -1, 0 and 1.
    button.resize(90, 22);
    EXPECT_EQ(button.state(), 1);
    EXPECT_TRUE(button.isAlignmentEnabled());
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    tessaly::test::mouseClick(&button, Qt::LeftButton, QPoint(10, 10));
    EXPECT_EQ(button.state(), -1);
    tessaly::test::mouseClick(&button, Qt::LeftButton, QPoint(45, 10));
    EXPECT_EQ(button.state(), 0);
    tessaly::test::mouseClick(&button, Qt::LeftButton, QPoint(80, 10));
    EXPECT_EQ(button.state(), 1);
    EXPECT_EQ(clicks, 3);
    // States out of range are brought to the nearest end: 7 becomes 1 and -3 becomes -1.
    button.setState(7);
    EXPECT_EQ(button.state(), 1);
    button.setState(-3);
    EXPECT_EQ(button.state(), -1);
    // A border belongs to the segment on its right: 29.9 is still the first, while exactly 30 and
    // 60 start the next.
    EXPECT_EQ(QKAlignmentButton::stateAt(29.9, 90), -1);
    EXPECT_EQ(QKAlignmentButton::stateAt(30, 90), 0);
    EXPECT_EQ(QKAlignmentButton::stateAt(60, 90), 1);

    // Disabled: drawn white.
    button.setAlignmentEnabled(false);
    // The pixel read below is the centre of the 90 by 22 button, inside the middle segment.
    const QImage shot = button.grab().toImage();
    EXPECT_EQ(shot.pixelColor(45, 11), QColor(Qt::white));
}
