/*
 * Builds the panel where the user sets the canvas size, orientation, fill colour and fill method
 * and the selected element's shadow, and posts the edits as notifications instead of changing a
 * document itself. Data comes in through two observers: a chosen template fills the size part, and
 * a change of selection fills the shadow part. _canvasSize, _backColor and _option hold the values
 * last posted or taken over, and the size, colour and method handlers compare with them so that an
 * unchanged value is not posted again. loadView() makes and connects the controls and ends with
 * awakeFromNib(), which fills them. The handlers start with view() because they then use those
 * controls without null checks.
 */
#include "app/QKBaseSetCtrl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/QKBackGroundView.h"
#include "app/QKElidingComboBox.h"
#include "app/QKColorDialogPanel.h"
#include "app/QKNamedImage.h"
#include "app/QKTextFieldFormat.h"
#include "model/QKCanvasSize.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/MenuText.h"

namespace {

// Inclusive limits, in pixels, for a side typed by hand; checkSizeValue() applies them to both
// fields.
constexpr int kMinCanvasSide = 256;
constexpr int kMaxCanvasSide = 4096;

// Shown on the size button when no preset has the current sides, and also the last entry of the
// size menu.
const char kUserDefined[] = "User Defined";
// Last row of the device pop-up. templateCategoryChanged() selects it by this text, so the row and
// the lookup must share the constant.
const char kCustomSizes[] = "Custom Sizes";

// Converts to RGB first, so that a colour held in another model, such as HSV, gives its red, green
// and blue as fractions from 0 to 1.
platform::Color toColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return platform::Color::calibratedRGB(rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF());
}

// The reverse of toColor(). Components are clamped, so 1.2 becomes 1.0: fromRgbF answers an
// invalid colour for an alpha outside 0 to 1.
QColor toQColor(const platform::Color& c)
{
    return QColor::fromRgbF(static_cast<float>(std::clamp(c.r, 0.0, 1.0)), static_cast<float>(std::clamp(c.g, 0.0, 1.0)),
                            static_cast<float>(std::clamp(c.b, 0.0, 1.0)), static_cast<float>(std::clamp(c.a, 0.0, 1.0)));
}

// A field's integer value as the original's intValue reads it: the leading
// digits, 0 when there are none.
int intValue(const QLineEdit* field)
{
    if (!field)
        return 0;
    const QString text = field->text().trimmed();
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    bool ok = false;
    // Nine digits at most, because 999999999 still fits an int while ten digits may not. "12ab"
    // gives 12; an empty text fails the conversion and gives 0.
    const qint64 value = text.left(std::min<qsizetype>(end, 9)).toLongLong(&ok);
    return ok ? static_cast<int>(value) : 0;
}

// A side as "%d" shows it: the whole pixels the fields take (they accept
// digits only), truncated as an integer value reads it.
QString wholePixels(double value)
{
    // NaN and infinity are caught here because the clamp below would let NaN through, and casting
    // that to an integer is undefined.
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The clamp keeps the cast within the range of qint64. The fraction is dropped, not rounded:
    // 1023.9 shows as "1023".
    return QString::number(static_cast<qint64>(std::clamp(std::trunc(value), -1e15, 1e15)));
}

// A slider's value as the float the original's sliders answer.
double sliderValue(const QSlider* slider)
{
    return slider ? static_cast<double>(static_cast<float>(slider->value())) : 0.0;
}

// Arrow keys move the slider by 1 and a page step by 5. It has no parent yet; the form layout it
// is added to gives it one.
QSlider* makeSlider(int minimum, int maximum, const QString& name)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(name);
    slider->setRange(minimum, maximum);
    slider->setSingleStep(1);
    slider->setPageStep(5);
    return slider;
}

// A button standing in for a colour well. showWellColor() paints its swatch at the icon size set
// here, so the 36 by 16 icon leaves a margin inside the 44 by 24 button.
QToolButton* makeWell(const QString& name)
{
    auto* well = new QToolButton;
    well->setObjectName(name);
    well->setFixedSize(44, 24);
    well->setIconSize(QSize(36, 16));
    return well;
}

} // namespace

