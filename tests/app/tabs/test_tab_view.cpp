/*
 * Exercises a tab view that stacks its headers around one open content, using a fake delegate that
 * supplies titles, widgets and plain coloured images. The fixture fills that delegate and sizes
 * the view, and each panel test calls reloadData() before it touches a header. Clicks are
 * synthetic mouse events sent straight to the header widget, and settle() then lets the slide end
 * before frames are compared. Rects count y upwards from the bottom edge, so the first header sits
 * at the largest y. Pictures are told apart by their red channel or their size.
 */
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include "tests/app/controls/WidgetEvents.h"

#include "app/QKTabHeaderView.h"
#include "app/QKTabView.h"
#include "app/QKTabViewDelegate.h"
#include "platform/Geometry.h"

namespace {

// The fill is opaque, so the premultiplied format gives back the same red value that tagOf() later
// reads.
QImage tagged(int value)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(value, 0, 0));
    return image;
}

// A null image gives -1, which no tagged() image can give, so a missing picture never passes for a
// dark one.
int tagOf(const QImage& image)
{
    return image.isNull() ? -1 : image.pixelColor(0, 0).red();
}

// A data source over a list of titles; views are made by the test. Selected
// pictures carry 200, plain ones 100, faces 50, pressed faces 60.
class FakeDelegate : public QKTabViewDelegate {
public:
    QStringList titles;
    // Keyed by title, because the titles also serve as the identifiers. A title without an entry
    // yields a null widget.
    QHash<QString, QWidget*> views;
    QSet<QString> resizable;
    // Reset to empty, this makes the control use its own header height of 25.
    std::optional<double> headerHeight = 29;
    QStringList selectionChanges;

    qint64 numberOfItemInQKTabView(QKTabView*) override { return titles.size(); }
    // value() returns an empty string for an index outside the list instead of asserting.
    QString itemTitleIntabView_itemAtIndex(QKTabView*, qint64 index) override { return titles.value(index); }
    QWidget* tabView_withItemIdentify(QKTabView*, const QString& identify) override { return views.value(identify); }
    bool tabViewCanResize_withItemIdentify(QKTabView*, const QString& identify) override
    {
        return resizable.contains(identify);
    }
    void itemSelectedChangded_withTabView(const QString& title, QKTabView*) override { selectionChanges << title; }
    QImage itemForegroundImage_withTabView(const QString&, QKTabView*) override { return tagged(100); }
    QImage itemBackgroundImage_withTabView(const QString&, QKTabView*) override { return tagged(50); }
    QImage itemPressBtnImage_withTabView(const QString&, QKTabView*) override { return tagged(60); }
    QImage itemSelectedImage_withTabView(const QString&, QKTabView*) override { return tagged(200); }
    std::optional<double> itemHeaderHeight_withTabView(qint64, QKTabView*) override { return headerHeight; }
};

class TabViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        delegate.titles = {"Basic Settings", "Background", "Border", "ClipArt", "Calendar"};
        for (const QString& title : delegate.titles) {
            auto* view = new QWidget;
            view->setObjectName(title);
            owned.append(view);
            delegate.views.insert(title, view);
            delegate.resizable.insert(title);
        }
        // reloadData() is left to the tests, so that they can first change the titles, the header
        // height or the set of resizable views.
        tab.setDelegate(&delegate);
        tab.setIdentifier("rightTab");
        // Short times keep settle() brief. The Photos test sets a longer refresh delay for itself.
        tab.setAnimationDuration(1);
        tab.setBackgroundRefreshDelay(1);
        // The expected rects build on this size: five headers of 29 take 145 of the 600, which
        // leaves a gap of 455.
        tab.view()->resize(250, 600);
    }
    void TearDown() override
    {
        // The control lets go of the views as they go.
        qDeleteAll(owned);
    }

    // Lets the slide and the steps after it run out.
    void settle()
    {
        // The 2000 ms limit keeps a slide that never ends from hanging the run. The last wait
        // gives timers started at the end of the slide time to fire.
        QElapsedTimer timer;
        timer.start();
        while (tab.runningAnimation() && timer.elapsed() < 2000)
            tessaly::test::wait(5);
        tessaly::test::wait(10);
    }

    void click(QKTabHeaderView* header)
    {
        tessaly::test::mousePress(header, Qt::LeftButton, QPoint(5, 5));
        tessaly::test::mouseRelease(header, Qt::LeftButton, QPoint(5, 5));
    }

    FakeDelegate delegate;
    // Declared after the delegate and so destroyed before it, which keeps the delegate pointer
    // valid for the control's whole life.
    QKTabView tab;
    QList<QWidget*> owned;
};

