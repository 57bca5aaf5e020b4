/*
 * Draws a calendar of up to twelve months into a transparent picture and reads and writes its
 * settings through a keyed archive. getCalendarImage fits the year title, picks a grid of months
 * and hands each grid cell to MonthDrawer, which places the month name, weekday letters and day
 * numbers and paints them through CalendarPainter. Coordinates run y up from the bottom left, so
 * rows counted from the top are subtracted from an upper edge. The public measuring methods share
 * the layout helpers with the drawing, so a change to a helper moves both. Nothing is cached:
 * every drawCalendar call renders the picture again.
 */
#include "model/QKCalendar/QKCalendar.h"
#include "model/FontStandIns.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/image/ImageShadow.h"
#include "platform/image/YUpCanvas.h"

namespace {

// These keys name the fields inside saved archives, and encodeWithCoder and decodeCalendarFields
// share them. Changing the text of one makes the field unreadable in archives already written.
const QString kFontKey = QStringLiteral("font");
const QString kBackColorKey = QStringLiteral("backColor");
const QString kDrawBackgroundKey = QStringLiteral("drawBackground");
const QString kDrawYearKey = QStringLiteral("drawYear");
const QString kYearKey = QStringLiteral("year");
const QString kAlignYearKey = QStringLiteral("alignYear");
const QString kColorYearKey = QStringLiteral("colorYear");
const QString kFirstMonthKey = QStringLiteral("firstMonth");
const QString kVisibleMonthKey = QStringLiteral("visibleMonth");
const QString kColorMonthKey = QStringLiteral("colorMonth");
const QString kAlignMonthKey = QStringLiteral("alignMonth");
const QString kSpaceMonthKey = QStringLiteral("spaceMonth");
const QString kColorWeekKey = QStringLiteral("colorWeek");
const QString kBackColorWeekKey = QStringLiteral("backColorWeek");
const QString kColorWeekendKey = QStringLiteral("colorWeekend");
const QString kBackColorWeekendKey = QStringLiteral("backColorWeekend");
const QString kColorAdjacentKey = QStringLiteral("colorAdjacent");
const QString kBackColorAdjacentKey = QStringLiteral("backColorAdjacent");
const QString kSpaceDayKey = QStringLiteral("spaceDay");
const QString kDrawAdjacentDayKey = QStringLiteral("drawAdjacentDay");
const QString kCalendarRectKey = QStringLiteral("calendarRect");
const QString kCalendarAngleKey = QStringLiteral("calendarAngle");
const QString kSizeKey = QStringLiteral("size");

// Calendar text is laid out at 72 dpi, so a font's point size is its size in
// picture pixels. QImage reports its dpi rounded to a whole number.
constexpr int kDotsPerMeterAt72Dpi = 2835;

QImage make72DpiImage(int width, int height)
{
    // Premultiplied ARGB is a format QPainter can paint on with transparency. The image is null
    // when its memory cannot be allocated, so callers test for that before painting.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // A new QImage has uninitialised pixels: without this, every part the drawing leaves untouched
    // would show noise.
    image.fill(Qt::transparent);
    image.setDotsPerMeterX(kDotsPerMeterAt72Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt72Dpi);
    return image;
}

// Fonts are measured against a 72 dpi device so that sizes are pixels.
const QPaintDevice& metricsDevice()
{
    // Each thread makes its own one-pixel device on first use, so measuring text on several
    // threads needs no lock.
    thread_local const QImage device = make72DpiImage(1, 1);
    return device;
}

// Font engines give up on glyphs some way past 65535 pixels: larger text is
// set at this size and scaled, which for unhinted outlines is the same.
constexpr double kLargestSetFontSize = 4096;

// A font for `size` pixels: set at `font`'s size, then scaled by `scale`.
struct ScaledFont {
    // Painting has to apply `scale` to the painter, and measuring has to multiply its results by
    // it; the font alone gives the right size only while `scale` is 1.
    QFont font;
    double scale = 1;
};

// Splits a size into a font Qt can set and a factor. For size 8192 the font is set at 4096 with
// scale 2; for size 20 it is set at 20 with scale 1. The size must be positive and finite, which
// callers check with usableFontSize.
ScaledFont calendarFont(const QString& family, double size)
{
    ScaledFont scaled;
    scaled.scale = size > kLargestSetFontSize ? size / kLargestSetFontSize : 1;
    scaled.font.setFamilies(FontStandIns::familiesFor(family));
    scaled.font.setPointSizeF(size / scaled.scale);
    scaled.font.setKerning(false);
    // Unhinted outlines keep advances proportional to the size, as the
    // fitting of the year title expects.
    scaled.font.setHintingPreference(QFont::PreferNoHinting);
    return scaled;
}

// A size that fails here means no text at all: textWidth reports 0, which also ends the shrinking
// loop in layOutYearTitle, and CalendarPainter::text returns without drawing.
bool usableFontSize(double size)
{
    return std::isfinite(size) && size > 0;
}

QFontMetricsF metricsFor(const QFont& font)
{
    return QFontMetricsF(font, const_cast<QPaintDevice*>(&metricsDevice()));
}

// Measures with the same font setup that CalendarPainter::text draws with. Alignment and fitting
// depend on this: a font option changed for one but not the other would shift or clip the text.
double textWidth(const QString& family, double size, const QString& text)
{
    if (!usableFontSize(size))
        return 0;
    const ScaledFont font = calendarFont(family, size);
    return metricsFor(font.font).horizontalAdvance(text) * font.scale;
}

bool finiteRect(const platform::Rect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
        && std::isfinite(r.size.height);
}

// The picture's drawing steps. Every fill and every text casts its own shadow
// when the calendar has one, as a drawing context with a shadow set does.
class CalendarPainter {
public:
    // Opens the canvas on `image`, which must outlive the painter. A shadow is kept only when the
    // calendar has a shadow colour and a finite offset; otherwise m_shadow stays empty and
    // castShadow returns at once. A negative blur radius counts as 0.
    CalendarPainter(QImage& image, const QKCalendar& calendar)
        : m_canvas(image)
        , m_family(calendar.fontYear().name)
    {
        const auto color = calendar.calendarShadowColor();
        if (color) {
            platform::ShadowStyle style;
            style.offset = QPointF(calendar.calendarShadowOffset().width, calendar.calendarShadowOffset().height);
            style.blurRadius = double(std::max<qint64>(0, calendar.calendarShaowBlurRadius()));
            style.red = float(color->r);
            style.green = float(color->g);
            style.blue = float(color->b);
            style.alpha = float(color->a);
            if (std::isfinite(style.offset.x()) && std::isfinite(style.offset.y()))
                m_shadow = style;
        }
    }

