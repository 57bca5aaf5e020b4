/*
 * Renders slots and probes single pixels of the result. A slot is shown in two ways: borderImage()
 * gives its own picture, with a margin where a shadow needs one, and drawBorderLayout() puts it on
 * an output through a transform. The tests choose a frame, a border kind and a photo whose colours
 * tell position and turn, then read pixels counted from the bottom-left corner. Probes of
 * borderImage() count from that picture's corner and probes of an output from the paper's corner,
 * so the same part of a slot can have different coordinates in the two.
 */
#include <QImage>
#include <QPainter>

#include "model/QKResourceLayout.h"
#include "model/TSYBorderLayout.h"
#include "platform/image/YUpCanvas.h"
#include "tests/model/slot/SlotFixture.h"

using platform::AffineTransform;
using platform::Rect;

namespace {

const QColor kGold(212, 175, 55);

// A new QImage holds undefined pixels, so the fill has to come before anything is painted on it or
// compared with it.
QImage blankOutput(int w, int h, QColor fill = Qt::white)
{
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(fill);
    return out;
}

QImage drawn(TSYBorderLayout& slot, int w, int h, const AffineTransform& t = AffineTransform::identity())
{
    QImage out = blankOutput(w, h);
    platform::YUpCanvas canvas(out);
    slot.drawBorderLayout(canvas, t);
    return out;
}

// Category 0 takes its look from colour, width and radius, so no art has to be in the store
// although the identify names a frame. A new slot starts in category 1, which shows frame art.
std::shared_ptr<TSYBorderLayout> colourSlot(const Rect& frame, std::int64_t borderWidth, double radius)
{
    auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_1"), frame);
    slot->setBorderCategory(0);
    slot->setBorderColor(platform::Color::deviceRGB(1, 0, 0));
    slot->setBorderWidth(borderWidth);
    slot->setCornersRadius(radius);
    return slot;
}

} // namespace

// Pixel (x, y) of the pattern must equal pixel (x % width, y % height) of the tile, so x = tile
// width + 2 is column 2 again. Tolerance 0 holds because the tile is repeated, not scaled. The
// probes stay within 70 x 45 only while the tile is at most 67 wide and 37 high.
TEST_F(SlotTest, EmptySlotPatternTilesFromTheBottomLeft)
{
    const QImage tile = TSYBorderLayout::fillPicTile();
    ASSERT_FALSE(tile.isNull());
    const QImage pattern = TSYBorderLayout::fillImage({70, 45});
    ASSERT_EQ(pattern.size(), QSize(70, 45));
    for (const QPoint p : {QPoint(0, 0), QPoint(5, 3), QPoint(tile.width() + 2, 1), QPoint(69, 44),
                           QPoint(33, tile.height() + 7)}) {
        EXPECT_TRUE(colourNear(pixelYUp(pattern, p.x(), p.y()),
                               pixelYUp(tile, p.x() % tile.width(), p.y() % tile.height()), 0))
            << p.x() << "," << p.y();
    }
    // An empty area and one of 1e14 pixels both give a null image, so users of the pattern must
    // allow for one.
    EXPECT_TRUE(TSYBorderLayout::fillImage({0, 10}).isNull());
    EXPECT_TRUE(TSYBorderLayout::fillImage({1e7, 1e7}).isNull());
}