platform::Rect R(double x, double y, double w, double h)
{
    return platform::makeRect(x, y, w, h);
}

} // namespace

TEST_F(TabViewTest, GeometryStacksHeadersAroundTheCurrentItem)
{
    tab.reloadData();
    QKTabHeaderView* third = tab.headers().at(2);
    click(third);
    settle();
    ASSERT_EQ(tab.currentSelectItem(), 2);
    const double H = 600, h = 29;
    // Items 0..2 from the top, 3 and 4 from the bottom.
    EXPECT_EQ(tab.itemHeaderRect(0), R(0, H - h, 250, h));
    EXPECT_EQ(tab.itemHeaderRect(2), R(0, H - 3 * h, 250, h));
    EXPECT_EQ(tab.itemHeaderRect(3), R(0, h, 250, h));
    EXPECT_EQ(tab.itemHeaderRect(4), R(0, 0, 250, h));
    // The current content fills the gap under its header: H - 145.
    EXPECT_EQ(tab.itemContentRect(2), R(0, 2 * h, 250, H - 5 * h));
    // Others lie under their own headers, out of the gap.
    EXPECT_EQ(tab.itemContentRect(0), R(0, H - h - H + 5 * h, 250, H - 5 * h));
    // This content spans y -455 to 0, wholly below the view.
    EXPECT_EQ(tab.itemContentRect(4), R(0, -H + 5 * h, 250, H - 5 * h));
    // An index equal to the item count gives a zero rect, not a failure.
    EXPECT_EQ(tab.itemHeaderRect(5), platform::rectZero());
    EXPECT_EQ(tab.itemContentRect(5), platform::rectZero());

    // The widgets reached those places.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tab.frameOf(tab.headers().at(i)), tab.itemHeaderRect(i)) << i;
    EXPECT_EQ(tab.frameOf(tab.contentViewAt(2)), tab.itemContentRect(2));
}

TEST_F(TabViewTest, ReloadBuildsContentsBelowHeadersAndResetsSelection)
{
    tab.reloadData();
    // Item 3 is opened first so that the reload has a selection to reset.
    click(tab.headers().at(3));
    settle();
    tab.reloadData();
    EXPECT_EQ(tab.currentSelectItem(), 0);
    const QObjectList children = tab.view()->children();
    // Qt paints later children over earlier ones. Five contents followed by five headers therefore
    // keep the headers visible while contents slide beneath them.
    ASSERT_EQ(children.size(), 10);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(children.at(i), tab.contentViewAt(i)) << i;
        auto* header = qobject_cast<QKTabHeaderView*>(children.at(5 + i));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->tag(), i);
        EXPECT_EQ(header->identifier(), delegate.titles.at(i));
        EXPECT_EQ(tagOf(header->foregroundImage()), i == 0 ? 200 : 100);
        EXPECT_EQ(tagOf(header->backgroundImage()), 50);
    }
    // A panel dropped from the list is taken out, not destroyed.
    QWidget* clipArt = delegate.views.value("ClipArt");
    delegate.titles.removeAt(3);
    tab.reloadData();
    EXPECT_EQ(tab.headers().size(), 4);
    // Without a parent the widget belongs to the test alone, and TearDown() deletes it through the
    // owned list.
    EXPECT_EQ(clipArt->parent(), nullptr);
}

TEST_F(TabViewTest, HeaderHeightDefaultsTo25)
{
    delegate.headerHeight.reset();
    tab.reloadData();
    EXPECT_EQ(tab.itemHeaderRect(0), R(0, 575, 250, 25));
}