    // A rectangle with a NaN or infinite side is skipped whole. The shadow goes down first, so
    // that the fill then covers the part of it that lies beneath.
    void fill(const platform::Rect& r, const platform::Color& color)
    {
        if (!finiteRect(r))
            return;
        const platform::Rect cell = platform::rectStandardize(r);
        // The drawing is kept as a callable because it runs up to twice: once on castShadow's own
        // layer to get the shape of the shadow, then on the picture itself.
        const auto draw = [&](platform::YUpCanvas& canvas) {
            canvas.fillRect(cell, color.r, color.g, color.b, color.a);
        };
        castShadow(cell, draw);
        draw(m_canvas);
    }

    // `origin` is the left end of the text's baseline.
    void text(const QString& text, const platform::Point& origin, double size, const platform::Color& color)
    {
        if (text.isEmpty() || !usableFontSize(size) || !std::isfinite(origin.x) || !std::isfinite(origin.y))
            return;
        const ScaledFont font = calendarFont(m_family, size);
        QColor pen;
        pen.setRgbF(float(color.r), float(color.g), float(color.b), float(color.a));
        const auto draw = [&](platform::YUpCanvas& canvas) {
            QPainter& p = canvas.painter();
            if (!p.isActive())
                return;
            p.save();
            p.setFont(font.font);
            p.setPen(pen);
            // Glyphs are drawn y down: flip back about the baseline.
            p.translate(origin.x, origin.y);
            // The negative y factor turns the glyphs upright again on the y-up canvas, and the
            // same call applies the enlargement of a font that was set at the size limit. It has
            // to follow the translation, so that both act about the baseline origin.
            p.scale(font.scale, -font.scale);
            p.drawText(QPointF(0, 0), text);
            p.restore();
        };
        if (m_shadow) {
            // Font metrics are y down with the baseline at 0, so the lower edge of the text lies
            // at origin.y - bottom. A box from -8 to 2 becomes a rectangle that starts 2 below the
            // baseline and is 10 high.
            const QRectF metricsBox = metricsFor(font.font).boundingRect(text);
            const QRectF box(metricsBox.topLeft() * font.scale, metricsBox.size() * font.scale);
            castShadow(platform::Rect(origin.x + box.left(), origin.y - box.bottom(), box.width(), box.height()),
                       draw);
        }
        draw(m_canvas);
    }

private:
    // Runs `draw` on a separate transparent layer, has the shadow made from that layer, and paints
    // only the shadow onto the picture; the caller draws the shape itself afterwards. `bounds`
    // must enclose all that `draw` paints, or the shadow is cut off at the layer's edge.
    template <class Draw>
    void castShadow(const platform::Rect& bounds, const Draw& draw)
    {
        if (!m_shadow || !finiteRect(bounds))
            return;
        const platform::ShadowStyle& style = *m_shadow;
        // Room for the blur (three sigmas) and the offset on every side.
        const double margin = std::ceil(3 * style.blurRadius / 2
                                        + std::max(std::abs(style.offset.x()), std::abs(style.offset.y())))
            + 2;
        // Rounding outward to whole numbers gives the layer a whole pixel size and keeps its
        // pixels aligned with those of the picture. With a blur radius of 10 and an offset of (3,
        // -4), the margin is ceil(15 + 4) + 2 = 21 on each side.
        const double x0 = std::floor(bounds.origin.x - margin);
        const double y0 = std::floor(bounds.origin.y - margin);
        const double x1 = std::ceil(bounds.origin.x + bounds.size.width + margin);
        const double y1 = std::ceil(bounds.origin.y + bounds.size.height + margin);
        const double w = x1 - x0;
        const double h = y1 - y0;
        // Written as a negated test so that NaN is refused too. The pixel limit bounds the memory
        // taken by a huge blur or offset; past it the shape is drawn without a shadow. It also has
        // to precede the conversions to int.
        if (!(w >= 1 && h >= 1) || w * h > double(QKCalendar::kMaxPicturePixels))
            return;
        QImage layer = make72DpiImage(int(w), int(h));
        if (layer.isNull())
            return;
        {
            // The inner block ends this canvas before the layer is read to make the shadow. The
            // translation moves (x0, y0) to the layer's origin, so `draw` can go on using picture
            // coordinates.
            platform::YUpCanvas canvas(layer);
            canvas.concat(platform::AffineTransform::translation(-x0, -y0));
            draw(canvas);
        }
        m_canvas.drawImage(platform::Rect(x0, y0, w, h), platform::ImageShadow::shadowFor(layer, style));
    }

