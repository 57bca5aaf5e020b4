// Zoom shows the collage, centred while it fits in the canvas area and
// scrollable over all of it (and nothing else) when it does not; the zoom
// value is shown under the canvas. Checked on a picture of the canvas area as
// the screen shows it.

#include <QAction>
#include <QLabel>
#include <QScrollBar>

#include "canvas/QKScrollView.h"
#include "tests/app/collage/CollageWindow.h"

using namespace collage_test;

namespace {

const QColor kFill(220, 30, 40);

bool isFill(const QColor& c)
{
    return std::abs(c.red() - kFill.red()) < 16 && std::abs(c.green() - kFill.green()) < 16
        && std::abs(c.blue() - kFill.blue()) < 16;
}

QAction* menuCommand(MainWindow& window, const QString& title)
{
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == title)
            return a;
    return nullptr;
}

// The visible canvas area as drawn.
QImage shot(QKScrollView* scroll)
{
    QApplication::processEvents();
    return scroll->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first and last rows, down the middle column, that show the collage.
std::pair<int, int> collageRows(const QImage& image)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        if (isFill(image.pixelColor(image.width() / 2, y))) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

} // namespace

TEST(ZoomPlacement, CentredWhileItFitsScrollsOverAllOfItWhenNot)
{
    CollageWindow w;
    w.open({800, 600}, [](QKTemplate& t) {
        t.setFillColor(platform::Color::deviceRGB(kFill.redF(), kFill.greenF(), kFill.blueF(), 1));
    });
    QKScrollView* scroll = w.window.findChild<QKScrollView*>();
    ASSERT_TRUE(scroll);
    QAction* zoomIn = menuCommand(w.window, QStringLiteral("Zoom In"));
    QAction* fit = menuCommand(w.window, QStringLiteral("Zoom to Fit"));
    ASSERT_TRUE(zoomIn && fit);

    // Fitted: the collage spans the width and sits in the middle, with equal
    // bands above and below.
    QImage image = shot(scroll);
    auto [top, bottom] = collageRows(image);
    ASSERT_GE(top, 0);
    EXPECT_NEAR(top, image.height() - 1 - bottom, 2);
    EXPECT_EQ(w.window.zoomLabel()->text(), QStringLiteral("%1%").arg(qRound(w.view()->zoomPercent())));
    const QString fitted = w.window.zoomLabel()->text();

    // Zoomed in until the collage is taller than the area: scrolled to the
    // top the first row is the collage's, scrolled to the bottom the last.
    for (int i = 0; i < 6; ++i)
        zoomIn->trigger();
    QApplication::processEvents();
    QScrollBar* vertical = scroll->verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    vertical->setValue(vertical->minimum());
    image = shot(scroll);
    EXPECT_TRUE(isFill(image.pixelColor(image.width() / 2, 1))) << describe(image.pixelColor(image.width() / 2, 1));
    vertical->setValue(vertical->maximum());
    image = shot(scroll);
    const QColor last = image.pixelColor(image.width() / 2, image.height() - 2);
    EXPECT_TRUE(isFill(last)) << describe(last);
    // The scrolled range is the zoomed collage's height, no more.
    const double collageHeight = w.view()->drawImageBounds({800, 600}).size.height * w.view()->layerScaling();
    EXPECT_NEAR(vertical->maximum() + scroll->viewport()->height(), collageHeight, 2);
    EXPECT_NE(w.window.zoomLabel()->text(), fitted);

    fit->trigger();
    image = shot(scroll);
    std::tie(top, bottom) = collageRows(image);
    EXPECT_NEAR(top, image.height() - 1 - bottom, 2);
    EXPECT_EQ(w.window.zoomLabel()->text(), fitted);
}
