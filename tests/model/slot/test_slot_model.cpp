/*
 * Checks a slot's data: its defaults, what counts as a shadow, how its photo is fitted, copied,
 * cloned and archived, and the identify of its mask. The tests build a slot from an identify and a
 * frame, place a photo in it and read the values back; the archive tests send the slot through
 * bytes and compare what returns. Placing stores a copy, so later changes must go through the
 * slot's resourceLayout() and not through the photo that was handed in.
 */
#include <QImage>

#include <cmath>

#include "model/QKResourceLayout.h"
#include "model/TSYBorderLayout.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "tests/model/slot/SlotFixture.h"

using platform::Rect;

namespace {

QByteArray archived(const std::shared_ptr<TSYBorderLayout>& slot)
{
    return platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(slot));
}

// Only the slot's class is listed for the root. The photo inside still comes back in
// ArchiveRoundTrip, so its class is admitted by the slot's own decoding and not by this list. A
// null pointer means the archive was refused.
std::shared_ptr<TSYBorderLayout> unarchived(const QByteArray& data)
{
    return platform::KeyedUnarchiver::unarchiveObjectOfClass<TSYBorderLayout>(data, {QStringLiteral("TSYBorderLayout")});
}

// The expected rects hold thirds cut to four decimals, such as 133.3333, so exact equality would
// fail.
void expectRectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.01);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.01);
    EXPECT_NEAR(actual.size.width, expected.size.width, 0.01);
    EXPECT_NEAR(actual.size.height, expected.size.height, 0.01);
}

} // namespace

TEST_F(SlotTest, NewSlotDefaultsAndMissingIdentify)
{
    // An identify is required: a null and an empty string both give a null slot, so callers have
    // to test the pointer before use.
    EXPECT_FALSE(TSYBorderLayout::initWithBorder_position(QString(), Rect(0, 0, 10, 10)));
    EXPECT_FALSE(TSYBorderLayout::initWithBorder_position(QStringLiteral(""), Rect(0, 0, 10, 10)));

    const auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_1"), Rect(1, 2, 30, 40));
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->borderID(), QStringLiteral("Frame_1"));
    EXPECT_EQ(slot->resourcePos(), Rect(1, 2, 30, 40));
    EXPECT_EQ(slot->resourceRotateDegree(), 0);
    EXPECT_EQ(slot->borderDrawType(), 1);
    EXPECT_EQ(slot->borderCategory(), 1);
    ASSERT_TRUE(slot->borderColor());
    EXPECT_EQ(slot->borderColor()->r, 1);
    EXPECT_EQ(slot->borderColor()->a, 1);
    ASSERT_TRUE(slot->borderShadowColor());
    EXPECT_EQ(slot->borderShadowColor()->a, 0);
    EXPECT_EQ(slot->borderWidth(), 0);
    EXPECT_EQ(slot->cornersRadius(), 0);
    EXPECT_FALSE(slot->resourceLayout());
    EXPECT_FALSE(slot->hasBorderShadow());
    EXPECT_FALSE(slot->bBorderChanged());
    EXPECT_FALSE(slot->bDeleteResource());
    // Without a photo the slot's own rect is answered here, while calculateResourcePos has no
    // picture to fit and answers the zero rect.
    EXPECT_EQ(slot->drawMatterFromRect(), Rect(1, 2, 30, 40));
    EXPECT_EQ(slot->calculateResourcePos(Rect(0, 0, 10, 10)), platform::rectZero());
}

