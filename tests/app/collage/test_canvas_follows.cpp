// The canvas follows the centre view: sliding a strip out or back, resizing
// the window, choosing a canvas-size preset or turning the collage each show
// the whole collage fitted into the centre view, its background and its
// elements laid out alike.

#include <QAction>
#include <QMenu>

#include "app/QKBaseSetCtrl.h"
#include "app/QKCenterShadowView.h"
#include "app/QKMainWindowLayout.h"
#include "app/QKWindowContentView.h"
#include "app/shadowView.h"
#include "canvas/QKCollageBounds.h"
#include "canvas/QKScrollView.h"
#include "tests/app/collage/CollageWindow.h"

using namespace collage_test;
using platform::Rect;

namespace {

QAction* menuCommand(MainWindow& window, const QString& title)
{
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == title)
            return a;
    return nullptr;
}

std::string text(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The collage as the user sees it: the scroll view fills the centre view, the
// canvas's frame is the scroll view's content area, and the collage spans
// that area along one side, centred along the other (within a pixel). The
// background lies where the elements' transform puts the whole canvas.
void expectFitted(CollageWindow& w, const std::string& step)
{
    QApplication::processEvents();
    QKScrollView* scroll = w.window.scrollView();
    QWidget* centre = w.window.centerView();
    EXPECT_TRUE(scroll->geometry() == centre->rect())
        << step << ": scroll view " << text(scroll->geometry()) << " in " << text(centre->rect());

    const platform::Size content = scroll->contentSize();
    const platform::Size frame = w.view()->frameSize();
    EXPECT_NEAR(frame.width, content.width, 1) << step;
    EXPECT_NEAR(frame.height, content.height, 1) << step;

    // Scene 0, the background, spans the whole output; the view draws the
    // collage there.
    const platform::Size collage = w.d->templateSize();
    const Rect background = w.view()->scenePositionAt(0);
    const Rect drawn = w.view()->drawImageBounds(collage);
    const auto same = [](const Rect& a, const Rect& b) {
        const double e = 1e-6;
        return std::abs(a.origin.x - b.origin.x) < e && std::abs(a.origin.y - b.origin.y) < e &&
            std::abs(a.size.width - b.size.width) < e && std::abs(a.size.height - b.size.height) < e;
    };
    EXPECT_TRUE(same(background, drawn)) << step;

    const QRectF onScreen = w.view()->widgetRectOfViewRect(background).translated(w.view()->mapTo(centre, QPoint()));
    // The centre view inside the scroll view's frame line.
    const int line = scroll->frameWidth();
    const QRectF area = QRectF(centre->rect()).adjusted(line, line, -line, -line);
    const bool spansWidth = std::abs(onScreen.width() - area.width()) <= 1;
    const bool spansHeight = std::abs(onScreen.height() - area.height()) <= 1;
    EXPECT_TRUE(spansWidth || spansHeight) << step << ": " << text(onScreen) << " in " << text(area);
    EXPECT_NEAR(onScreen.left() - area.left(), area.right() - onScreen.right(), 1)
        << step << ": " << text(onScreen) << " in " << text(area);
    EXPECT_NEAR(onScreen.top() - area.top(), area.bottom() - onScreen.bottom(), 1)
        << step << ": " << text(onScreen) << " in " << text(area);

    // The elements' transform fits the template's canvas into that same
    // rectangle (the presets here fit the canvas into the new size).
    const platform::Size canvas = w.templ()->canvasSize();
    const Rect elements = w.d->changeAffineTransform().apply(Rect(0, 0, canvas.width, canvas.height));
    const double e = 1e-6;
    EXPECT_TRUE(elements.origin.x >= background.origin.x - e && elements.origin.y >= background.origin.y - e &&
                elements.maxX() <= background.maxX() + e && elements.maxY() <= background.maxY() + e &&
                (std::abs(elements.size.width - background.size.width) < e ||
                 std::abs(elements.size.height - background.size.height) < e))
        << step << ": elements in " << text(QRectF(elements.origin.x, elements.origin.y, elements.size.width,
                                                   elements.size.height))
        << ", background " << text(QRectF(background.origin.x, background.origin.y, background.size.width,
                                          background.size.height));
}

} // namespace