// The template observer is registered here and not with the view, so a template chosen before the
// panel is first shown still reaches templateCategoryChanged().
QKBaseSetCtrl::QKBaseSetCtrl(const QString& nibName, QObject* parent)
    : QKViewCtrl(nibName, parent), m_colorPanel(std::make_shared<QKColorDialogPanel>())
{
    setIdentify(QStringLiteral("Basic Settings"));
    setItemName(QStringLiteral("Basic Settings"));
    setCanResize(true);
    // The controller registered first, so the new document is in place when
    // this runs.
    m_observers.append(QKNotificationCenter().addObserver<QString>(
        QString::fromLatin1(QKTemplateDidChangeSelectedNotification),
        std::function<void(const QString&)>([this](const QString& identify) { templateCategoryChanged(identify); })));
}

// m_observers holds both the constructor's template observer and the selection observer added in
// awakeFromNib(). Their callbacks capture this, so any further observer belongs in the same list.
QKBaseSetCtrl::~QKBaseSetCtrl()
{
    // The original never removes its observers; here a panel can go before
    // the centre, which must then not call it.
    for (const platform::ObserverToken& token : m_observers)
        QKNotificationCenter().removeObserver(token);
}

void QKBaseSetCtrl::setColorPanel(std::shared_ptr<QKColorPanelInterface> panel)
{
    // A null panel brings back the standard dialog, so m_colorPanel is not left empty.
    m_colorPanel = panel ? std::move(panel) : std::make_shared<QKColorDialogPanel>();
}

// The order of the rows in the fill pop-up. These titles are also the values postNotification()
// sends for the method, so changing the text changes what observers receive.
QStringList QKBaseSetCtrl::supportFillMethod()
{
    return {QString::fromLatin1(QKCanvasMethodStretchToFill), QString::fromLatin1(QKCanvasMethodCutToFill),
            QString::fromLatin1(QKCanvasMethodFitToCanvas)};
}

// Maps a title to its code: 1 stretch, 2 cut, 3 fit. Any other text also gives 3, matching the
// fallback in titleWithOption(), so the two stay inverse for the three known titles.
std::int32_t QKBaseSetCtrl::optionWithString(const QString& title)
{
    if (title == QLatin1String(QKCanvasMethodStretchToFill))
        return 1;
    if (title == QLatin1String(QKCanvasMethodCutToFill))
        return 2;
    return 3;
}

QString QKBaseSetCtrl::titleWithOption(std::int32_t option)
{
    if (option == 1)
        return QString::fromLatin1(QKCanvasMethodStretchToFill);
    if (option == 2)
        return QString::fromLatin1(QKCanvasMethodCutToFill);
    return QString::fromLatin1(QKCanvasMethodFitToCanvas);
}

QImage QKBaseSetCtrl::foregroundImage() { return QKNamedImage::imageNamed(QStringLiteral("Canvas")); }
QImage QKBaseSetCtrl::backgroundImage() { return QKNamedImage::imageNamed(QStringLiteral("right_top_button")); }
QImage QKBaseSetCtrl::pressBtnImage() { return QKNamedImage::imageNamed(QStringLiteral("right_top_pressBtn")); }
QImage QKBaseSetCtrl::selectedTabModifyImage() { return QKNamedImage::imageNamed(QStringLiteral("Canvas_color")); }

// ---- The view -----------------------------------------------------------------