// hasBorderShadow goes by offset and blur alone. Opaque black with neither does not count, while a
// fully clear colour with offset (3, -3) or blur 4 does. Half a unit of offset is enough, so the
// offset must not be cut to whole numbers before the test.
TEST_F(SlotTest, ShadowCountsOffsetAndBlurNotColour)
{
    struct Case {
        platform::Color colour;
        platform::Size offset;
        std::int64_t blur;
        bool expected;
    };
    const Case cases[] = {
        {platform::Color::deviceRGB(0, 0, 0, 1), {0, 0}, 0, false},
        {platform::Color::white(0, 0), {3, -3}, 0, true},
        {platform::Color::white(0, 0), {0, 0}, 4, true},
        {platform::Color::white(0, 0), {0, 0.5}, 0, true},
    };
    for (const Case& c : cases) {
        const auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_1"), Rect(0, 0, 10, 10));
        slot->setBorderShadowColor(c.colour);
        slot->setBorderShadowOffset(c.offset);
        slot->setBorderShaowBlurRadius(c.blur);
        EXPECT_EQ(slot->hasBorderShadow(), c.expected) << c.offset.width << "," << c.offset.height << " blur " << c.blur;
    }
}

// The photo is scaled until it covers the frame, then centred, so one side may stick out. 400 x
// 300 over 100 x 100 needs the larger of 100/400 and 100/300: a third, which gives 133.33 x 100
// and x = (100 - 133.33) / 2 = -16.67. At a quarter turn either way width and height swap roles
// first, and the overhang moves to y.
TEST_F(SlotTest, PhotoCoversTheFrameCentred)
{
    struct Case {
        int pictureW, pictureH;
        double degree;
        Rect frame;
        Rect expected;
    };
    const Case cases[] = {
        {400, 300, 0, Rect(0, 0, 100, 100), Rect(-16.6667, 0, 133.3333, 100)},
        {400, 300, 180, Rect(0, 0, 100, 100), Rect(-16.6667, 0, 133.3333, 100)},
        {400, 300, 90, Rect(0, 0, 100, 100), Rect(0, -16.6667, 100, 133.3333)},
        {400, 300, -90, Rect(0, 0, 100, 100), Rect(0, -16.6667, 100, 133.3333)},
        {200, 100, 0, Rect(10, 20, 200, 100), Rect(10, 20, 200, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pictureW << "x" << c.pictureH << " at " << c.degree);
        const auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_1"), c.frame);
        auto photo = placedPhoto(solid(c.pictureW, c.pictureH, Qt::gray), Rect(0, 0, 50, 50));
        // The angle has to be set before placing, since a later change to this photo would not
        // reach the slot's copy and so not the fit.
        photo->setResourceRotateDegree(c.degree);
        slot->setResourceLayuot(photo);
        expectRectNear(slot->calculateResourcePos(c.frame), c.expected);
    }
}

TEST_F(SlotTest, ScalingRefitsThePhoto)
{
    const auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_1"), Rect(10, 10, 100, 100));
    // A photo the user had moved off centre.
    slot->setResourceLayuot(placedPhoto(solid(400, 300, Qt::gray), Rect(-40, 3, 200, 150)));
    // Origin and size are both scaled, x by the first factor and y by the second: 10 * 2 = 20, 10
    // * 0.5 = 5, size 200 x 50. The photo is then fitted afresh to the new frame, which gives up
    // the user's own offset.
    slot->modifyBorderPosByWScaling_andHScaling(2, 0.5);
    EXPECT_EQ(slot->resourcePos(), Rect(20, 5, 200, 50));
    // 400 x 300 covering 200 x 50: the width decides.
    expectRectNear(slot->resourceLayout()->resourcePos(), Rect(20, 5 - (150 / 2.0 - 25), 200, 150));
    // Photo and slot share the left edge 20, so x is 0 here, where an empty slot would answer 20.
    EXPECT_EQ(slot->drawMatterFromRect().origin.x, 0);

    slot->removeMatterFromBorder();
    EXPECT_FALSE(slot->resourceLayout());
    // An empty slot must scale too, with no photo to refit. These factors undo the first pair: 20
    // * 0.5, 5 * 2, 200 * 0.5 and 50 * 2 bring the frame back to where it began.
    slot->modifyBorderPosByWScaling_andHScaling(0.5, 2);
    EXPECT_EQ(slot->resourcePos(), Rect(10, 10, 100, 100));
}

TEST_F(SlotTest, SlotKeepsACopyOfItsPhoto)
{
    const auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_1"), Rect(0, 0, 100, 100));
    auto photo = placedPhoto(solid(40, 30, Qt::gray), Rect(0, 0, 100, 100));
    slot->setResourceLayuot(photo);
    ASSERT_TRUE(slot->resourceLayout());
    EXPECT_NE(slot->resourceLayout(), photo);
    photo->setResourcePos(Rect(5, 5, 5, 5));
    EXPECT_EQ(slot->resourceLayout()->resourcePos(), Rect(0, 0, 100, 100));
}

TEST_F(SlotTest, CloneCopiesTheLookAndThePhotoEffect)
{
    const auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_heart.png"), Rect(3, 4, 50, 60));
    slot->setResourceRotateDegree(12.5);
    slot->setBorderDrawType(0);
    slot->setBorderCategory(0);
    slot->setBorderColor(platform::Color::deviceRGB(0.1, 0.2, 0.3, 0.4));
    slot->setBorderWidth(7);
    slot->setCornersRadius(4.5);
    slot->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.5));
    slot->setBorderShaowBlurRadius(6);
    slot->setBorderShadowOffset({3, -3});
    slot->setBorderShadowTransparentValue(9);
    // Both flags are raised so that the checks below can tell a clone that starts with them
    // lowered from one that takes them over.
    slot->setBBorderChanged(true);
    slot->setBDeleteResource(true);
    auto photo = QKResourceLayout::initWithResourceID_withPos(QStringLiteral("Matter_x.png"), Rect(0, 0, 60, 60));
    photo->setImageEffect(3);
    photo->setRemoveRedEye(true);
    slot->setResourceLayuot(photo);

    // The three ways to clone must agree. Two of them need a cast; a failed one gives null, which
    // the first assertion in the loop catches before the copy is used.
    for (const auto& copy : {slot->cloneBorderLayout(),
                             std::dynamic_pointer_cast<TSYBorderLayout>(slot->cloneElement()),
                             std::dynamic_pointer_cast<TSYBorderLayout>(slot->clone())}) {
        ASSERT_TRUE(copy);
        EXPECT_NE(copy, slot);
        EXPECT_EQ(copy->borderID(), slot->borderID());
        EXPECT_EQ(copy->resourcePos(), slot->resourcePos());
        EXPECT_EQ(copy->resourceRotateDegree(), 12.5);
        EXPECT_EQ(copy->borderDrawType(), 0);
        EXPECT_EQ(copy->borderCategory(), 0);
        EXPECT_EQ(copy->borderColor(), slot->borderColor());
        EXPECT_EQ(copy->borderWidth(), 7);
        EXPECT_EQ(copy->cornersRadius(), 4.5);
        EXPECT_EQ(copy->borderShadowColor(), slot->borderShadowColor());
        EXPECT_EQ(copy->borderShaowBlurRadius(), 6);
        EXPECT_EQ(copy->borderShadowOffset(), (platform::Size{3, -3}));
        EXPECT_EQ(copy->borderShadowTransparentValue(), 9);
        EXPECT_FALSE(copy->bBorderChanged());
        EXPECT_FALSE(copy->bDeleteResource());
        ASSERT_TRUE(copy->resourceLayout());
        EXPECT_EQ(copy->resourceLayout()->resourceID(), QStringLiteral("Matter_x.png"));
        EXPECT_EQ(copy->resourceLayout()->imageEffect(), 3);
        EXPECT_TRUE(copy->resourceLayout()->removeRedEye());
    }
}

