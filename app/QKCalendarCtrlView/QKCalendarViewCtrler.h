#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

#include "app/QKViewCtrl.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include "app/QKColorWell.h"
#include "platform/NotificationCenter.h"

class QKCalendar;
class QKCalendarChangeDelegate;

// The "Calendar" panel: edits the calendar selected on the canvas. Every edit
// is written straight into the calendar and then reported to the delegate,
// which re-renders it. Also carries the command that adds a calendar.
class QKCalendarViewCtrler : public QKViewCtrl {
    Q_OBJECT

public:
    explicit QKCalendarViewCtrler(const QString& nibName, QObject* parent = nullptr);
    ~QKCalendarViewCtrler() override;

    QImage foregroundImage() override;
    QImage backgroundImage() override;
    QImage pressBtnImage() override;
    QImage selectedTabModifyImage() override;
    // Installs the controller as the change delegate.
    void setMainController(AppDelegate* controller) override;

    // Not owned.
    void setDelegate(QKCalendarChangeDelegate* delegate) { _delegate = delegate; }
    QKCalendarChangeDelegate* delegate() const { return _delegate; }

    // The calendar to edit, or none; loads the controls.
    void setCalendar(const std::shared_ptr<QKCalendar>& calendar);
    std::shared_ptr<QKCalendar> calendar() const { return _calendar; }
    // Observer: every control on for a calendar selection, off otherwise.
    void selectChanged(bool isCalendar);
    void loadViewCtrler();
    void setEnabled(bool enabled);

    // "1" to "12"; the month number of a title, -1 for any other string.
    static QStringList monthArr();
    static int monthWithString(const QString& title);

    // The side typed in a size field as the calendar may take it: a number
    // from the calendar's minimum up to `limit` (the canvas side), or the
    // calendar's `current` side left untouched; none when refused.
    static std::optional<double> acceptedSide(const QString& text, double current, double limit);

    // Commands: read the control, write the calendar, then calendarChange.
    // The size fields refuse what acceptedSide refuses, with a beep, and show
    // the calendar's size again.
    void SizeX();
    void SizeY();
    void drawBackGround();
    void backColor();
    void font();
    void drawYear();
    void alignYear();
    void year();
    // The year typed in its field: a year the stepper offers goes to the
    // stepper and from there into the calendar; anything else puts the
    // calendar's own year back into the field.
    void yearTyped();
    void coloryear();
    void AlignMonth();
    void startMonth();
    void visibleMonth();
    void colorMonth();
    void spaceMonth();
    void colorWeek();
    void backColorWeek();
    void colorWeekend();
    void backColorWeekend();
    void drawAdjacent();
    void colorAdjacent();
    void backColorAdjacent();
    void spaceDay();
    void AddCalenDar();
    void calendarChange();

    // Outlets (made with the view).
    QLineEdit* sizeXField() const { return sizeX; }
    QLineEdit* sizeYField() const { return sizeY; }
    QCheckBox* drawBackGroundBox() const { return m_drawBackGround; }
    QKColorWell* backColorWell() const { return m_backColor; }
    QComboBox* fontPopup() const { return m_font; }
    QCheckBox* drawYearBox() const { return m_drawYear; }
    QButtonGroup* alignYearControl() const { return m_alignYear; }
    QLineEdit* yearField() const { return m_year; }
    QSpinBox* yearStepper() const { return yearCtrl; }
    QKColorWell* yearTextColorWell() const { return yearTextColor; }
    QButtonGroup* alignMonthControl() const { return m_alignMonth; }
    QComboBox* startMonthPopup() const { return m_startMonth; }
    QComboBox* visibleMonthPopup() const { return m_visibleMonth; }
    QKColorWell* monthTextColorWell() const { return monthTextColor; }
    QSlider* spaceMonthSlider() const { return m_spaceMonth; }
    QKColorWell* weekTextColorWell() const { return weekTextColor; }
    QKColorWell* weekBackColorWell() const { return weekBackColor; }
    QKColorWell* weekendTextColorWell() const { return WeekendTextColor; }
    QKColorWell* weekendBackColorWell() const { return weekendBackColor; }
    QCheckBox* drawAdjacentBox() const { return m_drawAdjacent; }
    QKColorWell* adjacentTextColorWell() const { return adjacentTextColor; }
    QKColorWell* adjacentBackColorWell() const { return adjacentBackColor; }
    QSlider* spaceDaySlider() const { return m_spaceDay; }
    QPushButton* addCalendarButton() const { return m_addCalendar; }
    // Every control of the table, for enabling them together.
    QList<QWidget*> controls() const;

protected:
    QWidget* loadView() override;

private:
    void awakeFromNib();

    std::shared_ptr<QKCalendar> _calendar;
    QKCalendarChangeDelegate* _delegate = nullptr;
    std::unique_ptr<QKCalendarChangeDelegate> m_controllerAdapter;
    platform::ObserverToken m_selectObserver;

    QPointer<QLineEdit> sizeX;
    QPointer<QLineEdit> sizeY;
    QPointer<QCheckBox> m_drawBackGround;
    QPointer<QKColorWell> m_backColor;
    QPointer<QComboBox> m_font;
    QPointer<QCheckBox> m_drawYear;
    QButtonGroup* m_alignYear = nullptr;
    QPointer<QLineEdit> m_year;
    QPointer<QSpinBox> yearCtrl;
    QPointer<QKColorWell> yearTextColor;
    QButtonGroup* m_alignMonth = nullptr;
    QPointer<QComboBox> m_startMonth;
    QPointer<QComboBox> m_visibleMonth;
    QPointer<QKColorWell> monthTextColor;
    QPointer<QSlider> m_spaceMonth;
    QPointer<QKColorWell> weekTextColor;
    QPointer<QKColorWell> weekBackColor;
    QPointer<QKColorWell> WeekendTextColor;
    QPointer<QKColorWell> weekendBackColor;
    QPointer<QCheckBox> m_drawAdjacent;
    QPointer<QKColorWell> adjacentTextColor;
    QPointer<QKColorWell> adjacentBackColor;
    QPointer<QSlider> m_spaceDay;
    QPointer<QPushButton> m_addCalendar;
    QList<QPointer<QWidget>> m_alignButtons;
};