// A 200 x 100 slot, border 10, radius 8: a 180 x 80 photo area at (10, 10),
// rounded outside and inside; with width 0 the photo fills the rounded slot.
TEST_F(SlotTest, ColourBorderLook)
{
    auto photo = placedPhoto(solid(400, 200, Qt::green), Rect(0, 0, 200, 100));
    struct Probe {
        int x, y;
        QColor expected;
    };
    const struct {
        std::int64_t width;
        std::vector<Probe> probes;
    } cases[] = {
        {10,
         {{5, 50, Qt::red}, {100, 50, Qt::green}, {10, 50, Qt::green}, {9, 50, Qt::red}, {0, 0, Qt::transparent},
          {11, 11, Qt::red}, {20, 20, Qt::green}, {188, 88, Qt::red}, {199, 99, Qt::transparent}}},
        {0, {{0, 0, Qt::transparent}, {1, 1, Qt::transparent}, {0, 50, Qt::green}, {100, 50, Qt::green}}},
    };
    // The probes straddle the edges: with border 10, x = 9 is the last red column and x = 10 the
    // first green one. (11, 11) lies in the photo's rect but in its rounded-off corner, so the
    // border shows. With border 0, the middle of pixel (1, 1) is 6.5 from the arc's centre (8, 8)
    // on both axes, about 9.2 in all and beyond radius 8, hence transparent.
    for (const auto& c : cases) {
        auto slot = colourSlot(Rect(0, 0, 200, 100), c.width, 8);
        slot->setResourceLayuot(photo);
        const QImage picture = slot->borderImage();
        ASSERT_EQ(picture.size(), QSize(200, 100));
        for (const Probe& p : c.probes)
            EXPECT_TRUE(colourNear(pixelYUp(picture, p.x, p.y), p.expected)) << "width " << c.width << " at " << p.x
                                                                             << "," << p.y;
    }
}

// The margin is 20 on all four sides, so 200 x 100 becomes 240 x 140. The slot covers x 20 to 219
// and y 20 to 119, its shadow x 23 to 222 and y 17 to 116. (221, 50) and (100, 18) therefore see
// shadow alone, (21, 121) and (10, 10) neither.
TEST_F(SlotTest, ShadowMarginOnlyOutsidePhotoMode)
{
    auto slot = colourSlot(Rect(0, 0, 200, 100), 0, 0);
    slot->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 1));
    slot->setBorderShadowOffset({3, -3});
    const QImage shadowed = slot->borderImage();
    ASSERT_EQ(shadowed.size(), QSize(240, 140));
    // The slot at (20, 20, 200, 100); its shadow 3 right and 3 down.
    EXPECT_TRUE(colourNear(pixelYUp(shadowed, 221, 50), Qt::black));
    EXPECT_TRUE(colourNear(pixelYUp(shadowed, 100, 18), Qt::black));
    EXPECT_TRUE(colourNear(pixelYUp(shadowed, 21, 121), Qt::transparent));
    EXPECT_TRUE(colourNear(pixelYUp(shadowed, 10, 10), Qt::transparent));

    slot->setResourceLayuot(placedPhoto(solid(300, 300, Qt::green), Rect(-50, -100, 300, 300)));
    // In photo mode the picture takes the size of the photo's rect, and the shadow still set on
    // the slot adds no margin.
    slot->setBorderDrawType(0);
    EXPECT_EQ(slot->borderImage().size(), QSize(300, 300));
}

