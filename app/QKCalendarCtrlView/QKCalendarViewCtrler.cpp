/*
 * Builds the calendar settings panel and keeps its controls in step with one shared calendar.
 * Values flow to the controls when a calendar is set, with signals blocked so that loading is not
 * taken for an edit. They flow back when the user works a control: its command writes the value
 * into the calendar, then tells the delegate, which has the main controller redraw. The edit
 * commands do nothing while no calendar is set. A selection notification only switches the
 * controls on or off and leaves the calendar as it is.
 */
#include "app/QKCalendarCtrlView/QKCalendarViewCtrler.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/QKBackGroundView.h"
#include "app/QKCalendarCtrlView/QKCalendarChangeDelegateAdapter.h"
#include "app/QKCalendarView.h"
#include "app/QKColorWell.h"
#include "app/QKNamedImage.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/vocabulary/QKNotifications.h"

namespace {

QColor toQColor(const platform::Color& c)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
}

platform::Color toColor(const QColor& c)
{
    return platform::Color::calibratedRGB(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

// The fonts offered for the calendar's text; fontconfig finds a
// metric-compatible face for each.
const QStringList& fontNames()
{
    // The chosen name is stored in the calendar and looked up here again by exact match, so
    // renaming an entry leaves calendars that use the old name with no font selected in the menu.
    static const QStringList names{QStringLiteral("Times New Roman"), QStringLiteral("Arial"),
                                   QStringLiteral("Helvetica"),       QStringLiteral("Georgia"),
                                   QStringLiteral("Verdana"),         QStringLiteral("Courier New"),
                                   QStringLiteral("Lucida Grande"),   QStringLiteral("DejaVu Sans")};
    return names;
}

// The button ids 0, 1 and 2 follow the order of the titles and are the very alignment values
// written to the calendar, so reordering the titles changes what stored calendars mean. The
// buttons also go into the caller's list, because a button group is no widget and cannot be
// enabled or disabled itself.
QButtonGroup* makeSegments(QWidget* parent, QHBoxLayout* row, QList<QPointer<QWidget>>& buttons)
{
    auto* group = new QButtonGroup(parent);
    group->setExclusive(true);
    const QStringList titles{QObject::tr("Left"), QObject::tr("Center"), QObject::tr("Right")};
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QToolButton(parent);
        button->setText(titles.at(i));
        button->setCheckable(true);
        group->addButton(button, i);
        row->addWidget(button);
        buttons.append(button);
    }
    return group;
}

// A side as the size fields show it: "%d", whole points.
QString shownSide(double side)
{
    // Converting NaN, an infinity or a number beyond the integer's range is undefined, hence this
    // test and the clamp below. The fraction is cut, not rounded: 640.8 shows as "640".
    if (!std::isfinite(side))
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(std::clamp(std::trunc(side), -1e15, 1e15)));
}

} // namespace

QKCalendarViewCtrler::QKCalendarViewCtrler(const QString& nibName, QObject* parent) : QKViewCtrl(nibName, parent)
{
    setIdentify(QStringLiteral("Calendar"));
    setItemName(QStringLiteral("Calendar"));
    setCanResize(true);
}

QKCalendarViewCtrler::~QKCalendarViewCtrler()
{
    // The observer's callback captures this panel, so it has to go before the panel does.
    QKNotificationCenter().removeObserver(m_selectObserver);
}

QImage QKCalendarViewCtrler::foregroundImage() { return QKNamedImage::imageNamed(QStringLiteral("calendar")); }
QImage QKCalendarViewCtrler::backgroundImage() { return QKNamedImage::imageNamed(QStringLiteral("right_mid_button")); }
QImage QKCalendarViewCtrler::pressBtnImage() { return QKNamedImage::imageNamed(QStringLiteral("right_mid_pressBtn")); }
QImage QKCalendarViewCtrler::selectedTabModifyImage()
{
    return QKNamedImage::imageNamed(QStringLiteral("calendar_color"));
}

