#include "tests/canvas/drops/CanvasFixture.h"

#include "model/QKText.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

class PhotoDrop : public CanvasFixture {
protected:
    // A photo slot, filled with `photo` (fitted to the slot) unless it is empty.
    void addSlot(const std::shared_ptr<QKTemplate>& t, const Rect& rect, const QString& photo = {},
                 const QString& frame = QStringLiteral("Frame_1"))
    {
        ASSERT_TRUE(t->addBorderToTemplateWithID_withPos(frame, rect));
        if (!photo.isEmpty()) {
            auto slot = std::dynamic_pointer_cast<TSYBorderLayout>(t->getBorderLayoutAtIndex(t->borderCount() - 1));
            slot->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(photo, rect));
        }
    }
    void drop(const QStringList& photos, const Point& templatePoint)
    {
        c.dropImageToBorder_sender_withMouseLoction(photos, &view, viewPoint(templatePoint));
    }
};

} // namespace

// The road of one request: photos dropped onto a full slot replace its photo
// and then fill the empty slots; clip art and full slots are passed over.
TEST_F(PhotoDrop, PhotosLandInTheHitSlotThenInTheEmptySlots)
{
    const QString a = addPhoto(40, 40), b = addPhoto(40, 40);
    const QString wide = addPhoto(300, 200), tall = addPhoto(200, 300);
    auto t = makeTemplate({450, 300});
    addSlot(t, {10, 10, 100, 80}, a);
    addSlot(t, {150, 10, 100, 80}, b);
    addSlot(t, {10, 150, 100, 80}, {}, QStringLiteral("clipArt_star.png"));
    addSlot(t, {290, 10, 100, 80});
    open(t);
    // The photo it replaces lies on its side; the new one comes in unturned.
    photoAt(0)->setResourceRotateDegree(90);
    view.setScalingChangedStatus(3);

    drop({wide, tall}, {50, 50});

    EXPECT_EQ(photoIdAt(0), wide);
    EXPECT_EQ(photoAt(0)->resourceRotateDegree(), 0);
    EXPECT_TRUE(rectNear(photoAt(0)->resourcePos(), {0, 10, 120, 80}));
    EXPECT_EQ(photoIdAt(1), b);
    EXPECT_FALSE(photoAt(2));
    EXPECT_EQ(photoIdAt(3), tall);
    EXPECT_TRUE(rectNear(photoAt(3)->resourcePos(), {290, -25, 100, 150}));

    EXPECT_EQ(c.selBorderIndex(), 0);
    EXPECT_EQ(c._collageInstance->matterList(), (QStringList{wide, tall}));
    EXPECT_TRUE(photoAt(0)->bImageStatusChanged());
    EXPECT_TRUE(photoAt(3)->bImageStatusChanged());
    EXPECT_FALSE(photoAt(1)->bImageStatusChanged());
    EXPECT_FALSE(slotAt(0)->bDeleteResource());
    EXPECT_EQ(view.log, (QStringList{QStringLiteral("texture 1"), QStringLiteral("texture 4")}));
    EXPECT_EQ(view.zoom.scalingChangedStatus(), 0);
    EXPECT_GT(view.redraws, 0);
    EXPECT_TRUE(c.bEdit());
    EXPECT_TRUE(c.bTemplateIsEdited());
}

