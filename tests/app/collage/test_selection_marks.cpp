// The outlines and the edit toolbar sit on the current selection after every
// command that moves the selection or its elements: a paste, an option-drag,
// an alignment, an added text, a layout, a turn of the canvas and a photo
// dropped onto another slot.

#include <QToolButton>

#include "app/QKBaseSetCtrl.h"
#include "canvas/QKEditToolBar.h"
#include "canvas/QKOpenGL/QKOpenGLSelectPath.h"
#include "canvas/QKOpenGL/QKOpenGLSelectPathMgr.h"
#include "canvas/QKScrollView.h"
#include "model/QKLayout.h"
#include "tests/app/collage/CollageWindow.h"

using namespace collage_test;
using platform::Rect;

namespace {

QToolButton* alignmentButton(MainWindow& window, int tag)
{
    for (QToolButton* button : window.alignmentButtons())
        if (button->property("tag").toInt() == tag)
            return button;
    return nullptr;
}

// Where element `index` lies on the window.
QRect onWindow(CollageWindow& w, qint64 index)
{
    const QRectF element = w.view()->widgetRectOfViewRect(
        w.d->changeAffineTransform().apply(w.doc()->borderLayoutAt(index)->resourcePos()));
    return QRect(w.view()->mapTo(&w.window, element.topLeft().toPoint()), element.size().toSize());
}

// The outlines are those of `selected` (in any order), each over its element
// as it now lies; the edit toolbar, when `toolBar`, lies under the selected
// element, centred on it, and is gone otherwise.
void expectMarksOn(CollageWindow& w, const QList<qint64>& selected, bool toolBar, const std::string& what)
{
    SCOPED_TRACE(what);
    QApplication::processEvents();
    if (selected.isEmpty())
        EXPECT_EQ(w.d->selBorderIndex(), -1);
    else
        EXPECT_TRUE(selected.contains(w.d->selBorderIndex())) << w.d->selBorderIndex();
    const auto paths = QKOpenGLSelectPathMgr::shareSelectPathMgr()->selectPaths();
    ASSERT_EQ(paths.size(), selected.size());
    for (qint64 index : selected) {
        const Rect shown = w.d->changeAffineTransform().apply(w.doc()->borderLayoutAt(index)->resourcePos());
        const bool outlined = std::any_of(paths.begin(), paths.end(), [&](const auto& path) {
            const Rect r = path->selectPosition();
            return std::abs(r.origin.x - shown.origin.x) < 0.5 && std::abs(r.origin.y - shown.origin.y) < 0.5 &&
                std::abs(r.size.width - shown.size.width) < 0.5 && std::abs(r.size.height - shown.size.height) < 0.5;
        });
        EXPECT_TRUE(outlined) << "no outline over element " << index;
    }
    auto* bar = dynamic_cast<QKEditToolBar*>(w.d->editToolBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->isVisible(), toolBar);
    if (!toolBar || !bar->isVisible())
        return;
    const QRect element = onWindow(w, w.d->selBorderIndex());
    const QRect shown(bar->mapTo(&w.window, QPoint()), bar->size());
    EXPECT_GE(shown.top(), element.bottom());
    EXPECT_LE(shown.top(), element.bottom() + 20);
    // Centred under the element, unless the scroll view's edge holds it back.
    QWidget* host = bar->parentWidget();
    ASSERT_NE(host, nullptr);
    const QRect onHost = bar->geometry();
    if (onHost.left() > 0 && onHost.right() < host->width() - 4)
        EXPECT_NEAR(shown.center().x(), element.center().x(), 2);
    else
        EXPECT_TRUE(shown.left() <= element.center().x() && element.center().x() <= shown.right());
}

// Two plain slots apart, each holding a photo: A on the left, B on the right
// and higher.
void openTwoSlots(CollageWindow& w)
{
    w.open({1000, 800}, [](QKTemplate& t) {
        CollageWindow::addPlainSlot(t, Rect(100, 300, 200, 150));
        CollageWindow::addPlainSlot(t, Rect(600, 500, 250, 150));
    });
    const QString photo = CollageWindow::addPhoto(twoColours(200, 150, Qt::red, Qt::blue));
    w.dropPhoto(photo, 0);
    w.dropPhoto(photo, 1);
}

QPointF middleOf(CollageWindow& w, qint64 index)
{
    const Rect r = w.doc()->borderLayoutAt(index)->resourcePos();
    return w.widgetPointOfTemplate({r.midX(), r.midY()});
}

} // namespace

