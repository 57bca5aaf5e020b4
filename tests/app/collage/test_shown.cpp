// What the user sees around the collage: the selection and edit toolbar
// after adding a calendar, the word after a red-eye removal that found nothing.

#include <QFontDialog>
#include <QStyleHints>
#include <QTextEdit>
#include <QToolTip>

#include "app/QKCalendarCtrlView/QKCalendarViewCtrler.h"
#include "app/QKTabHeaderView.h"
#include "app/QKTabView.h"
#include "canvas/QKButton.h"
#include "canvas/QKEditToolBar.h"
#include "canvas/QKOpenGL/QKOpenGLSelectPathMgr.h"
#include "model/QKCalendar/QKCalendar.h"
#include <QDate>
#include <QToolButton>
#include "model/QKRedEyeMover/QKRedEyeMover.h"
#include "platform/image/CascadeEyeDetector.h"
#include "platform/image/EyeDetector.h"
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

// A calendar added from the menu or the button under the canvas shows its
// own panel, editing it, even from "Basic Settings", where a plain selection
// leaves the right strip as it is.
TEST(Shown, NewCalendarShowsItsPanel)
{
    CollageWindow w;
    const std::vector<std::pair<const char*, std::function<void()>>> triggers{
        {"Insert > Calendar", [&] { w.window.addCalendarAction()->trigger(); }},
        {"Add Calendar button", [&] { w.window.addCalendarButton()->click(); }},
    };
    for (const auto& [name, trigger] : triggers) {
        w.open({800, 600});
        QKTabView* strip = w.d->elementTabView();
        ASSERT_NE(strip, nullptr);
        const auto currentTitle = [strip] {
            for (QKTabHeaderView* header : strip->headers())
                if (header->tag() == strip->currentSelectItem())
                    return header->title();
            return QString();
        };
        ASSERT_EQ(currentTitle(), QStringLiteral("Basic Settings")) << name;
        trigger();
        const qint64 index = w.doc()->borderCountOfTemplate() - 1;
        ASSERT_TRUE(w.doc()->bCalendarClassInBorderList(index)) << name;
        EXPECT_EQ(currentTitle(), QStringLiteral("Calendar")) << name;
        EXPECT_EQ(w.d->calendarCtrl()->calendar(), w.doc()->borderLayoutAt(index)) << name;
    }
}

// The edit toolbar sits under the selected element, clear of it, and stays
// so when the window changes size.
TEST(Shown, EditToolBarStaysUnderItsElementWhenTheWindowResizes)
{
    CollageWindow w;
    w.open({800, 600}, [](QKTemplate& t) { CollageWindow::addPlainSlot(t, Rect(100, 200, 300, 200)); });
    w.dropPhoto(CollageWindow::addPhoto(twoColours(300, 200, Qt::red, Qt::blue)), 0);
    auto* toolBar = dynamic_cast<QKEditToolBar*>(w.d->editToolBar());
    ASSERT_NE(toolBar, nullptr);
    for (const QSize size : {QSize(1920, 1080), MainWindow::defaultSize(), QSize(960, 640)}) {
        w.window.resize(size);
        ASSERT_TRUE(waitFor([&] { return w.window.size() == size; }));
        QApplication::processEvents();
        ASSERT_TRUE(toolBar->isVisible());
        const QRectF element = w.view()->widgetRectOfViewRect(
            w.d->changeAffineTransform().apply(w.doc()->borderLayoutAt(0)->resourcePos()));
        const QRect onWindow(w.view()->mapTo(&w.window, element.topLeft().toPoint()), element.size().toSize());
        const QRect bar(toolBar->mapTo(&w.window, QPoint()), toolBar->size());
        EXPECT_FALSE(bar.intersects(onWindow)) << size.width() << "x" << size.height();
        EXPECT_GE(bar.top(), onWindow.bottom()) << size.width() << "x" << size.height();
    }
}

