/*
 * Renders calendars into images and reads pixels back, so the tests judge where paint lands. The
 * grid and shadow tests start from oneMonth, change settings, render with getCalendarImage and
 * probe a spot that dayCell derives from the calendar's own layout methods. The title tests search
 * the picture for one colour with inkBox and compare the box with the band the calendar reports.
 * Positions are y up until pixelAt and inkBox convert them to or from image rows, which count from
 * the top. A cell must be computed after any setting that moves it.
 */
#include <gtest/gtest.h>

#include <QColor>

#include <cmath>
#include <limits>

#include "model/QKCalendar/QKCalendar.h"
#include "platform/image/YUpCanvas.h"

namespace {

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;

// Pure primaries survive 8-bit storage exactly and differ from one another in two channels, so a
// cell painted as the wrong kind cannot pass.
const Color kWeekendBack = Color::deviceRGB(1, 0, 0);
const Color kWeekBack = Color::deviceRGB(0, 1, 0);
const Color kAdjacentBack = Color::deviceRGB(0, 0, 1);

QColor pixelAt(const QImage& image, double x, double y) // y up
{
    // In an image 600 high, y 0.5 gives row 599, the bottom one. Flooring takes -0.5 to -1,
    // outside the image, where a plain cast would read pixel 0.
    return image.pixelColor(int(std::floor(x)), image.height() - 1 - int(std::floor(y)));
}

// One month filling a 700 × 600 picture without a year title, its cells in
// colours that tell them apart.
QKCalendar oneMonth(quint64 year, quint64 month)
{
    QKCalendar c;
    c.setSize({700, 600});
    c.setDrawYear(false);
    // With no background, gaps and empty cells stay transparent, so alpha 0 means that nothing was
    // drawn there.
    c.setDrawBackGround(false);
    c.setYear(year);
    c.setFirstMonth(month);
    c.setVisibleMonth(1);
    c.setBackColorWeekend(kWeekendBack);
    c.setBackColorWeek(kWeekBack);
    c.setBackColorAdjacent(kAdjacentBack);
    return c;
}

// The drawn cell of grid row `row` (0 = week titles) and column `column` of a
// one-month calendar.
Rect dayCell(const QKCalendar& c, int row, int column)
{
    // The inset is gap × picture size × 0.02 on each axis: the default gap 3 gives 42 and 36 for
    // 700 × 600. These steps must mirror the calendar's drawing, or the tests sample the wrong
    // spot.
    const Size picture = c.size();
    const double g = c.spaceMonth();
    const Rect month = platform::rectInset(Rect(0, 0, picture.width, picture.height), g * picture.width * 0.02,
                                           g * picture.height * 0.02);
    const Rect title = c.getMonthTitileIn(month);
    const Size day = c.getDaySizeIn(month);
    // For a month of this shape the title and each row take an eighth of the height. Row 0 touches
    // the title and row 6 ends at the month's bottom edge.
    const Rect cell(month.origin.x + column * day.width, title.origin.y - (row + 1) * day.height, day.width,
                    day.height);
    return platform::rectInset(cell, c.spaceDay() * day.width * 0.02, c.spaceDay() * day.height * 0.02);
}

// The cell's colour, read below the text's baseline.
QColor cellColour(const QImage& image, const Rect& cell)
{
    // The 1.5 inward keeps the sample off the blended pixels along the cell's edge.
    return pixelAt(image, cell.origin.x + 1.5, cell.origin.y + 1.5);
}

// As an 8-bit pixel reads back.
QColor toQColor(const Color& c)
{
    // QColor compares 16-bit channels, so the value must pass through rgba() to equal one read
    // from an image. The constructor from QRgb ignores alpha: the result is opaque whatever c.a
    // holds.
    return QColor(QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)).rgba());
}

// The y-up bounding box of the pixels whose colour is exactly `colour`.
Rect inkBox(const QImage& image, const QColor& colour)
{
    // The bounds start inverted so that the first match sets all four; maxX still at -1 means no
    // match.
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgba() == colour.rgba()) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0)
        return {};
    // In an image 600 high, rows 10 to 12 become y 587 and height 3. Blended edge pixels do not
    // match exactly, so the box may be slightly smaller than the glyphs, hence the tolerances in
    // the tests.
    return Rect(minX, image.height() - 1 - maxY, maxX - minX + 1, maxY - minY + 1);
}

} // namespace