void QKCalendarViewCtrler::setMainController(AppDelegate* controller)
{
    // The panel owns the adapter while the delegate is a plain pointer to it, so the two are
    // replaced together. A null controller leaves the panel without a delegate.
    m_controllerAdapter = controller ? std::make_unique<QKCalendarChangeDelegateAdapter>(controller) : nullptr;
    setDelegate(m_controllerAdapter.get());
}

// Month n stands at index n - 1. Both month menus are filled from this list, and loading a
// calendar selects their entries by that arithmetic.
QStringList QKCalendarViewCtrler::monthArr()
{
    QStringList titles;
    for (int month = 1; month <= 12; ++month)
        titles << QString::asprintf("%d", month);
    return titles;
}

// "7" is found at index 6 and gives 7; an unknown title gives -1. The two month commands cast the
// result to an unsigned number, so their menus must hold exactly the titles of monthArr().
int QKCalendarViewCtrler::monthWithString(const QString& title)
{
    const qsizetype at = monthArr().indexOf(title);
    return at < 0 ? -1 : int(at) + 1;
}

// The order matters: the controls are made first, then connected, and awakeFromNib() comes last
// because it fills the controls and loads a calendar that was set before the view existed.
QWidget* QKCalendarViewCtrler::loadView()
{
    auto* view = new QKBackGroundView;
    view->setObjectName(nibName());
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new QKCalendarView(view);
    outer->addWidget(page);
    auto* form = new QFormLayout(page);
    form->setContentsMargins(8, 8, 8, 8);
    form->setVerticalSpacing(6);

    auto well = [page](bool alpha) {
        auto* w = new QKColorWell(page);
        w->setShowAlpha(alpha);
        w->setFixedSize(44, 22);
        return w;
    };

    m_addCalendar = new QPushButton(tr("Add Calendar"), page);
    form->addRow(m_addCalendar);

    auto* sizeRow = new QHBoxLayout;
    sizeX = new QLineEdit(page);
    sizeY = new QLineEdit(page);
    sizeRow->addWidget(sizeX);
    sizeRow->addWidget(new QLabel(QStringLiteral("\u00d7"), page));
    sizeRow->addWidget(sizeY);
    form->addRow(tr("Size"), sizeRow);

    auto* backRow = new QHBoxLayout;
    m_drawBackGround = new QCheckBox(tr("Background"), page);
    m_backColor = well(false);
    backRow->addWidget(m_drawBackGround);
    backRow->addWidget(m_backColor);
    backRow->addStretch();
    form->addRow(backRow);

    m_font = new QComboBox(page);
    m_font->addItems(fontNames());
    form->addRow(tr("Font"), m_font);

    auto* yearRow = new QHBoxLayout;
    m_drawYear = new QCheckBox(tr("Year"), page);
    m_year = new QLineEdit(page);
    m_year->setFixedWidth(56);
    // Digits only; the range is checked when the typing is done.
    m_year->setValidator(new QIntValidator(0, 9999, m_year));
    // At this width the spin box serves as a pair of arrows next to the year field, which shows
    // the number. The two are kept together by year() and yearTyped().
    yearCtrl = new QSpinBox(page);
    yearCtrl->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    yearCtrl->setFixedWidth(18);
    yearTextColor = well(false);
    yearRow->addWidget(m_drawYear);
    yearRow->addWidget(m_year);
    yearRow->addWidget(yearCtrl);
    yearRow->addWidget(yearTextColor);
    yearRow->addStretch();
    form->addRow(yearRow);
    auto* alignYearRow = new QHBoxLayout;
    m_alignYear = makeSegments(page, alignYearRow, m_alignButtons);
    form->addRow(tr("Year align"), alignYearRow);

    // One control a row: the strip is too narrow for two pop-ups and their
    // labels, or for the alignment segments and a colour side by side.
    const auto leftAligned = [](QWidget* control) {
        auto* row = new QHBoxLayout;
        row->addWidget(control);
        row->addStretch();
        return row;
    };
    m_startMonth = new QComboBox(page);
    m_visibleMonth = new QComboBox(page);
    form->addRow(tr("First month"), leftAligned(m_startMonth));
    form->addRow(tr("Months shown"), leftAligned(m_visibleMonth));
    monthTextColor = well(false);
    form->addRow(tr("Month title"), leftAligned(monthTextColor));
    auto* alignMonthRow = new QHBoxLayout;
    m_alignMonth = makeSegments(page, alignMonthRow, m_alignButtons);
    form->addRow(tr("Month align"), alignMonthRow);
    m_spaceMonth = new QSlider(Qt::Horizontal, page);
    m_spaceMonth->setRange(0, 20);
    form->addRow(tr("Month spacing"), m_spaceMonth);

    auto* weekRow = new QHBoxLayout;
    weekTextColor = well(false);
    weekBackColor = well(true);
    weekRow->addWidget(weekTextColor);
    weekRow->addWidget(weekBackColor);
    weekRow->addStretch();
    form->addRow(tr("Weekdays"), weekRow);
    auto* weekendRow = new QHBoxLayout;
    WeekendTextColor = well(false);
    weekendBackColor = well(true);
    weekendRow->addWidget(WeekendTextColor);
    weekendRow->addWidget(weekendBackColor);
    weekendRow->addStretch();
    form->addRow(tr("Weekend"), weekendRow);
    auto* adjacentRow = new QHBoxLayout;
    m_drawAdjacent = new QCheckBox(tr("Other months"), page);
    adjacentTextColor = well(false);
    adjacentBackColor = well(true);
    adjacentRow->addWidget(m_drawAdjacent);
    adjacentRow->addWidget(adjacentTextColor);
    adjacentRow->addWidget(adjacentBackColor);
    adjacentRow->addStretch();
    form->addRow(adjacentRow);
    m_spaceDay = new QSlider(Qt::Horizontal, page);
    m_spaceDay->setRange(0, 20);
    form->addRow(tr("Day spacing"), m_spaceDay);

    // Only what the user does reaches the commands: loading the controls
    // sets them with their signals blocked.
    connect(sizeX, &QLineEdit::editingFinished, this, [this] { SizeX(); });
    // The signal comes when Return is pressed and also when the field loses the focus, so the size
    // commands must cope with a call that follows no change.
    connect(sizeY, &QLineEdit::editingFinished, this, [this] { SizeY(); });
    connect(m_drawBackGround, &QCheckBox::clicked, this, [this] { drawBackGround(); });
    connect(m_backColor, &QKColorWell::colorChanged, this, [this] { backColor(); });
    connect(m_font, &QComboBox::activated, this, [this] { font(); });
    connect(m_drawYear, &QCheckBox::clicked, this, [this] { drawYear(); });
    connect(m_alignYear, &QButtonGroup::idClicked, this, [this] { alignYear(); });
    // Unlike clicked, activated and idClicked, valueChanged is also emitted when code sets the
    // value. The spin box and the sliders therefore depend on the signal blockers wherever the
    // panel sets them itself.
    connect(yearCtrl, &QSpinBox::valueChanged, this, [this] { year(); });
    connect(m_year, &QLineEdit::editingFinished, this, [this] { yearTyped(); });
    connect(yearTextColor, &QKColorWell::colorChanged, this, [this] { coloryear(); });
    connect(m_alignMonth, &QButtonGroup::idClicked, this, [this] { AlignMonth(); });
    connect(m_startMonth, &QComboBox::activated, this, [this] { startMonth(); });
    connect(m_visibleMonth, &QComboBox::activated, this, [this] { visibleMonth(); });
    connect(monthTextColor, &QKColorWell::colorChanged, this, [this] { colorMonth(); });
    connect(m_spaceMonth, &QSlider::valueChanged, this, [this] { spaceMonth(); });
    connect(weekTextColor, &QKColorWell::colorChanged, this, [this] { colorWeek(); });
    connect(weekBackColor, &QKColorWell::colorChanged, this, [this] { backColorWeek(); });
    connect(WeekendTextColor, &QKColorWell::colorChanged, this, [this] { colorWeekend(); });
    connect(weekendBackColor, &QKColorWell::colorChanged, this, [this] { backColorWeekend(); });
    connect(m_drawAdjacent, &QCheckBox::clicked, this, [this] { drawAdjacent(); });
    connect(adjacentTextColor, &QKColorWell::colorChanged, this, [this] { colorAdjacent(); });
    connect(adjacentBackColor, &QKColorWell::colorChanged, this, [this] { backColorAdjacent(); });
    connect(m_spaceDay, &QSlider::valueChanged, this, [this] { spaceDay(); });
    connect(m_addCalendar, &QPushButton::clicked, this, [this] { AddCalenDar(); });

    awakeFromNib();
    return view;
}