TEST_F(TabViewTest, FixedViewsScrollWhenTallAndPinToTheTopWhenShort)
{
    // With no resizable titles, each view keeps its own height. One taller than the gap is wrapped
    // in a scroll area, while a shorter one is placed directly.
    delegate.resizable.clear();
    delegate.views.value("Basic Settings")->resize(250, 900); // taller than the gap of 455
    delegate.views.value("Background")->resize(250, 200);
    tab.reloadData();
    auto* scroll = qobject_cast<QScrollArea*>(tab.contentViewAt(0));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), delegate.views.value("Basic Settings"));
    EXPECT_EQ(tab.frameOf(scroll), tab.itemContentRect(0));
    EXPECT_EQ(scroll->verticalScrollBar()->width(), QKTabView::kScrollerWidth);

    click(tab.headers().at(1));
    settle();
    QWidget* shortView = tab.contentViewAt(1);
    EXPECT_EQ(shortView, delegate.views.value("Background"));
    const platform::Rect gap = tab.itemContentRect(1);
    // With item 1 open the gap starts at 3 * 29 = 87 and ends at 542, so a view 200 high is placed
    // at y 342, touching the header above it.
    EXPECT_EQ(tab.frameOf(shortView), R(0, gap.origin.y + gap.size.height - 200, 250, 200));
}