QWidget* QKBaseSetCtrl::loadView()
{
    auto* view = new QKBackGroundView;
    view->setObjectName(nibName());
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);

    // Canvas size.
    auto* sizeBox = new QGroupBox(QStringLiteral("Canvas Size"));
    // The rows, then the device line, which takes a second line for a long
    // preset name: a box layout gives it the height its lines need.
    auto* sizeColumn = new QVBoxLayout(sizeBox);
    auto* sizeForm = new QFormLayout;
    sizeColumn->addLayout(sizeForm);
    _SizeButton = new QKPopupButton;
    _SizeButton->setText(QString::fromLatin1(kUserDefined));
    _SizeButton->setObjectName(QStringLiteral("_SizeButton"));
    _sizeMenu = new QMenu(_SizeButton);
    _sizeMenu->setObjectName(QStringLiteral("_sizeMenu"));
    // Preset names are long: the button, which names the size itself under
    // the box's title, has the whole width of the box.
    sizeForm->addRow(_SizeButton);

    // One validator serves both fields. setValidator() does not take ownership, which is why the
    // view is passed to it as parent.
    auto* digits = new QKTextFieldFormat(view);
    _tfCanvasWidth = new QLineEdit;
    _tfCanvasWidth->setObjectName(QStringLiteral("_tfCanvasWidth"));
    _tfCanvasWidth->setValidator(digits);
    _tfCanvasHeight = new QLineEdit;
    _tfCanvasHeight->setObjectName(QStringLiteral("_tfCanvasHeight"));
    _tfCanvasHeight->setValidator(digits);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(_tfCanvasWidth);
    sizeRow->addWidget(new QLabel(QStringLiteral("×")));
    sizeRow->addWidget(_tfCanvasHeight);
    sizeRow->addWidget(new QLabel(QStringLiteral("px")));
    sizeForm->addRow(QStringLiteral("W × H:"), sizeRow);

    _btnCellHorizontal = new QToolButton;
    _btnCellHorizontal->setObjectName(QStringLiteral("_btnCellHorizontal"));
    _btnCellHorizontal->setText(QStringLiteral("Landscape"));
    _btnCellVertical = new QToolButton;
    _btnCellVertical->setObjectName(QStringLiteral("_btnCellVertical"));
    _btnCellVertical->setText(QStringLiteral("Portrait"));
    // The ids given below, 0 for landscape and 1 for portrait, are the column numbers that
    // canvasAspect() and getCanvasLayout() work with. Being exclusive, the group checks the
    // clicked cell before canvasAspect() runs.
    _matCanvasAspect = new QButtonGroup(view);
    _matCanvasAspect->setExclusive(true);
    for (QToolButton* cell : {_btnCellHorizontal.data(), _btnCellVertical.data()}) {
        cell->setCheckable(true);
        cell->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    _matCanvasAspect->addButton(_btnCellHorizontal, 0);
    _matCanvasAspect->addButton(_btnCellVertical, 1);
    auto* aspectRow = new QHBoxLayout;
    aspectRow->addWidget(_btnCellHorizontal);
    aspectRow->addWidget(_btnCellVertical);
    aspectRow->addStretch();
    sizeForm->addRow(QStringLiteral("Orientation:"), aspectRow);

    // The device names are long: the pop-up has the whole width of the box.
    _btnSelectCanvasSize = new QKElidingComboBox;
    _btnSelectCanvasSize->setObjectName(QStringLiteral("_btnSelectCanvasSize"));
    // The width hint comes from the twelve characters set below and not from the longest entry, so
    // a long device name does not widen the whole panel.
    _btnSelectCanvasSize->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _btnSelectCanvasSize->setMinimumContentsLength(12);
    sizeForm->addRow(new QLabel(QStringLiteral("Device:")));
    sizeForm->addRow(_btnSelectCanvasSize);
    _tfAdapteDevice = new QLabel;
    _tfAdapteDevice->setObjectName(QStringLiteral("_tfAdapteDevice"));
    _tfAdapteDevice->setWordWrap(true);
    sizeColumn->addWidget(_tfAdapteDevice);
    column->addWidget(sizeBox);

    // Fill colour and method.
    auto* fillBox = new QGroupBox(QStringLiteral("Canvas Color"));
    auto* fillForm = new QFormLayout(fillBox);
    _fillColor = makeWell(QStringLiteral("_fillColor"));
    fillForm->addRow(QStringLiteral("Fill color:"), _fillColor);
    _fillMethod = new QComboBox;
    _fillMethod->setObjectName(QStringLiteral("_fillMethod"));
    fillForm->addRow(QStringLiteral("Fill method:"), _fillMethod);
    column->addWidget(fillBox);

    // Shadow of the selected element.
    auto* shadowBox = new QGroupBox(QStringLiteral("Shadow"));
    auto* shadowForm = new QFormLayout(shadowBox);
    _colorWellShadow = makeWell(QStringLiteral("_colorWellShadow"));
    shadowForm->addRow(QStringLiteral("Color:"), _colorWellShadow);
    _sldShadowOffsetX = makeSlider(-20, 20, QStringLiteral("_sldShadowOffsetX"));
    shadowForm->addRow(QStringLiteral("Offset X:"), _sldShadowOffsetX);
    _sldShadowOffsetY = makeSlider(-20, 20, QStringLiteral("_sldShadowOffsetY"));
    shadowForm->addRow(QStringLiteral("Offset Y:"), _sldShadowOffsetY);
    _sldShadowBlurRadius = makeSlider(0, 20, QStringLiteral("_sldShadowBlurRadius"));
    shadowForm->addRow(QStringLiteral("Blur:"), _sldShadowBlurRadius);
    _btnApllyToAll = new QPushButton(QStringLiteral("Apply to All"));
    _btnApllyToAll->setObjectName(QStringLiteral("_btnApllyToAll"));
    shadowForm->addRow(_btnApllyToAll);
    column->addWidget(shadowBox);
    column->addStretch();

    // Targets and actions.
    connect(_SizeButton, &QPushButton::clicked, this, [this] { popSizeChange(); });
    // editingFinished comes on Return or loss of focus, not on each key and not on setText().
    // Half-typed numbers are therefore not clamped, and code that fills the fields does not call
    // imgeSizeChange().
    for (QLineEdit* field : {_tfCanvasWidth.data(), _tfCanvasHeight.data()})
        connect(field, &QLineEdit::editingFinished, this, [this] { imgeSizeChange(); });
    // idClicked answers clicks only, so setCanvasAspect() can check a cell from code without
    // coming back into canvasAspect().
    connect(_matCanvasAspect, &QButtonGroup::idClicked, this, [this](int column) { canvasAspect(column); });
    connect(_fillColor, &QToolButton::clicked, this,
            [this] { openColorPanel(_fillColor, true, &QKBaseSetCtrl::fillColorChange); });
    // activated reports a choice made by the user, even of the row already shown;
    // fillMethodChange() filters out that repeat. Setting the row from code does not emit it.
    connect(_fillMethod, &QComboBox::activated, this, [this] { fillMethodChange(); });
    connect(_colorWellShadow, &QToolButton::clicked, this,
            [this] { openColorPanel(_colorWellShadow, false, &QKBaseSetCtrl::clickShdowColorWell); });
    // Unlike the signals above, valueChanged also fires when code moves the slider. The flag
    // separates borderChanged() showing a selection from the user dragging.
    for (QSlider* slider : {_sldShadowOffsetX.data(), _sldShadowOffsetY.data(), _sldShadowBlurRadius.data()})
        connect(slider, &QSlider::valueChanged, this, [this, slider] {
            if (!m_showingSelection)
                sldShadowChange(slider);
        });
    connect(_btnApllyToAll, &QPushButton::clicked, this, [this] { applyToAll(); });

    awakeFromNib();
    return view;
}