void QKCalendarViewCtrler::awakeFromNib()
{
    // These are the fills, which may be translucent; the text colour wells stay without alpha. For
    // the calendar background this replaces the setting the well was made with.
    for (QKColorWell* well : {weekBackColor.data(), weekendBackColor.data(), m_backColor.data(), adjacentBackColor.data()})
        well->setShowAlpha(true);
    const QSignalBlocker blockStart(m_startMonth);
    const QSignalBlocker blockVisible(m_visibleMonth);
    m_startMonth->clear();
    m_startMonth->addItems(monthArr());
    m_startMonth->setCurrentIndex(0);
    m_visibleMonth->clear();
    m_visibleMonth->addItems(monthArr());
    // Index 11 is the title "12", so a panel without a calendar shows the whole year starting with
    // month 1.
    m_visibleMonth->setCurrentIndex(11);
    loadViewCtrler();
    {
        // The connections already exist here, so an unblocked change of range or value would run
        // year() and write it into a calendar that is already set.
        const QSignalBlocker blockYear(yearCtrl);
        // These limits also serve as the range that yearTyped() accepts.
        yearCtrl->setMaximum(2100);
        yearCtrl->setMinimum(1970);
        yearCtrl->setValue(2014);
    }
    // Registers once, even if this method runs again; a second observer would outlive the single
    // token the destructor removes.
    if (!m_selectObserver.isValid())
        m_selectObserver = QKNotificationCenter().addObserver<bool>(
            QString::fromLatin1(QKCalendarSelectChangedNotification), [this](const bool& yes) { selectChanged(yes); });
}