// A new calendar, from the button under the canvas, takes half the canvas
// each way, a quarter of the canvas in and a fortieth further for each
// calendar already there, inside the canvas whatever its size and shape; it
// shows the whole year of its title from January.
TEST(Shown, NewCalendarIsHalfTheCanvasShowingItsWholeYear)
{
    CollageWindow w;
    const struct {
        platform::Size canvas;
        Rect third; // the third calendar, two present
    } cases[] = {
        {{1000, 800}, {300, 240, 500, 400}},
        {{800, 600}, {240, 180, 400, 300}},
        {{600, 800}, {180, 240, 300, 400}},
        {{3000, 2000}, {900, 600, 1500, 1000}},
        {{1920, 1080}, {576, 324, 960, 540}},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(int(c.canvas.width)) + "x" + std::to_string(int(c.canvas.height));
        w.open(c.canvas);
        for (int added = 1; added <= 3; ++added) {
            w.window.addCalendarButton()->click();
            QApplication::processEvents();
            const qint64 index = w.doc()->borderCountOfTemplate() - 1;
            ASSERT_TRUE(w.doc()->bCalendarClassInBorderList(index)) << name;
            EXPECT_EQ(w.d->selBorderIndex(), index) << name;
            auto calendar = std::dynamic_pointer_cast<QKCalendar>(w.doc()->borderLayoutAt(index));
            ASSERT_NE(calendar, nullptr) << name;
            const Rect r = calendar->resourcePos();
            EXPECT_EQ(r.size, (platform::Size{c.canvas.width / 2, c.canvas.height / 2})) << name;
            EXPECT_EQ(calendar->year(), quint64(QDate::currentDate().year())) << name;
            EXPECT_EQ(calendar->firstMonth(), 1u) << name;
            EXPECT_EQ(calendar->visibleMonth(), 12u) << name;
            if (added == 3) {
                EXPECT_EQ(r, c.third) << name;
            }
            EXPECT_GE(r.origin.x, 0) << name;
            EXPECT_GE(r.origin.y, 0) << name;
            EXPECT_LE(r.origin.x + r.size.width, c.canvas.width) << name;
            EXPECT_LE(r.origin.y + r.size.height, c.canvas.height) << name;
        }
    }
}

namespace {

// Finds one eye, round the middle of any picture.
class MiddleEyeDetector : public platform::EyeDetector {
public:
    std::vector<QRect> findEyes(const QImage& picture, int) override
    {
        return {QRect(picture.width() / 2 - 30, picture.height() / 2 - 30, 60, 60)};
    }
};

} // namespace

// Red-eye removal that corrects says nothing; one that finds nothing says so.
TEST(Shown, RedEyeWithNoEyeFoundTellsTheUser)
{
    CollageWindow w;
    w.open({800, 600}, [](QKTemplate& t) {
        CollageWindow::addPlainSlot(t, Rect(100, 100, 300, 200));
        CollageWindow::addPlainSlot(t, Rect(450, 100, 300, 200));
    });
    QImage eye(300, 200, QImage::Format_RGB32);
    eye.fill(Qt::white);
    QPainter(&eye).fillRect(140, 90, 20, 20, QColor(220, 10, 10));
    w.dropPhoto(CollageWindow::addPhoto(eye), 0);
    QToolTip::hideText();
    QKRedEyeMover::setEyeDetector(std::make_shared<MiddleEyeDetector>());
    w.d->editToolBarActionChanged(QKEditToolBar::kMoveRedEye);
    QKRedEyeMover::setEyeDetector(nullptr);
    EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();

    w.dropPhoto(CollageWindow::addPhoto(twoColours(300, 200, Qt::red, Qt::blue)), 1);
    w.d->editToolBarActionChanged(QKEditToolBar::kMoveRedEye);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("unchanged"))) << QToolTip::text().toStdString();
    EXPECT_TRUE(w.slotAt(1)->resourceLayout()->removeRedEye());
}

// Without the face detection files, the red-eye button says that it cannot
// work, rather than that the photo has no red eyes.
TEST(Shown, RedEyeWithoutDetectionFilesSaysItIsNotAvailable)
{
    CollageWindow w;
    w.open({800, 600}, [](QKTemplate& t) { CollageWindow::addPlainSlot(t, Rect(100, 100, 300, 200)); });
    w.dropPhoto(CollageWindow::addPhoto(twoColours(300, 200, Qt::red, Qt::blue)), 0);
    auto* toolBar = dynamic_cast<QKEditToolBar*>(w.d->editToolBar());
    ASSERT_NE(toolBar, nullptr);
    QToolTip::hideText();
    QKRedEyeMover::setEyeDetector(
        std::make_shared<platform::CascadeEyeDetector>(tessaly::test::freshDir(QStringLiteral("no-cascades"))));
    toolBar->buttonWithIdentifier(QStringLiteral("moveRedEye"))->click();
    QKRedEyeMover::setEyeDetector(nullptr);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("not available"))) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("opencv-data"))) << QToolTip::text().toStdString();
}

namespace {

QPoint windowPointOf(const CollageWindow& w, const platform::Point& templatePoint)
{
    return w.view()->mapTo(&w.window, w.widgetPointOfTemplate(templatePoint).toPoint());
}

// Slot 0 into photo mode by a double click, as the user does it.
void photoModeOnFirstSlot(CollageWindow& w)
{
    const int later = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, windowPointOf(w, {250, 200}), later);
    QTest::mouseDClick(w.window.windowHandle(), Qt::LeftButton, {}, windowPointOf(w, {250, 200}), later);
    QApplication::processEvents();
}

} // namespace