// Sets the starting state. It runs before loadView() has returned, so neither it nor the helpers
// it calls may go through view().
void QKBaseSetCtrl::awakeFromNib()
{
    loadSizeMenu();
    _tfCanvasWidth->setEnabled(false);
    _tfCanvasHeight->setEnabled(false);
    // No valid size yet: a typed side is at least 256, so the first size the user enters differs
    // from 0 by 0 and is posted.
    _canvasSize = platform::Size{0, 0};
    // Empty means that no fill colour was chosen. postNotification() then leaves the colour out,
    // and the first colour picked counts as a change, whatever it is.
    _backColor.reset();
    // Must agree with the row selected below. If they differed, choosing the row already shown
    // would post a change.
    _option = 3;

    _fillMethod->clear();
    _fillMethod->addItems(supportFillMethod());
    _fillMethod->setCurrentText(titleWithOption(3));

    _tfAdapteDevice->setTextInteractionFlags(Qt::NoTextInteraction);
    setShadowEnable(false);
    showWellColor(_colorWellShadow, Qt::black);
    // No fill colour yet: the well shows a transparent one.
    showWellColor(_fillColor, QColor(0, 0, 0, 0));

    platform::NotificationCenter& center = QKNotificationCenter();
    // A notification without a map hands borderChanged() a null pointer, which it takes as nothing
    // being selected.
    m_observers.append(center.addNotificationObserver(
        QString::fromLatin1(QKSelectBorderChangedNotification), [this](const platform::Notification& n) {
            borderChanged(n.object<QVariantMap>());
        }));

    _btnSelectCanvasSize->clear();
    _btnSelectCanvasSize->addItems(QKCanvasSize::canvasSize()->supportSizeDescription());
    _btnSelectCanvasSize->addItem(QString::fromLatin1(kCustomSizes));
    setCanvasAspect(0);
}