    platform::YUpCanvas m_canvas;
    QString m_family;
    // Empty when nothing casts a shadow.
    std::optional<platform::ShadowStyle> m_shadow;
};

// A year title, fitted to the width: its font size, width and rectangle.
struct YearTitle {
    QString text;
    double fontSize = 0;
    double width = 0;
    platform::Rect rect;
};

// Starts at an eighth of the height, the depth of the band above the months, and lowers the size
// in half points until the text is no wider than `w`. Should no size fit, the loop ends at a size
// of 0 or less, where textWidth gives 0 and the title is not drawn.
YearTitle layOutYearTitle(const QKCalendar& calendar, double w, double h)
{
    YearTitle title;
    title.text = QString::number(calendar.year());
    const QString family = calendar.fontYear().name;
    double f = h / 8;
    double t = textWidth(family, f, title.text);
    // The width grows in proportion to the size: jump close to the fitting
    // size (staying a point above it) before stepping down by halves, so that
    // a tall, narrow picture does not measure millions of sizes.
    if (t > w && t > 0 && usableFontSize(f)) {
        // Take f = 100, t = 250 and w = 200: the fitting size is about 80, 40 half steps away, and
        // 2 are held back, so the jump lands on 81. The loop below then measures 80.5 and 80.
        // Jumping by whole half steps keeps to the same series of sizes, so the result is the one
        // plain stepping would reach.
        const double steps = std::floor((f - f * w / t) / 0.5) - 2;
        if (steps > 0) {
            const double nearer = f - 0.5 * steps;
            const double nearerWidth = textWidth(family, nearer, title.text);
            // The jump counts only if the text is still too wide there. Otherwise it may have
            // passed a larger size that fits, and the stepping starts from the original size.
            if (nearerWidth > w) {
                f = nearer;
                t = nearerWidth;
            }
        }
    }
    while (t > w && usableFontSize(f)) {
        f -= 0.5;
        t = textWidth(family, f, title.text);
    }
    // Alignment 2 puts the title at the right edge and 1 in the middle; any other value leaves it
    // at the left.
    double x = 0;
    if (calendar.alignYear() == 2)
        x = w - t;
    else if (calendar.alignYear() == 1)
        x = w / 2 - t / 2;
    title.fontSize = f;
    title.width = t;
    title.rect = platform::Rect(x, 0.875 * h, t, f);
    return title;
}

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Gives no size when a side is below 1 or the area is above the pixel limit. The checks on int
// come before the conversion, as a long, thin picture can stay within the area limit only by its
// other side. 480.9 by 640.2 becomes 480 by 640.
std::optional<PictureSize> pictureSize(const platform::Size& size)
{
    // Truncated to whole pixels; also refuses NaN.
    if (!(size.width >= 1 && size.height >= 1))
        return std::nullopt;
    const double w = std::trunc(size.width);
    const double h = std::trunc(size.height);
    if (w * h > double(QKCalendar::kMaxPicturePixels) || w > std::numeric_limits<int>::max()
        || h > std::numeric_limits<int>::max())
        return std::nullopt;
    return PictureSize{int(w), int(h)};
}

// The height left for the months, measured from the bottom: the title takes the top eighth. At a
// height of 640 the months get 560 with a title and 640 without.
double usableHeight(const QKCalendar& calendar, double h)
{
    return calendar.drawYear() ? 0.875 * h : h;
}

// Zero rows stand for "no layout", and callers test for that before they divide by rows or
// columns.
struct Grid {
    int rows = 0;
    int columns = 0;
};

// Picks the grid whose rows-to-columns ratio is nearest to u / (2w / 3), which favours month cells
// about two thirds as high as they are wide. For 12 months with u = 560 and w = 480 the target is
// 1.75; 4 by 3 (1.33) is nearer than 6 by 2 (3), so it wins. A count outside 1 to 12 gives an
// empty grid.
Grid gridForMonths(qint64 monthCount, double u, double w)
{
    struct Candidates {
        // How many entries of `grids` are filled. The rest are zero by zero and must not be read,
        // as their ratio would be 0 / 0.
        int count;
        std::array<Grid, 6> grids;
    };
    // Row n - 1 serves n months, and each grid in it has at least n cells. The grids run from
    // tallest to widest, which matters for ties: the earlier one wins.
    static const std::array<Candidates, 12> table = {{
        {1, {{{1, 1}}}},
        {2, {{{2, 1}, {1, 2}}}},
        {3, {{{3, 1}, {2, 2}, {1, 3}}}},
        {3, {{{4, 1}, {2, 2}, {1, 4}}}},
        {4, {{{5, 1}, {3, 2}, {2, 3}, {1, 5}}}},
        {4, {{{6, 1}, {3, 2}, {2, 3}, {1, 6}}}},
        {5, {{{7, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 7}}}},
        {5, {{{8, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 8}}}},
        {5, {{{9, 1}, {5, 2}, {3, 3}, {2, 5}, {1, 9}}}},
        {6, {{{10, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 10}}}},
        {6, {{{11, 1}, {6, 2}, {4, 3}, {3, 4}, {2, 6}, {1, 11}}}},
        {6, {{{12, 1}, {6, 2}, {4, 3}, {3, 4}, {2, 6}, {1, 12}}}},
    }};
    if (monthCount < 1 || monthCount > 12)
        return {};
    const Candidates& candidates = table[std::size_t(monthCount - 1)];
    std::array<float, 6> ratios{};
    for (int i = 0; i < candidates.count; ++i)
        ratios[std::size_t(i)] = float(double(candidates.grids[std::size_t(i)].rows)
                                       / double(candidates.grids[std::size_t(i)].columns));
    const float r = float(u / (w * 2 / 3));
    const int best = QKCalendar::getMinNum_numArr_arrSize(r, ratios.data(), candidates.count);
    if (best < 0)
        return {};
    return candidates.grids[std::size_t(best)];
}

int leadColumn(qint64 year, qint64 month)
{
    // Sunday (7) opens the week; 0 (no such date) falls in the first column.
    return QKCalendar::getweekdayAtYear_month_day(year, month, 1) % 7;
}

// The -1 makes getDaysOfMonth_atYeat return 0, so that drawMonth stops after the weekday row.
qint64 signedYear(quint64 year)
{
    // Years past the signed range read as negative: no such dates.
    return year > quint64(std::numeric_limits<qint64>::max()) ? -1 : qint64(year);
}

// Lays out single months for getCalendarImage. It holds references to the calendar and the
// painter, so both must outlive it.
class MonthDrawer {
public:
    MonthDrawer(const QKCalendar& calendar, CalendarPainter& painter)
        : m_calendar(calendar)
        , m_painter(painter)
    {
    }

