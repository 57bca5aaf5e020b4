/*
 * Tests the calendar panel's controller on its own, with a plain QKCalendar as the model and a
 * delegate that counts change reports. The fixture tests load the calendar with setCalendar, alter
 * widgets, then either call the matching command method or let the widget's own signal reach it.
 * They check the round trip: the calendar holds the new value and the delegate's count has moved
 * by the right amount. The two plain tests at the end cover the static helpers that validate a
 * typed side and turn a month title into its number.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <optional>

#include "app/QKCalendarCtrlView/QKCalendarChangeDelegate.h"
#include "app/QKCalendarCtrlView/QKCalendarViewCtrler.h"
#include "app/QKColorWell.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/vocabulary/QKNotifications.h"

namespace {

// The count lets a test tell loading a calendar, which reports nothing, from editing it, which
// reports once per command. The fixed limit of 2000 by 1500 leaves room for the sides typed
// through the fixture.
struct CountingDelegate : QKCalendarChangeDelegate {
    void QKCalendarViewDidChange() override { ++changes; }
    platform::Size calendarSizeLimit() const override { return {2000, 1500}; }
    int changes = 0;
};

class CalendarPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = std::make_unique<QKCalendarViewCtrler>(QStringLiteral("QKCalendarViewCtrler"));
        panel->setDelegate(&delegate);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use the
        // panel's widgets without checking the view again.
        ASSERT_NE(panel->view(), nullptr);
        calendar = std::make_shared<QKCalendar>();
    }

    // Declared before the panel because members are destroyed in reverse order: the panel is given
    // a raw pointer to this delegate, which therefore outlives it.
    CountingDelegate delegate;
    std::unique_ptr<QKCalendarViewCtrler> panel;
    std::shared_ptr<QKCalendar> calendar;
};

} // namespace

TEST_F(CalendarPanel, StartsDisabledWithMonthsOneAndTwelveAndYear2014)
{
    // No calendar has been set yet. The add button checked below has to stay out of controls(),
    // since it is enabled while this whole list is disabled.
    for (QWidget* control : panel->controls())
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    EXPECT_EQ(panel->startMonthPopup()->currentText(), "1");
    EXPECT_EQ(panel->visibleMonthPopup()->currentText(), "12");
    EXPECT_EQ(panel->yearStepper()->value(), 2014);
    EXPECT_TRUE(panel->addCalendarButton()->isEnabled());
    for (QKColorWell* well : {panel->weekBackColorWell(), panel->weekendBackColorWell(), panel->backColorWell(),
                              panel->adjacentBackColorWell()})
        EXPECT_TRUE(well->showAlpha());
    EXPECT_FALSE(panel->weekTextColorWell()->showAlpha());
}

TEST_F(CalendarPanel, LoadsTheCalendarAndFollowsTheSelection)
{
    calendar->setVisibleMonth(6);
    calendar->setFirstMonth(3);
    calendar->setYear(2031);
    calendar->setAlignYear(0);
    panel->setCalendar(calendar);
    // Loading fills popups, fields and the stepper, and none of that may come back as an edit, so
    // the count is still 0.
    EXPECT_EQ(delegate.changes, 0);
    for (QWidget* control : panel->controls())
        EXPECT_TRUE(control->isEnabled());
    EXPECT_EQ(panel->visibleMonthPopup()->currentText(), "6");
    EXPECT_EQ(panel->startMonthPopup()->currentText(), "3");
    EXPECT_EQ(panel->yearField()->text(), "2031");
    EXPECT_EQ(panel->yearStepper()->value(), 2031);
    EXPECT_EQ(panel->alignYearControl()->checkedId(), 0);
    EXPECT_EQ(panel->sizeXField()->text(), "480");
    EXPECT_EQ(panel->fontPopup()->currentText(), "Times New Roman");

    // Posting false disables the controls but leaves the calendar in place, which is why posting
    // true can enable them again without another setCalendar.
    QKNotificationCenter().post(QString::fromLatin1(QKCalendarSelectChangedNotification), false);
    EXPECT_FALSE(panel->yearStepper()->isEnabled());
    EXPECT_EQ(panel->calendar(), calendar);
    QKNotificationCenter().post(QString::fromLatin1(QKCalendarSelectChangedNotification), true);
    EXPECT_TRUE(panel->yearStepper()->isEnabled());

    panel->setCalendar(nullptr);
    EXPECT_FALSE(panel->sizeXField()->isEnabled());
}

// A size that is no whole number (a canvas's half, a drag) shows as "%d";
// typing the other side keeps the side left as shown exactly as it was.
TEST_F(CalendarPanel, SizeShowsWholePointsAndAnUntouchedSideKeepsItsValue)
{
    calendar->setSize({458.702, 611.603});
    panel->setCalendar(calendar);
    EXPECT_EQ(panel->sizeXField()->text(), "458");
    EXPECT_EQ(panel->sizeYField()->text(), "611");
    panel->sizeXField()->setText("500");
    // setText does not emit editingFinished, so the command is called by hand. It works on both
    // fields: "500" replaces the width, while "611" is still what 611.603 shows as, so the height
    // keeps its fraction.
    panel->SizeX();
    EXPECT_EQ(calendar->size(), (platform::Size{500, 611.603}));
    EXPECT_EQ(delegate.changes, 1);
}

TEST_F(CalendarPanel, EveryEditWritesTheCalendarAndReportsOnce)
{
    panel->setCalendar(calendar);
    // One row of the table: edit changes a widget and runs its command, written tells whether the
    // calendar took the value, and name labels a failure.
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::function<bool()> written;
    };
    const QColor red(255, 0, 0);
    const std::vector<Case> cases{
        {"size",
         [&] {
             // Both fields are filled before the single SizeX call, so two new sides still make
             // one report.
             panel->sizeXField()->setText("300.5");
             panel->sizeYField()->setText("200");
             panel->SizeX();
         },
         [&] { return calendar->size() == platform::Size{300.5, 200}; }},
        {"first month 7",
         [&] {
             // Popup indexes start at 0 and months at 1, so index 6 is the title "7".
             panel->startMonthPopup()->setCurrentIndex(6);
             panel->startMonth();
         },
         [&] { return calendar->firstMonth() == 7; }},
        {"visible months",
         [&] {
             panel->visibleMonthPopup()->setCurrentIndex(3);
             panel->visibleMonth();
         },
         [&] { return calendar->visibleMonth() == 4; }},
        {"font",
         [&] {
             panel->fontPopup()->setCurrentIndex(panel->fontPopup()->findText("Arial"));
             panel->font();
         },
         [&] { return calendar->fontYear() == platform::Font{"Arial", 10, 0}; }},
        {"month gap",
         [&] {
             // setValue emits valueChanged, which could run the command before the direct call
             // below and make a second report. The blocker lasts until the lambda returns.
             const QSignalBlocker block(panel->spaceMonthSlider());
             panel->spaceMonthSlider()->setValue(9);
             panel->spaceMonth();
         },
         [&] { return calendar->spaceMonth() == 9.0f; }},
        {"weekend colour",
         [&] {
             panel->weekendTextColorWell()->setColor(red);
             panel->colorWeekend();
         },
         [&] { return calendar->colorWeekend().r == 1.0 && calendar->colorWeekend().g == 0.0; }},
        {"adjacent flag",
         [&] {
             panel->drawAdjacentBox()->setChecked(true);
             panel->drawAdjacent();
         },
         [&] { return calendar->drawAdjacentDay(); }},
        {"month alignment",
         [&] {
             panel->alignMonthControl()->button(1)->setChecked(true);
             panel->AlignMonth();
         },
         [&] { return calendar->alignMonth() == 1; }},
    };
    for (const Case& c : cases) {
        // The cases share one calendar and one delegate, so the count keeps growing; each case is
        // measured against the value just before its own edit.
        const int before = delegate.changes;
        c.edit();
        EXPECT_TRUE(c.written()) << c.name;
        EXPECT_EQ(delegate.changes, before + 1) << c.name;
    }
}

TEST_F(CalendarPanel, UserClicksReachTheCommandsAndTheStepperStopsAtItsEnds)
{
    panel->setCalendar(calendar);
    // click() emits clicked as a user's press does, so here the connection to the command is
    // tested too. The check relies on a new calendar starting with drawYear on.
    panel->drawYearBox()->click();
    EXPECT_FALSE(calendar->drawYear());
    EXPECT_EQ(delegate.changes, 1);

    // No command is called by hand: the stepper's own signal has to update both the calendar and
    // the year field.
    panel->yearStepper()->setValue(2100);
    EXPECT_EQ(calendar->year(), 2100u);
    EXPECT_EQ(panel->yearField()->text(), "2100");
    panel->yearStepper()->stepUp();
    EXPECT_EQ(calendar->year(), 2100u);
    // 1950 lies below the stepper's range, so it is clamped to 1970, and that clamped year is what
    // reaches the calendar and the field.
    panel->yearStepper()->setValue(1950);
    EXPECT_EQ(calendar->year(), 1970u);
    EXPECT_EQ(panel->yearField()->text(), "1970");

    int added = 0;
    const auto token = QKNotificationCenter().addObserver(QString::fromLatin1(QKAddCalendarNotification),
                                                          std::function<void()>([&] { ++added; }));
    panel->addCalendarButton()->click();
    EXPECT_EQ(added, 1);
    // The observer holds a reference to the local counter, so it must be removed before the test
    // returns and the counter goes away.
    QKNotificationCenter().removeObserver(token);
}

// A typed side is accepted from 128 up to the limit, or up to 128 when the limit is smaller: with
// a limit of 100, "128" passes and "129" fails. Text equal to the current side cut to a whole
// number bypasses the range and returns that side unchanged, so "0" gives back 1.0 / 3 and "458"
// gives back 458.702.
TEST(CalendarPanelSize, AcceptsNumbersFromTheMinimumToTheCanvasSide)
{
    const struct {
        const char* typed;
        double current, limit;
        // An empty optional means the text is refused.
        std::optional<double> accepted;
    } cases[] = {
        {"300", 480, 2000, 300},
        {" 640.5 ", 480, 2000, 640.5},
        {"128", 480, 2000, 128},
        {"2000", 480, 2000, 2000},
        {"2000.5", 480, 2000, std::nullopt},
        {"127.9", 480, 2000, std::nullopt},
        {"0", 480, 2000, std::nullopt},
        {"-5", 480, 2000, std::nullopt},
        {"1e30", 480, 2000, std::nullopt},
        {"nan", 480, 2000, std::nullopt},
        {"inf", 480, 2000, std::nullopt},
        {"abc", 480, 2000, std::nullopt},
        {"", 480, 2000, std::nullopt},
        {"3OO", 480, 2000, std::nullopt},
        // A canvas smaller than the minimum still takes the minimum.
        {"128", 300, 100, 128},
        {"129", 300, 100, std::nullopt},
        // The field as loaded keeps the calendar's side, even one the canvas
        // no longer holds.
        {"5000", 5000, 2000, 5000},
        {"0", 1.0 / 3, 2000, 1.0 / 3},
        {"458", 458.702, 2000, 458.702},
        // Typed in single precision.
        {"300.1", 480, 2000, double(300.1f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The comparison has no tolerance, so "300.1" must come back as the nearest float widened
        // to double, not as the double 300.1.
        EXPECT_EQ(QKCalendarViewCtrler::acceptedSide(QString::fromLatin1(c.typed), c.current, c.limit), c.accepted);
    }
}

TEST(CalendarPanelMonths, TitlesMapToMonthNumbers)
{
    EXPECT_EQ(QKCalendarViewCtrler::monthArr().size(), 12);
    EXPECT_EQ(QKCalendarViewCtrler::monthWithString("1"), 1);
    EXPECT_EQ(QKCalendarViewCtrler::monthWithString("12"), 12);
    // "07" is refused although it reads as seven: the text has to equal a title exactly, and -1
    // marks no match.
    for (const char* bad : {"0", "13", "", "07", "x"})
        EXPECT_EQ(QKCalendarViewCtrler::monthWithString(bad), -1) << bad;
}