QList<QWidget*> QKCalendarViewCtrler::controls() const
{
    // The "Add Calendar" button is left out on purpose of this list: it must stay usable while no
    // calendar is selected. The alignment buttons are added from their own list, and null entries
    // are dropped, since the controls do not exist before the view is made.
    QList<QWidget*> all{sizeX,          sizeY,           m_drawBackGround, m_backColor,        m_font,
                        m_drawYear,     m_year,          yearCtrl,         yearTextColor,      m_startMonth,
                        m_visibleMonth, monthTextColor,  m_spaceMonth,     weekTextColor,      weekBackColor,
                        WeekendTextColor, weekendBackColor, m_drawAdjacent, adjacentTextColor, adjacentBackColor,
                        m_spaceDay};
    for (const QPointer<QWidget>& button : m_alignButtons)
        all.append(button);
    all.removeAll(nullptr);
    return all;
}

void QKCalendarViewCtrler::setEnabled(bool enabled)
{
    for (QWidget* control : controls())
        control->setEnabled(enabled);
}

void QKCalendarViewCtrler::setCalendar(const std::shared_ptr<QKCalendar>& calendar)
{
    if (_calendar != calendar)
        _calendar = calendar;
    // Reloads even for the same calendar, so that values changed outside the panel, such as a size
    // dragged on the canvas, reach the controls. Before the view is made this does nothing, and
    // awakeFromNib() does the loading later.
    loadViewCtrler();
}

