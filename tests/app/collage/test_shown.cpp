// What the user sees around the collage: the selection and edit toolbar
// after adding a calendar.

#include "canvas/QKButton.h"
#include "canvas/QKEditToolBar.h"
#include "canvas/QKOpenGL/QKOpenGLSelectPathMgr.h"
#include "tests/app/collage/CollageWindow.h"

using namespace collage_test;
using platform::Rect;

// After a photo slot was selected, a new calendar is the selection: outlined,
// with the calendar's toolbar (layer buttons only) rather than the photo's.
TEST(Shown, NewCalendarIsSelectedWithItsOwnToolbar)
{
    CollageWindow w;
    w.open({800, 600}, [](QKTemplate& t) { CollageWindow::addPlainSlot(t, Rect(100, 100, 300, 200)); });
    w.dropPhoto(CollageWindow::addPhoto(twoColours(300, 200, Qt::red, Qt::blue)), 0);
    auto* toolBar = dynamic_cast<QKEditToolBar*>(w.d->editToolBar());
    ASSERT_NE(toolBar, nullptr);
    ASSERT_TRUE(toolBar->effectButton()->isVisibleTo(toolBar));

    w.d->addCalendar();
    const qint64 calendar = w.doc()->borderCountOfTemplate() - 1;
    ASSERT_TRUE(w.doc()->bCalendarClassInBorderList(calendar));
    EXPECT_EQ(w.d->selBorderIndex(), calendar);
    EXPECT_FALSE(toolBar->effectButton()->isVisibleTo(toolBar));
    EXPECT_FALSE(toolBar->buttonWithIdentifier(QStringLiteral("leftFlip"))->isVisibleTo(toolBar));
    EXPECT_TRUE(toolBar->buttonWithIdentifier(QStringLiteral("upDraw"))->isVisibleTo(toolBar));
    EXPECT_EQ(QKOpenGLSelectPathMgr::shareSelectPathMgr()->selectPaths().size(), 1);
}
