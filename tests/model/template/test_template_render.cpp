/*
 * Renders templates and checks single pixels of the result, along with the geometry behind them:
 * the transform for a changed canvas, background placement by expand type, tiling, fill colour,
 * orientation, size limits and thumbnail caching. Pictures are first put into the store under a
 * resource type, and the ID that comes back is given to the template, which looks it up again
 * while drawing; a picture stored under another type is not found. Pixel positions passed to
 * EXPECT_PIXEL count y upward from the bottom of the canvas, while pictures built with QPainter
 * count rows downward, so the checks also catch pictures drawn upside down.
 */
#include "TemplateFixture.h"

#include <QDir>
#include <QPainter>

#include "model/QKCalendar/QKCalendar.h"
#include "model/QKResourceLayout.h"
#include "model/QKText.h"
#include "platform/Log.h"

namespace {

using platform::AffineTransform;
using platform::Rect;
using platform::Size;

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

// Each channel, alpha included, may differ by up to the tolerance, which absorbs rounding from
// smoothing and premultiplied alpha while still telling the test colours apart.
bool near(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// As a macro it reports the line of the failing check rather than that of a helper. The image
// argument appears twice, but the second use runs only on failure, so an expression such as
// t->templateImage() is rendered again just to print the colour found.
#define EXPECT_PIXEL(image, x, y, colour)                                                                     \
    EXPECT_TRUE(near(at(image, x, y), colour))                                                                \
        << "at (" << (x) << ", " << (y) << ") " << at(image, x, y).name(QColor::HexArgb).toStdString()      \
        << " expected " << QColor(colour).name(QColor::HexArgb).toStdString()

// Fully transparent premultiplied pixels carry no colour, so they read back as zero in all four
// channels.
const QColor kClear(0, 0, 0, 0);

// A picture whose top half (as seen upright) is blue and bottom half yellow.
QImage topBlueBottomYellow(int w, int h)
{
    // Row 0 of a QImage is its top, so the blue half fills rows 0 to h / 2 - 1.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(kYellow);
    QPainter p(&image);
    p.fillRect(0, 0, w, h / 2, kBlue);
    return image;
}

} // namespace

TEST_F(TemplateTest, CanvasChangeTransformByOption)
{
    struct Case {
        Size n, o;
        int option;
        AffineTransform expected;
    };
    const Size c{800, 600};
    // Going from 800 x 600 to 1600 x 600 gives ratios 2 and 1. Option 3 takes the smaller and
    // centres the rest: (1600 - 800) / 2 = 400. Option 2 takes the larger, making the height 1200,
    // and centres the overflow: (600 - 1200) / 2 = -300. Option 1 scales each axis by its own
    // ratio. Other options, and an unchanged size, leave things where they are.
    for (const Case& k : {
             Case{{1600, 600}, c, 3, {1, 0, 0, 1, 400, 0}},
             Case{{1600, 600}, c, 2, {2, 0, 0, 2, 0, -300}},
             Case{{1600, 600}, c, 1, {2, 0, 0, 1, 0, 0}},
             Case{{800, 1200}, c, 3, {1, 0, 0, 1, 0, 300}},
             Case{{800, 1200}, c, 2, {2, 0, 0, 2, -400, 0}},
             Case{{1600, 600}, c, 0, AffineTransform::identity()},
             Case{{1600, 600}, c, 7, AffineTransform::identity()},
             Case{c, c, 1, AffineTransform::identity()},
             Case{c, c, 2, AffineTransform::identity()},
             Case{c, c, 3, AffineTransform::identity()},
             // No scale can be taken from a canvas without area.
             Case{{1600, 600}, {0, 600}, 3, AffineTransform::identity()},
         }) {
        SCOPED_TRACE(testing::Message() << k.n.width << "x" << k.n.height << " option " << k.option);
        EXPECT_EQ(QKTemplate::transformationWithCanvasSize_withOriginSize_withChangedType(k.n, k.o, k.option),
                  k.expected);
    }
    // Scale first, then translate.
    const auto t = QKTemplate::transformationWithCanvasSize_withOriginSize_withChangedType({1600, 600}, c, 2);
    // (100, 100) doubles to (200, 200) and then drops by 300. Translating first would give (200,
    // -400) instead.
    EXPECT_EQ(t.apply(platform::Point{100, 100}), (platform::Point{200, -100}));

    // The origin is scaled and moved, 20 * 2 - 300 = -260, while the size is only scaled.
    EXPECT_EQ(QKTemplate::transform_withRect(t, {10, 20, 30, 40}), (Rect{20, -260, 60, 80}));
    // Without a transform the result is the zero rectangle, not the rectangle passed in.
    EXPECT_EQ(QKTemplate::transform_withRect(std::nullopt, {10, 20, 30, 40}), platform::rectZero());
}

TEST_F(TemplateTest, BackgroundByExpandType)
{
    auto t = makeTemplate();
    // A square canvas under a 4:3 picture makes fitting, stretching and cutting give visibly
    // different results.
    t->setCanvasSize({800, 800});

    // Fit: a 400 x 300 picture covers (0, 100, 800, 600), the rest stays clear.
    t->setBackgroundID(storeImage(topBlueBottomYellow(400, 300), kQKResourceTypeBackground, QStringLiteral("fit")));
    t->setExpandType(1);
    QImage image = t->backgroundImage();
    ASSERT_EQ(image.size(), QSize(800, 800));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // The probes lie just inside and outside the picture's edges at 100 and 700, so a shift of a
    // few units or a missing margin is noticed.
    EXPECT_PIXEL(image, 400, 98, kClear);
    EXPECT_PIXEL(image, 400, 102, kYellow);
    EXPECT_PIXEL(image, 400, 697, kBlue); // upright: the picture's top at the top
    EXPECT_PIXEL(image, 400, 701, kClear);

    // Stretch: the whole canvas, upright.
    t->setExpandType(2);
    image = t->backgroundImage();
    EXPECT_PIXEL(image, 0, 0, kYellow);
    EXPECT_PIXEL(image, 799, 799, kBlue);

    // Cut to fill: enlarged by 8/3 and the middle 800 x 800 kept, so 50 source
    // columns on each side fall outside.
    QImage striped(400, 300, QImage::Format_ARGB32);
    striped.fill(kRed);
    {
        QPainter p(&striped);
        p.fillRect(0, 0, 45, 300, kGreen);
        p.fillRect(355, 0, 45, 300, kGreen);
    }
    t->setBackgroundID(storeImage(striped, kQKResourceTypeBackground, QStringLiteral("cut")));
    t->setExpandType(0);
    image = t->backgroundImage();
    // The middle of each canvas side must show the picture; a clear strip there would mean it does
    // not cover the canvas.
    EXPECT_PIXEL(image, 0, 400, kRed);
    EXPECT_PIXEL(image, 799, 400, kRed);
    EXPECT_PIXEL(image, 400, 0, kRed);
    EXPECT_PIXEL(image, 400, 799, kRed);
}

TEST_F(TemplateTest, PatternTilesFromTheLowerLeftCornerUpright)
{
    // A 10 x 10 tile whose bottom row is red.
    QImage tile(10, 10, QImage::Format_ARGB32);
    tile.fill(kBlue);
    // Row 9 is the lowest row of the tile as seen upright, so an unflipped tile puts red on the
    // canvas's bottom row.
    for (int x = 0; x < 10; ++x)
        tile.setPixelColor(x, 9, kRed);

    auto t = makeTemplate();
    t->setCanvasSize({95, 65}); // not whole tiles: the top row of tiles is cut
    t->setBackgroundID(storeImage(tile, kQKResourceTypePattern, QStringLiteral("tile")));
    t->setExpandType(3);
    QImage image = t->backgroundImage();
    // Red returns every 10 units from the bottom; 60 belongs to the cut top row of tiles and x =
    // 94 to the cut last column. Tiles laid from the top edge would put red at 5, 15 and so on
    // instead.
    for (int y : {0, 10, 60}) {
        EXPECT_PIXEL(image, 3, y, kRed);
        EXPECT_PIXEL(image, 94, y, kRed);
    }
    for (int y : {1, 9, 11, 64})
        EXPECT_PIXEL(image, 50, y, kBlue);

    // Expand types past 3 tile too, taking the picture from the backgrounds.
    t->setBackgroundID(storeImage(tile, kQKResourceTypeBackground, QStringLiteral("tile-bg")));
    t->setExpandType(7);
    image = t->backgroundImage();
    EXPECT_PIXEL(image, 3, 0, kRed);
    EXPECT_PIXEL(image, 3, 5, kBlue);
    // ... and a pattern type picture is not found among the backgrounds.
    t->setExpandType(3);
    EXPECT_PIXEL(t->backgroundImage(), 3, 0, kClear);
}

TEST_F(TemplateTest, FillColourAndMissingBackground)
{
    auto t = makeTemplate();
    t->setCanvasSize({40, 30});
    // The canvas fill colour is a separate property from fillColor set below, and this red must
    // not appear in either image.
    t->setCanvasFillColor(platform::Color::deviceRGB(1, 0, 0, 1));

    // No background: clear whatever the canvas colour.
    EXPECT_PIXEL(t->backgroundImage(), 20, 15, kClear);
    EXPECT_PIXEL(t->templateImage(), 20, 15, kClear);

    // A background the store does not have: still clear, the fill colour shows.
    t->setBackgroundID(QStringLiteral("User_Background_nothing.png"));
    t->setFillColor(platform::Color::deviceRGB(0, 1, 0, 1));
    // backgroundImage holds the picture alone; changedBackgroundImage and templateImage also lay
    // the fill colour beneath it.
    EXPECT_PIXEL(t->backgroundImage(), 20, 15, kClear);
    EXPECT_PIXEL(t->changedBackgroundImage(), 20, 15, kGreen);
    EXPECT_PIXEL(t->templateImage(), 20, 15, kGreen);

    // Under a fitted picture, the fill colour shows where the picture does not.
    t->setBackgroundID(storeImage(solid(40, 10, kBlue), kQKResourceTypeBackground, QStringLiteral("band")));
    t->setExpandType(1);
    const QImage image = t->templateImage();
    EXPECT_PIXEL(image, 20, 2, kGreen);
    EXPECT_PIXEL(image, 20, 15, kBlue);
    EXPECT_PIXEL(image, 20, 28, kGreen);
}

TEST_F(TemplateTest, OutputFollowsTheChangedCanvasSize)
{
    auto t = makeTemplate();
    t->setCanvasSize({800, 600});
    t->setChangeCanvasSize({1600, 600});
    t->setCanvasChangeOpt(3);
    t->setFillColor(platform::Color::deviceRGB(1, 1, 1, 1));
    const QString art = storeImage(solid(10, 10, kRed), kQKResourceTypeClipArt, QStringLiteral("clipArt_dot"));
    // The element below is created from this ID alone, so the test stops here if the stored name
    // has lost its clipArt_ part.
    ASSERT_TRUE(art.contains(QStringLiteral("clipArt_")));
    ASSERT_TRUE(t->addBorderToTemplateWithID_withPos(art, {0, 200, 100, 100}));

    const QImage image = t->templateImage();
    ASSERT_EQ(image.size(), QSize(1600, 600));
    // Fitted: no scale, moved right by 400.
    EXPECT_PIXEL(image, 50, 250, QColor(Qt::white));
    // The art covers x 0 to 100 on the old canvas and 400 to 500 on the new one. The probe at 50
    // shows that nothing stays at the old place.
    EXPECT_PIXEL(image, 450, 250, kRed);
    EXPECT_PIXEL(image, 550, 250, QColor(Qt::white));

    t->setCanvasChangeOpt(2); // cut to fill: doubled, moved down by 300
    const QImage cut = t->templateImage();
    // Doubled and lowered, the art covers x 0 to 200 and y 400 - 300 = 100 to 600 - 300 = 300. The
    // red probes lie 10 units inside those edges, the white ones 10 outside.
    EXPECT_PIXEL(cut, 190, 110, kRed);
    EXPECT_PIXEL(cut, 100, 290, kRed);
    EXPECT_PIXEL(cut, 100, 310, QColor(Qt::white));
    EXPECT_PIXEL(cut, 210, 200, QColor(Qt::white));
}

TEST_F(TemplateTest, OutputSizesThatCannotBeRenderedGiveNoImage)
{
    auto t = makeTemplate();
    // 30000 x 20000 has ordinary looking sides but needs 600 million pixels, about 2.4 GB at four
    // bytes each. NaN compares false with everything, so a check written only as "too small" or
    // "too large" would let it through.
    for (const Size& s : {Size{1e12, 1e12}, Size{30000, 20000}, Size{-5, 10}, Size{std::nan(""), 10},
                          Size{std::numeric_limits<double>::infinity(), 1}}) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        t->setCanvasSize(s);
        // A fresh capture for each size keeps a message from an earlier one from satisfying the
        // check.
        platform::LogCapture log;
        EXPECT_TRUE(t->templateImage().isNull());
        EXPECT_TRUE(t->backgroundImage().isNull());
        EXPECT_TRUE(log.containsPart(QStringLiteral("is not rendered")));
    }
}