TEST_F(TabViewTest, ClickingSlidesTellsTheDelegateAndMarksTheSelectedHeader)
{
    tab.reloadData();
    QKTabHeaderView* background = tab.headers().at(1);
    tessaly::test::mousePress(background, Qt::LeftButton, QPoint(5, 5));
    // The press lays a temporary picture over the header, and the release takes it away again.
    ASSERT_NE(background->pressView(), nullptr);
    EXPECT_EQ(tagOf(background->pressView()->pixmap().toImage()), 60);
    tessaly::test::mouseRelease(background, Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(background->pressView(), nullptr);
    // The selection and the delegate call are complete when the release returns. The header
    // pictures are checked only after the slide.
    EXPECT_EQ(tab.currentSelectItem(), 1);
    EXPECT_EQ(delegate.selectionChanges, QStringList{"Background"});
    settle();
    EXPECT_EQ(tagOf(tab.headers().at(1)->foregroundImage()), 200);
    EXPECT_EQ(tagOf(tab.headers().at(0)->foregroundImage()), 100);
}

TEST_F(TabViewTest, ClickingTheCurrentHeaderChangesNothing)
{
    tab.reloadData();
    click(tab.headers().at(0));
    // Read straight after the click with no settle(), since a slide that had started would still
    // be running.
    EXPECT_EQ(tab.runningAnimation(), nullptr);
    EXPECT_TRUE(delegate.selectionChanges.isEmpty());
    EXPECT_EQ(tab.currentSelectItem(), 0);
}

TEST_F(TabViewTest, RightClickDoesNothing)
{
    tab.reloadData();
    QKTabHeaderView* header = tab.headers().at(2);
    tessaly::test::mousePress(header, Qt::RightButton, QPoint(5, 5));
    tessaly::test::mouseRelease(header, Qt::RightButton, QPoint(5, 5));
    EXPECT_EQ(header->pressView(), nullptr);
    EXPECT_EQ(tab.currentSelectItem(), 0);
}

TEST_F(TabViewTest, PhotosHeaderAwayFromTheBottomGetsTheMiddleFace)
{
    delegate.titles = {"Template", "Photos"};
    // Both titles reuse widgets from SetUp(), so TearDown() still deletes each widget exactly
    // once.
    delegate.views.insert("Template", delegate.views.value("Basic Settings"));
    delegate.views.insert("Photos", delegate.views.value("Background"));
    tab.reloadData();
    QKTabHeaderView* photos = tab.headers().at(1);
    // At the bottom: the delegate's pictures.
    EXPECT_EQ(tagOf(tab.changeLastTabHeaderPressImage(photos)), 60);
    // The face is refreshed after the slide has moved the header.
    tab.setBackgroundRefreshDelay(40);
    click(photos);
    settle();
    // Now stacked under the template header, away from y 0.
    ASSERT_NE(tab.frameOf(photos).origin.y, 0);
    // The delegate's images are 4 by 4, so the size alone shows that another picture was used.
    EXPECT_EQ(tab.changeLastTabHeaderPressImage(photos).size(), QSize(200, 29));
    // The face refresh after the click used the middle face (it comes after
    // its delay, which a loaded machine stretches).
    QElapsedTimer waited;
    waited.start();
    while (photos->backgroundImage().size() != QSize(200, 29) && waited.elapsed() < 5000)
        tessaly::test::wait(10);
    EXPECT_EQ(photos->backgroundImage().size(), QSize(200, 29));
}

// One automatic turn: the item opened first, the type passed in and the item expected afterwards.
// Expected indexes refer to the list after any removal of ClipArt.
struct AutoCase {
    qint64 startItem;
    std::int32_t type;
    bool withClipArt;
    qint64 expected;
};

class TabAutoAnimation : public TabViewTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(TabAutoAnimation, TurnsToThePanelOfTheType)
{
    const AutoCase c = GetParam();
    // Done before the reload so that headers and indexes match the shorter list, in which Calendar
    // moves from 4 to 3.
    if (!c.withClipArt)
        delegate.titles.removeAll("ClipArt");
    tab.reloadData();
    // Item 0 is already open after a reload, so it needs no click.
    if (c.startItem != 0) {
        click(tab.headers().at(c.startItem));
        settle();
    }
    // Drops the entry made by the starting click. The list must then stay empty, because an
    // automatic turn does not report a selection to the delegate.
    delegate.selectionChanges.clear();
    tab.tabAutoAnimation(c.type);
    settle();
    EXPECT_EQ(tab.currentSelectItem(), c.expected);
    EXPECT_TRUE(delegate.selectionChanges.isEmpty());
    EXPECT_EQ(tab.frameOf(tab.contentViewAt(c.expected)), tab.itemContentRect(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Types, TabAutoAnimation,
                         ::testing::Values(AutoCase{0, 1, true, 1},   // background
                                           AutoCase{0, 3, true, 0},   // border while basic settings: stays
                                           AutoCase{1, 3, true, 2},   // border from elsewhere
                                           AutoCase{4, 6, true, 3},   // clip art
                                           AutoCase{2, 6, false, 0},  // no clip-art panel: item 0
                                           AutoCase{0, 11, true, 0},  // calendar while basic settings
                                           AutoCase{1, 11, true, 4},  // calendar
                                           AutoCase{3, 7, true, 3})); // text: nothing

TEST_F(TabViewTest, RenamedBorderHeaderKeepsItsIdentifier)
{
    tab.reloadData();
    tab.updateSubTabName("Frame");
    QKTabHeaderView* border = tab.headers().at(2);
    EXPECT_EQ(border->title(), "Frame");
    EXPECT_EQ(border->identifier(), "Border");
    // The second rename shows that the header can still be reached after its title has changed.
    tab.updateSubTabName("Border");
    EXPECT_EQ(border->title(), "Border");
}

TEST_F(TabViewTest, ResizingKeepsHeadersAtTheirEdges)
{
    tab.reloadData();
    click(tab.headers().at(1));
    settle();
    // Qt holds back the resize event of a hidden widget until it is shown, so the view is shown
    // before its size changes.
    tab.view()->show();
    tab.view()->resize(300, 800);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tab.frameOf(tab.headers().at(i)), tab.itemHeaderRect(i)) << i;
    // Three headers lie below the gap, giving y 87, and the gap grows to 800 - 145 = 655.
    EXPECT_EQ(tab.itemContentRect(1), R(0, 3 * 29, 300, 800 - 5 * 29));
    EXPECT_EQ(tab.frameOf(tab.contentViewAt(1)), tab.itemContentRect(1));
}

TEST(TabHeaderView, IconAndTitlePlaces)
{
    QKTabHeaderView header;
    header.resize(240, 29);
    EXPECT_EQ(header.title(), "headerItem");
    EXPECT_FALSE(header.backgroundColor().isValid());
    header.setForegroundImage(QImage(20, 16, QImage::Format_ARGB32_Premultiplied));
    // A 16 high icon in a 29 high header is centred at (29 - 16) / 2 = 6.5.
    EXPECT_EQ(header.iconRect(), R(60, 6.5, 20, 16));
    // The title starts 12 to the right of the icon: 60 + 20 + 12 = 92. Without an icon, as with
    // position type 1 below, it starts 12 from the left edge.
    EXPECT_EQ(header.titleRect().origin, (platform::Point{92, 6.5}));
    header.setImagePosType(1);
    EXPECT_EQ(header.iconRect(), platform::rectZero());
    EXPECT_EQ(header.titleRect().origin, (platform::Point{12, 0}));
    // A null delegate does not replace the one set.
    struct Sink : QKTabHeaderViewDelegate {
        void mouseClickUp(QKTabHeaderView*) override {}
        void mouseClickDown(QKTabHeaderView*) override {}
    } sink;
    header.setDelegate(&sink);
    header.setDelegate(nullptr);
    EXPECT_EQ(header.delegate(), &sink);
}