    // From the top down, a month is a title line, a row of weekday letters and six rows of days. A
    // month or year that is out of range still gets its weekday row, but no days.
    void drawMonth(qint64 year, qint64 month, const platform::Rect& rect)
    {
        const platform::Rect title = m_calendar.getMonthTitileIn(rect);
        const double b = title.size.height;
        m_painter.text(QKCalendar::monthName(month), platform::Point{title.origin.x, title.origin.y + b / 4}, b,
                       m_calendar.colorMonth());

        const platform::Size day = m_calendar.getDaySizeIn(rect);
        const double s = double(m_calendar.spaceDay());
        // Each unit of day spacing takes 2 % of the cell from every side: with a spacing of 5, a
        // cell 20 wide loses 2 on the left and 2 on the right and is painted 16 wide.
        const double insetX = s * day.width * 0.02;
        const double insetY = s * day.height * 0.02;
        // The rows hang from the lower edge of the title. When a narrow month shrinks its title,
        // the whole block of days moves up with it.
        const double top = rect.origin.y + rect.size.height - b;
        // Row 0 is the weekday row and days start at row 1. The y axis points up, so the lower
        // edge of a row is row + 1 cell heights below `top`.
        const auto cell = [&](int row, int column) {
            return platform::rectInset(platform::Rect(rect.origin.x + column * day.width,
                                                      top - (row + 1) * day.height, day.width, day.height),
                                       insetX, insetY);
        };

        for (int column = 0; column < 7; ++column) {
            const bool weekend = column == 0 || column == 6;
            drawCell(cell(0, column), QKCalendar::weekTitle(column),
                     weekend ? m_calendar.backColorWeekend() : m_calendar.backColorWeek(),
                     weekend ? m_calendar.colorWeekend() : m_calendar.colorWeek());
        }

        const int length = QKCalendar::getDaysOfMonth_atYeat(month, year);
        if (length == 0)
            return;
        const int lead = leadColumn(year, month);
        const int previousLength = QKCalendar::getAdjacentDaysAtYear_month_flag(year, month, 0);
        // Six weeks are always enough: at most 6 leading cells and 31 days make 37 of the 42. The
        // fixed number also gives every month the same grid, however many weeks it touches.
        for (int p = 0; p < 42; ++p) {
            const int row = 1 + p / 7;
            const int column = p % 7;
            const platform::Rect r = cell(row, column);
            if (p >= lead && p < lead + length) {
                const bool weekend = column == 0 || column == 6;
                drawCell(r, QString::number(p - lead + 1),
                         weekend ? m_calendar.backColorWeekend() : m_calendar.backColorWeek(),
                         weekend ? m_calendar.colorWeekend() : m_calendar.colorWeek());
            } else if (m_calendar.drawAdjacentDay()) {
                // May 2024 starts on a Wednesday, so lead is 3, and April has 30 days. Cell 0
                // shows 30 + 0 - 3 + 1 = 28, cells 3 to 33 show May 1 to 31, and cell 34 shows 34
                // - 3 - 31 + 1 = 1 for June.
                const int shown = p < lead ? previousLength + p - lead + 1 : p - lead - length + 1;
                drawCell(r, QString::number(shown), m_calendar.backColorAdjacent(), m_calendar.colorAdjacent());
            }
        }
    }

private:
    // The text size is the smaller side of the inset cell, the same measure that dayTextSize
    // reports. The background has to go first or it would cover the number.
    void drawCell(const platform::Rect& r, const QString& text, const platform::Color& back,
                  const platform::Color& fore)
    {
        m_painter.fill(r, back);
        const double size = std::min(r.size.width, r.size.height);
        m_painter.text(text, m_calendar.getDrawPointInRect_Name(r, text), size, fore);
    }