TEST(SelectionMarks, FollowTheSelectionAfterEveryCommand)
{
    const struct {
        const char* name;
        // Acts on a window with the two slots open, slot A selected by a
        // click; answers the selection the user should now see.
        std::function<QList<qint64>(CollageWindow&)> act;
        bool toolBar;
    } cases[] = {
        {"paste of one element while another is selected",
         [](CollageWindow& w) {
             w.view()->copy();
             w.click(middleOf(w, 1));
             w.view()->paste();
             return QList<qint64>{2};
         },
         true},
        {"paste of one element while two are selected",
         [](CollageWindow& w) {
             w.view()->copy();
             w.click(middleOf(w, 1), Qt::ControlModifier);
             EXPECT_EQ(w.d->mulBorderIndexs().size(), 2);
             w.view()->paste();
             return QList<qint64>{2};
         },
         true},
        {"paste of two elements",
         [](CollageWindow& w) {
             w.click(middleOf(w, 1), Qt::ControlModifier);
             w.view()->copy();
             w.click(middleOf(w, 0));
             w.view()->paste();
             return QList<qint64>{2, 3};
         },
         true},
        {"option-drag",
         [](CollageWindow& w) {
             w.drag(middleOf(w, 0), w.widgetPointOfTemplate({450, 350}), Qt::AltModifier);
             EXPECT_EQ(w.doc()->borderCountOfTemplate(), 3);
             return QList<qint64>{2};
         },
         true},
        {"alignment from the alignment bar",
         [](CollageWindow& w) {
             w.click(middleOf(w, 1), Qt::ControlModifier);
             QToolButton* bottom = alignmentButton(w.window, 3);
             EXPECT_TRUE(bottom && bottom->isVisible());
             if (bottom)
                 bottom->click();
             EXPECT_EQ(w.doc()->borderLayoutAt(1)->resourcePos().origin.y, 300);
             return QList<qint64>{0, 1};
         },
         true},
        {"added text",
         [](CollageWindow& w) {
             w.window.addTextButton()->click();
             return QList<qint64>{2};
         },
         true},
        {"layout applied",
         [](CollageWindow& w) {
             auto layout = std::make_shared<QKLayout>();
             layout->setRectArr({QRectF(500, 250, 300, 200), QRectF(50, 500, 300, 200)});
             layout->setAngleArr({QPointF(0, 0), QPointF(0, 0)});
             QKNotificationCenter().post(QString::fromLatin1(QKLayoutDidChangeSelectedNotification), layout);
             EXPECT_EQ(w.doc()->borderLayoutAt(0)->resourcePos(), Rect(500, 250, 300, 200));
             return QList<qint64>{0};
         },
         true},
        {"portrait with two selected",
         [](CollageWindow& w) {
             w.click(middleOf(w, 1), Qt::ControlModifier);
             QKBaseSetCtrl* panel = basicSettings(w.d);
             EXPECT_NE(panel, nullptr);
             if (panel) {
                 panel->view();
                 panel->portraitCell()->click();
             }
             EXPECT_LT(w.templ()->canvasSize().width, w.templ()->canvasSize().height);
             EXPECT_FALSE(w.window.alignmentBar()->isVisible());
             return QList<qint64>{};
         },
         false},
        {"photo dropped onto another slot",
         [](CollageWindow& w) {
             w.dropPhoto(CollageWindow::addPhoto(twoColours(250, 150, Qt::green, Qt::blue)), 1);
             return QList<qint64>{1};
         },
         true},
    };
    for (const auto& c : cases) {
        CollageWindow w;
        openTwoSlots(w);
        w.click(middleOf(w, 0));
        ASSERT_EQ(w.d->selBorderIndex(), 0);
        expectMarksOn(w, {0}, true, std::string(c.name) + ", before");
        const QList<qint64> selected = c.act(w);
        expectMarksOn(w, selected, c.toolBar, c.name);
    }
}