// White mask areas show the frame art, black ones the photo or, with no
// photo, the tiled pattern. A missing mask shows the frame art alone.
TEST_F(SlotTest, ArtFrameLook)
{
    // The slot finds both pictures by name, the mask through "Frame_ring_mask.png". Stretched over
    // the 200 x 100 slot, the mask's ring of 20 becomes 40 wide at the sides and stays 20 high at
    // top and bottom, which leaves x 40 to 159 and y 20 to 79 open.
    addPicture(solid(100, 100, kGold), QStringLiteral("ring.png"), 3);
    addPicture(ringMask(100, 100, 20), QStringLiteral("ring_mask.png"), 3);
    addPicture(solid(50, 50, kGold), QStringLiteral("plain.png"), 3);

    auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_ring.png"), Rect(0, 0, 200, 100));
    const QImage pattern = TSYBorderLayout::fillImage({200, 100});
    QImage empty = slot->borderImage();
    ASSERT_EQ(empty.size(), QSize(200, 100));
    EXPECT_TRUE(colourNear(pixelYUp(empty, 5, 50), kGold));
    EXPECT_TRUE(colourNear(pixelYUp(empty, 100, 95), kGold));
    EXPECT_TRUE(colourNear(pixelYUp(empty, 100, 50), pixelYUp(pattern, 100, 50)));
    EXPECT_TRUE(colourNear(pixelYUp(empty, 57, 33), pixelYUp(pattern, 57, 33)));

    slot->setResourceLayuot(placedPhoto(quadrantPhoto(400, 200), Rect(0, 0, 200, 100)));
    const QImage framed = slot->borderImage();
    EXPECT_TRUE(colourNear(pixelYUp(framed, 5, 50), kGold));
    // The photo's quadrants meet at (100, 50), and the four probes lie one in each, inside the
    // opening. A flipped axis would show as exchanged colours.
    EXPECT_TRUE(colourNear(pixelYUp(framed, 60, 70), Qt::red));
    EXPECT_TRUE(colourNear(pixelYUp(framed, 140, 70), Qt::green));
    EXPECT_TRUE(colourNear(pixelYUp(framed, 60, 30), Qt::blue));
    EXPECT_TRUE(colourNear(pixelYUp(framed, 140, 30), Qt::yellow));

    auto noMask = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_plain.png"), Rect(0, 0, 80, 60));
    noMask->setResourceLayuot(placedPhoto(solid(80, 60, Qt::blue), Rect(0, 0, 80, 60)));
    EXPECT_TRUE(colourNear(pixelYUp(noMask->borderImage(), 40, 30), kGold));
}

// The photo picture is reused until the placed photo says its look changed.
TEST_F(SlotTest, PhotoPictureCachedUntilChanged)
{
    addPicture(solid(100, 100, kGold), QStringLiteral("ring.png"), 3);
    addPicture(ringMask(100, 100, 20), QStringLiteral("ring_mask.png"), 3);
    auto slot = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_ring.png"), Rect(0, 0, 200, 100));
    slot->setResourceLayuot(placedPhoto(quadrantPhoto(400, 200), Rect(0, 0, 200, 100)));
    EXPECT_TRUE(colourNear(pixelYUp(slot->borderImage(), 60, 70), Qt::red));

    // Turning alone does not drop the cached picture: code that changes the look must raise
    // bImageStatusChanged too, or the slot keeps showing the old one. After half a turn about
    // (100, 50), the probe (60, 70) sees what was at (140, 30), the yellow quadrant.
    slot->resourceLayout()->setResourceRotateDegree(180);
    EXPECT_TRUE(colourNear(pixelYUp(slot->borderImage(), 60, 70), Qt::red));
    slot->resourceLayout()->setBImageStatusChanged(true);
    EXPECT_TRUE(colourNear(pixelYUp(slot->borderImage(), 60, 70), Qt::yellow));
}

TEST_F(SlotTest, ClipArtAndUnknownCategory)
{
    const QString id = addPicture(solid(30, 20, Qt::blue), QStringLiteral("star.png"), 6);
    ASSERT_TRUE(id.contains(QStringLiteral("clipArt_")));
    auto clip = TSYBorderLayout::initWithBorder_position(id, Rect(0, 0, 60, 40));
    EXPECT_EQ(clip->borderImage().size(), QSize(30, 20)); // the fetching request hands the picture over
    EXPECT_EQ(clip->borderImage().size(), QSize(60, 40));
    const QImage out = drawn(*clip, 100, 100);
    // x = 50 is beyond the stored width of 30 but within the slot's 60, so blue here shows that
    // the art was stretched.
    EXPECT_TRUE(colourNear(pixelYUp(out, 50, 30), Qt::blue));
    EXPECT_TRUE(colourNear(pixelYUp(out, 70, 30), Qt::white));

    auto odd = colourSlot(Rect(0, 0, 50, 50), 0, 0);
    // Category 2 is neither colour (0) nor art (1), so there is nothing to show. A blur still
    // calls for the margin, 50 + 2 * 20 = 90, but drawing must leave the paper unchanged.
    odd->setBorderCategory(2);
    EXPECT_TRUE(odd->borderImage().isNull());
    odd->setBorderShaowBlurRadius(3);
    EXPECT_EQ(odd->borderImage().size(), QSize(90, 90));
    const QImage nothing = drawn(*odd, 60, 60);
    EXPECT_EQ(nothing, blankOutput(60, 60));
}