void QKCalendarViewCtrler::selectChanged(bool isCalendar)
{
    // Neither sets nor loads a calendar; that is left to setCalendar(). If the controls are
    // enabled while none is set, the edit commands still return early.
    setEnabled(isCalendar);
}

void QKCalendarViewCtrler::loadViewCtrler()
{
    // Nothing to load before the controls are made.
    if (!sizeX)
        return;
    if (!_calendar) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    const QKCalendar& c = *_calendar;
    // The blockers last until the function returns and so cover every setter below. Without them,
    // setting the year or a slider would run its command, write the value back and ask for a
    // redraw. A control added to the panel needs an entry here as well.
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(32);
    for (QObject* control : std::initializer_list<QObject*>{
             sizeX, sizeY, m_drawBackGround, m_backColor, m_font, m_drawYear, m_alignYear, m_year, yearCtrl,
             yearTextColor, m_alignMonth, m_startMonth, m_visibleMonth, monthTextColor, m_spaceMonth, weekTextColor,
             weekBackColor, WeekendTextColor, weekendBackColor, m_drawAdjacent, adjacentTextColor,
             adjacentBackColor, m_spaceDay})
        blockers.emplace_back(control);

    sizeX->setText(shownSide(c.size().width));
    sizeY->setText(shownSide(c.size().height));
    m_drawBackGround->setChecked(c.drawBackGround());
    m_drawYear->setChecked(c.drawYear());
    m_drawAdjacent->setChecked(c.drawAdjacentDay());
    m_backColor->setColor(toQColor(c.backGroundColor()));
    yearTextColor->setColor(toQColor(c.colorYear()));
    monthTextColor->setColor(toQColor(c.colorMonth()));
    weekTextColor->setColor(toQColor(c.colorWeek()));
    weekBackColor->setColor(toQColor(c.backColorWeek()));
    WeekendTextColor->setColor(toQColor(c.colorWeekend()));
    weekendBackColor->setColor(toQColor(c.backColorWeekend()));
    adjacentTextColor->setColor(toQColor(c.colorAdjacent()));
    adjacentBackColor->setColor(toQColor(c.backColorAdjacent()));
    // A font that is not offered gives index -1, which leaves the menu without a selection; the
    // calendar keeps its font until the user picks another.
    m_font->setCurrentIndex(m_font->findText(c.fontYear().name));
    for (auto [group, value] : {std::pair{m_alignYear, c.alignYear()}, std::pair{m_alignMonth, c.alignMonth()}}) {
        // Only the ids 0 to 2 have a button. Any other stored value shows no alignment at all,
        // rather than the one left over from the previous calendar.
        if (QAbstractButton* button = group->button(value)) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = group->checkedButton()) {
            // An exclusive group does not let its checked button be unchecked, so the rule is
            // lifted for that one step.
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(true);
        }
    }
    m_year->setText(QString::asprintf("%llu", static_cast<unsigned long long>(c.year())));
    // The stored year is a 64-bit unsigned number, so it is capped before the cast to int. The
    // spin box then forces it into its own range, while the field shows the true value: with the
    // range 1970 to 2100, a year of 1900 reads "1900" beside arrows that stand at 1970.
    yearCtrl->setValue(int(std::min<quint64>(c.year(), quint64(std::numeric_limits<int>::max()))));
    // Months 1 to 12 become indexes 0 to 11; a stored 0 becomes -1, which shows no selection.
    m_startMonth->setCurrentIndex(int(c.firstMonth()) - 1);
    m_visibleMonth->setCurrentIndex(int(c.visibleMonth()) - 1);
    // The sliders hold whole numbers from 0 to 20, so a spacing of 2.5 shows at 3 and one of 30 at
    // 20. With the signals blocked, the calendar keeps its exact value.
    m_spaceMonth->setValue(qRound(c.spaceMonth()));
    m_spaceDay->setValue(qRound(c.spaceDay()));
}