TEST_F(TemplateTest, OrientationScalesSlotsOnly)
{
    auto t = makeTemplate();
    t->addBorderToTemplateWithID_withPos(QStringLiteral("Frame_1"), {100, 100, 200, 100});
    auto text = QKText::initTextMgr({10, 20, 30, 40});
    t->addTextToTemplateLickBorder(text);
    auto cal = QKCalendar::init();
    cal->setResourcePos({300, 300, 200, 200});
    t->addCalendarToTemplateLickBorder(cal);
    const auto s = std::dynamic_pointer_cast<TSYBorderLayout>(t->getBorderLayoutAtIndex(0));
    t->setChangeCanvasSize({800, 600});

    // Turning 800 x 600 into 600 x 800 scales x by 600 / 800 = 0.75 and y by 800 / 600, so x goes
    // from 100 to 75 and the width from 200 to 150.
    t->setCanvasLayout(1);
    EXPECT_EQ(t->canvasSize(), (Size{600, 800}));
    // The factor passes through float before it is used. The rectangle is compared exactly, so the
    // expected value must carry the same rounding; a plain double 4 / 3 would differ.
    const double fy = double(float(800.0 / 600.0)); // 1.3333334
    EXPECT_EQ(s->resourcePos(), (Rect{75, 100 * fy, 150, 100 * fy}));
    EXPECT_TRUE(s->bBorderChanged());
    EXPECT_EQ(text->resourcePos(), (Rect{10, 20, 30, 40}));
    EXPECT_EQ(cal->resourcePos(), (Rect{300, 300, 200, 200}));
    EXPECT_EQ(t->changeCanvasSize(), (Size{600, 800})); // the output turns with the canvas

    const Rect once = s->resourcePos();
    // Asking for the orientation already in force must not scale again; a second pass would move x
    // from 75 to 56.25.
    t->setCanvasLayout(1);
    EXPECT_EQ(s->resourcePos(), once);

    t->setCanvasLayout(0);
    EXPECT_EQ(t->canvasSize(), (Size{800, 600}));
    // The float factors do not cancel exactly on the way back, hence a tolerance instead of
    // equality.
    EXPECT_NEAR(s->resourcePos().origin.x, 100, 1e-4);
    EXPECT_NEAR(s->resourcePos().size.height, 100, 1e-4);
}