// The transform moves the slot as well as sizing it. x 10 to 49 and y 20 to 49 become x 20 to 99
// and y 40 to 99. (15, 35) is inside the plain slot but outside the doubled one, so it would turn
// green if the origin stayed put.
TEST_F(SlotTest, OutputPlacesTheSlotThroughTheTransform)
{
    auto slot = colourSlot(Rect(10, 20, 40, 30), 0, 0);
    slot->setResourceLayuot(placedPhoto(solid(40, 30, Qt::green), Rect(10, 20, 40, 30)));
    const QImage plain = drawn(*slot, 120, 120);
    EXPECT_TRUE(colourNear(pixelYUp(plain, 11, 21), Qt::green));
    EXPECT_TRUE(colourNear(pixelYUp(plain, 48, 48), Qt::green));
    EXPECT_TRUE(colourNear(pixelYUp(plain, 52, 30), Qt::white));

    const QImage doubled = drawn(*slot, 120, 120, AffineTransform::scaling(2, 2));
    EXPECT_TRUE(colourNear(pixelYUp(doubled, 21, 41), Qt::green));
    EXPECT_TRUE(colourNear(pixelYUp(doubled, 98, 98), Qt::green));
    EXPECT_TRUE(colourNear(pixelYUp(doubled, 15, 35), Qt::white));
}

// The whole-degree part of the angle turns the slot about its centre.
TEST_F(SlotTest, OutputTurnsByWholeDegrees)
{
    auto slot = colourSlot(Rect(30, 40, 100, 40), 0, 0);
    const auto at = [&](double degree) {
        slot->setResourceRotateDegree(degree);
        return drawn(*slot, 160, 120);
    };
    // The fraction is cut toward zero: -30.7 turns by -30, where rounding down would give -31.
    // Rounding to the nearest would fail both checks.
    EXPECT_EQ(at(30.7), at(30));
    EXPECT_EQ(at(-30.7), at(-30));
    EXPECT_NE(at(31), at(30));
    // A quarter turn about the centre (80, 60): the slot stands 40 wide and 100 high.
    const QImage upright = at(90);
    // The turned slot covers x 60 to 100 and y 10 to 110. (80, 15) is inside, (80, 5) below it,
    // and (40, 60), which the unturned slot covers, is now paper.
    EXPECT_FALSE(colourNear(pixelYUp(upright, 80, 15), Qt::white));
    EXPECT_TRUE(colourNear(pixelYUp(upright, 80, 5), Qt::white));
    EXPECT_TRUE(colourNear(pixelYUp(upright, 40, 60), Qt::white));
}

// The slot covers x 20 to 79 and y 20 to 59, its shadow x 26 to 85 and y 14 to 53, so (83, 40) and
// (50, 16) see shadow only. Half a turn maps the slot onto itself; if the offset turned with it,
// the shadow would start at x = 14 and blacken (17, 40).
TEST_F(SlotTest, OutputShadowFallsInDeviceSpace)
{
    auto slot = colourSlot(Rect(20, 20, 60, 40), 0, 0);
    slot->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 1));
    slot->setBorderShadowOffset({6, -6});
    const QImage out = drawn(*slot, 120, 100);
    EXPECT_TRUE(colourNear(pixelYUp(out, 83, 40), Qt::black));
    EXPECT_TRUE(colourNear(pixelYUp(out, 50, 16), Qt::black));
    EXPECT_TRUE(colourNear(pixelYUp(out, 17, 40), Qt::white));
    EXPECT_TRUE(colourNear(pixelYUp(out, 50, 63), Qt::white));

    // Turned half-way round the offset still points right and down.
    slot->setResourceRotateDegree(180);
    const QImage turned = drawn(*slot, 120, 100);
    EXPECT_TRUE(colourNear(pixelYUp(turned, 83, 40), Qt::black));
    EXPECT_TRUE(colourNear(pixelYUp(turned, 17, 40), Qt::white));

    // No shadow colour: the shadow is invisible.
    slot->setBorderShadowColor(std::nullopt);
    EXPECT_TRUE(colourNear(pixelYUp(drawn(*slot, 120, 100), 83, 40), Qt::white));
}

