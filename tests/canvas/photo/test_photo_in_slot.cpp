#include "tests/canvas/drops/CanvasFixture.h"

using platform::Point;
using platform::Rect;

namespace {

// A 900 x 600 canvas in a 900 x 600 view (template and view coordinates
// agree) with one 300 x 300 slot at (0, 0) holding a 3000 x 2000 photo.
class PhotoInSlot : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        photo = addPhoto(3000, 2000);
        auto t = makeTemplate({900, 600});
        ASSERT_TRUE(t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), slotRect));
        open(t);
        ASSERT_EQ(c.changeAffineTransform().apply(Rect(1, 2, 3, 4)), Rect(1, 2, 3, 4));
        const Rect fitted = c.calculateResourcePosByMatter_withBdIndex(photo, 0);
        slotAt(0)->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(photo, fitted));
        slotAt(0)->setBorderDrawType(TSYBorderLayout::kPhotoMode);
    }

    // Mouse down on the photo, as the mouse handling records it.
    void press(const Point& p)
    {
        c._selBorderIndex = 0;
        c._downPoint = p;
        c._selBorderRect = slotAt(0)->resourcePos();
        c._selBorderResRc = photoAt(0)->resourcePos();
    }

    QString photo;
    const Rect slotRect{0, 0, 300, 300};
};

} // namespace

TEST_F(PhotoInSlot, FitCoversTheSlotCentredWithTheTurnOfTheCurrentPhoto)
{
    EXPECT_EQ(photoAt(0)->resourcePos(), (Rect{-75, 0, 450, 300}));
    photoAt(0)->setResourceRotateDegree(90);
    EXPECT_EQ(c.calculateResourcePosByMatter_withBdIndex(photo, 0), (Rect{0, -75, 300, 450}));
    photoAt(0)->setResourceRotateDegree(-180);
    EXPECT_EQ(c.calculateResourcePosByMatter_withBdIndex(photo, 0), (Rect{-75, 0, 450, 300}));

    // Not a photo slot: the zero rectangle.
    EXPECT_EQ(c.calculateResourcePosByMatter_withBdIndex(photo, 1), Rect());
    EXPECT_EQ(c.calculateResourcePosByMatter_withBdIndex(photo, -1), Rect());
    // No picture to measure: the photo covers the slot exactly.
    EXPECT_EQ(c.calculateResourcePosByMatter_withBdIndex(QStringLiteral("no-such-photo"), 0), slotRect);
}