// While two elements are selected, the alignment bar lies clear of the place
// where the pointer brings up the zoom bar, wherever that place is.
TEST(SelectionMarks, AlignmentBarLeavesTheZoomBarReachable)
{
    CollageWindow w;
    openTwoSlots(w);
    w.click(middleOf(w, 0));
    w.click(middleOf(w, 1), Qt::ControlModifier);
    QApplication::processEvents();
    QWidget* bar = w.window.alignmentBar();
    ASSERT_TRUE(bar->isVisible());
    QKScrollView* scroll = w.window.scrollView();
    const auto apart = [&](const std::string& what) {
        const QRect zoom = scroll->fadeArea();
        EXPECT_FALSE(bar->geometry().intersects(zoom)) << what;
        EXPECT_TRUE(scroll->viewport()->geometry().contains(bar->geometry())) << what;
    };
    apart("zoom bar at its first place");
    // Dragging a slot onto the zoom bar's place sends the zoom bar to the
    // other edge.
    const platform::Rect before = scroll->fadeRect();
    scroll->setFadeRect(scroll->scalingViewFrameToScrollViewContent());
    ASSERT_NE(scroll->fadeRect().origin.y, before.origin.y);
    apart("zoom bar at the other edge");
    w.window.resize(w.window.width() - 200, w.window.height() - 100);
    waitFor([&] { return scroll->fadeArea().isValid(); });
    apart("smaller window");
}

// The Basic Settings panel shows the shadow of what is selected now, after
// every command that leaves something else selected, not only after a click:
// with nothing left selected its shadow controls and Apply to All are off.
TEST(SelectionMarks, BasicSettingsFollowsTheSelectionAfterEveryCommand)
{
    const struct {
        const char* name;
        std::function<void(CollageWindow&)> act; // leaves nothing selected
    } cases[] = {
        {"Delete key", [](CollageWindow& w) { QTest::keyClick(w.view(), Qt::Key_Delete); }},
        {"cut", [](CollageWindow& w) { w.view()->cut(); }},
        {"photo dropped outside every slot",
         [](CollageWindow& w) {
             const QString photo = CollageWindow::addPhoto(twoColours(200, 150, Qt::green, Qt::blue));
             w.d->dropImageToBorder_sender_withMouseLoction({photo}, w.view(),
                                                            w.d->changeAffineTransform().apply(platform::Point{900, 100}));
             EXPECT_EQ(w.doc()->borderCountOfTemplate(), 3) << "the photo did not get a slot of its own";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollageWindow w;
        openTwoSlots(w);
        w.slotAt(0)->setBorderShaowBlurRadius(12);
        w.slotAt(0)->setBorderShadowOffset({7, -5});
        QKBaseSetCtrl* panel = basicSettings(w.d);
        ASSERT_NE(panel, nullptr);
        panel->view();
        w.click(middleOf(w, 0));
        ASSERT_EQ(w.d->selBorderIndex(), 0);
        ASSERT_TRUE(panel->applyToAllButton()->isEnabled());
        ASSERT_EQ(panel->shadowBlurSlider()->value(), 12);

        c.act(w);
        QApplication::processEvents();
        ASSERT_EQ(w.d->selBorderIndex(), -1);
        EXPECT_FALSE(panel->applyToAllButton()->isEnabled()) << "Apply to All stays on with nothing selected";
        EXPECT_FALSE(panel->shadowBlurSlider()->isEnabled());
        EXPECT_FALSE(panel->shadowColorWell()->isEnabled());
    }
}
