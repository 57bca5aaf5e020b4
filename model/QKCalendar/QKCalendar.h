#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

#include "model/QKResource.h"
#include "model/QKTemplateElement.h"
#include "platform/Geometry.h"
#include "platform/KeyedArchive.h"

namespace platform {
class YUpCanvas;
}

// A calendar on the collage: one or more month grids of a year with an
// optional year title, rendered afresh into a picture of `size()` pixels
// whenever it is asked for, and placed into `resourcePos()` turned by
// `resourceRotateDegree()`.
//
// Archive: the library-item keys, then "font", "backColor", "drawBackground",
// "drawYear", "year", "alignYear", "colorYear", "firstMonth", "visibleMonth",
// "colorMonth", "alignMonth", "spaceMonth", "colorWeek", "backColorWeek",
// "colorWeekend", "backColorWeekend", "colorAdjacent", "backColorAdjacent",
// "spaceDay", "drawAdjacentDay", "calendarRect", "calendarAngle". The reader
// also takes "size" first. The shadow is not archived.
class QKCalendar : public QKResource, public QKTemplateElement {
public:
    // The defaults: 480 × 640 at (0, 0), this year from January to December.
    QKCalendar();
    ~QKCalendar() override;

    static std::shared_ptr<QKCalendar> init();

    // --- The element protocol ---
    platform::Rect resourcePos() const override { return _calendarRect; }
    // Also sets the picture size to the rectangle's, each side at least 128.
    void setResourcePos(const platform::Rect& rect) override;
    double resourceRotateDegree() const override { return _calendarAngle; }
    void setResourceRotateDegree(double degree) override { _calendarAngle = degree; }
    QImage borderImage() override { return getCalendarImage(); }
    std::shared_ptr<QKTemplateElement> cloneElement() const override;
    QString borderID() const override;

    // A new default calendar carrying this one's settings, rectangle and
    // angle; the shadow and the library-item fields are not copied.
    std::shared_ptr<QKCalendar> clone() const;

    bool isSystemResource() const override;

    // --- Archive ---
    static void registerArchiveClass();
    static std::shared_ptr<QKCalendar> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // --- Rendering ---
    // The calendar picture (Format_ARGB32_Premultiplied, transparent where
    // nothing is drawn); null when a side of the picture size is below one
    // pixel or the picture would exceed kMaxPicturePixels.
    QImage getCalendarImage() const;
    QImage image() const { return getCalendarImage(); }
    // Draws the picture into `canvas` (template coordinates) over the
    // rectangle, turned by the whole-degree part of the angle about its centre.
    void drawCalendar(platform::YUpCanvas& canvas) const;

    static constexpr qint64 kMaxPicturePixels = 400'000'000;

    // --- Geometry of the picture (y up, picture pixels) ---
    // The year title's rectangle: its width is the year text's at the fitted
    // font size, its height that size.
    platform::Rect getYearRect() const;
    // rows × 65536 + columns of the month grid for `monthCount` months in this
    // picture; 0 for a count outside 1-12.
    qint64 findSuitableLayOut(qint64 monthCount) const;
    // One cell of the month grid; the zero size when there is no grid.
    platform::Size getMonthSize() const;
    // The title band of a month drawn in `monthRect`.
    platform::Rect getMonthTitileIn(const platform::Rect& monthRect) const;
    // One day cell of a month drawn in `monthRect`, before the day gap.
    platform::Size getDaySizeIn(const platform::Rect& monthRect) const;
    // The font size of the day numbers, in picture pixels: that of a day
    // cell after the month and day gaps; 0 when no month is drawn.
    double dayTextSize() const;
    // Where a cell's text starts: centred by its width at the cell height.
    platform::Point getDrawPointInRect_Name(const platform::Rect& cell, const QString& name) const;

    // Index of the value of `numArr` nearest to `value` (single precision),
    // the first one on ties; -1 for an empty array.
    static int getMinNum_numArr_arrSize(float value, const float* numArr, int arrSize);

    // --- Dates ---
    // 1 Monday ... 7 Sunday; 0 for a month outside 1-12, a day outside 0-31
    // or a negative year.
    static int getweekdayAtYear_month_day(qint64 year, qint64 month, qint64 day);
    // Gregorian month length; 0 for a month outside 1-12 or a negative year.
    static int getDaysOfMonth_atYeat(qint64 month, qint64 year);
    // Length of the previous month (flag 0) or of the next (any other flag).
    static int getAdjacentDaysAtYear_month_flag(qint64 year, qint64 month, int flag);

    // The English month abbreviation for 1-12, empty otherwise.
    static QString monthName(qint64 month);
    // The week-title letter of a column 0 (Sunday) ... 6 (Saturday).
    static QString weekTitle(int column);

