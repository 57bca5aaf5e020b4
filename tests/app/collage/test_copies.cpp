// Copies of elements (paste, option-drag) look like what was copied and land
// where the user sees them.

#include <QClipboard>

#include "canvas/QKEditToolBar.h"
#include "tests/app/collage/CollageWindow.h"

using namespace collage_test;
using platform::Rect;

namespace {

const QColor kRed(230, 20, 20);
const QColor kBlue(20, 20, 230);

bool isGrey(const QColor& c)
{
    return std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12 && c.alpha() == 255;
}

} // namespace

// A black-and-white, red-eye-corrected photo copied by paste or by an
// option-drag keeps both: the copy shows grey where the photo is red.
TEST(Copies, PasteAndOptionDragKeepThePhotoEffectAndRedEye)
{
    CollageWindow w;
    QGuiApplication::clipboard()->clear();
    w.open({800, 600}, [](QKTemplate& t) { CollageWindow::addPlainSlot(t, Rect(100, 100, 200, 200)); });
    ASSERT_EQ(w.doc()->borderCountOfTemplate(), 1);
    w.dropPhoto(CollageWindow::addPhoto(twoColours(200, 200, kRed, kRed)), 0);
    ASSERT_TRUE(w.slotAt(0)->resourceLayout());
    ASSERT_EQ(w.d->selBorderIndex(), 0);
    w.d->editToolBarActionChanged(QKEditToolBar::kBlackWhite);
    w.d->editToolBarActionChanged(QKEditToolBar::kMoveRedEye);
    const int effect = w.slotAt(0)->resourceLayout()->imageEffect();
    ASSERT_NE(effect, 0);

    // Copy and paste from the Edit menu's commands on the canvas.
    w.view()->copy();
    w.view()->paste();
    ASSERT_EQ(w.doc()->borderCountOfTemplate(), 2);
    ASSERT_TRUE(w.slotAt(1)->resourceLayout());
    EXPECT_EQ(w.slotAt(1)->resourceLayout()->imageEffect(), effect);
    EXPECT_TRUE(w.slotAt(1)->resourceLayout()->removeRedEye());

    // Option-drag of the pasted copy to the right makes a third, moved away.
    w.drag(w.widgetPointOfTemplate({200, 200}), w.widgetPointOfTemplate({500, 200}), Qt::AltModifier);
    ASSERT_EQ(w.doc()->borderCountOfTemplate(), 3);
    const auto dragged = w.slotAt(2);
    ASSERT_TRUE(dragged->resourceLayout());
    EXPECT_EQ(dragged->resourceLayout()->imageEffect(), effect);
    EXPECT_TRUE(dragged->resourceLayout()->removeRedEye());
    EXPECT_GT(dragged->resourcePos().origin.x, 300);

    const QImage out = w.exported();
    const QColor atDuplicate = pixelAt(out, dragged->resourcePos().midX(), dragged->resourcePos().midY());
    EXPECT_TRUE(isGrey(atDuplicate)) << describe(atDuplicate);
}

// A slot copied from a wide collage into a square one shrinks and centres,
// and its photo goes with it: the slot shows the same halves of the photo.
// Pasted into a collage whose output size was widened, the group is centred
// in what the user sees.
TEST(Copies, RefittingPasteMovesThePhotoWithItsSlotAndCentresInTheShownCollage)
{
    CollageWindow w;
    QGuiApplication::clipboard()->clear();
    w.open({2000, 1000}, [](QKTemplate& t) { CollageWindow::addPlainSlot(t, Rect(0, 0, 2000, 1000)); });
    w.dropPhoto(CollageWindow::addPhoto(twoColours(400, 200, kRed, kBlue)), 0);
    ASSERT_TRUE(w.slotAt(0)->resourceLayout());
    ASSERT_EQ(w.slotAt(0)->resourceLayout()->resourcePos(), Rect(0, 0, 2000, 1000));
    w.click(w.widgetPointOfTemplate({1000, 500}));
    ASSERT_EQ(w.d->selBorderIndex(), 0);
    w.view()->copy();

    w.open({1000, 1000});
    w.view()->paste();
    ASSERT_EQ(w.doc()->borderCountOfTemplate(), 1);
    EXPECT_EQ(w.slotAt(0)->resourcePos(), Rect(0, 250, 1000, 500));
    ASSERT_TRUE(w.slotAt(0)->resourceLayout());
    EXPECT_EQ(w.slotAt(0)->resourceLayout()->resourcePos(), Rect(0, 250, 1000, 500));
    QImage out = w.exported();
    EXPECT_TRUE(near(pixelAt(out, 250, 500), kRed)) << describe(pixelAt(out, 250, 500));
    EXPECT_TRUE(near(pixelAt(out, 750, 500), kBlue)) << describe(pixelAt(out, 750, 500));

    // A 1000 x 1000 collage shown at 2000 x 1000, fitted: the template space
    // sits in the middle of the output.
    w.open({1000, 1000});
    QKNotificationCenter().post(QString::fromLatin1(QKCanvasSizeChangedNotification),
                                QVariantMap{{QLatin1String(QKCanvasNewSizeKey),
                                             QVariant::fromValue(platform::Size{2000, 1000})},
                                            {QLatin1String(QKCanvasNewMethodKey),
                                             QString::fromLatin1(QKCanvasMethodFitToCanvas)}});
    ASSERT_TRUE(w.templ()->isChangedCanvasSize());
    w.view()->paste();
    ASSERT_EQ(w.doc()->borderCountOfTemplate(), 1);
    out = w.exported();
    ASSERT_EQ(out.size(), QSize(2000, 1000));
    // The shown group spans 1000 x 500 in the middle of the 2000 x 1000 output.
    EXPECT_TRUE(near(pixelAt(out, 750, 500), kRed)) << describe(pixelAt(out, 750, 500));
    EXPECT_TRUE(near(pixelAt(out, 1250, 500), kBlue)) << describe(pixelAt(out, 1250, 500));
    EXPECT_EQ(pixelAt(out, 250, 500).alpha(), 0);
    EXPECT_EQ(pixelAt(out, 1750, 500).alpha(), 0);
    EXPECT_EQ(pixelAt(out, 1000, 900).alpha(), 0);
}