// The strips slide out and back and the window grows and shrinks: after each
// the collage is fitted into the centre view as it now is, and Zoom to Fit
// finds it so.
TEST(CanvasFollows, StripsAndWindowSizesRefitTheCanvas)
{
    CollageWindow w;
    w.open({1000, 800}, [](QKTemplate& t) { CollageWindow::addPlainSlot(t, Rect(100, 100, 300, 200)); });
    QWidget* centre = w.window.centerView();
    QWidget* left = nullptr;
    QWidget* right = nullptr;
    for (shadowView* strip : w.window.contentView()->findChildren<shadowView*>(Qt::FindDirectChildrenOnly)) {
        if (strip->geometry().right() < centre->x())
            left = strip;
        else if (strip->x() > centre->geometry().right())
            right = strip;
    }
    ASSERT_TRUE(left && right);
    expectFitted(w, "at start");

    const int contentWidth = w.window.contentView()->width();
    const auto slideLeft = [&] {
        const QRect end = QKMainWindowLayout::leftTabToggle(left->geometry(), centre->geometry()).centre;
        w.window.leftTabAction()->trigger();
        return waitFor([&] { return centre->geometry() == end; });
    };
    const auto slideRight = [&] {
        const QRect end =
            QKMainWindowLayout::rightTabToggle(right->geometry(), centre->geometry(), w.window.contentView()->width())
                .centre;
        w.window.rightTabAction()->trigger();
        return waitFor([&] { return centre->geometry() == end; });
    };
    const QSize normal = w.window.size();
    const auto resizeWindow = [&](const QSize& size) {
        const int wider = size.width() - w.window.width();
        const int before = centre->width();
        w.window.resize(size);
        return waitFor([&] { return centre->width() == before + wider; });
    };
    const struct {
        const char* name;
        std::function<bool()> act;
    } steps[] = {
        {"left strip hidden", slideLeft},
        {"both strips hidden", slideRight},
        {"window enlarged", [&] { return resizeWindow(QSize(1560, 1100)); }},
        {"window restored", [&] { return resizeWindow(normal); }},
        {"left strip shown", slideLeft},
        {"both strips shown", slideRight},
        {"right strip hidden", slideRight},
        {"right strip shown", slideRight},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(step.act()) << step.name;
        expectFitted(w, step.name);
    }
    EXPECT_EQ(w.window.contentView()->width(), contentWidth);

    QAction* fit = menuCommand(w.window, QStringLiteral("Zoom to Fit"));
    ASSERT_TRUE(fit);
    fit->trigger();
    expectFitted(w, "Zoom to Fit");
}

// A canvas-size preset or a turn of the collage, chosen while zoomed in with
// the zoom kept by a drop, shows the whole new canvas fitted, not a magnified
// part of it, with the background under the elements.
TEST(CanvasFollows, APresetOrATurnRefitsTheView)
{
    CollageWindow w;
    w.open({800, 600}, [](QKTemplate& t) { CollageWindow::addPlainSlot(t, Rect(100, 100, 300, 200)); });
    QAction* zoomIn = menuCommand(w.window, QStringLiteral("Zoom In"));
    ASSERT_TRUE(zoomIn);
    QKBaseSetCtrl* panel = basicSettings(w.d);
    ASSERT_NE(panel, nullptr);
    panel->view();
    const QString photo = CollageWindow::addPhoto(twoColours(300, 200, Qt::red, Qt::blue));

    const auto preset = [&](const QString& title) {
        for (QAction* group : panel->sizeMenu()->actions())
            if (group->menu())
                for (QAction* item : group->menu()->actions())
                    if (item->text() == title) {
                        item->trigger();
                        return true;
                    }
        return false;
    };
    const struct {
        const char* name;
        std::function<bool()> act;
    } steps[] = {
        {"A4", [&] { return preset(QStringLiteral("A4: 210*297 mm")); }},
        {"portrait", [&] { panel->portraitCell()->click(); return true; }},
        {"landscape", [&] { panel->landscapeCell()->click(); return true; }},
        {"1600*900", [&] { return preset(QStringLiteral("1600*900 pixel")); }},
    };
    for (const auto& step : steps) {
        zoomIn->trigger();
        zoomIn->trigger();
        w.dropPhoto(photo, 0);
        ASSERT_GT(w.view()->layerScaling(), 1.0) << step.name;
        ASSERT_TRUE(step.act()) << step.name;
        QApplication::processEvents();

        EXPECT_DOUBLE_EQ(w.view()->layerScaling(), 1.0) << step.name;
        double fitted = 0;
        QKCollageBounds::fitRect(w.d->templateSize(), w.view()->frameSize(), &fitted);
        EXPECT_NEAR(w.view()->imageScaling(), fitted, 1e-9) << step.name;
        expectFitted(w, step.name);
    }
}