// In photo mode the whole photo is drawn veiled, the slot's part unveiled.
TEST_F(SlotTest, OutputPhotoMode)
{
    auto slot = colourSlot(Rect(40, 40, 40, 40), 0, 0);
    slot->setResourceLayuot(placedPhoto(solid(100, 100, Qt::red), Rect(10, 10, 100, 100)));
    slot->setBorderDrawType(0);
    const QImage out = drawn(*slot, 120, 120);
    // White at 0.3 over red leaves red at 255 and lifts green and blue to 76.5, rounded to 77.
    // (20, 20) is in the photo but outside the slot, (60, 60) in both, (5, 5) in neither.
    const int veil = qRound(255 * 0.3);
    EXPECT_TRUE(colourNear(pixelYUp(out, 20, 20), QColor(255, veil, veil)));
    EXPECT_TRUE(colourNear(pixelYUp(out, 60, 60), Qt::red));
    EXPECT_TRUE(colourNear(pixelYUp(out, 5, 5), Qt::white));
}

// Sizes and blur radii come from documents: absurd ones draw nothing (or no
// shadow) instead of allocating.
TEST_F(SlotTest, HostileSizesDrawNothing)
{
    auto huge = colourSlot(Rect(0, 0, 1e12, 1e12), 0, 0);
    EXPECT_TRUE(huge->borderImage().isNull());
    EXPECT_EQ(drawn(*huge, 40, 40), blankOutput(40, 40));
    // Ordered comparisons with NaN are false, so a check that only asks whether a size is too
    // large would let this one through.
    huge->setResourcePos(Rect(0, 0, std::nan(""), 10));
    EXPECT_TRUE(huge->borderImage().isNull());

    auto blurred = colourSlot(Rect(10, 10, 20, 20), 0, 0);
    blurred->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 1));
    blurred->setBorderShaowBlurRadius(std::int64_t(1) << 50);
    // The slot is empty: its middle shows the pattern, whatever the shadow.
    const QColor pattern = pixelYUp(TSYBorderLayout::fillImage({20, 20}), 10, 10);
    // The slot starts at (10, 10), so output pixel (20, 20) is pixel (10, 10) of its pattern. Only
    // the shadow is given up; the slot itself must still be drawn.
    EXPECT_TRUE(colourNear(pixelYUp(drawn(*blurred, 40, 40), 20, 20), pattern));
    blurred->setBorderShadowOffset({1e300, -1e300});
    EXPECT_TRUE(colourNear(pixelYUp(drawn(*blurred, 40, 40), 20, 20), pattern));

    // 32768 pixels is the first width QPainter cannot sample turned: such a
    // photo is not rendered, so nothing reads past it while the slot is
    // drawn turned.
    auto wide = colourSlot(Rect(10, 10, 100, 80), 0, 0);
    auto photo = placedPhoto(solid(40, 30, Qt::red), Rect(0, 0, 100, 80));
    photo->setResourcePos(Rect(0, 0, 32768, 80));
    EXPECT_TRUE(photo->drawResourceLayout(0).isNull());
    wide->setResourceLayuot(photo);
    // Photo mode draws the whole photo and not just the part behind the frame, so it is the mode
    // that would use the full 32768-wide picture.
    wide->setBorderDrawType(TSYBorderLayout::kPhotoMode);
    wide->setResourceRotateDegree(240);
    wide->setBorderShadowOffset({3, -3});
    EXPECT_EQ(drawn(*wide, 200, 150).size(), QSize(200, 150));
}