TEST_F(TemplateTest, ThumbnailIsCachedUntilTheDropFlag)
{
    auto t = makeTemplate();
    // The store has no such picture, so the default preview is returned, and that fallback is
    // cached like a real thumbnail.
    t->setThumbnailID(QStringLiteral("User_TemplateThumbnail_none.png"));
    const QImage first = t->imageRepresentation();
    EXPECT_EQ(first, QKResourceFlyWeight::defaultPreviewImage());

    // A new thumbnail is not seen while the cached one stands.
    t->setThumbnailID(storeImage(solid(16, 12, kRed), kQKResourceTypeTemplateThumbnail, QStringLiteral("thumb")));
    // Equal cache keys mean the very same image data, which is stricter than two pictures that
    // merely look alike.
    EXPECT_EQ(t->imageRepresentation().cacheKey(), first.cacheKey());

    t->setClearCacheThumbnailImage(true);
    const QImage fresh = t->imageRepresentation();
    EXPECT_EQ(fresh.size(), QSize(16, 12));
    // The flag works once: the next read reloads the picture and clears it, so the read after that
    // is served from the cache again.
    EXPECT_FALSE(t->clearCacheThumbnailImage());
    EXPECT_EQ(t->imageRepresentation().cacheKey(), fresh.cacheKey());
}

