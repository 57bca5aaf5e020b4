#include "TextFixture.h"

#include "model/TextParagraphStyle.h"
#include "platform/image/YUpCanvas.h"

using namespace platform;
using namespace texttest;

namespace {

QImage render(QKText& text, QSize size = QSize(300, 300))
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    YUpCanvas canvas(out);
    text.drawText(canvas);
    return out;
}

using QKTextDraw = TextTest;

} // namespace

// The text's top-left corner sits at the rectangle's top-left corner in y-up
// template space, inset by the line padding; the ink stays in the rectangle.
TEST_F(QKTextDraw, TextHangsFromTheRectanglesTopLeft)
{
    auto t = drawableText(Rect(50, 20, 200, 100), attributed({{"Hxy", "Arial", 30}}));
    const QRect ink = inkBounds(render(*t));
    ASSERT_FALSE(ink.isNull());
    // Rectangle in image rows: top 300 - 120 = 180, bottom 280.
    EXPECT_NEAR(ink.left(), 50 + QKText::kLineFragmentPadding, 3);
    EXPECT_GE(ink.top(), 180);
    EXPECT_LT(ink.top(), 180 + 12);  // the cap height's top, a few units below
    EXPECT_LT(ink.bottom(), 180 + 40); // one line of a 30-unit font
}

// Sizes in the text are view units at the element's scaling: 48 at zoom 2
// draws as 24 at zoom 1.
TEST_F(QKTextDraw, ScalingDividesTheFontSize)
{
    auto zoomed = drawableText(Rect(10, 10, 250, 100), attributed({{"Hello", "TimesNewRomanPSMT", 48}}), 2);
    auto plain = drawableText(Rect(10, 10, 250, 100), attributed({{"Hello", "TimesNewRomanPSMT", 24}}), 1);
    const QImage a = render(*zoomed);
    EXPECT_EQ(a, render(*plain));
    // The capital H of a 24-point serif is about 16 units tall.
    auto h = drawableText(Rect(10, 10, 250, 100), attributed({{"H", "TimesNewRomanPSMT", 48}}), 2);
    EXPECT_NEAR(inkBounds(render(*h), 127).height(), 16, 2);
}

// Whole degrees toward zero, counter-clockwise about the rectangle's centre.
TEST_F(QKTextDraw, AngleTurnsAboutTheCentreInWholeDegrees)
{
    const AttributedString line = attributed({{"WWWWWWWW", "Arial", 24}});
    auto a = drawableText(Rect(50, 130, 200, 40), line);
    a->setResourceRotateDegree(33.6);
    auto b = drawableText(Rect(50, 130, 200, 40), line);
    b->setResourceRotateDegree(33);
    EXPECT_EQ(render(*a), render(*b));

    // A quarter turn makes the wide line tall, around the same centre; turned
    // counter-clockwise, the line's start is at the bottom.
    auto q = drawableText(Rect(50, 130, 200, 40), line);
    q->setResourceRotateDegree(90.9);
    const QImage turned = render(*q);
    const QRect ink = inkBounds(turned);
    EXPECT_GT(ink.height(), 3 * ink.width());
    EXPECT_NEAR(ink.center().x(), 150, 25);
    EXPECT_NEAR(ink.center().y(), 150, 30);
    // Left half of the original rectangle (the text's start) maps below the
    // centre in the image.
    EXPECT_GT(ink.bottom() - 150, 150 - ink.top() - 20);
}

TEST_F(QKTextDraw, ColoursAndShadowKeepDeviceSpace)
{
    auto t = drawableText(Rect(50, 100, 200, 100), attributed({{"IIII", "Arial-BoldMT", 60, Color::deviceRGB(1, 0, 0)}}));
    t->setTextShadowColor(Color::deviceRGB(0, 0, 1, 1));
    t->setTextShadowOffset(Size{12, -12}); // right and down
    const QImage plain = [&] {
        auto p = t->clone();
        p->setTextShadowColor(std::nullopt);
        return render(*p);
    }();
    const QImage shadowed = render(*t);
    const QRect textInk = inkBounds(plain, 200);
    const QRect allInk = inkBounds(shadowed, 200);
    EXPECT_NEAR(allInk.right() - textInk.right(), 12, 1);
    EXPECT_NEAR(allInk.bottom() - textInk.bottom(), 12, 1);
    const QRgb glyph = shadowed.pixel(textInk.left() + 3, textInk.center().y());
    EXPECT_GT(qRed(glyph), 200);
    EXPECT_LT(qBlue(glyph), 50);
    const QRgb shade = shadowed.pixel(textInk.right() + 6, textInk.bottom() + 6);
    EXPECT_GT(qBlue(shade), 200);

    // Turned half round, the shadow still falls right and down.
    t->setResourceRotateDegree(180);
    auto p = t->clone();
    p->setTextShadowColor(std::nullopt);
    const QRect turnedText = inkBounds(render(*p), 200);
    const QRect turnedAll = inkBounds(render(*t), 200);
    EXPECT_NEAR(turnedAll.right() - turnedText.right(), 12, 1);
    EXPECT_NEAR(turnedAll.bottom() - turnedText.bottom(), 12, 1);
}