// An option-drag of one of several selected elements copies every one of
// them, photos and all: the copies keep their places to one another, move
// together with the pointer and become the selection, and the elements
// copied stay where they were.
TEST(Copies, OptionDragOfSeveralSelectedCopiesEachOfThem)
{
    CollageWindow w;
    w.open({1000, 800}, [](QKTemplate& t) {
        CollageWindow::addPlainSlot(t, Rect(100, 300, 200, 150));
        CollageWindow::addPlainSlot(t, Rect(600, 500, 250, 150));
    });
    w.dropPhoto(CollageWindow::addPhoto(twoColours(200, 150, kRed, kBlue)), 0);
    w.dropPhoto(CollageWindow::addPhoto(twoColours(250, 150, kBlue, kRed)), 1);
    const Rect a = w.slotAt(0)->resourcePos();
    const Rect b = w.slotAt(1)->resourcePos();
    const Rect photoB = w.slotAt(1)->resourceLayout()->resourcePos();
    w.click(w.widgetPointOfTemplate({a.midX(), a.midY()}));
    w.click(w.widgetPointOfTemplate({b.midX(), b.midY()}), Qt::ControlModifier);
    ASSERT_EQ(w.d->mulBorderIndexs(), (QList<qint64>{0, 1}));

    w.drag(w.widgetPointOfTemplate({a.midX(), a.midY()}), w.widgetPointOfTemplate({a.midX() + 150, a.midY() - 200}),
           Qt::AltModifier);
    ASSERT_EQ(w.doc()->borderCountOfTemplate(), 4) << "not one copy of each selected element";
    EXPECT_EQ(w.slotAt(0)->resourcePos(), a) << "the element dragged moved instead of its copy";
    EXPECT_EQ(w.slotAt(1)->resourcePos(), b) << "the other element copied moved instead of its copy";
    EXPECT_EQ(w.d->selBorderIndex(), 2);
    EXPECT_EQ(w.d->mulBorderIndexs(), (QList<qint64>{2, 3}));

    const Rect copyA = w.slotAt(2)->resourcePos();
    const Rect copyB = w.slotAt(3)->resourcePos();
    EXPECT_NEAR(copyA.origin.x - a.origin.x, 150, 2);
    EXPECT_NEAR(copyA.origin.y - a.origin.y, -200, 2);
    EXPECT_NEAR(copyB.origin.x - copyA.origin.x, b.origin.x - a.origin.x, 1e-6);
    EXPECT_NEAR(copyB.origin.y - copyA.origin.y, b.origin.y - a.origin.y, 1e-6);
    EXPECT_EQ(copyB.size, b.size);
    ASSERT_TRUE(w.slotAt(3)->resourceLayout());
    const Rect copiedPhoto = w.slotAt(3)->resourceLayout()->resourcePos();
    EXPECT_NEAR(copiedPhoto.origin.x - copyB.origin.x, photoB.origin.x - b.origin.x, 1e-6)
        << "the copy's photo did not move with it";
    EXPECT_NEAR(copiedPhoto.origin.y - copyB.origin.y, photoB.origin.y - b.origin.y, 1e-6);

    // What the collage shows: the copy of B, red on its right, where it went.
    const QImage out = w.exported();
    EXPECT_TRUE(near(pixelAt(out, copyB.origin.x + copyB.size.width * 0.8, copyB.midY()), kRed))
        << describe(pixelAt(out, copyB.origin.x + copyB.size.width * 0.8, copyB.midY()));
}