void QKBaseSetCtrl::loadSizeMenu()
{
    if (!_sizeMenu)
        return;
    _sizeMenu->clear();
    const QKCanvasSize* table = QKCanvasSize::canvasSize();
    for (const QString& tag : QKCanvasSize::supportClassProperties()) {
        // One submenu for each size class, holding the descriptions the table lists for it.
        QMenu* sub = _sizeMenu->addMenu(platform::menuTitle(tag));
        for (const QString& description : table->childSizeDescription(tag)) {
            QAction* item = sub->addAction(platform::menuTitle(description));
            // Captures the plain description and not the text run through menuTitle(), because
            // menuItemAction() looks the size up by it.
            connect(item, &QAction::triggered, this, [this, description] { menuItemAction(description); });
        }
    }
    QAction* user = _sizeMenu->addAction(QString::fromLatin1(kUserDefined));
    connect(user, &QAction::triggered, this, [this] { userDefineMenuAction(); });
}

// ---- Size ---------------------------------------------------------------------

void QKBaseSetCtrl::popSizeChange()
{
    if (!_sizeMenu || !_SizeButton)
        return;
    // Where the mouse went down, in the window; below the button when it was
    // pressed from the keyboard.
    const QPoint down = _SizeButton->downPoint();
    QWidget* window = _SizeButton->window();
    // A null point means there was no mouse press to go by, so the menu opens at the button's
    // lower left corner. popup() returns at once; the chosen action does the rest.
    const QPoint at = down.isNull() ? _SizeButton->mapToGlobal(QPoint(0, _SizeButton->height()))
                                    : window->mapToGlobal(down);
    _sizeMenu->popup(at);
}

// Takes a preset and locks the fields, since its sides are fixed. Filling them with setText() does
// not emit editingFinished, so the new size is posted from here, and only if it differs from
// _canvasSize.
void QKBaseSetCtrl::menuItemAction(const QString& title)
{
    view();
    _tfCanvasWidth->setEnabled(false);
    _tfCanvasHeight->setEnabled(false);
    _SizeButton->setText(platform::menuTitle(title));
    const QSizeF size = QKCanvasSize::canvasSize()->sizeFromDescription(title);
    _tfCanvasWidth->setText(wholePixels(size.width()));
    _tfCanvasHeight->setText(wholePixels(size.height()));
    const platform::Size chosen{size.width(), size.height()};
    if (chosen != _canvasSize) {
        _canvasSize = chosen;
        postNotification();
    }
}

// Only unlocks the fields, which keep their present numbers. Nothing is posted until an edit is
// finished and imgeSizeChange() runs.
void QKBaseSetCtrl::userDefineMenuAction()
{
    view();
    _SizeButton->setText(QString::fromLatin1(kUserDefined));
    _tfCanvasWidth->setEnabled(true);
    _tfCanvasHeight->setEnabled(true);
}

void QKBaseSetCtrl::checkSizeValue()
{
    for (QLineEdit* field : {_tfCanvasWidth.data(), _tfCanvasHeight.data()}) {
        if (!field)
            continue;
        // "100" becomes 256 and "5000" becomes 4096. An empty field reads as 0 and so becomes 256
        // too.
        const int value = std::clamp(intValue(field), kMinCanvasSide, kMaxCanvasSide);
        field->setText(QString::number(value));
    }
}

// Clamps first, so that the size read back is the one the fields show. The button takes the name
// of a preset if the typed sides happen to match one.
void QKBaseSetCtrl::imgeSizeChange()
{
    view();
    checkSizeValue();
    const platform::Size typed{static_cast<double>(intValue(_tfCanvasWidth)),
                               static_cast<double>(intValue(_tfCanvasHeight))};
    const QString preset = QKCanvasSize::canvasSize()->sizeNameFromSize(QSizeF(typed.width, typed.height));
    _SizeButton->setText(platform::menuTitle(preset.isNull() ? QString::fromLatin1(kUserDefined) : preset));
    // editingFinished can come twice for one edit, on Return and again when the field loses focus;
    // the comparison drops the second.
    if (typed != _canvasSize) {
        _canvasSize = typed;
        postNotification();
    }
}