// Called after the calendar has been written, so the delegate finds the new value. Without a
// delegate the edit stays in the calendar and nobody is told.
void QKCalendarViewCtrler::calendarChange()
{
    if (_delegate)
        _delegate->QKCalendarViewDidChange();
}

// Returns the side to store, or nothing when the text is refused. Untouched text gives back the
// exact current value: a side of 640.8 shown as "640" stays 640.8, which lets SizeX() recognise an
// unchanged size by plain equality.
std::optional<double> QKCalendarViewCtrler::acceptedSide(const QString& text, double current, double limit)
{
    const QString typed = text.trimmed();
    // A field left as it was loaded keeps the calendar's own value, whatever
    // gave it (a drag on the canvas, an older collage).
    if (typed == shownSide(current))
        return current;
    bool ok = false;
    const float value = typed.toFloat(&ok);
    // The largest a calendar can usefully be is the canvas it lies on;
    // below the calendar's own minimum its text no longer fits.
    const double largest = std::max(limit, QKCalendar::kMinimumSide);
    // The conversion also accepts "nan" and "inf", and NaN would slip through both comparisons,
    // hence the finite test. With the zero limit of a missing collage or delegate, the upper bound
    // rises to the minimum side, so the minimum itself is the only new size accepted.
    if (!ok || !std::isfinite(value) || value < QKCalendar::kMinimumSide || value > largest)
        return std::nullopt;
    return double(value);
}

// Handles both fields, whichever one was edited, and stores the size only if both sides are
// accepted. When one is refused, only that field is reset; a valid entry in the other stays as
// typed and is tried again the next time either field ends its editing.
void QKCalendarViewCtrler::SizeX()
{
    if (!_calendar)
        return;
    const platform::Size current = _calendar->size();
    const platform::Size limit = _delegate ? _delegate->calendarSizeLimit() : platform::Size{};
    const std::optional<double> width = acceptedSide(sizeX->text(), current.width, limit.width);
    const std::optional<double> height = acceptedSide(sizeY->text(), current.height, limit.height);
    if (!width || !height) {
        // Refused: the field shows the size the calendar keeps.
        QApplication::beep();
        if (!width)
            sizeX->setText(shownSide(current.width));
        if (!height)
            sizeY->setText(shownSide(current.height));
        return;
    }
    // Ending the typing without a change is no edit: a large calendar is
    // not drawn again for nothing.
    if (*width == current.width && *height == current.height)
        return;
    _calendar->setSize({*width, *height});
    calendarChange();
}

void QKCalendarViewCtrler::SizeY()
{
    // The size is stored as a pair, so both fields share one command.
    SizeX();
}

// Makes a command that reads its control, writes the calendar and then reports the change, in that
// order. Commas in the write argument must lie inside parentheses, as in the font command; braces
// alone would not keep the preprocessor from splitting it.
#define TSY_CALENDAR_EDIT(command, write)                                                                         \
    void QKCalendarViewCtrler::command()                                                                          \
    {                                                                                                             \
        if (!_calendar)                                                                                           \
            return;                                                                                               \
        write;                                                                                                    \
        calendarChange();                                                                                         \
    }