TEST_F(SlotTest, ArchiveRoundTrip)
{
    const auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_heart.png 2"), Rect(10.1, 20, 300, 200));
    slot->setResourceRotateDegree(30);
    slot->setBorderDrawType(0); // photo mode survives
    slot->setBorderCategory(0);
    slot->setBorderColor(platform::Color::deviceRGB(0.25, 0.5, 0.75, 1));
    slot->setBorderWidth(12);
    slot->setCornersRadius(8.25);
    slot->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.5));
    slot->setBorderShaowBlurRadius(5);
    slot->setBorderShadowOffset({4, -4});
    auto photo = QKResourceLayout::initWithResourceID_withPos(QStringLiteral("Matter_p.png"), Rect(0, 0, 320, 240));
    photo->setResourceRotateDegree(90);
    slot->setResourceLayuot(photo);
    // Placing keeps a copy, which starts without an effect: set it on the copy.
    slot->resourceLayout()->setImageEffect(2);

    const QByteArray data = archived(slot);
    ASSERT_FALSE(data.isEmpty());
    const auto back = unarchived(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->borderID(), QStringLiteral("Frame_heart.png 2"));
    // Rect values pass through single precision in the archive. 10.1 has no exact float, so it has
    // to be compared in its rounded form; 20, 300 and 200 are whole and return unchanged.
    EXPECT_EQ(back->resourcePos(), Rect(platform::toFloat(10.1), 20, 300, 200));
    EXPECT_EQ(back->resourceRotateDegree(), 30);
    EXPECT_EQ(back->borderDrawType(), 0);
    EXPECT_EQ(back->borderCategory(), 0);
    EXPECT_EQ(back->borderColor(), slot->borderColor());
    EXPECT_EQ(back->borderWidth(), 12);
    EXPECT_EQ(back->cornersRadius(), 8.25);
    EXPECT_EQ(back->borderShadowColor(), slot->borderShadowColor());
    EXPECT_EQ(back->borderShaowBlurRadius(), 5);
    EXPECT_EQ(back->borderShadowOffset(), (platform::Size{4, -4}));
    ASSERT_TRUE(back->resourceLayout());
    EXPECT_EQ(back->resourceLayout()->archiveClassName(), QStringLiteral("QKResourceLayout"));
    EXPECT_EQ(back->resourceLayout()->resourceID(), QStringLiteral("Matter_p.png"));
    EXPECT_EQ(back->resourceLayout()->resourceRotateDegree(), 90);
    EXPECT_EQ(back->resourceLayout()->imageEffect(), 2);

    // An empty slot archives its photo as nil.
    slot->removeMatterFromBorder();
    const auto empty = unarchived(archived(slot));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->resourceLayout());
}