    const QKCalendar& m_calendar;
    CalendarPainter& m_painter;
};

} // namespace

// A new calendar can be drawn at once, with the current year and matching rectangle and picture
// size. Drawing takes only the name from the font: text sizes come from the picture and its cells,
// so the 10 given here does not affect them.
QKCalendar::QKCalendar()
    : _calendarRect(0, 0, 480, 640)
    , _calendarShadowColor(platform::Color::white(0, 1))
    , _backGroundColor(platform::Color::white(0, 0))
    , _fontYear{QStringLiteral("Times New Roman"), 10, 0}
    , _year(quint64(std::max(0, QDate::currentDate().year())))
    , _colorYear(platform::Color::white(0, 1))
    , _colorMonth(platform::Color::white(0, 1))
    , _colorWeek(platform::Color::white(0, 1))
    , _backColorWeek(platform::Color::deviceRGB(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 1))
    , _colorWeekend(platform::Color::white(0, 1))
    , _backColorWeekend(platform::Color::deviceRGB(double(130.0f / 255.0f), double(130.0f / 255.0f),
                                                   double(130.0f / 255.0f), 1))
    , _colorAdjacent(platform::Color::white(0, 1))
    , _backColorAdjacent(platform::Color::deviceRGB(double(220.0f / 255.0f), 220.0 / 255.0, 220.0 / 255.0, 1))
    , _size{480, 640}
{
}

QKCalendar::~QKCalendar() = default;

std::shared_ptr<QKCalendar> QKCalendar::init()
{
    return std::make_shared<QKCalendar>();
}

// Keeps the rectangle as given but raises each side of the picture size to kMinimumSide. The two
// can therefore differ, and drawCalendar then stretches the picture into the smaller rectangle.
void QKCalendar::setResourcePos(const platform::Rect& rect)
{
    _calendarRect = rect;
    _size = platform::Size{std::max(rect.size.width, kMinimumSide), std::max(rect.size.height, kMinimumSide)};
}

std::shared_ptr<QKTemplateElement> QKCalendar::cloneElement() const
{
    return clone();
}

QString QKCalendar::borderID() const
{
    return QStringLiteral("Calendar");
}

std::shared_ptr<QKCalendar> QKCalendar::clone() const
{
    auto copy = init();
    copy->_fontYear = _fontYear;
    copy->_backGroundColor = _backGroundColor;
    copy->_drawBackGround = _drawBackGround;
    copy->_drawYear = _drawYear;
    copy->_year = _year;
    copy->_alignYear = _alignYear;
    copy->_colorYear = _colorYear;
    copy->_firstMonth = _firstMonth;
    copy->_visibleMonth = _visibleMonth;
    copy->_colorMonth = _colorMonth;
    copy->_alignMonth = _alignMonth;
    copy->_spaceMonth = _spaceMonth;
    copy->_colorWeek = _colorWeek;
    copy->_backColorWeek = _backColorWeek;
    copy->_colorWeekend = _colorWeekend;
    copy->_backColorWeekend = _backColorWeekend;
    copy->_colorAdjacent = _colorAdjacent;
    copy->_backColorAdjacent = _backColorAdjacent;
    copy->_spaceDay = _spaceDay;
    copy->_drawAdjacentDay = _drawAdjacentDay;
    // Sets the copy's rectangle and derives its picture size from it, so _size is not copied by
    // itself.
    copy->setResourcePos(_calendarRect);
    copy->_calendarAngle = _calendarAngle;
    return copy;
}

bool QKCalendar::isSystemResource() const
{
    return false;
}

void QKCalendar::registerArchiveClass()
{
    // A function-local static is initialised once, even with several threads calling, so repeated
    // calls register the class a single time.
    static const bool registered = [] {
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKCalendar"), {QStringLiteral("QKResource")},
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        return true;
    }();
    Q_UNUSED(registered);
}

// Returns null if either the inherited fields or the calendar's own cannot be read, so a
// half-filled calendar does not reach the caller.
std::shared_ptr<QKCalendar> QKCalendar::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto calendar = init();
    if (!calendar->decodeResourceFields(coder) || !calendar->decodeCalendarFields(coder))
        return nullptr;
    return calendar;
}