// Outside every slot of an ordinary template: one new plain slot per photo,
// stepping 20 units, the photo shrunk to a third of the canvas (never
// enlarged), and nothing selected afterwards.
TEST_F(PhotoDrop, OutsideEverySlotMakesOneNewSlotPerPhoto)
{
    const QString big = addPhoto(3000, 2000), small = addPhoto(300, 200);
    auto t = makeTemplate({1200, 900});
    addSlot(t, {0, 0, 100, 100}, addPhoto(40, 40));
    open(t);

    drop({big, small}, {600, 450});

    ASSERT_EQ(count(), 3);
    EXPECT_TRUE(rectNear(slotAt(1)->resourcePos(), {400, 450 - 400.0 / 3, 400, 800.0 / 3}, 1e-6));
    EXPECT_TRUE(rectNear(slotAt(2)->resourcePos(), {470, 370, 300, 200}, 1e-6));
    for (qint64 i : {1, 2}) {
        EXPECT_EQ(slotAt(i)->borderID(), QStringLiteral("Frame_1"));
        EXPECT_EQ(slotAt(i)->borderCategory(), TSYBorderLayout::kColourBorder);
        // The new slot's photo covers it exactly (same aspect).
        EXPECT_TRUE(rectNear(photoAt(i)->resourcePos(), slotAt(i)->resourcePos(), 1e-6));
    }
    EXPECT_EQ(photoIdAt(1), big);
    EXPECT_EQ(photoIdAt(2), small);
    EXPECT_EQ(c.selBorderIndex(), -1);
    EXPECT_EQ(view.scenesCount(), 4);
    EXPECT_EQ(view.log, (QStringList{QStringLiteral("add 2"), QStringLiteral("add 3"), QStringLiteral("texture 2"),
                                     QStringLiteral("texture 3")}));
    EXPECT_EQ(c._collageInstance->matterList(), (QStringList{big, small}));
}

// On a frame template a drop outside the slots adds none: the photos go to
// the empty slots, or to every photo slot when none is empty; surplus photos
// are left out and not recorded as used.
TEST_F(PhotoDrop, FrameTemplateFillsExistingSlotsOnly)
{
    QStringList five;
    for (int i = 0; i < 5; ++i)
        five << addPhoto(40, 30);
    const QString held = addPhoto(40, 40);

    struct Case {
        bool othersFull;
        QList<qint64> filled;
        qint64 selection;
    };
    for (const Case& k : {Case{false, {1, 2}, 1}, Case{true, {0, 1, 2}, 0}}) {
        SCOPED_TRACE(k.othersFull);
        auto t = makeTemplate({450, 300}, 1);
        addSlot(t, {10, 10, 100, 80}, held);
        addSlot(t, {150, 10, 100, 80}, k.othersFull ? held : QString());
        addSlot(t, {290, 10, 100, 80}, k.othersFull ? held : QString());
        open(t);

        drop(five, {440, 290});

        EXPECT_EQ(count(), 3);
        for (qsizetype i = 0; i < k.filled.size(); ++i)
            EXPECT_EQ(photoIdAt(k.filled[i]), five[i]);
        if (k.filled.size() == 2) {
            EXPECT_EQ(photoIdAt(0), held);
        }
        EXPECT_EQ(c.selBorderIndex(), k.selection);
        EXPECT_EQ(c._collageInstance->matterList(), five.mid(0, k.filled.size()));
    }
}

TEST_F(PhotoDrop, TargetOrderSkipsClipArtAndElementsWithoutIdentify)
{
    auto t = makeTemplate({450, 300});
    addSlot(t, {10, 10, 50, 50}, addPhoto(40, 40));
    addSlot(t, {70, 10, 50, 50}, {}, QStringLiteral("clipArt_sun.png"));
    addSlot(t, {130, 10, 50, 50});
    ASSERT_TRUE(t->addTextToTemplateLickBorder(QKText::initTextMgr({190, 10, 50, 50})));
    addSlot(t, {250, 10, 50, 50});
    open(t);

    const QList<qint64> empties{2, 4};
    const struct {
        qint64 hit;
        QList<qint64> targets;
    } cases[] = {
        {0, {0, 2, 4}}, {2, {2, 4}}, {1, empties}, {3, empties}, {-1, empties}, {99, empties},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.hit);
        EXPECT_EQ(c.checkNullBorderByBorderIndex(k.hit), k.targets);
    }

    // With no empty slot every photo slot that is not clip art is a target.
    slotAt(2)->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(QStringLiteral("x"), {}));
    slotAt(4)->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(QStringLiteral("x"), {}));
    EXPECT_EQ(c.checkNullBorderByBorderIndex(-1), (QList<qint64>{0, 2, 4}));
    EXPECT_EQ(c.checkNullBorderByBorderIndex(1), (QList<qint64>{0, 2, 4}));
}

