// Portrait from the basic settings panel turns the collage: a portrait canvas
// and output, clip art that keeps its proportions, slots whose photos cover
// them, and size fields and labels that say so.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/QKBaseSetCtrl.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKCanvasSize.h"
#include "model/QKText.h"
#include "tests/app/collage/CollageWindow.h"

using namespace collage_test;
using platform::Rect;

namespace {

// True when no edge of the slot shows past the photo. The photo may overhang on any side, and
// equal rectangles pass. The tolerance absorbs floating-point rounding where two edges coincide.
bool covers(const Rect& photo, const Rect& slot)
{
    const double e = 1e-6;
    return photo.origin.x <= slot.origin.x + e && photo.origin.y <= slot.origin.y + e &&
        photo.origin.x + photo.size.width >= slot.origin.x + slot.size.width - e &&
        photo.origin.y + photo.size.height >= slot.origin.y + slot.size.height - e;
}

} // namespace

TEST(Portrait, TurnsTheOutputKeepsClipArtRoundAndPhotosCovering)
{
    struct Case {
        platform::Size output; // the changed output size; the canvas size when none
        // Pixel size expected of the export after the turn: the output with its sides swapped, so
        // 1600x1200 gives 1200x1600.
        QSize exported;
    };
    for (const Case& c : {Case{{800, 600}, QSize(600, 800)}, Case{{1600, 1200}, QSize(1200, 1600)}}) {
        CollageWindow w;
        w.open({800, 600}, [](QKTemplate& t) {
            CollageWindow::addPlainSlot(t, Rect(100, 100, 300, 200));
            t.addBorderToTemplateWithID_withPos(QStringLiteral("clipArt_sun.png"), Rect(500, 300, 200, 200));
        });
        w.dropPhoto(CollageWindow::addPhoto(twoColours(300, 200, Qt::red, Qt::blue)), 0);
        // Posted before the click, so that the turn has to swap an output size that already
        // differs from the canvas. The 800x600 case skips it and exports at canvas size.
        if (!(c.output == platform::Size{800, 600}))
            QKNotificationCenter().post(QString::fromLatin1(QKCanvasSizeChangedNotification),
                                        QVariantMap{{QLatin1String(QKCanvasNewSizeKey), QVariant::fromValue(c.output)},
                                                    {QLatin1String(QKCanvasNewMethodKey),
                                                     QString::fromLatin1(QKCanvasMethodFitToCanvas)}});
        QKBaseSetCtrl* panel = basicSettings(w.d);
        ASSERT_NE(panel, nullptr);
        panel->view();
        ASSERT_NE(panel->portraitCell(), nullptr);
        panel->portraitCell()->click();

        // The same in both cases: a changed output size leaves the canvas at 800x600 until the
        // turn swaps it.
        EXPECT_EQ(w.templ()->canvasSize(), (platform::Size{600, 800}));
        EXPECT_EQ(w.exported().size(), c.exported) << c.output.width;
        // Index 1 because the slot was added first. The centre (600, 400) must move with the
        // canvas, by 0.75 across and 4/3 down, to (450, 533.3), while the sides stay equal.
        // Stretching the rectangle itself would give 150 by 266.7.
        const Rect sun = w.doc()->borderLayoutAt(1)->resourcePos();
        EXPECT_DOUBLE_EQ(sun.size.width, sun.size.height);
        EXPECT_NEAR(sun.midX(), 600 * 0.75, 1e-3);
        EXPECT_NEAR(sun.midY(), 400 * (800.0 / 600.0), 1e-3);
        const auto slot = w.slotAt(0);
        // Stops here if the slot holds no photo, as the next line dereferences it.
        ASSERT_TRUE(slot->resourceLayout());
        EXPECT_TRUE(covers(slot->resourceLayout()->resourcePos(), slot->resourcePos()));

        // The field and labels give the canvas size, so they read 600 and 800 even when the export
        // is 1200x1600.
        EXPECT_EQ(panel->canvasWidthField()->text(), QStringLiteral("600"));
        // The size named as it now stands.
        EXPECT_EQ(panel->sizeButton()->text(), QStringLiteral("600*800 pixel"));
        EXPECT_EQ(panel->adapteDeviceLabel()->text(), QStringLiteral("Specific for 600*800 pixel"));
    }
}