// Drags on the photo (view points); the slot stays and stays covered.
TEST_F(PhotoInSlot, DragStepsKeepThePhotoOverTheSlot)
{
    const struct {
        const char* what;
        double slotAngle;
        std::int32_t type;
        Point down, drag;
        Rect expected;
        bool rebuildPicture;
    } cases[] = {
        // Stops with its left edge on the slot's left edge.
        {"move far right", 0, 13, {100, 100}, {600, 100}, {0, 0, 450, 300}, false},
        {"move a little left", 0, 13, {100, 100}, {60, 130}, {-115, 0, 450, 300}, false},
        // In a slot turned a quarter, up on screen is along the slot's own x.
        {"move up in a turned slot", 90, 13, {150, 150}, {150, 200}, {-25, 0, 450, 300}, false},
        // The left edge dragged inside the slot comes back to the slot's edge;
        // the right edge stays where it was.
        {"left edge across", 0, 6, {-75, 150}, {50, 150}, {0, 0, 375, 300}, true},
        {"left edge outwards", 0, 6, {-75, 150}, {-100, 150}, {-100, 0, 475, 300}, true},
        // The top edge pulled down inside the slot goes back to the slot's top.
        {"top edge inside", 0, 8, {0, 300}, {0, 250}, {-75, 0, 450, 300}, true},
        {"bottom right corner out", 0, 11, {375, 0}, {400, -40}, {-75, -40, 475, 340}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        slotAt(0)->setResourceRotateDegree(k.slotAngle);
        photoAt(0)->setResourcePos({-75, 0, 450, 300});
        press(k.down);
        view.log.clear();
        c.setBEdit(false);

        c.resMouseActionChanged_withType(k.drag, k.type);

        EXPECT_TRUE(rectNear(photoAt(0)->resourcePos(), k.expected, 1e-9));
        EXPECT_EQ(slotAt(0)->resourcePos(), slotRect);
        EXPECT_EQ(photoAt(0)->bImageStatusChanged(), k.rebuildPicture);
        EXPECT_EQ(view.log, QStringList{QStringLiteral("texture 1")});
        EXPECT_TRUE(c.bEdit());
    }
}

TEST_F(PhotoInSlot, RotationKnobDoesNothingInPhotoMode)
{
    press({150, 320});
    view.log.clear();
    c.resMouseActionChanged_withType({10, 10}, 4);
    EXPECT_EQ(photoAt(0)->resourcePos(), (Rect{-75, 0, 450, 300}));
    EXPECT_TRUE(view.log.isEmpty());
    EXPECT_FALSE(c.bEdit());
}

TEST(PhotoGeometry, CorrectionsAfterResize)
{
    const Rect slot{0, 0, 300, 300};
    const Rect old{-75, 0, 450, 300};
    const struct {
        std::int32_t type;
        Rect photo, expected;
    } cases[] = {
        {6, {50, 0, 325, 300}, {0, 0, 375, 300}},      // left edge inside
        {6, {-90, 0, 465, 300}, {-90, 0, 465, 300}},   // still covering
        {10, {-75, 0, 200, 300}, {-75, 0, 375, 300}},  // right edge inside
        {8, {-75, 0, 450, 250}, {-75, 0, 450, 300}},   // top edge inside
        {12, {-75, 20, 450, 280}, {-75, 0, 450, 300}}, // bottom edge inside
        {5, {50, 0, 325, 250}, {0, 0, 375, 300}},      // top-left corner inside
        {11, {-75, 20, 300, 280}, {-75, 0, 375, 300}}, // bottom-right corner inside
        {10, {-75, 0, 450, 250}, {-75, 0, 450, 300}},  // right-edge drag also checks the top
        {12, {-75, 0, 200, 300}, {-75, 0, 375, 300}},  // bottom-edge drag also checks the right
        {4, {50, 50, 10, 10}, {50, 50, 10, 10}},       // not a resize
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        EXPECT_EQ(
            AppDelegate::correctionFillPhotoFram_withOldFillPhotoFram_withBorderFrame_withType(k.photo, old, slot, k.type),
            k.expected);
    }
}

TEST(PhotoGeometry, CorrectionAfterMoveKeepsTheSize)
{
    const Rect slot{0, 0, 300, 300};
    const struct {
        Rect photo, expected;
    } cases[] = {
        {{425, 0, 450, 300}, {0, 0, 450, 300}},       // too far right
        {{-200, 0, 450, 300}, {-150, 0, 450, 300}},   // too far left
        {{-75, 40, 450, 300}, {-75, 0, 450, 300}},    // too high
        {{-75, -60, 450, 400}, {-75, -60, 450, 400}}, // covering
        {{-75, -200, 450, 400}, {-75, -100, 450, 400}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(AppDelegate::correctionFillPhotoFrame_withBorderFrame(k.photo, slot), k.expected);
}

TEST(PhotoGeometry, PointTurnsCounterClockwiseAboutTheOrigin)
{
    const Point p = AppDelegate::translatePoin_withOriginPoint_inRotation({11, 2}, {1, 2}, 90);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 12, 1e-12);
    const Point q = AppDelegate::translatePoin_withOriginPoint_inRotation({0, 50}, {0, 0}, 270);
    EXPECT_NEAR(q.x, 50, 1e-12);
    EXPECT_NEAR(q.y, 0, 1e-12);
}