// Reads the fields through the setters where one is used, and checks the coder for failure once at
// the end. On false the calendar may be partly changed and should be dropped, as initWithCoder
// does.
bool QKCalendar::decodeCalendarFields(platform::KeyedUnarchiver& coder)
{
    const QString colorClass = QStringLiteral("NSColor");
    // An absent or nil colour or font keeps the new calendar's own, so that
    // every drawing step has one.
    const auto readColor = [&](const QString& key, platform::Color& field) {
        const platform::ArchiveValue value = coder.decodeObjectOfClass_forKey(colorClass, key);
        if (value.type() == platform::ArchiveValue::Type::Color)
            field = value.toColor();
    };

    // setResourcePos near the end sets the picture size again from the decoded rectangle, so the
    // rectangle has the last word. Swapping the two calls would change which one counts.
    setSize(platform::fromQSizeF(coder.decodeSizeForKey(kSizeKey)));
    // Without a writer of the shadow, a calendar read back casts none.
    _calendarShadowColor.reset();
    _calendarShadowBlurRadius = 0;
    _calendarShadowOffset = platform::Size{};

    const platform::ArchiveValue font = coder.decodeObjectOfClass_forKey(QStringLiteral("NSFont"), kFontKey);
    if (font.type() == platform::ArchiveValue::Type::Font)
        setFontYear(font.toFont());
    readColor(kBackColorKey, _backGroundColor);
    setDrawBackGround(coder.decodeBoolForKey(kDrawBackgroundKey));
    setDrawYear(coder.decodeBoolForKey(kDrawYearKey));
    setYear(quint64(coder.decodeIntegerForKey(kYearKey)));
    // Clamped, because a plain narrowing would wrap: 4294967298 would turn into 2 and align the
    // title right. The clamped value matches neither 1 nor 2 and aligns it left.
    setAlignYear(qint32(std::clamp<qint64>(coder.decodeIntegerForKey(kAlignYearKey),
                                           std::numeric_limits<qint32>::min(),
                                           std::numeric_limits<qint32>::max())));
    readColor(kColorYearKey, _colorYear);
    setFirstMonth(quint64(coder.decodeIntegerForKey(kFirstMonthKey)));
    setVisibleMonth(quint64(coder.decodeIntegerForKey(kVisibleMonthKey)));
    readColor(kColorMonthKey, _colorMonth);
    setAlignMonth(qint32(std::clamp<qint64>(coder.decodeIntegerForKey(kAlignMonthKey),
                                            std::numeric_limits<qint32>::min(),
                                            std::numeric_limits<qint32>::max())));
    setSpaceMonth(coder.decodeFloatForKey(kSpaceMonthKey));
    readColor(kColorWeekKey, _colorWeek);
    readColor(kBackColorWeekKey, _backColorWeek);
    readColor(kColorWeekendKey, _colorWeekend);
    readColor(kBackColorWeekendKey, _backColorWeekend);
    readColor(kColorAdjacentKey, _colorAdjacent);
    readColor(kBackColorAdjacentKey, _backColorAdjacent);
    setSpaceDay(coder.decodeFloatForKey(kSpaceDayKey));
    setDrawAdjacentDay(coder.decodeBoolForKey(kDrawAdjacentDayKey));
    setResourcePos(platform::fromQRectF(coder.decodeRectForKey(kCalendarRectKey)));
    setResourceRotateDegree(double(coder.decodeFloatForKey(kCalendarAngleKey)));
    return !coder.failed();
}

QString QKCalendar::archiveClassName() const
{
    return QStringLiteral("QKCalendar");
}

QStringList QKCalendar::archiveClassChain() const
{
    return {QStringLiteral("QKCalendar"), QStringLiteral("QKResource"), QStringLiteral("NSObject")};
}

// Writes the inherited fields first, then each setting under the key and type that
// decodeCalendarFields reads. A new setting needs a line in both, and one in clone.
void QKCalendar::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    encodeResourceFields(coder);
    coder.encodeObject_forKey(platform::ArchiveValue(_fontYear), kFontKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_backGroundColor), kBackColorKey);
    coder.encodeBool_forKey(_drawBackGround, kDrawBackgroundKey);
    coder.encodeBool_forKey(_drawYear, kDrawYearKey);
    // Decoding casts back to unsigned, so the pair of casts loses no bits.
    coder.encodeInteger_forKey(qint64(_year), kYearKey);
    coder.encodeInteger_forKey(_alignYear, kAlignYearKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_colorYear), kColorYearKey);
    coder.encodeInteger_forKey(qint64(_firstMonth), kFirstMonthKey);
    coder.encodeInteger_forKey(qint64(_visibleMonth), kVisibleMonthKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_colorMonth), kColorMonthKey);
    coder.encodeInteger_forKey(_alignMonth, kAlignMonthKey);
    coder.encodeFloat_forKey(double(_spaceMonth), kSpaceMonthKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_colorWeek), kColorWeekKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_backColorWeek), kBackColorWeekKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_colorWeekend), kColorWeekendKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_backColorWeekend), kBackColorWeekendKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_colorAdjacent), kColorAdjacentKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_backColorAdjacent), kBackColorAdjacentKey);
    coder.encodeFloat_forKey(double(_spaceDay), kSpaceDayKey);
    coder.encodeBool_forKey(_drawAdjacentDay, kDrawAdjacentDayKey);
    coder.encodeRect_forKey(platform::toQRectF(_calendarRect), kCalendarRectKey);
    coder.encodeFloat_forKey(_calendarAngle, kCalendarAngleKey);
}