// The photo key is decoded with the placed photo's class only: a slot whose
// photo is some other object does not decode at all.
TEST_F(SlotTest, ArchiveWithAForeignPhotoIsRefused)
{
    // Writes a string under the photo's key after the base class has archived the slot, so the
    // photo is the only part that does not fit.
    struct Forged : TSYBorderLayout {
        void encodeWithCoder(platform::KeyedArchiver& coder) const override
        {
            TSYBorderLayout::encodeWithCoder(coder);
            coder.encodeObject_forKey(platform::ArchiveValue(QStringLiteral("not a photo")),
                                      QStringLiteral("QKBorderLayoutResourceLayout"));
        }
    };
    auto forged = std::make_shared<Forged>();
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(forged));
    // Shows that archiving worked, so the null below comes from decoding and not from empty data.
    ASSERT_FALSE(data.isEmpty());
    platform::LogCapture quiet;
    EXPECT_FALSE(unarchived(data));
}

TEST_F(SlotTest, MaskIdentify)
{
    const struct {
        const char* identify;
        const char* mask;
    } cases[] = {
        {"Frame_heart.png", "Frame_heart_mask.png"},
        {"Frame_heart.png 2", "Frame_heart_mask.png 2"},
        {"Frame_x", "Frame_x_mask.png"},
        {"Frame_a.b.png", "Frame_a.b_mask.png"},
    };
    // "_mask" goes in front of ".png", and what follows ".png" stays: "Frame_heart.png 2" becomes
    // "Frame_heart_mask.png 2". With no ".png", as in "Frame_x", the whole "_mask.png" is
    // appended. In "Frame_a.b.png" the first dot belongs to the name, so cutting there would look
    // for the wrong mask.
    for (const auto& c : cases) {
        const auto slot = TSYBorderLayout::initWithBorder_position(QString::fromUtf8(c.identify), Rect(0, 0, 1, 1));
        EXPECT_EQ(slot->imageMaskID(), QString::fromUtf8(c.mask)) << c.identify;
    }
}