    // --- Settings ---
    std::optional<platform::Color> calendarShadowColor() const { return _calendarShadowColor; }
    void setCalendarShadowColor(const std::optional<platform::Color>& color) { _calendarShadowColor = color; }
    qint64 calendarShaowBlurRadius() const { return _calendarShadowBlurRadius; }
    void setCalendarShaowBlurRadius(qint64 radius) { _calendarShadowBlurRadius = radius; }
    platform::Size calendarShadowOffset() const { return _calendarShadowOffset; }
    void setCalendarShadowOffset(const platform::Size& offset) { _calendarShadowOffset = offset; }

    // The smallest side of the picture that setResourcePos leaves.
    static constexpr double kMinimumSide = 128;

    // The picture size; stored as given (the 128 minimum comes only through
    // setResourcePos).
    platform::Size size() const { return _size; }
    void setSize(const platform::Size& size) { _size = size; }

    platform::Color backGroundColor() const { return _backGroundColor; }
    void setBackGroundColor(const platform::Color& color) { _backGroundColor = color; }
    // Only the font's name (its family) is used, for every text.
    platform::Font fontYear() const { return _fontYear; }
    void setFontYear(const platform::Font& font) { _fontYear = font; }
    bool drawBackGround() const { return _drawBackGround; }
    void setDrawBackGround(bool draw) { _drawBackGround = draw; }
    bool drawYear() const { return _drawYear; }
    void setDrawYear(bool draw) { _drawYear = draw; }
    quint64 year() const { return _year; }
    void setYear(quint64 year) { _year = year; }
    // 0 left, 1 centre, 2 right.
    qint32 alignYear() const { return _alignYear; }
    void setAlignYear(qint32 align) { _alignYear = align; }
    platform::Color colorYear() const { return _colorYear; }
    void setColorYear(const platform::Color& color) { _colorYear = color; }
    quint64 firstMonth() const { return _firstMonth; }
    void setFirstMonth(quint64 month) { _firstMonth = month; }
    quint64 visibleMonth() const { return _visibleMonth; }
    void setVisibleMonth(quint64 count) { _visibleMonth = count; }
    platform::Color colorMonth() const { return _colorMonth; }
    void setColorMonth(const platform::Color& color) { _colorMonth = color; }
    qint32 alignMonth() const { return _alignMonth; }
    void setAlignMonth(qint32 align) { _alignMonth = align; }
    // Gaps in units of 2 % of the month (day) cell per side.
    float spaceMonth() const { return _spaceMonth; }
    void setSpaceMonth(float space) { _spaceMonth = space; }
    float spaceDay() const { return _spaceDay; }
    void setSpaceDay(float space) { _spaceDay = space; }
    platform::Color colorWeek() const { return _colorWeek; }
    void setColorWeek(const platform::Color& color) { _colorWeek = color; }
    platform::Color backColorWeek() const { return _backColorWeek; }
    void setBackColorWeek(const platform::Color& color) { _backColorWeek = color; }
    platform::Color colorWeekend() const { return _colorWeekend; }
    void setColorWeekend(const platform::Color& color) { _colorWeekend = color; }
    platform::Color backColorWeekend() const { return _backColorWeekend; }
    void setBackColorWeekend(const platform::Color& color) { _backColorWeekend = color; }
    platform::Color colorAdjacent() const { return _colorAdjacent; }
    void setColorAdjacent(const platform::Color& color) { _colorAdjacent = color; }
    platform::Color backColorAdjacent() const { return _backColorAdjacent; }
    void setBackColorAdjacent(const platform::Color& color) { _backColorAdjacent = color; }
    bool drawAdjacentDay() const { return _drawAdjacentDay; }
    void setDrawAdjacentDay(bool draw) { _drawAdjacentDay = draw; }

private:
    bool decodeCalendarFields(platform::KeyedUnarchiver& coder);

    platform::Rect _calendarRect;
    double _calendarAngle = 0;
    // None for a calendar read from an archive: it draws without a shadow.
    std::optional<platform::Color> _calendarShadowColor;
    qint64 _calendarShadowBlurRadius = 0;
    platform::Size _calendarShadowOffset;
    bool _drawBackGround = true;
    bool _drawYear = true;
    bool _drawAdjacentDay = false;
    qint32 _alignYear = 2;
    qint32 _alignMonth = 2;
    float _spaceMonth = 3.0f;
    float _spaceDay = 7.0f;
    platform::Color _backGroundColor;
    platform::Font _fontYear;
    quint64 _year = 0;
    platform::Color _colorYear;
    quint64 _firstMonth = 1;
    quint64 _visibleMonth = 12;
    platform::Color _colorMonth;
    platform::Color _colorWeek;
    platform::Color _backColorWeek;
    platform::Color _colorWeekend;
    platform::Color _backColorWeekend;
    platform::Color _colorAdjacent;
    platform::Color _backColorAdjacent;
    platform::Size _size;
};