// The whole collage with every kind of element; set TEMPLATE_RENDER_DIR to
// keep the pictures for a look.
TEST_F(TemplateTest, WholeCollageWithEveryKind)
{
    const QString photo = storeImage(topBlueBottomYellow(300, 200), kQKResourceTypeMatter, QStringLiteral("photo"));
    QImage bg(64, 48, QImage::Format_ARGB32);
    {
        // The block ends the painter before bg is put into the store.
        QPainter p(&bg);
        QLinearGradient g(0, 0, 64, 48);
        g.setColorAt(0, QColor(250, 220, 180));
        g.setColorAt(1, QColor(120, 160, 210));
        p.fillRect(bg.rect(), g);
        p.fillRect(0, 0, 64, 6, QColor(90, 40, 40)); // a dark band along the top
    }
    const QString background = storeImage(bg, kQKResourceTypeBackground, QStringLiteral("bg"));
    // The same picture is stored under both types, because expand type 3 searches the patterns and
    // the others search the backgrounds.
    const QString pattern = storeImage(bg, kQKResourceTypePattern, QStringLiteral("pattern"));
    const QString art = storeImage(solid(20, 20, QColor(200, 30, 120)), kQKResourceTypeClipArt, QStringLiteral("clipArt_a"));

    auto t = makeTemplate(QStringLiteral("Themes"));
    t->setCanvasSize({900, 600});
    t->setFillColor(platform::Color::deviceRGB(0.95, 0.95, 0.9, 1));
    t->setBackgroundID(background);
    // The template copies the slot when it is added, so frame, border, angle, shadow and photo
    // must be complete before the last call; later changes to s would not reach the collage.
    auto placed = [&](const Rect& frame, double angle, int width) {
        auto s = slot(frame);
        s->setBorderCategory(TSYBorderLayout::kColourBorder);
        s->setBorderWidth(width);
        s->setResourceRotateDegree(angle);
        s->setBorderShadowOffset({4, -4});
        s->setBorderShaowBlurRadius(6);
        s->setBorderShadowColor(platform::Color::deviceRGB(0, 0, 0, 0.6));
        s->setResourceLayuot(QKResourceLayout::initWithResourceID_withPos(photo, frame));
        t->addBorderToTemplateWithBorderLayout(s);
    };
    placed({60, 320, 300, 200}, 0, 8);
    placed({420, 300, 240, 160}, 10, 4);
    placed({120, 60, 240, 160}, -8, 0);
    t->addBorderToTemplateWithID_withPos(art, {700, 480, 120, 80});
    auto text = QKText::initTextMgr({450, 80, 380, 80});
    platform::AttributedString words;
    words.string = QStringLiteral("Summer 2026");
    // The single run spans the whole string, so the font and colour apply to every character.
    words.runs.push_back({words.string.size(),
                          {{QKText::kFontAttribute, platform::ArchiveValue::font({QStringLiteral("Arial"), 48, 0})},
                           {QKText::kColorAttribute,
                            platform::ArchiveValue::color(platform::Color::deviceRGB(0.2, 0.1, 0.4, 1))}}});
    text->setTextStorage(words);
    // A new text starts in its editing state, in which its border image is empty, so editing is
    // switched off before rendering.
    text->setBEditingText(false);
    t->addTextToTemplateLickBorder(text);
    auto cal = QKCalendar::init();
    cal->setResourcePos({700, 200, 180, 180});
    cal->setVisibleMonth(1);
    cal->setYear(2026);
    t->addCalendarToTemplateLickBorder(cal);

    // Without the variable this is empty and no files are written; the checks run either way.
    const QString out = qEnvironmentVariable("TEMPLATE_RENDER_DIR");
    for (int expand : {0, 1, 2, 3}) {
        SCOPED_TRACE(expand);
        t->setExpandType(expand);
        t->setBackgroundID(expand == 3 ? pattern : background);
        const QImage image = t->templateImage();
        ASSERT_EQ(image.size(), QSize(900, 600));
        // The first slot is opaque where it lies, the top band of the
        // stretched background shows along the canvas top.
        EXPECT_EQ(at(image, 210, 420).alpha(), 255);
        if (!out.isEmpty())
            image.save(QDir(out).filePath(QStringLiteral("collage-expand-%1.png").arg(expand)));
    }
    t->setExpandType(2);
    t->setBackgroundID(background);
    // The dark band takes 6 of 48 rows, so stretched to 600 units it covers the top 75, from y =
    // 525 up. The probe at 598 would miss it if the background were upside down.
    EXPECT_PIXEL(t->templateImage(), 450, 598, QColor(90, 40, 40));

    // The same collage on a wider canvas, fitted.
    t->setChangeCanvasSize({1500, 600});
    const QImage wide = t->templateImage();
    ASSERT_EQ(wide.size(), QSize(1500, 600));
    if (!out.isEmpty())
        wide.save(QDir(out).filePath(QStringLiteral("collage-wide.png")));
}