// A slot left in photo mode goes back to its normal look once something else
// is the selection: at once for an added slot (which also takes the edit
// toolbar and is work to keep), at the next click after a new text.
TEST(Shown, SlotInPhotoModeReturnsToItsLookWhenTheSelectionMovesOn)
{
    CollageWindow w;
    w.open({800, 600});
    w.window.addSimpleBorderAction()->trigger();
    EXPECT_TRUE(w.d->bTemplateIsEdited());

    w.open({800, 600}, [](QKTemplate& t) {
        CollageWindow::addPlainSlot(t, Rect(100, 100, 300, 200));
        CollageWindow::addPlainSlot(t, Rect(450, 350, 300, 200));
    });

    w.dropPhoto(CollageWindow::addPhoto(twoColours(600, 600, Qt::red, Qt::blue)), 0);
    const Rect framed = w.view()->scenePositionAt(1);
    photoModeOnFirstSlot(w);
    ASSERT_EQ(w.slotAt(0)->borderDrawType(), TSYBorderLayout::kPhotoMode);
    ASSERT_FALSE(w.view()->scenePositionAt(1) == framed);

    w.window.addSimpleBorderAction()->trigger();
    EXPECT_EQ(w.slotAt(0)->borderDrawType(), TSYBorderLayout::kFrameMode);
    EXPECT_TRUE(w.view()->scenePositionAt(1) == framed);
    auto* toolBar = dynamic_cast<QKEditToolBar*>(w.d->editToolBar());
    ASSERT_NE(toolBar, nullptr);
    EXPECT_FALSE(toolBar->effectButton()->isVisibleTo(toolBar));

    photoModeOnFirstSlot(w);
    ASSERT_FALSE(w.view()->scenePositionAt(1) == framed);
    w.window.addTextButton()->click();
    QApplication::processEvents();
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, windowPointOf(w, {600, 450}),
                      QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    QApplication::processEvents();
    EXPECT_EQ(w.d->selBorderIndex(), 1);
    EXPECT_TRUE(w.view()->scenePositionAt(1) == framed);
}

// The Fonts window, opened from the edit toolbar, lies beside the text it
// edits, whether the text is open for typing or only selected, so that the
// text stays in sight while fonts are tried.
TEST(Shown, FontsWindowOpensBesideItsText)
{
    CollageWindow w;
    w.open({800, 600});
    w.window.addTextButton()->click();
    QTextEdit* editor = w.view()->findChild<QTextEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Summer"));
    auto* toolBar = dynamic_cast<QKEditToolBar*>(w.d->editToolBar());
    ASSERT_NE(toolBar, nullptr);
    QAbstractButton* font = toolBar->buttonWithIdentifier(QStringLiteral("fontBtn"));
    ASSERT_TRUE(font && font->isVisible());
    const auto fontsWindow = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* fonts = qobject_cast<QFontDialog*>(top); fonts && fonts->isVisible())
                return fonts;
        return static_cast<QFontDialog*>(nullptr);
    };
    const qint64 index = w.d->selBorderIndex();
    const auto textOnScreen = [&] {
        const QRectF r = w.view()->widgetRectOfViewRect(
            w.d->changeAffineTransform().apply(w.doc()->borderLayoutAt(index)->resourcePos()));
        return QRect(w.view()->mapToGlobal(r.topLeft().toPoint()), r.size().toSize());
    };

    font->click();
    QFontDialog* fonts = nullptr;
    ASSERT_TRUE(waitFor([&] { return (fonts = fontsWindow()) != nullptr; }));
    EXPECT_FALSE(fonts->frameGeometry().intersects(textOnScreen())) << "while typing";
    fonts->hide();

    w.d->stopEditText();
    w.click(w.widgetPointOfTemplate({w.doc()->borderLayoutAt(index)->resourcePos().midX(),
                                     w.doc()->borderLayoutAt(index)->resourcePos().midY()}));
    ASSERT_EQ(w.d->selBorderIndex(), index);
    font = toolBar->buttonWithIdentifier(QStringLiteral("fontBtn"));
    ASSERT_TRUE(font && font->isVisible());
    font->click();
    ASSERT_TRUE(waitFor([&] { return (fonts = fontsWindow()) != nullptr; }));
    EXPECT_FALSE(fonts->frameGeometry().intersects(textOnScreen())) << "selected";
    fonts->hide();
}