// Paints from back to front: background, year title, months. The result is a null image if the
// size is unusable or memory runs out; a month count of 0 or above 12 leaves the months out but
// keeps the rest.
QImage QKCalendar::getCalendarImage() const
{
    const auto pixels = pictureSize(_size);
    if (!pixels)
        return {};
    QImage image = make72DpiImage(pixels->width, pixels->height);
    if (image.isNull())
        return {};
    const double w = pixels->width;
    const double h = pixels->height;
    {
        // Lives in its own block so that painting on `image` has ended before the image is
        // returned.
        CalendarPainter painter(image, *this);
        if (_drawBackGround)
            painter.fill(platform::Rect(0, 0, w, h), _backGroundColor);
        if (_drawYear) {
            const YearTitle title = layOutYearTitle(*this, w, h);
            // The baseline sits a seventh of the font size above the title band's lower edge,
            // which leaves room for descending strokes.
            painter.text(title.text, platform::Point{title.rect.origin.x, 0.875 * h + title.fontSize / 7},
                         title.fontSize, _colorYear);
        }
        const qint64 count = _visibleMonth > 12 ? 0 : qint64(_visibleMonth);
        const Grid grid = gridForMonths(count, usableHeight(*this, h), w);
        if (grid.rows > 0) {
            const double u = usableHeight(*this, h);
            const double cw = w / grid.columns;
            const double ch = u / grid.rows;
            const double g = double(_spaceMonth);
            const double insetX = g * cw * 0.02;
            const double insetY = g * ch * 0.02;
            MonthDrawer months(*this, painter);
            quint64 year = _year;
            quint64 month = _firstMonth;
            qint64 drawn = 0;
            // Fills the grid row by row from the top left and stops at the month count, so five
            // months on a 3 by 2 grid leave the last cell empty.
            for (int i = 0; i < grid.rows && drawn < count; ++i) {
                for (int j = 0; j < grid.columns && drawn < count; ++j) {
                    const platform::Rect cell(j * cw, u - (i + 1) * ch, cw, ch);
                    // A month number above 12 is passed as 0, for which there is neither a name
                    // nor any days.
                    months.drawMonth(signedYear(year), month > 12 ? 0 : qint64(month),
                                     platform::rectInset(cell, insetX, insetY));
                    ++drawn;
                    // December rolls over into the next year: four months from November 2024 are
                    // November, December, January 2025 and February 2025. The title still shows
                    // the first year only.
                    if (month >= 12) {
                        month = 1;
                        ++year;
                    } else {
                        ++month;
                    }
                }
            }
        }
    }
    return image;
}

// Draws nothing when there is no picture or the angle is not finite; a NaN would have no defined
// value as an int.
void QKCalendar::drawCalendar(platform::YUpCanvas& canvas) const
{
    const QImage picture = getCalendarImage();
    if (picture.isNull() || !std::isfinite(_calendarAngle))
        return;
    // Whole degrees toward zero; a whole number of turns changes nothing.
    const int degree = int(std::trunc(std::fmod(_calendarAngle, 360.0)));
    canvas.save();
    // Mode and opacity left by earlier drawing would otherwise affect the calendar; restore()
    // gives the caller its own settings back.
    canvas.painter().setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas.painter().setOpacity(1.0);
    canvas.concat(rotateTranform_withDegree(_calendarRect, degree));
    canvas.drawImage(_calendarRect, picture);
    canvas.restore();
}

// Uses the same fitting as the drawing, and answers even when the year is not drawn. The rectangle
// is in picture pixels, not in the coordinates of _calendarRect.
platform::Rect QKCalendar::getYearRect() const
{
    const auto pixels = pictureSize(_size);
    if (!pixels)
        return {};
    return layOutYearTitle(*this, pixels->width, pixels->height).rect;
}

// Packs the grid into one number, rows times 65536 plus columns: 4 rows by 3 columns give 262147.
// 0 means that no layout exists.
qint64 QKCalendar::findSuitableLayOut(qint64 monthCount) const
{
    const auto pixels = pictureSize(_size);
    if (!pixels)
        return 0;
    const Grid grid = gridForMonths(monthCount, usableHeight(*this, pixels->height), pixels->width);
    return qint64(grid.rows) * 65536 + grid.columns;
}

// The size of a grid cell before the month spacing is taken off. A 480 by 640 picture with a year
// title and twelve months has a 4 by 3 grid, so a cell is 160 by 140.
platform::Size QKCalendar::getMonthSize() const
{
    const auto pixels = pictureSize(_size);
    if (!pixels)
        return {};
    const double u = usableHeight(*this, pixels->height);
    const qint64 count = _visibleMonth > 12 ? 0 : qint64(_visibleMonth);
    const Grid grid = gridForMonths(count, u, pixels->width);
    if (grid.rows == 0)
        return {};
    return platform::Size{pixels->width / double(grid.columns), u / grid.rows};
}

// The title is an eighth of the month high and twice as wide as high, set against the top edge. If
// the month is narrower than that, the title takes the full width and half of it as height: a
// month 20 by 140 gets 20 by 10 instead of 35 by 17.5.
platform::Rect QKCalendar::getMonthTitileIn(const platform::Rect& monthRect) const
{
    const double cw = monthRect.size.width;
    const double ch = monthRect.size.height;
    double b = ch / 8;
    const double a = std::min(2 * b, cw);
    if (a == cw)
        b = a / 2;
    const double y = monthRect.origin.y + ch - b;
    double x = monthRect.origin.x;
    if (_alignMonth == 2)
        x = monthRect.origin.x + cw - a;
    else if (_alignMonth == 1)
        x = monthRect.origin.x + cw / 2 - a / 2;
    return platform::Rect(x, y, a, b);
}