// The alignment commands store the checked button's id, 0 to 2. The spacing commands store the
// slider's whole number, so moving a slider drops any fraction the calendar held.
TSY_CALENDAR_EDIT(drawBackGround, _calendar->setDrawBackGround(m_drawBackGround->isChecked()))
TSY_CALENDAR_EDIT(backColor, _calendar->setBackGroundColor(toColor(m_backColor->color())))
TSY_CALENDAR_EDIT(font, _calendar->setFontYear(platform::Font{m_font->currentText(), 10, 0}))
TSY_CALENDAR_EDIT(drawYear, _calendar->setDrawYear(m_drawYear->isChecked()))
TSY_CALENDAR_EDIT(alignYear, _calendar->setAlignYear(m_alignYear->checkedId()))
TSY_CALENDAR_EDIT(coloryear, _calendar->setColorYear(toColor(yearTextColor->color())))
TSY_CALENDAR_EDIT(AlignMonth, _calendar->setAlignMonth(m_alignMonth->checkedId()))
TSY_CALENDAR_EDIT(startMonth, _calendar->setFirstMonth(quint64(monthWithString(m_startMonth->currentText()))))
TSY_CALENDAR_EDIT(visibleMonth, _calendar->setVisibleMonth(quint64(monthWithString(m_visibleMonth->currentText()))))
TSY_CALENDAR_EDIT(colorMonth, _calendar->setColorMonth(toColor(monthTextColor->color())))
TSY_CALENDAR_EDIT(spaceMonth, _calendar->setSpaceMonth(float(m_spaceMonth->value())))
TSY_CALENDAR_EDIT(colorWeek, _calendar->setColorWeek(toColor(weekTextColor->color())))
TSY_CALENDAR_EDIT(colorWeekend, _calendar->setColorWeekend(toColor(WeekendTextColor->color())))
TSY_CALENDAR_EDIT(backColorWeekend, _calendar->setBackColorWeekend(toColor(weekendBackColor->color())))
TSY_CALENDAR_EDIT(drawAdjacent, _calendar->setDrawAdjacentDay(m_drawAdjacent->isChecked()))
TSY_CALENDAR_EDIT(colorAdjacent, _calendar->setColorAdjacent(toColor(adjacentTextColor->color())))
TSY_CALENDAR_EDIT(backColorAdjacent, _calendar->setBackColorAdjacent(toColor(adjacentBackColor->color())))
TSY_CALENDAR_EDIT(spaceDay, _calendar->setSpaceDay(float(m_spaceDay->value())))

#undef TSY_CALENDAR_EDIT

void QKCalendarViewCtrler::backColorWeek()
{
    if (!_calendar)
        return;
    _calendar->setBackColorWeek(toColor(weekBackColor->color()));
    // This extra step is why the command is written out and not made by the macro: the colour
    // panel is shared, and the weekday fill needs its alpha control.
    QKColorWell::sharedColorPanel()->setOption(QColorDialog::ShowAlphaChannel, true);
    calendarChange();
}

// Runs when the arrows change the value, or directly from yearTyped(). The number goes from the
// spin box to the field and from there to the calendar; setting the field's text does not end its
// editing, so yearTyped() is not called back.
void QKCalendarViewCtrler::year()
{
    if (!_calendar)
        return;
    m_year->setText(QString::asprintf("%ld", long(yearCtrl->value())));
    // The lower bound of 0 keeps a negative number from turning into a huge unsigned year.
    _calendar->setYear(quint64(std::max(0, m_year->text().toInt())));
    calendarChange();
}

void QKCalendarViewCtrler::yearTyped()
{
    if (!_calendar)
        return;
    bool ok = false;
    const int typed = m_year->text().trimmed().toInt(&ok);
    // The field's validator lets through 0 to 9999, so a year such as 2150 gets this far and is
    // refused here; the field then returns to the calendar's year.
    if (!ok || typed < yearCtrl->minimum() || typed > yearCtrl->maximum()) {
        QApplication::beep();
        m_year->setText(QString::asprintf("%llu", static_cast<unsigned long long>(_calendar->year())));
        return;
    }
    // Leaving the field with the year unchanged is no edit and must not cause a redraw.
    if (quint64(typed) == _calendar->year())
        return;
    // Setting a different value emits valueChanged, which runs year(). If the spin box already
    // holds the typed number it emits nothing, so year() is called directly: with a stored year of
    // 1900 the arrows stand at 1970, and typing 1970 would otherwise be lost.
    if (typed != yearCtrl->value())
        yearCtrl->setValue(typed);
    else
        year();
}

void QKCalendarViewCtrler::AddCalenDar()
{
    // Only posts the request and needs no current calendar; whoever observes the notification does
    // the adding.
    QKNotificationCenter().post(QString::fromLatin1(QKAddCalendarNotification));
}