TEST(QKCalendarRendering, PictureIsTheTruncatedSizeOrNothing)
{
    QKCalendar c;
    c.setSize({480.7, 640.2});
    const QImage image = c.getCalendarImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(480, 640));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(c.borderImage().size(), QSize(480, 640));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // None of these gives a usable pixel size: 0.9 truncates to 0, and 1e6 × 1e6 would need about
    // 4 TB at four bytes a pixel. The expected answer is a null image, not a clamped one.
    for (const Size& s : {Size{0, 640}, Size{480, 0}, Size{-5, 100}, Size{0.9, 100}, Size{nan, 100},
                          Size{1e6, 1e6}, Size{std::numeric_limits<double>::infinity(), 10}}) {
        c.setSize(s);
        EXPECT_TRUE(c.getCalendarImage().isNull()) << s.width << "x" << s.height;
    }
}

TEST(QKCalendarRendering, DaysFallInTheirColumns)
{
    // March 2015 opens on a Sunday: day 1 is a weekend cell in column 0, and
    // April 1-11 take positions 31-41 when adjacent days are shown.
    QKCalendar c = oneMonth(2015, 3);
    // Position p lies in row 1 + p / 7 and column p % 7: 31 is row 5, column 3, and 41 is row 6,
    // column 6, the last of 42 places.
    QImage image = c.getCalendarImage();
    EXPECT_EQ(cellColour(image, dayCell(c, 0, 0)), toQColor(kWeekendBack)); // "S"
    EXPECT_EQ(cellColour(image, dayCell(c, 0, 3)), toQColor(kWeekBack));    // "W"
    EXPECT_EQ(cellColour(image, dayCell(c, 1, 0)), toQColor(kWeekendBack)); // 1
    EXPECT_EQ(cellColour(image, dayCell(c, 1, 1)), toQColor(kWeekBack));    // 2
    EXPECT_EQ(cellColour(image, dayCell(c, 5, 2)), toQColor(kWeekBack));    // 31
    EXPECT_EQ(cellColour(image, dayCell(c, 5, 3)).alpha(), 0);              // empty
    EXPECT_EQ(cellColour(image, dayCell(c, 6, 6)).alpha(), 0);

    c.setDrawAdjacentDay(true);
    image = c.getCalendarImage();
    EXPECT_EQ(cellColour(image, dayCell(c, 5, 3)), toQColor(kAdjacentBack)); // April 1
    EXPECT_EQ(cellColour(image, dayCell(c, 6, 6)), toQColor(kAdjacentBack)); // April 11

    // March 2017 opens on a Wednesday: February 26-28 come first.
    QKCalendar w = oneMonth(2017, 3);
    // The adjacent colour wins over the weekend colour: February 26 is a Sunday in column 0 but
    // must not read as a weekend cell.
    w.setDrawAdjacentDay(true);
    image = w.getCalendarImage();
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(cellColour(image, dayCell(w, 1, column)), toQColor(kAdjacentBack)) << column;
    EXPECT_EQ(cellColour(image, dayCell(w, 1, 3)), toQColor(kWeekBack));    // 1
    EXPECT_EQ(cellColour(image, dayCell(w, 1, 6)), toQColor(kWeekendBack)); // 4

    // February of a leap year starting on a Monday: the 29th is in row 5,
    // column 1; March 1 follows.
    QKCalendar f = oneMonth(2016, 2);
    f.setDrawAdjacentDay(true);
    image = f.getCalendarImage();
    EXPECT_EQ(cellColour(image, dayCell(f, 1, 0)), toQColor(kAdjacentBack)); // January 31
    EXPECT_EQ(cellColour(image, dayCell(f, 5, 1)), toQColor(kWeekBack));     // 29
    EXPECT_EQ(cellColour(image, dayCell(f, 5, 2)), toQColor(kAdjacentBack)); // March 1
}

