/*
 * Checks how a QKLayout holds its border rectangles, angles and canvas size, and how they change
 * when the layout is fitted to another canvas. Most tests start from the three-rectangle layout
 * that layout800x600 builds and compare rectangles and canvas size after a conversion, whether it
 * succeeds or is refused. The archive tests send layouts through KeyedArchiver and KeyedUnarchiver
 * and look at class, fields and the list of allowed class names. They also keep apart two states
 * of the lists: present but empty, as in a fresh layout, and absent, as in one made from an image
 * file.
 */
#include <gtest/gtest.h>

#include "model/QKLayout.h"
#include "model/QKSystemLayout.h"
#include "tests/support/TestSupport.h"

#include <QImage>

#include <cmath>

namespace {

using platform::ArchiveValue;
using platform::KeyedArchiver;
using platform::KeyedUnarchiver;

std::shared_ptr<QKLayout> layout800x600()
{
    auto layout = std::make_shared<QKLayout>();
    // The second rectangle fills the whole canvas and the third is small and off centre. The tests
    // read index 0, whose sides halve to whole numbers at 400 × 300.
    layout->setRectArr({QRectF(100, 100, 200, 150), QRectF(0, 0, 800, 600), QRectF(10, 20, 30, 40)});
    layout->setAngleArr({QPointF(15, 15), QPointF(-90, -90), QPointF(0, 0)});
    layout->setCanvasSize(QSizeF(800, 600));
    return layout;
}

TEST(Layout, FitsToAnotherCanvasAndBack)
{
    auto layout = layout800x600();
    layout->convertRectByNewCanvasSize(QSizeF(400, 300));
    // Both factors are 0.5 here, so x 100 becomes 50, width 200 becomes 100 and height 150 becomes
    // 75.
    EXPECT_EQ(layout->getBorderRectByIndex(0), QRectF(50, 50, 100, 75));
    EXPECT_EQ(layout->canvasSize(), QSizeF(400, 300));
    EXPECT_EQ(layout->getBorderAngleByIndex(1), -90); // angles stay

    // Converting to the size the layout already has must change nothing. If the factors were taken
    // from the first canvas again, the rectangle would shrink a second time.
    layout->convertRectByNewCanvasSize(QSizeF(400, 300));
    EXPECT_EQ(layout->getBorderRectByIndex(0), QRectF(50, 50, 100, 75));

    // The way back scales by 2 from the stored 400 × 300, which works only because the first
    // conversion also updated the canvas size.
    layout->convertRectByNewCanvasSize(QSizeF(800, 600));
    EXPECT_EQ(layout->getBorderRectByIndex(0), QRectF(100, 100, 200, 150));
    EXPECT_EQ(layout->canvasSize(), QSizeF(800, 600));
}

TEST(Layout, ScaleFactorsAreSinglePrecision)
{
    auto layout = std::make_shared<QKLayout>();
    layout->setRectArr({QRectF(300, 3, 600, 6)});
    layout->setCanvasSize(QSizeF(600, 600));
    layout->convertRectByNewCanvasSize(QSizeF(800, 600));
    // 800 / 600 rounded to a float is about 1.33333337, so x becomes about 400.00001 and not 400.
    // The exact comparisons below fail if the factor is kept as a double.
    const double f = double(1.3333334f);
    ASSERT_NE(f, 800.0 / 600.0);
    const QRectF r = layout->getBorderRectByIndex(0);
    EXPECT_EQ(r.x(), 300 * f);
    EXPECT_EQ(r.width(), 600 * f);
    // The heights are equal, so the vertical factor is exactly 1 and y is untouched.
    EXPECT_EQ(r.y(), 3);
}

TEST(Layout, SizesThatLeaveItUnchanged)
{
    // In order: the size it already has, a zero width, a zero height, a negative width, and a
    // width that is not a number. The last compares false with everything, so a plain "not above
    // zero" test would let it through.
    const QSizeF sizes[] = {{800, 600}, {0, 300}, {400, 0}, {-400, 300}, {std::nan(""), 300}};
    for (const QSizeF& size : sizes) {
        auto layout = layout800x600();
        layout->convertRectByNewCanvasSize(size);
        EXPECT_EQ(layout->getBorderRectByIndex(0), QRectF(100, 100, 200, 150)) << size.width();
        EXPECT_EQ(layout->canvasSize(), QSizeF(800, 600)) << size.width();
    }

    // A stored canvas size with a zero side cannot be scaled from.
    for (const QSizeF& stored : {QSizeF(0, 0), QSizeF(800, 0)}) {
        auto layout = layout800x600();
        layout->setCanvasSize(stored);
        layout->convertRectByNewCanvasSize(QSizeF(400, 300));
        EXPECT_EQ(layout->getBorderRectByIndex(0), QRectF(100, 100, 200, 150));
        EXPECT_EQ(layout->canvasSize(), stored);
    }

    // Without rectangles nothing, not even the canvas size, changes.
    QKLayout empty;
    empty.setCanvasSize(QSizeF(800, 600));
    empty.convertRectByNewCanvasSize(QSizeF(400, 300));
    EXPECT_EQ(empty.canvasSize(), QSizeF(800, 600));
}

TEST(Layout, MissingEntriesAreZero)
{
    auto layout = layout800x600();
    EXPECT_EQ(layout->getBorderRectByIndex(5), QRectF());
    EXPECT_EQ(layout->getBorderAngleByIndex(5), 0);
    // Indexes past the end and below zero give the same zero answer, so callers need no range
    // check of their own.
    EXPECT_EQ(layout->getBorderRectByIndex(-1), QRectF());
    EXPECT_EQ(layout->getBorderAngleByIndex(0), 15);

    QKLayout fresh;
    // A fresh layout has a list with nothing in it, unlike one made from a file, which has no
    // list. The ASSERT guards the dereference on the next line.
    ASSERT_TRUE(fresh.rectArr().has_value());
    EXPECT_TRUE(fresh.rectArr()->isEmpty());
    EXPECT_EQ(fresh.canvasSize(), QSizeF(0, 0));
    EXPECT_EQ(fresh.getBorderRectByIndex(0), QRectF());
}

TEST(Layout, ArchiveRoundTrip)
{
    QKSystemLayout::registerArchiveClass();
    auto user = layout800x600();
    user->setResourceName("grid");
    user->setResourceIdentify("User_themesLayoutThumbnail_grid.png");

    auto system = std::make_shared<QKSystemLayout>();
    // These fractions are exact in binary, so equality after the round trip is a fair check.
    system->setRectArr({QRectF(1.5, 2.25, 3, 4)});
    system->setAngleArr({QPointF(33.5, 33.5)});
    system->setCanvasSize(QSizeF(1024.5, 768));

    const ArchiveValue root = ArchiveValue::array({ArchiveValue(user), ArchiveValue(system),
                                                   ArchiveValue(std::make_shared<QKSystemLayout>())});
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(root);
    QString error;
    // Allowing QKLayout also admits the QKSystemLayout entries. The last check of this test shows
    // the limit: a list naming QKSystemResource does not admit these layouts.
    const ArchiveValue back = KeyedUnarchiver::unarchiveObjectWithData(data, {"NSArray", "QKLayout"}, &error);
    const auto layouts = back.objectsAs<QKLayout>();
    ASSERT_EQ(layouts.size(), 3u) << error.toStdString();

    EXPECT_FALSE(layouts[0]->isSystemResource());
    EXPECT_EQ(layouts[0]->archiveClassName(), "QKLayout");
    EXPECT_EQ(layouts[0]->rectArr(), user->rectArr());
    EXPECT_EQ(layouts[0]->angleArr(), user->angleArr());
    EXPECT_EQ(layouts[0]->canvasSize(), QSizeF(800, 600));
    EXPECT_EQ(layouts[0]->resourceName(), "grid");
    EXPECT_EQ(layouts[0]->resourceIdentify(), "User_themesLayoutThumbnail_grid.png");

    EXPECT_TRUE(layouts[1]->isSystemResource());
    EXPECT_EQ(layouts[1]->rectArr(), system->rectArr());
    EXPECT_EQ(layouts[1]->getBorderAngleByIndex(0), 33.5);
    EXPECT_EQ(layouts[1]->canvasSize(), QSizeF(1024.5, 768));

    // The third layout was archived with its lists untouched, and an empty list must come back
    // empty rather than absent.
    EXPECT_TRUE(layouts[2]->rectArr().has_value());
    EXPECT_TRUE(layouts[2]->rectArr()->isEmpty());

    // A layout may not be read where only plain library items are allowed.
    EXPECT_TRUE(KeyedUnarchiver::unarchiveObjectWithData(data, {"NSArray", "QKSystemResource"}).isNull());
}

TEST(Layout, MadeFromAFileCarriesOnlyTheLibraryItem)
{
    QKLayout::registerArchiveClass();
    const QString path = tessaly::test::freshDir("layout-file") + "/grid.png";
    QImage thumb(8, 8, QImage::Format_ARGB32);
    thumb.fill(Qt::blue);
    ASSERT_TRUE(thumb.save(path));

    // The class is chosen by its name and the item comes back as the base type, so the cast below
    // proves that a real QKLayout was made.
    auto item = QKResource::makeItemOfClass("QKLayout", path, kQKResourceTypeThemesLayout);
    auto layout = std::dynamic_pointer_cast<QKLayout>(item);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->resourceName(), "grid");
    EXPECT_FALSE(layout->rectArr().has_value());
    EXPECT_FALSE(layout->angleArr().has_value());
    EXPECT_EQ(layout->canvasSize(), QSizeF(0, 0));
    EXPECT_EQ(layout->getBorderRectByIndex(0), QRectF());

    // Absent lists stay absent through the archive.
    const QByteArray data = KeyedArchiver::archivedDataWithRootObject(ArchiveValue(layout));
    auto back = KeyedUnarchiver::unarchiveObjectOfClass<QKLayout>(data, {"QKLayout"});
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->rectArr().has_value());
    // The description keeps the file's extension, while the name above is "grid" without it.
    EXPECT_EQ(back->resourceDescription(), "grid.png");
}

} // namespace