TEST_F(PhotoDrop, ShrinkToLimitNeverEnlarges)
{
    const struct {
        Size size, limit, expected;
    } cases[] = {
        {{3000, 2000}, {400, 300}, {400, 2000.0 / 7.5}},
        {{300, 200}, {400, 300}, {300, 200}},
        {{200, 900}, {400, 300}, {200.0 / 3, 300}},
        {{400, 300}, {400, 300}, {400, 300}},
    };
    for (const auto& k : cases) {
        const Size s = AppDelegate::caculatorImageSize_toLimitSize(k.size, k.limit);
        EXPECT_DOUBLE_EQ(s.width, k.expected.width);
        EXPECT_DOUBLE_EQ(s.height, k.expected.height);
    }
}

// A photo the catalogue does not list, or whose file is gone, is not placed:
// the slot keeps its photo, no slot is made and nothing is marked edited.
TEST_F(PhotoDrop, UnusablePhotosChangeNothing)
{
    const QString held = addPhoto(40, 40);
    const QString gone = addPhoto(50, 50);
    ASSERT_TRUE(QFile::remove(QKResourceFlyWeight::resourceFlyWeight()->getUserResourcePath(0) + u'/' + gone));

    for (const QStringList& photos :
         {QStringList{QStringLiteral("no-such-photo")}, QStringList{gone}, QStringList{QString()}, QStringList{}}) {
        SCOPED_TRACE(photos.join(u',').toStdString());
        auto t = makeTemplate({450, 300});
        addSlot(t, {10, 10, 100, 80}, held);
        open(t);
        c._selBorderIndex = 0;
        c.setBEdit(false);

        drop(photos, {50, 50});  // on the slot
        drop(photos, {400, 250}); // outside every slot

        EXPECT_EQ(photoIdAt(0), held);
        EXPECT_EQ(count(), 1);
        EXPECT_FALSE(c._collageInstance->matterList());
        EXPECT_TRUE(view.log.isEmpty());
        EXPECT_EQ(c.selBorderIndex(), 0);
        EXPECT_FALSE(c.bEdit());
        EXPECT_FALSE(c.bTemplateIsEdited());
    }

    // Usable photos among them still land, in their order.
    const QString good = addPhoto(40, 40);
    auto t = makeTemplate({450, 300});
    addSlot(t, {10, 10, 100, 80}, held);
    open(t);
    drop({QStringLiteral("no-such-photo"), gone, good}, {50, 50});
    EXPECT_EQ(photoIdAt(0), good);
    EXPECT_EQ(c._collageInstance->matterList(), QStringList{good});
}

// Camera images are downloaded by the application half; the drop point and
// the reason wait for the download's end.
TEST_F(PhotoDrop, DeviceDropHandsTheIndexesToTheDownload)
{
    open(makeTemplate({450, 300}));
    const platform::IndexSet none;
    c.dropDeviceImageToBorder_sender_withMouseLoction(platform::IndexSet::fromIndexes({1, 3}), &view, {5, 6});
    EXPECT_EQ(c._deviceDragType, 0); // no download wired: nothing to remember

    QList<platform::IndexSet> downloads;
    c.setDeviceImageDownloader([&](const platform::IndexSet& indexes) { downloads.append(indexes); });
    c.dropDeviceImageToBorder_sender_withMouseLoction(none, &view, {7, 8});
    EXPECT_TRUE(downloads.isEmpty());

    c.dropDeviceImageToBorder_sender_withMouseLoction(platform::IndexSet::fromIndexes({1, 3}), &view, {5, 6});
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(downloads[0].indexes(), (QList<quint64>{1, 3}));
    EXPECT_EQ(c._deviceDragPoint, (Point{5, 6}));
    EXPECT_EQ(c._deviceDragType, 2);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(view.log.isEmpty());
}

// A view without size has no way back into the document: drops wait.
TEST_F(PhotoDrop, ViewWithoutSizePlacesNothing)
{
    const QString photo = addPhoto(40, 40);
    auto t = makeTemplate({450, 300});
    addSlot(t, {10, 10, 100, 80});
    open(t);
    view.frame = {0, 0};

    c.dropImageToBorder_sender_withMouseLoction({photo}, &view, {0, 0});

    EXPECT_FALSE(photoAt(0));
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(c.bEdit());
}