TEST(QKCalendarRendering, TextStandsUprightInItsBand)
{
    const Color red = Color::deviceRGB(1, 0, 0);
    for (qint32 align : {0, 2}) {
        QKCalendar c = oneMonth(2015, 3);
        // The usual weekend colour is the same pure red as the title, and inkBox would take those
        // cells for ink.
        c.setBackColorWeekend(Color::white(0.5));
        c.setColorMonth(red);
        c.setAlignMonth(align);
        const QImage image = c.getCalendarImage();
        const Rect title = c.getMonthTitileIn(
            platform::rectInset(Rect(0, 0, 700, 600), c.spaceMonth() * 700 * 0.02, c.spaceMonth() * 600 * 0.02));
        const Rect ink = inkBox(image, toQColor(red));
        ASSERT_FALSE(ink.size.width == 0) << align;
        // "Mar" has no descender: it sits on the baseline a quarter up the band.
        EXPECT_NEAR(ink.origin.y, title.origin.y + title.size.height / 4, 1.5) << align;
        EXPECT_LE(ink.origin.y + ink.size.height, title.origin.y + title.size.height + 1) << align;
        EXPECT_GE(ink.origin.x, title.origin.x - 1) << align;
    }
}

TEST(QKCalendarRendering, YearTitleFollowsItsAlignment)
{
    const Color blue = Color::deviceRGB(0, 0, 1);
    for (qint32 align : {0, 1, 2}) {
        QKCalendar c;
        c.setYear(2015);
        c.setVisibleMonth(0); // no grid
        c.setColorYear(blue);
        c.setAlignYear(align);
        const QImage image = c.getCalendarImage();
        const Rect rect = c.getYearRect();
        const Rect ink = inkBox(image, toQColor(blue));
        EXPECT_EQ(rect.size.height, 80) << align; // h / 8, fits at once
        EXPECT_GE(ink.origin.x, rect.origin.x - 1) << align;
        EXPECT_LE(ink.origin.x + ink.size.width, rect.origin.x + rect.size.width + 1) << align;
        // The year band starts at 560, seven eighths of 640, and the baseline lies a seventh of
        // the band's 80 above that, at about 571.4.
        EXPECT_GE(ink.origin.y, 0.875 * 640 + 80 / 7.0 - 1.5) << align; // digits start at the baseline
        EXPECT_LE(ink.origin.y + ink.size.height, 640) << align;
    }
}

TEST(QKCalendarRendering, TextIsMeasuredAt72DpiInTheNamedFont)
{
    // Times digits are half an em wide: "2015" at 100 is 200 wide.
    QKCalendar c;
    // Centring gives x = (400 - 200) / 2 = 100. Measured at 96 dpi, the text would be about 267
    // wide and x about 67.
    const Point p = c.getDrawPointInRect_Name(Rect(0, 0, 400, 100), QStringLiteral("2015"));
    EXPECT_NEAR(p.x, 100, 0.01);
    EXPECT_DOUBLE_EQ(p.y, 100.0 / 6);
}

TEST(QKCalendarRendering, YearTitleShrinksByHalvesUntilItFits)
{
    struct Case {
        double w, h;
    };
    // The second case starts at 3,000,000 / 8 = 375,000, hundreds of thousands of half-point steps
    // above a size that fits 128.
    for (const Case& k : {Case{100, 640}, Case{128, 3'000'000}}) {
        QKCalendar c;
        c.setYear(2015);
        c.setSize({k.w, k.h});
        const Rect fitted = c.getYearRect();
        const double f = fitted.size.height;
        EXPECT_LE(fitted.size.width, k.w);
        EXPECT_GT(f, 0);
        // Multiples of 0.5 are exact in binary, so the remainder can be compared with 0 without a
        // tolerance.
        EXPECT_EQ(std::fmod(k.h / 8 - f, 0.5), 0) << k.h;
        // Half a point more would not fit: a picture starting there shrinks to f.
        c.setSize({k.w, 8 * (f + 0.5)});
        EXPECT_EQ(c.getYearRect().size.height, f) << k.h;
    }
}