// Seven columns and seven rows, the weekday letters being one of them, share the lower seven
// eighths of the month. For 160 by 140 a day is about 22.9 by 17.5.
platform::Size QKCalendar::getDaySizeIn(const platform::Rect& monthRect) const
{
    return platform::Size{monthRect.size.width / 7, monthRect.size.height * 0.875 / 7};
}

// Repeats the drawing's arithmetic without drawing. With month cells of 160 by 140 and both
// spacings at 1, the month shrinks to 153.6 by 134.4, a day is 21.9 by 16.8, and the smaller side
// less 4 % gives 16.128. Spacing that eats up the whole cell gives 0.
double QKCalendar::dayTextSize() const
{
    const platform::Size month = getMonthSize();
    if (month.width <= 0 || month.height <= 0)
        return 0;
    // The same insets as the drawing: 2 % of the cell per unit of gap, each side.
    const double g = double(_spaceMonth);
    const platform::Size day =
        getDaySizeIn(platform::rectInset(platform::Rect(0, 0, month.width, month.height), g * month.width * 0.02,
                                         g * month.height * 0.02));
    const double s = double(_spaceDay);
    return std::max(0.0, std::min(day.width * (1 - 0.04 * s), day.height * (1 - 0.04 * s)));
}

// Finds the left end of the baseline that centres `name` when it is set at the cell's height, the
// size drawCell uses for cells at least as wide as high. The baseline is a sixth of the height
// above the lower edge: 4 for a cell 24 high.
platform::Point QKCalendar::getDrawPointInRect_Name(const platform::Rect& cell, const QString& name) const
{
    const double t = platform::toFloat(textWidth(_fontYear.name, cell.size.height, name));
    return platform::Point{cell.origin.x + cell.size.width / 2 - t / 2, cell.origin.y + cell.size.height / 6};
}

// Returns the index of the entry nearest to `value`, or -1 for an empty array. The strict
// comparison lets the first of equally near entries win, so the order of the table in
// gridForMonths decides ties.
int QKCalendar::getMinNum_numArr_arrSize(float value, const float* numArr, int arrSize)
{
    int best = -1;
    float bestDifference = 0;
    for (int i = 0; i < arrSize; ++i) {
        const float difference = std::fabs(numArr[i] - value);
        if (best < 0 || difference < bestDifference) {
            best = i;
            bestDifference = difference;
        }
    }
    return best;
}

// Returns 1 for Monday to 7 for Sunday, and 0 for input out of range. Day 0 is accepted and means
// the day before the first. The day is not checked against the length of the month.
int QKCalendar::getweekdayAtYear_month_day(qint64 year, qint64 month, qint64 day)
{
    if (month < 1 || month > 12 || day < 0 || day > 31 || year < 0)
        return 0;
    qint64 m = month;
    qint64 y = year;
    // January and February count as months 13 and 14 of the year before, so that a leap day falls
    // at the end of the counted year.
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    // The weekdays repeat every 400 years (146097 days, a whole number of
    // weeks): reducing the year keeps the sums small.
    if (y >= 0)
        y %= 400;
    // For 1 May 2024 the reduced year is 24 and the sum is 1 + 10 + 3 + 24 + 6 - 0 + 0 = 44; 44 %
    // 7 is 2, and adding 1 gives 3, a Wednesday.
    const qint64 sum = day + 2 * m + (3 * (m + 1)) / 5 + y + y / 4 - y / 100 + y / 400;
    return int(sum % 7) + 1;
}

int QKCalendar::getDaysOfMonth_atYeat(qint64 month, qint64 year)
{
    if (month < 1 || month > 12 || year < 0)
        return 0;
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2: {
        // The Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default:
        return 31;
    }
}

// Flag 0 asks for the month before, any other value for the month after, with the year changing at
// January and December. The tests against the limits of qint64 avoid signed overflow in year - 1
// and year + 1.
int QKCalendar::getAdjacentDaysAtYear_month_flag(qint64 year, qint64 month, int flag)
{
    if (flag == 0) {
        if (month == 1)
            return year == std::numeric_limits<qint64>::min() ? 0 : getDaysOfMonth_atYeat(12, year - 1);
        return getDaysOfMonth_atYeat(month - 1, year);
    }
    if (month == 12)
        return year == std::numeric_limits<qint64>::max() ? 31 : getDaysOfMonth_atYeat(1, year + 1);
    return getDaysOfMonth_atYeat(month + 1, year);
}

// An empty name for a month out of range makes CalendarPainter::text skip the title.
QString QKCalendar::monthName(qint64 month)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

// Column 0 is Sunday, matching leadColumn and the weekend test on columns 0 and 6 in drawMonth.
// Starting the week on another day would mean changing all three together.
QString QKCalendar::weekTitle(int column)
{
    static const char* const letters[] = {"S", "M", "T", "W", "T", "F", "S"};
    if (column < 0 || column > 6)
        return {};
    return QString::fromLatin1(letters[column]);
}