// Sends size, colour and method together, whichever of them changed, so an observer gets the full
// set. The method travels as its title, not as its code.
void QKBaseSetCtrl::postNotification()
{
    QVariantMap info;
    info.insert(QString::fromLatin1(QKCanvasNewSizeKey), QVariant::fromValue(_canvasSize));
    if (_backColor)
        info.insert(QString::fromLatin1(QKCanvasNewColorKey), QVariant::fromValue(*_backColor));
    info.insert(QString::fromLatin1(QKCanvasNewMethodKey), titleWithOption(_option));
    QKNotificationCenter().post(QString::fromLatin1(QKCanvasSizeChangedNotification), info);
}

// ---- Orientation ----------------------------------------------------------------

int QKBaseSetCtrl::getCanvasLayout() const
{
    // checkedId() is -1 while no cell is checked, which counts as landscape.
    return (_matCanvasAspect && _matCanvasAspect->checkedId() == 1) ? 1 : 0;
}

void QKBaseSetCtrl::setCanvasAspect(int column)
{
    if (!_btnCellHorizontal || !_btnCellVertical)
        return;
    // The cells show "inn" when chosen and "off" otherwise: here, checked.
    _btnCellHorizontal->setChecked(column == 0);
    _btnCellVertical->setChecked(column != 0);
}

void QKBaseSetCtrl::canvasAspect(int column)
{
    view();
    // Turns only when the canvas lies the other way: 1024 by 768 turns to 768 by 1024 for column 1
    // and stays for column 0. A square satisfies neither test, so it never turns and is shown as
    // landscape.
    const bool turn = (column == 0 && _canvasHeight > _canvasWidth) || (column == 1 && _canvasWidth > _canvasHeight);
    if (!turn) {
        // The orientation in force stays shown.
        setCanvasAspect(_canvasWidth >= _canvasHeight ? 0 : 1);
        return;
    }
    std::swap(_canvasWidth, _canvasHeight);
    _tfCanvasWidth->setText(wholePixels(_canvasWidth));
    _tfCanvasHeight->setText(wholePixels(_canvasHeight));
    // The canvas turns with its output size: the size last sent and the
    // labels naming it turn too.
    std::swap(_canvasSize.width, _canvasSize.height);
    // The preset named as the canvas now stands, turned with it.
    const QString preset = QKCanvasSize::canvasSize()->sizeNameFromSize(QSizeF(_canvasWidth, _canvasHeight));
    _SizeButton->setText(platform::menuTitle(preset.isNull() ? QString::fromLatin1(kUserDefined) : preset));
    if (preset.isNull())
        _tfAdapteDevice->clear();
    else
        _tfAdapteDevice->setText(QStringLiteral("Specific for %1").arg(preset));
    setCanvasAspect(column);
    // Sent as the text "0" or "1". It must follow setCanvasAspect(), because getCanvasLayout()
    // reads the checked cell.
    QKNotificationCenter().post(QString::fromLatin1(QKCanvasAspectChangedNotification),
                                QString::asprintf("%d", getCanvasLayout()));
}

// ---- Fill colour and method -------------------------------------------------------

void QKBaseSetCtrl::showWellColor(QToolButton* well, const QColor& color)
{
    if (!well)
        return;
    // The property is the well's stored colour, which wellColor() reads back; the icon is only its
    // picture.
    well->setProperty("wellColor", color);
    QPixmap swatch(well->iconSize());
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    // A checkerboard under the colour shows its opacity.
    const int cell = 4;
    // x and y are multiples of 4, so (x + y) / 4 counts cells along the diagonal: (4, 0) gives 1
    // and is grey, (4, 4) gives 2 and is white.
    for (int y = 0; y < swatch.height(); y += cell)
        for (int x = 0; x < swatch.width(); x += cell)
            painter.fillRect(x, y, cell, cell, ((x + y) / cell) % 2 ? QColor(200, 200, 200) : Qt::white);
    painter.fillRect(swatch.rect(), color);
    painter.setPen(QColor(90, 90, 90));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so without the
    // adjustment its right and bottom edges would fall outside the swatch.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    painter.end();
    well->setIcon(QIcon(swatch));
}

QColor QKBaseSetCtrl::wellColor(const QToolButton* well)
{
    // A null well, or one never painted, gives an invalid colour.
    return well ? well->property("wellColor").value<QColor>() : QColor();
}