// Each kind of slot as the canvas and the output show it, probed where its
// parts must be (TESSALY_SLOT_RENDER_DIR keeps the pictures for a look).
TEST_F(SlotTest, EveryKindOfSlotShowsItsPartsWhereTheyBelong)
{
    // Holds along the whole gradient below: from (240, 210, 120) to (150, 100, 30) red stays at
    // 150 or more and exceeds blue by 120. Change these limits together with the gradient.
    const auto isGold = [](const QColor& c) { return c.red() > 140 && c.blue() < c.red() - 60 && c.alpha() == 255; };
    const auto isFillPattern = [](const QColor& c) {
        return c.red() > 190 && c.green() > 190 && c.blue() > 190 && c.alpha() == 255;
    };
    QImage frameArt(200, 200, QImage::Format_ARGB32_Premultiplied);
    {
        // The inner block destroys the painter, which ends the painting before addPicture takes
        // the image.
        QPainter p(&frameArt);
        QLinearGradient g(0, 0, 200, 200);
        g.setColorAt(0, QColor(240, 210, 120));
        g.setColorAt(1, QColor(150, 100, 30));
        p.fillRect(frameArt.rect(), g);
    }
    QImage ovalMask = solid(200, 200, Qt::white);
    {
        QPainter p(&ovalMask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(25, 25, 150, 150));
    }
    addPicture(frameArt, QStringLiteral("oval.png"), 3);
    addPicture(ovalMask, QStringLiteral("oval_mask.png"), 3);
    const QString dir = renderDir();

    auto colour = colourSlot(Rect(40, 40, 240, 160), 12, 24);
    // Times 255 this is (51, 76.5, 204), the colour probed at x = 46, between the slot's edge at
    // 40 and the photo's at 52.
    colour->setBorderColor(platform::Color::deviceRGB(0.2, 0.3, 0.8));
    colour->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.6));
    colour->setBorderShadowOffset({8, -8});
    colour->setBorderShaowBlurRadius(10);
    colour->setResourceLayuot(placedPhoto(quadrantPhoto(480, 320), Rect(40, 40, 240, 160)));
    EXPECT_TRUE(colour->borderImage().save(dir + "/colour-border-canvas.png"));
    const QImage colourOut = drawn(*colour, 320, 240);
    EXPECT_TRUE(colourOut.save(dir + "/colour-border-output.png"));
    // Slot (40, 40, 240, 160), border 12: the ring, the photo's quadrants the
    // right way up, the shadow below and to the right, the paper elsewhere.
    EXPECT_TRUE(colourNear(pixelYUp(colourOut, 46, 120), QColor(51, 77, 204), 4));
    EXPECT_TRUE(colourNear(pixelYUp(colourOut, 100, 170), Qt::red));
    EXPECT_TRUE(colourNear(pixelYUp(colourOut, 220, 170), Qt::green));
    EXPECT_TRUE(colourNear(pixelYUp(colourOut, 100, 70), Qt::blue));
    EXPECT_TRUE(colourNear(pixelYUp(colourOut, 220, 70), Qt::yellow));
    // Both points are about 4 beyond the slot, past its right edge at 280 and its bottom edge at
    // 40. The blur leaves no round value to expect, so they only have to be clearly darker than
    // paper.
    EXPECT_LT(pixelYUp(colourOut, 284, 100).red(), 200);
    EXPECT_LT(pixelYUp(colourOut, 160, 36).red(), 200);
    EXPECT_TRUE(colourNear(pixelYUp(colourOut, 36, 204), Qt::white, 8));
    EXPECT_TRUE(colourNear(pixelYUp(colourOut, 5, 5), Qt::white));

    auto framed = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_oval.png"), Rect(30, 30, 200, 200));
    framed->setResourceLayuot(placedPhoto(quadrantPhoto(300, 200), framed->resourcePos()));
    // Placed in a square rect, the 300 x 200 photo would be squeezed. The fit gives 300 x 200 at
    // (-20, 30), 50 beyond the frame on both sides. It is set on the slot's own copy, before the
    // first borderImage() can cache a picture.
    framed->resourceLayout()->setResourcePos(framed->calculateResourcePos(framed->resourcePos()));
    const QImage framedCanvas = framed->borderImage();
    EXPECT_TRUE(framedCanvas.save(dir + "/framed-canvas.png"));
    // The photo shows through the oval of the mask, the frame art around it.
    EXPECT_TRUE(colourNear(pixelYUp(framedCanvas, 70, 130), Qt::red));
    EXPECT_TRUE(colourNear(pixelYUp(framedCanvas, 130, 70), Qt::yellow));
    EXPECT_TRUE(isGold(pixelYUp(framedCanvas, 8, 8)));
    EXPECT_TRUE(isGold(pixelYUp(framedCanvas, 192, 192)));
    // Drawing uses 20 whole degrees. The point 30 above the centre, turned back, lies about 10
    // right and 28 up, hence in the upper right quadrant. The turned square reaches 100 * (cos 20
    // + sin 20), about 128, from the centre along x and y, so it fits into 260 x 260.
    framed->setResourceRotateDegree(20.9);
    const QImage framedTurned = drawn(*framed, 260, 260);
    EXPECT_TRUE(framedTurned.save(dir + "/framed-rotated-output.png"));
    // Turned 20.9 degrees counter-clockwise about its centre (130, 130): the
    // point above the centre lies in the photo's upper right quadrant, the
    // point below it in the lower left one; the corners stay paper.
    EXPECT_TRUE(colourNear(pixelYUp(framedTurned, 130, 160), Qt::green));
    EXPECT_TRUE(colourNear(pixelYUp(framedTurned, 130, 100), Qt::blue));
    EXPECT_TRUE(colourNear(pixelYUp(framedTurned, 2, 2), Qt::white));
    EXPECT_TRUE(colourNear(pixelYUp(framedTurned, 257, 257), Qt::white));
    framed->setBorderDrawType(0);
    const QImage photoMode = framed->borderImage();
    EXPECT_TRUE(photoMode.save(dir + "/framed-photo-mode-canvas.png"));
    // Photo mode shows the whole photo, lighter beyond the frame on both sides.
    EXPECT_EQ(photoMode.size(), QSize(300, 200));
    // The frame covers x 50 to 249 of the 300-wide photo, so both probes lie beyond it. The veil
    // is 0.2 here (51 of 255), while OutputPhotoMode expects 0.3 on the output: changing one does
    // not call for changing the other.
    EXPECT_TRUE(colourNear(pixelYUp(photoMode, 10, 190), QColor(255, 51, 51), 8));
    EXPECT_TRUE(colourNear(pixelYUp(photoMode, 290, 10), QColor(255, 255, 51), 8));

    auto emptyFrame = TSYBorderLayout::initWithBorder_position(QStringLiteral("Frame_oval.png"), Rect(0, 0, 200, 160));
    const QImage emptyFramed = emptyFrame->borderImage();
    EXPECT_TRUE(emptyFramed.save(dir + "/empty-frame-canvas.png"));
    EXPECT_TRUE(isFillPattern(pixelYUp(emptyFramed, 100, 80)));
    EXPECT_TRUE(isGold(pixelYUp(emptyFramed, 4, 4)));
    auto emptyColour = colourSlot(Rect(20, 20, 200, 120), 6, 10);
    emptyColour->setResourceRotateDegree(-15);
    const QImage emptyTurned = drawn(*emptyColour, 240, 160);
    EXPECT_TRUE(emptyTurned.save(dir + "/empty-colour-rotated-output.png"));
    // (120, 80) is the slot's centre, which stays in place at any angle, so the pattern must show
    // there.
    EXPECT_TRUE(isFillPattern(pixelYUp(emptyTurned, 120, 80)));
    EXPECT_TRUE(colourNear(pixelYUp(emptyTurned, 2, 2), Qt::white));
}
