/*
 * Checks a calendar's settings, archiving, date arithmetic and layout through the values its
 * methods return, with hardly any drawing. Settings are followed along two routes, clone and a
 * write and read through the keyed archiver, which treat the shadow differently. ForgedCalendar
 * feeds the same reader archives with wrong or absent entries. The date and layout tests compare
 * the static formulas and the size methods with values worked out by hand or taken from QDate.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "model/QKCalendar/QKCalendar.h"
#include "platform/KeyedArchive.h"

namespace {

using platform::Color;
using platform::Rect;
using platform::Size;

// Archives a copy of the calendar and reads it back as a new object. The class is registered first
// so that the reader can find it by name. A failed read comes back as null, so callers must assert
// the result before using it.
std::shared_ptr<QKCalendar> roundTrip(const QKCalendar& calendar)
{
    QKCalendar::registerArchiveClass();
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(
        platform::ArchiveValue(std::const_pointer_cast<QKCalendar>(std::make_shared<QKCalendar>(calendar))));
    // An ASSERT macro returns without a value and would not compile in this function, so a failure
    // here is recorded and the read still runs.
    EXPECT_FALSE(data.isEmpty());
    return platform::KeyedUnarchiver::unarchiveObjectOfClass<QKCalendar>(data, {QStringLiteral("QKCalendar")});
}

} // namespace

TEST(QKCalendar, NewCalendarShowsThisYearFromJanuaryToDecember)
{
    QKCalendar c;
    EXPECT_EQ(c.year(), quint64(QDate::currentDate().year()));
    EXPECT_EQ(c.firstMonth(), 1u);
    EXPECT_EQ(c.visibleMonth(), 12u);
    EXPECT_EQ(c.resourcePos(), Rect(0, 0, 480, 640));
    EXPECT_EQ(c.size(), (Size{480, 640}));
    EXPECT_EQ(c.resourceRotateDegree(), 0);
    EXPECT_EQ(c.fontYear().name, QStringLiteral("Times New Roman"));
    EXPECT_TRUE(c.drawBackGround());
    EXPECT_EQ(c.backGroundColor().a, 0);
    EXPECT_TRUE(c.drawYear());
    EXPECT_EQ(c.alignYear(), 2);
    EXPECT_EQ(c.alignMonth(), 2);
    EXPECT_EQ(c.spaceMonth(), 3.0f);
    EXPECT_EQ(c.spaceDay(), 7.0f);
    EXPECT_FALSE(c.drawAdjacentDay());
    EXPECT_EQ(c.backColorWeek().r, 0.6666666666666666);
    EXPECT_EQ(c.backColorWeekend().g, 0.5098039507865906);
    // Red and green differ by about 8e-9 and EXPECT_EQ compares doubles exactly, so neither
    // literal can stand in for the other.
    EXPECT_EQ(c.backColorAdjacent().r, 0.8627451062202454);
    EXPECT_EQ(c.backColorAdjacent().g, 0.8627450980392157);
    ASSERT_TRUE(c.calendarShadowColor().has_value());
    EXPECT_EQ(c.calendarShadowColor()->a, 1);
    EXPECT_EQ(c.calendarShadowColor()->r, 0);
    EXPECT_EQ(c.borderID(), QStringLiteral("Calendar"));
    EXPECT_FALSE(c.isSystemResource());
}

TEST(QKCalendar, PictureSizeFollowsTheRectangleWithA128Minimum)
{
    struct Case {
        Rect rect;
        Size size;
    };
    // The minimum applies to each side separately: 100 × 300 becomes 128 × 300. The rectangle
    // keeps what was set, and a fraction such as 700.5 survives in the size.
    for (const Case& k : {Case{{10, 10, 100, 300}, {128, 300}}, Case{{0, 0, 50, 40}, {128, 128}},
                          Case{{5, 5, 700.5, 200}, {700.5, 200}}}) {
        QKCalendar c;
        c.setResourcePos(k.rect);
        EXPECT_EQ(c.resourcePos(), k.rect);
        EXPECT_EQ(c.size(), k.size);
    }
    QKCalendar c;
    c.setSize({20, 10}); // no minimum here
    EXPECT_EQ(c.size(), (Size{20, 10}));
}

TEST(QKCalendar, CloneCopiesTheSettingsButNotTheShadow)
{
    QKCalendar c;
    // The shadow is given a colour, offset and blur unlike those expected of the copy, so a copied
    // shadow would be noticed.
    c.setCalendarShadowColor(Color::deviceRGB(1, 0, 0));
    c.setCalendarShadowOffset({4, -4});
    c.setCalendarShaowBlurRadius(6);
    c.setYear(2015);
    c.setFirstMonth(11);
    c.setVisibleMonth(4);
    c.setColorWeekend(Color::deviceRGB(0.5, 0.25, 0));
    c.setBackColorAdjacent(Color::deviceRGB(0, 0, 1, 0.5));
    c.setSpaceDay(2.5f);
    c.setSpaceMonth(1.25f);
    c.setDrawAdjacentDay(true);
    c.setDrawYear(false);
    c.setAlignMonth(0);
    c.setFontYear({QStringLiteral("Arial"), 12, 0});
    c.setResourcePos({1, 2, 50, 300});
    c.setResourceRotateDegree(33.5);

    const auto copy = c.clone();
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->calendarShadowColor().has_value());
    // The clone has an opaque black shadow with no offset or blur, whereas a calendar read from an
    // archive has no shadow colour at all.
    EXPECT_EQ(*copy->calendarShadowColor(), Color::white(0, 1));
    EXPECT_EQ(copy->calendarShadowOffset(), (Size{0, 0}));
    EXPECT_EQ(copy->calendarShaowBlurRadius(), 0);
    EXPECT_EQ(copy->year(), 2015u);
    EXPECT_EQ(copy->firstMonth(), 11u);
    EXPECT_EQ(copy->visibleMonth(), 4u);
    EXPECT_EQ(copy->colorWeekend(), c.colorWeekend());
    EXPECT_EQ(copy->backColorAdjacent(), c.backColorAdjacent());
    EXPECT_EQ(copy->spaceDay(), 2.5f);
    EXPECT_EQ(copy->spaceMonth(), 1.25f);
    EXPECT_TRUE(copy->drawAdjacentDay());
    EXPECT_FALSE(copy->drawYear());
    EXPECT_EQ(copy->alignMonth(), 0);
    EXPECT_EQ(copy->fontYear().name, QStringLiteral("Arial"));
    EXPECT_EQ(copy->resourcePos(), Rect(1, 2, 50, 300));
    // The size is the rectangle's with the minimum applied: 50 wide becomes 128, while 300 stays.
    EXPECT_EQ(copy->size(), (Size{128, 300}));
    EXPECT_EQ(copy->resourceRotateDegree(), 33.5);

    const auto element = c.cloneElement();
    // cloneElement must give a separate object that is still a QKCalendar, not just some base
    // element.
    ASSERT_TRUE(std::dynamic_pointer_cast<QKCalendar>(element));
    EXPECT_NE(std::dynamic_pointer_cast<QKCalendar>(element).get(), &c);
}

TEST(QKCalendar, ArchiveKeepsTheSettingsAndDropsTheShadow)
{
    QKCalendar c;
    // The months, alignments, switches and gaps differ from a new calendar's, so a setting lost on
    // the way would show up as its default.
    c.setYear(2017);
    c.setFirstMonth(3);
    c.setVisibleMonth(2);
    c.setAlignYear(0);
    c.setAlignMonth(1);
    c.setDrawBackGround(false);
    c.setDrawYear(false);
    c.setDrawAdjacentDay(true);
    c.setSpaceMonth(0.1f);
    c.setSpaceDay(4.5f);
    c.setBackGroundColor(Color::calibratedRGB(0.1, 0.2, 0.3, 0.4));
    c.setColorYear(Color::deviceRGB(1, 0, 0));
    c.setColorMonth(Color::deviceRGB(0, 1, 0));
    c.setColorWeek(Color::deviceRGB(0, 0, 1));
    c.setBackColorWeek(Color::white(0.3));
    c.setColorWeekend(Color::deviceRGB(0.5, 0.5, 0));
    c.setBackColorWeekend(Color::deviceRGB(0, 0.5, 0.5));
    c.setColorAdjacent(Color::deviceRGB(0.25, 0, 0.25));
    c.setBackColorAdjacent(Color::deviceRGB(0.75, 0.75, 0.75, 0.5));
    c.setFontYear({QStringLiteral("Arial"), 10, 16});
    c.setResourcePos({10, 20, 100, 400});
    c.setResourceRotateDegree(0.1);
    c.setCalendarShadowOffset({3, 3});
    c.setCalendarShaowBlurRadius(5);

    const auto back = roundTrip(c);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->year(), 2017u);
    EXPECT_EQ(back->firstMonth(), 3u);
    EXPECT_EQ(back->visibleMonth(), 2u);
    EXPECT_EQ(back->alignYear(), 0);
    EXPECT_EQ(back->alignMonth(), 1);
    EXPECT_FALSE(back->drawBackGround());
    EXPECT_FALSE(back->drawYear());
    EXPECT_TRUE(back->drawAdjacentDay());
    EXPECT_EQ(back->spaceMonth(), 0.1f);
    EXPECT_EQ(back->spaceDay(), 4.5f);
    EXPECT_EQ(back->backGroundColor(), c.backGroundColor());
    EXPECT_EQ(back->colorYear(), c.colorYear());
    EXPECT_EQ(back->colorMonth(), c.colorMonth());
    EXPECT_EQ(back->colorWeek(), c.colorWeek());
    EXPECT_EQ(back->backColorWeek(), c.backColorWeek());
    EXPECT_EQ(back->colorWeekend(), c.colorWeekend());
    EXPECT_EQ(back->backColorWeekend(), c.backColorWeekend());
    EXPECT_EQ(back->colorAdjacent(), c.colorAdjacent());
    EXPECT_EQ(back->backColorAdjacent(), c.backColorAdjacent());
    EXPECT_EQ(back->fontYear(), c.fontYear());
    EXPECT_EQ(back->resourcePos(), Rect(10, 20, 100, 400));
    EXPECT_EQ(back->size(), (Size{128, 400})); // through setResourcePos
    // The angle passes through single precision: 0.1 returns as about 0.10000000149, which is why
    // the expected value is widened from 0.1f.
    EXPECT_EQ(back->resourceRotateDegree(), double(0.1f));
    // A new calendar starts with a black shadow, so an empty colour here shows that reading clears
    // it and does not merely leave the default.
    EXPECT_FALSE(back->calendarShadowColor().has_value());
    EXPECT_EQ(back->calendarShadowOffset(), (Size{0, 0}));
    EXPECT_EQ(back->calendarShaowBlurRadius(), 0);
}

namespace {

// Writes the calendar's keys with one of them replaced, to feed the reader
// what no writer of ours makes.
class ForgedCalendar : public platform::Codable {
public:
    ForgedCalendar(QString key, platform::ArchiveValue value)
        : m_key(std::move(key))
        , m_value(std::move(value))
    {
    }
    // Naming itself QKCalendar makes the reader build a real calendar from these keys.
    QString archiveClassName() const override { return QStringLiteral("QKCalendar"); }
    QStringList archiveClassChain() const override
    {
        return {QStringLiteral("QKCalendar"), QStringLiteral("QKResource"), QStringLiteral("NSObject")};
    }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override
    {
        // These four entries are enough for a readable calendar; the 200 × 200 rectangle lies
        // above the 128 minimum, so the size stays 200 × 200.
        coder.encodeInteger_forKey(2015, QStringLiteral("year"));
        coder.encodeInteger_forKey(1, QStringLiteral("visibleMonth"));
        coder.encodeInteger_forKey(1, QStringLiteral("firstMonth"));
        coder.encodeRect_forKey(QRectF(0, 0, 200, 200), QStringLiteral("calendarRect"));
        // Encoded last, after the plain entries, so a key of "year" is encoded a second time while
        // one such as "backColor" is an addition.
        coder.encodeObject_forKey(m_value, m_key);
    }

private:
    QString m_key;
    platform::ArchiveValue m_value;
};

// Goes through the same registration and typed read as roundTrip, and gives null when the reader
// refuses the archive.
std::shared_ptr<QKCalendar> readForged(const QString& key, const platform::ArchiveValue& value)
{
    QKCalendar::registerArchiveClass();
    const QByteArray data =
        platform::KeyedArchiver::archivedDataWithRootObject(platform::ArchiveValue(std::make_shared<ForgedCalendar>(key, value)));
    return platform::KeyedUnarchiver::unarchiveObjectOfClass<QKCalendar>(data, {QStringLiteral("QKCalendar")});
}

} // namespace

TEST(QKCalendar, ArchiveWithAForeignObjectIsRefused)
{
    // One value of the wrong type refuses the whole calendar: a string as a colour, a colour as a
    // font, a string as the year. An absent colour, by contrast, leaves the default in place.
    EXPECT_FALSE(readForged(QStringLiteral("backColor"), platform::ArchiveValue(QStringLiteral("red"))));
    EXPECT_FALSE(readForged(QStringLiteral("font"), platform::ArchiveValue(Color::white(0))));
    EXPECT_FALSE(readForged(QStringLiteral("year"), platform::ArchiveValue(QStringLiteral("2015"))));
}

TEST(QKCalendar, ArchiveWithoutAColourKeepsTheNewCalendarsColour)
{
    // The extra key is ignored, and since no colour is written the reader has to manage without
    // any.
    const auto c = readForged(QStringLiteral("unused"), platform::ArchiveValue(QStringLiteral("x")));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->backColorWeek(), QKCalendar().backColorWeek());
    EXPECT_EQ(c->year(), 2015u);
    EXPECT_EQ(c->size(), (Size{200, 200}));
    EXPECT_FALSE(c->getCalendarImage().isNull());
}

// Dates: the weekday formula against the Gregorian calendar of QDate, and the
// month lengths.
TEST(QKCalendarDates, WeekdayMatchesTheGregorianCalendar)
{
    // Days count from 1 for Monday to 7 for Sunday, as in QDate. A step of 13 days moves the
    // weekday back by one each time, so all seven are met, and the range covers two full 400-year
    // cycles.
    for (QDate d(1600, 1, 1); d < QDate(2401, 1, 1); d = d.addDays(13))
        ASSERT_EQ(QKCalendar::getweekdayAtYear_month_day(d.year(), d.month(), d.day()), d.dayOfWeek())
            << d.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(QKCalendar::getweekdayAtYear_month_day(2015, 3, 1), 7); // Sunday
    EXPECT_EQ(QKCalendar::getweekdayAtYear_month_day(2017, 3, 1), 3); // Wednesday
    // Far years reduce by the 400-year cycle instead of overflowing.
    EXPECT_EQ(QKCalendar::getweekdayAtYear_month_day(2015 + 400 * 10'000'000'000'000LL, 3, 1), 7);
}

TEST(QKCalendarDates, OutOfRangeDatesAnswerZero)
{
    struct Case {
        qint64 year, month, day;
    };
    // Zero is never a weekday, so it can mark a bad date. The smallest qint64 must be rejected
    // too, without arithmetic that would overflow.
    for (const Case& k : {Case{2015, 0, 1}, Case{2015, 13, 1}, Case{2015, 3, -1}, Case{2015, 3, 32}, Case{-1, 3, 1},
                          Case{std::numeric_limits<qint64>::min(), 1, 1}})
        EXPECT_EQ(QKCalendar::getweekdayAtYear_month_day(k.year, k.month, k.day), 0) << k.year << "-" << k.month;
    EXPECT_EQ(QKCalendar::getDaysOfMonth_atYeat(0, 2015), 0);
    EXPECT_EQ(QKCalendar::getDaysOfMonth_atYeat(13, 2015), 0);
    EXPECT_EQ(QKCalendar::getDaysOfMonth_atYeat(5, -4), 0);
}

TEST(QKCalendarDates, MonthLengthsAndNeighbours)
{
    struct Case {
        qint64 month, year;
        int days;
    };
    // 1900 and 2000 test the century rule: only a century divisible by 400 has a February 29. Note
    // that this method takes the month before the year, while getAdjacentDaysAtYear_month_flag
    // takes the year first.
    for (const Case& k : {Case{1, 2015, 31}, Case{4, 2015, 30}, Case{2, 2015, 28}, Case{2, 2016, 29},
                          Case{2, 1900, 28}, Case{2, 2000, 29}, Case{9, 2015, 30}, Case{12, 2015, 31}})
        EXPECT_EQ(QKCalendar::getDaysOfMonth_atYeat(k.month, k.year), k.days) << k.month << "/" << k.year;
    // Flag 0 asks for the month before and 1 for the month after. The 7 below also acts as
    // "after": from January 2015 it gives February's 28.
    EXPECT_EQ(QKCalendar::getAdjacentDaysAtYear_month_flag(2016, 3, 0), 29);
    EXPECT_EQ(QKCalendar::getAdjacentDaysAtYear_month_flag(2016, 1, 0), 31); // December before
    EXPECT_EQ(QKCalendar::getAdjacentDaysAtYear_month_flag(2015, 12, 1), 31); // January after
    EXPECT_EQ(QKCalendar::getAdjacentDaysAtYear_month_flag(2015, 1, 7), 28);
    // The year after the largest qint64 cannot be represented, yet January's length must still
    // come out as 31.
    EXPECT_EQ(QKCalendar::getAdjacentDaysAtYear_month_flag(std::numeric_limits<qint64>::max(), 12, 1), 31);
}

TEST(QKCalendarLayout, NearestValueTakesTheFirstOnTies)
{
    // The result is an index, not a value: 1.0 occurs at 1 and 3, and the lower index wins. An
    // empty array gives -1.
    const float values[] = {3.0f, 1.0f, 0.333333343f, 1.0f};
    EXPECT_EQ(QKCalendar::getMinNum_numArr_arrSize(1.0f, values, 4), 1);
    EXPECT_EQ(QKCalendar::getMinNum_numArr_arrSize(2.0f, values, 4), 0); // |2-3| == |2-1|
    EXPECT_EQ(QKCalendar::getMinNum_numArr_arrSize(0.0f, values, 4), 2);
    EXPECT_EQ(QKCalendar::getMinNum_numArr_arrSize(0.0f, values, 0), -1);
}

TEST(QKCalendarLayout, GridSuitsThePictureShape)
{
    struct Case {
        double w, h;
        bool year;
        qint64 months;
        int rows, columns;
        Size cell; // for the calendar's own month count
    };
    // A year title leaves seven eighths of the height to the grid: 640 becomes 560, and four rows
    // give cells 140 high. Three months take a 2 × 2 grid with one place spare. Counts of 0 and 13
    // have no layout, and the cell is then 0 × 0.
    const Case cases[] = {
        {480, 640, true, 12, 4, 3, {160, 140}},
        {480, 640, false, 12, 4, 3, {160, 160}},
        {1000, 300, false, 12, 2, 6, {1000.0 / 6, 150}},
        {480, 640, true, 3, 2, 2, {240, 280}},
        {480, 640, true, 1, 1, 1, {480, 560}},
        {300, 1000, false, 2, 2, 1, {300, 500}},
        {480, 640, true, 0, 0, 0, {0, 0}},
        {480, 640, true, 13, 0, 0, {0, 0}},
    };
    for (const Case& k : cases) {
        QKCalendar c;
        c.setSize({k.w, k.h});
        c.setDrawYear(k.year);
        c.setVisibleMonth(quint64(k.months));
        // Rows and columns share one integer, rows above the low 16 bits: 4 rows and 3 columns
        // give 4 × 65536 + 3 = 262147.
        EXPECT_EQ(c.findSuitableLayOut(k.months), qint64(k.rows) * 65536 + k.columns) << k.w << "x" << k.h << " n=" << k.months;
        EXPECT_EQ(c.getMonthSize(), k.cell) << k.w << "x" << k.h << " n=" << k.months;
    }
}

TEST(QKCalendarLayout, MonthTitleAndDayCells)
{
    QKCalendar c;
    struct Case {
        qint32 align;
        Rect month;
        Rect title;
    };
    // Normally the title is an eighth of the month's height and twice as wide, at the top edge:
    // height 80 gives 20 × 10 at y 20 + 80 - 10 = 90. Alignment moves only x: 2 gives 10 + 160 -
    // 20 = 150, 1 gives 10 + 140 / 2 = 80, and 0 gives 10.
    const Case cases[] = {
        {2, {10, 20, 160, 80}, {150, 90, 20, 10}},
        {1, {10, 20, 160, 80}, {80, 90, 20, 10}},
        {0, {10, 20, 160, 80}, {10, 90, 20, 10}},
        // At most a quarter of the height wide: the title takes the width, half as high.
        {2, {0, 0, 20, 100}, {0, 90, 20, 10}},
        {0, {0, 0, 10, 100}, {0, 95, 10, 5}},
    };
    for (const Case& k : cases) {
        c.setAlignMonth(k.align);
        EXPECT_EQ(c.getMonthTitileIn(k.month), k.title) << k.align;
    }
    // Seven columns and eight bands: the title, the weekday names and six weeks.
    EXPECT_EQ(c.getDaySizeIn({0, 0, 140, 160}), (Size{20, 20}));
}