// Serves both wells: the panel opens with the well's present colour, and each colour it reports is
// painted on the well and then passed to the given member function.
void QKBaseSetCtrl::openColorPanel(QToolButton* well, bool showAlpha, void (QKBaseSetCtrl::*action)(const QColor&))
{
    if (!well || !m_colorPanel)
        return;
    // The panel keeps the callback, which may be called after this controller or the well is gone.
    // The guarded pointers turn such a call into nothing.
    QPointer<QKBaseSetCtrl> self(this);
    QPointer<QToolButton> target(well);
    m_colorPanel->chooseColor(well->window(), wellColor(well), showAlpha, [self, target, action](const QColor& c) {
        if (!self || !target)
            return;
        showWellColor(target, c);
        (self->*action)(c);
    });
}

void QKBaseSetCtrl::fillColorChange(const QColor& color)
{
    view();
    checkSizeValue();
    const platform::Color chosen = toColor(color);
    if (_backColor && *_backColor == chosen)
        return;
    _backColor = chosen;
    showWellColor(_fillColor, color);
    // Posts the colour alone under its own notification. The stored value also goes out with the
    // next postNotification().
    QKNotificationCenter().post(QString::fromLatin1(QKCanvasColorChangedNotification), chosen);
}

void QKBaseSetCtrl::fillMethodChange()
{
    view();
    const std::int32_t code = optionWithString(_fillMethod->currentText());
    checkSizeValue();
    // Compares codes and not rows, so choosing the method already in force posts nothing.
    if (code != _option) {
        _option = code;
        postNotification();
    }
}

// ---- Template chosen ---------------------------------------------------------------

void QKBaseSetCtrl::templateCategoryChanged(const QString& identify)
{
    // Must come first: building the view resets _canvasSize in awakeFromNib(), which would wipe
    // out the template's size if it ran later.
    view();
    setShadowEnable(false);
    _tfCanvasWidth->setEnabled(false);
    _tfCanvasHeight->setEnabled(false);
    // The shadow controls and size fields are already locked by now; an empty or unknown identify,
    // or a resource that is not a template, leaves the shown size as it was.
    if (identify.isEmpty())
        return;
    const auto templ = std::dynamic_pointer_cast<QKTemplate>(
        QKResourceMgr::shareResourceMgr()->getTemplateByIdentify(identify));
    if (!templ)
        return;
    const platform::Size size = templ->canvasSize();
    // Taken over without posting, since the size comes from the template. Choosing a preset of the
    // same size afterwards is therefore no change.
    _canvasSize = size;
    const QKCanvasSize* presets = QKCanvasSize::canvasSize();
    const QString preset = presets->deviceNameFromSize(QSizeF(size.width, size.height));
    // The title and label name the preset with the sides the canvas has.
    const QString shownPreset = presets->sizeNameFromSize(QSizeF(size.width, size.height));
    _SizeButton->setText(platform::menuTitle(preset.isNull() ? QString::fromLatin1(kUserDefined) : shownPreset));
    _canvasWidth = size.width;
    _canvasHeight = size.height;
    _tfCanvasWidth->setText(wholePixels(size.width));
    _tfCanvasHeight->setText(wholePixels(size.height));
    setCanvasAspect(size.width >= size.height ? 0 : 1);
    if (!preset.isNull()) {
        _tfAdapteDevice->setText(QStringLiteral("Specific for %1").arg(shownPreset));
        // Looks for the device name and not the shown one, as the two may differ. If the pop-up
        // has no such row, its choice stays.
        const int item = _btnSelectCanvasSize->findText(preset);
        if (item >= 0)
            _btnSelectCanvasSize->setCurrentIndex(item);
    } else {
        // A size that no preset has: the label names no device.
        _tfAdapteDevice->clear();
        _btnSelectCanvasSize->setCurrentText(QString::fromLatin1(kCustomSizes));
    }
}

// ---- Shadow ----------------------------------------------------------------------------

void QKBaseSetCtrl::setShadowEnable(bool enable)
{
    // The list names QWidget* explicitly because the controls are of different classes and have no
    // common type to deduce.
    for (QWidget* control : std::initializer_list<QWidget*>{_colorWellShadow, _sldShadowOffsetX, _sldShadowOffsetY,
                                                           _sldShadowBlurRadius, _btnApllyToAll})
        if (control)
            control->setEnabled(enable);
}