TEST(QKCalendarRendering, OddSettingsStillDraw)
{
    const Color back = Color::deviceRGB(0, 0.5, 0);
    struct Case {
        const char* name;
        std::function<void(QKCalendar&)> set;
    };
    const Case cases[] = {
        {"13 months", [](QKCalendar& c) { c.setVisibleMonth(13); }},
        {"first month 0", [](QKCalendar& c) { c.setFirstMonth(0); }},
        {"first month 13", [](QKCalendar& c) { c.setFirstMonth(13); }},
        {"year past the signed range", [](QKCalendar& c) { c.setYear(std::numeric_limits<quint64>::max()); }},
        {"year 0", [](QKCalendar& c) { c.setYear(0); }},
        {"day gap NaN", [](QKCalendar& c) { c.setSpaceDay(std::numeric_limits<float>::quiet_NaN()); }},
        {"huge day gap", [](QKCalendar& c) { c.setSpaceDay(1e30f); }},
        {"negative month gap", [](QKCalendar& c) { c.setSpaceMonth(-40); }},
        {"alignments 7", [](QKCalendar& c) { c.setAlignMonth(7); c.setAlignYear(7); }},
        {"no font name", [](QKCalendar& c) { c.setFontYear({}); }},
    };
    // Each case gets a new calendar, so one odd setting is tried at a time, and only a non-null
    // picture is required.
    for (const Case& k : cases) {
        QKCalendar c;
        c.setBackGroundColor(back);
        k.set(c);
        EXPECT_FALSE(c.getCalendarImage().isNull()) << k.name;
    }
    // Without a grid only the background and the year are drawn.
    QKCalendar none;
    none.setBackGroundColor(back);
    none.setVisibleMonth(13);
    EXPECT_EQ(pixelAt(none.getCalendarImage(), 240, 300), toQColor(back));
}

TEST(QKCalendarRendering, EveryFillCastsTheShadow)
{
    QKCalendar c = oneMonth(2015, 3);
    const Rect cell = dayCell(c, 1, 1);
    // Below the cell's lower-right corner, in the gap between cells.
    const Point probe{cell.origin.x + cell.size.width + 2, cell.origin.y - 2};
    EXPECT_EQ(pixelAt(c.getCalendarImage(), probe.x, probe.y).alpha(), 0);

    c.setCalendarShadowOffset({4, -4});
    // Zero blur gives the shadow a hard edge, so the probe reads pure black and not a partly
    // transparent shade.
    c.setCalendarShaowBlurRadius(0);
    EXPECT_EQ(pixelAt(c.getCalendarImage(), probe.x, probe.y), QColor(0, 0, 0, 255));

    // The offset stays set; having no colour is enough to switch the shadow off.
    c.setCalendarShadowColor(std::nullopt);
    EXPECT_EQ(pixelAt(c.getCalendarImage(), probe.x, probe.y).alpha(), 0);
}

TEST(QKCalendarRendering, DrawCalendarPlacesThePictureTurnedAboutItsCentre)
{
    QKCalendar c;
    c.setBackGroundColor(Color::deviceRGB(1, 0, 0));
    c.setResourcePos({100, 200, 480, 640}); // centre (340, 520)
    const QColor red(255, 0, 0);

    QImage out(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the alpha 0 checks and the final image
    // comparison depend on this fill.
    out.fill(Qt::transparent);
    {
        // The inner block destroys the canvas before the pixels are read.
        platform::YUpCanvas canvas(out);
        c.drawCalendar(canvas);
    }
    EXPECT_EQ(pixelAt(out, 105, 205), red);
    EXPECT_EQ(pixelAt(out, 95, 205).alpha(), 0);
    // The picture reaches up to y 840. This point is in the year band, 760 to 840, where text may
    // cover the red, so only alpha is compared.
    EXPECT_EQ(pixelAt(out, 340, 835).alpha(), 255);

    // 90.9 degrees draw as 90: the picture lies across, 640 wide and 480 high.
    QImage turned(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    c.setResourceRotateDegree(90.9);
    {
        platform::YUpCanvas canvas(turned);
        c.drawCalendar(canvas);
    }
    // Turned about (340, 520), the picture spans x 20 to 660 and y 280 to 760: the first point is
    // now inside and the second outside.
    EXPECT_EQ(pixelAt(turned, 30, 520), red);
    EXPECT_EQ(pixelAt(turned, 340, 835).alpha(), 0);

    QImage exact(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    exact.fill(Qt::transparent);
    c.setResourceRotateDegree(90);
    {
        platform::YUpCanvas canvas(exact);
        c.drawCalendar(canvas);
    }
    // Equal pixels show that the fraction is dropped and not rounded, since rounding 90.9 would
    // turn by 91.
    EXPECT_EQ(exact, turned);
}