// Turning the collage to portrait and back to landscape, twice, gives every
// element its rectangle back and the photo its place in its slot; clip art
// stays as large and as round as it was on the way.
TEST(Portrait, RoundTripsGiveEveryElementItsRectangleBack)
{
    // Compares each coordinate and side separately, allowing a difference of up to one canvas
    // unit.
    const auto nearRect = [](const Rect& a, const Rect& b) {
        return std::abs(a.origin.x - b.origin.x) <= 1 && std::abs(a.origin.y - b.origin.y) <= 1 &&
            std::abs(a.size.width - b.size.width) <= 1 && std::abs(a.size.height - b.size.height) <= 1;
    };
    const auto text = [](const Rect& r) {
        return QStringLiteral("(%1, %2, %3, %4)")
            .arg(r.origin.x)
            .arg(r.origin.y)
            .arg(r.size.width)
            .arg(r.size.height)
            .toStdString();
    };
    CollageWindow w;
    const QString photo = CollageWindow::addPhoto(twoColours(300, 200, Qt::red, Qt::blue));
    // The A4 preset's canvas on a 96 dpi screen, and a plain one.
    for (const platform::Size canvas : {platform::Size{800, 600}, platform::Size{1122.5, 793.7}}) {
        const std::string name = std::to_string(canvas.width) + "x" + std::to_string(canvas.height);
        // The order of adding fixes the indexes used below: slot 0, clip art 1, text 2, calendar
        // 3.
        w.open(canvas, [](QKTemplate& t) {
            CollageWindow::addPlainSlot(t, Rect(100, 100, 300, 200));
            t.addBorderToTemplateWithID_withPos(QStringLiteral("clipArt_sun.png"), Rect(500, 300, 90, 90));
            t.addTextToTemplateLickBorder(QKText::initTextMgr(Rect(50, 420, 200, 80)));
            auto calendar = QKCalendar::init();
            calendar->setResourcePos(Rect(420, 40, 240, 180));
            t.addCalendarToTemplateLickBorder(calendar);
        });
        w.dropPhoto(photo, 0);
        ASSERT_TRUE(w.slotAt(0)->resourceLayout()) << name;
        // Copies taken before the first turn. Both rounds are compared with these, so drift adds
        // up: 0.6 a round would pass the first and fail the second at 1.2.
        QList<Rect> before;
        for (qint64 i = 0; i < w.doc()->borderCountOfTemplate(); ++i)
            before << w.doc()->borderLayoutAt(i)->resourcePos();
        const Rect photoBefore = w.slotAt(0)->resourceLayout()->resourcePos();

        QKBaseSetCtrl* panel = basicSettings(w.d);
        ASSERT_NE(panel, nullptr);
        panel->view();
        for (int round = 1; round <= 2; ++round) {
            panel->portraitCell()->click();
            // Without this check, a portrait click that did nothing would let the comparisons
            // after landscape pass.
            ASSERT_GT(w.templ()->canvasSize().height, w.templ()->canvasSize().width) << name;
            const Rect sun = w.doc()->borderLayoutAt(1)->resourcePos();
            EXPECT_NEAR(sun.size.width, sun.size.height, 1e-6) << name << ", round " << round;
            // The size must hold as well as the shape: scaling with the 800x600 canvas would give
            // 67.5 or 120.
            EXPECT_NEAR(sun.size.width, 90, 1) << name << ", round " << round;

            panel->landscapeCell()->click();
            // An exact comparison, so the fractional 1122.5x793.7 canvas must come back unrounded.
            EXPECT_EQ(w.templ()->canvasSize(), canvas) << name;
            for (qint64 i = 0; i < w.doc()->borderCountOfTemplate(); ++i) {
                const Rect now = w.doc()->borderLayoutAt(i)->resourcePos();
                EXPECT_TRUE(nearRect(now, before[i]))
                    << name << ", round " << round << ", element " << i << ": " << text(now) << " was "
                    << text(before[i]);
            }
            // Checked apart from the loop, which sees only the slot's rectangle: the photo could
            // shift or grow inside a slot that came back correctly.
            const Rect photoNow = w.slotAt(0)->resourceLayout()->resourcePos();
            EXPECT_TRUE(nearRect(photoNow, photoBefore))
                << name << ", round " << round << ": photo " << text(photoNow) << " was " << text(photoBefore);
        }
    }
}