// Shows the shadow of the selected element. With no selection the controls are only disabled and
// keep their last values.
void QKBaseSetCtrl::borderChanged(const QVariantMap* info)
{
    view();
    if (!info) {
        setShadowEnable(false);
        return;
    }
    const auto number = [info](const char* key) {
        // The sliders take whole numbers, so 2.6 shows as 3; a missing key reads as 0. Each key
        // holds a single number here, whereas sldShadowChange() posts a Size under the offset
        // keys.
        return static_cast<int>(std::lround(info->value(QString::fromLatin1(key)).toDouble()));
    };
    // Without the flag each setValue() would post as if the user had dragged. Going from offset
    // (5, 5) to (2, 3), the first call would even send the mixed pair (2, 5) to the newly selected
    // element.
    m_showingSelection = true;
    _sldShadowOffsetX->setValue(number(QKLayoutShadowOffsetX));
    _sldShadowOffsetY->setValue(number(QKLayoutShadowOffsetY));
    _sldShadowBlurRadius->setValue(number(QKLayoutShadowBlurRadius));
    m_showingSelection = false;
    const QVariant color = info->value(QString::fromLatin1(QKLayoutShadowColor));
    // The type is checked exactly; without a platform::Color under the key the well keeps the
    // colour it shows.
    if (color.metaType() == QMetaType::fromType<platform::Color>())
        showWellColor(_colorWellShadow, toQColor(color.value<platform::Color>()));
    setShadowEnable(true);
}

void QKBaseSetCtrl::clickShdowColorWell(const QColor& color)
{
    view();
    showWellColor(_colorWellShadow, color);
    QVariantMap info;
    // Only the colour key is sent, so an observer must read the absent keys as unchanged and not
    // as zero.
    info.insert(QString::fromLatin1(QKLayoutShadowColor), QVariant::fromValue(toColor(color)));
    QKNotificationCenter().post(QString::fromLatin1(QKLayoutShadowInfoChangeNOtification), info);
}

void QKBaseSetCtrl::sldShadowChange(QObject* sender)
{
    view();
    // An offset key carries both sides, whichever slider moved: X dragged to 7 with Y at -3 sends
    // {7, -3} under the X key. The blur goes as text, 5 as "5.000000".
    const platform::Size offset{sliderValue(_sldShadowOffsetX), sliderValue(_sldShadowOffsetY)};
    QVariantMap info;
    if (sender && sender == _sldShadowOffsetX)
        info.insert(QString::fromLatin1(QKLayoutShadowOffsetX), QVariant::fromValue(offset));
    else if (sender && sender == _sldShadowOffsetY)
        info.insert(QString::fromLatin1(QKLayoutShadowOffsetY), QVariant::fromValue(offset));
    else if (sender && sender == _sldShadowBlurRadius)
        info.insert(QString::fromLatin1(QKLayoutShadowBlurRadius),
                    QString::asprintf("%f", sliderValue(_sldShadowBlurRadius)));
    const QString name = QString::fromLatin1(QKLayoutShadowInfoChangeNOtification);
    // A sender that is none of the three sliders leaves the map empty, and the notification then
    // goes out without one.
    if (info.isEmpty())
        QKNotificationCenter().post(name);
    else
        QKNotificationCenter().post(name, info);
}

// Gathers the whole shadow from the controls as they stand, not from a stored copy, and posts it
// under a separate notification. Both offset keys hold the same pair, in the form
// sldShadowChange() uses.
void QKBaseSetCtrl::applyToAll()
{
    view();
    const platform::Size offset{sliderValue(_sldShadowOffsetX), sliderValue(_sldShadowOffsetY)};
    QVariantMap info;
    info.insert(QString::fromLatin1(QKLayoutShadowOffsetX), QVariant::fromValue(offset));
    info.insert(QString::fromLatin1(QKLayoutShadowOffsetY), QVariant::fromValue(offset));
    info.insert(QString::fromLatin1(QKLayoutShadowBlurRadius),
                QString::asprintf("%f", sliderValue(_sldShadowBlurRadius)));
    info.insert(QString::fromLatin1(QKLayoutShadowColor), QVariant::fromValue(toColor(wellColor(_colorWellShadow))));
    QKNotificationCenter().post(QString::fromLatin1(QKLayoutShadowApplyToAllNotification), info);
}