// The blur radius is read from documents and may be immense: a shadow blurred
// that wide leaves no mark, and drawing it neither hangs nor changes a pixel.
TEST_F(QKTextDraw, ImmenselyBlurredShadowLeavesNoMark)
{
    auto t = drawableText(Rect(50, 50, 500, 300), attributed({{"Shadow", "Arial", 120}}));
    const QImage plain = render(*t, QSize(600, 400));
    t->setTextShadowColor(Color::deviceRGB(0, 0, 0));
    t->setTextShadowOffset(Size{5, -5});
    t->setTextShaowBlurRadius(qint64(1) << 40);
    EXPECT_EQ(render(*t, QSize(600, 400)), plain);
}

// Only what fits the container (width x 0.99, height x 1.1) is drawn.
TEST_F(QKTextDraw, LinesBeyondTheContainerAreLeftOut)
{
    const AttributedString two = attributed({{"HHH\nHHH", "Arial", 30}});
    auto tall = drawableText(Rect(0, 0, 200, 100), two);
    auto shortRect = drawableText(Rect(0, 60, 200, 40), two); // same top edge, room for one line
    const QRect both = inkBounds(render(*tall));
    const QRect one = inkBounds(render(*shortRect));
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(one.top(), both.top());
    EXPECT_LT(one.height() * 2, both.height());

    auto empty = drawableText(Rect(0, 0, 200, 100), AttributedString{});
    EXPECT_TRUE(inkBounds(render(*empty)).isNull());
}

TEST_F(QKTextDraw, ParagraphAlignmentIsHonoured)
{
    AttributedString s = attributed({{"HH", "Arial", 30}});
    s.runs[0].attributes.insert(QKText::kParagraphStyleAttribute,
                                ArchiveValue(std::make_shared<TextParagraphStyle>(TextParagraphStyle::Center)));
    auto t = drawableText(Rect(0, 100, 300, 100), s);
    const QRect ink = inkBounds(render(*t));
    EXPECT_NEAR(ink.center().x(), 300 * 0.99 / 2, 3);
}

TEST_F(QKTextDraw, BorderImageIsTheUnturnedTextAtTheRectanglesWholeSize)
{
    auto t = drawableText(Rect(500, 500, 120.7, 60.9), attributed({{"Hi", "Arial", 30}}));
    t->setResourceRotateDegree(45);
    const QImage picture = t->borderImage();
    ASSERT_EQ(picture.size(), QSize(120, 60));
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);
    const QRect ink = inkBounds(picture);
    EXPECT_NEAR(ink.left(), QKText::kLineFragmentPadding, 3);
    EXPECT_LT(ink.top(), 12);

    t->setBEditingText(true);
    const QImage editing = t->borderImage();
    EXPECT_EQ(editing.size(), QSize(120, 60));
    EXPECT_TRUE(inkBounds(editing).isNull());
}

// Sizes and numbers read from documents never make a picture too large or
// reach the drawing as nonsense.
TEST_F(QKTextDraw, HostileSizesDrawNothingAndNeverAllocateHuge)
{
    for (const Rect& r : {Rect(0, 0, 1e7, 1e7), Rect(0, 0, -50, 40), Rect(0, 0, std::nan(""), 10), Rect(0, 0, 0.5, 10)}) {
        auto t = drawableText(r, attributed({{"x", "Arial", 12}}));
        EXPECT_TRUE(t->borderImage().isNull()) << r.size.width;
        EXPECT_TRUE(inkBounds(render(*t, QSize(64, 64))).isNull()) << r.size.width;
    }
    struct Case {
        double fontSize;
        double scaling;
        double angle;
        qint64 blur;
    };
    for (const Case& c : {Case{1e9, 1, 0, 0}, Case{12, 0, 0, 0}, Case{12, -1, 0, 0}, Case{12, 1, std::nan(""), 0},
                          Case{12, 1, 1e300, 0}, Case{12, 1, 0, qint64(1) << 60}}) {
        auto t = drawableText(Rect(0, 0, 60, 60), attributed({{"x", "Arial", c.fontSize}}), c.scaling);
        t->setResourceRotateDegree(c.angle);
        t->setTextShadowColor(Color::deviceRGB(0, 0, 0));
        t->setTextShaowBlurRadius(c.blur);
        render(*t, QSize(64, 64));
        t->borderImage();
    }
}
