/*
 * Builds the name window, the check-box view and the category view together on first need. The
 * check boxes have a shorter life: view() makes them when there are none, a change of the template
 * categories throws them away, and the next view() builds them from the current lists. Their
 * layout is worked out in y-up frames kept in m_frames and turned into widget coordinates at the
 * end, once the height is known. Results leave in two ways: the typed name as a notification, the
 * ticked titles through seledTemplateCategory(), which counts on "Apply all" being the last box.
 */
#include "app/QKInternalVersonCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QFont>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "model/QKCanvasSize.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKNotifications.h"

namespace {

// Gap in pixels between rows and to the view's left, bottom and top edges.
constexpr double kMargin = 6;
// Room a box's title leaves for the tick.
constexpr double kBoxExtraWidth = 25;
constexpr int kBoxesPerRow = 5;
// Compared with the combo box text as it stands, so it has to equal the catalogue's word exactly
// and is not passed through tr().
const QString kThemes = QStringLiteral("Themes");
const QString kLayout = QStringLiteral("Layout");
const QString kCustom = QStringLiteral("Custom");
const QString kApplyAll = QStringLiteral("Apply all");
// Shown on the label and also set as its object name, by which labelWithIdentifier() finds it.
const QString kThemesLabel = QStringLiteral("themesCategory");
const QString kLayoutLabel = QStringLiteral("layoutCategory");
// The check-box view's width; its height follows the boxes.
constexpr int kViewWidth = 480;

// Used both to measure titles and to draw them; with two different fonts the computed frames would
// not fit the text.
QFont titleFont()
{
    QFont font(QStringLiteral("Lucida Grande"));
    // Points of the original screen, one pixel each.
    font.setPixelSize(15);
    return font;
}

// The height is the font's line height and does not depend on the text, so boxes and labels share
// one row height.
QSizeF titleSize(const QString& text)
{
    const QFontMetricsF metrics(titleFont());
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

// The upper edge in y-up terms. It is the same number as QRectF::bottom(), whose name assumes y
// down.
double top(const QRectF& frame)
{
    return frame.y() + frame.height();
}

} // namespace

QKInternalVersonCtrl* QKInternalVersonCtrl::internalVersonCtrl()
{
    // Never deleted, so its widgets are not destroyed during static destruction, when the
    // application object may already be gone.
    static QKInternalVersonCtrl* const shared = new QKInternalVersonCtrl(QStringLiteral("QKTemplateThumbnailShow"));
    return shared;
}

QKInternalVersonCtrl::QKInternalVersonCtrl(const QString& nibName, QObject* parent)
    : QObject(parent), m_nibName(nibName)
{
}

QKInternalVersonCtrl::~QKInternalVersonCtrl()
{
    // The observers capture this, so they are removed before anything else goes.
    for (const platform::ObserverToken& token : std::as_const(m_observers))
        QKNotificationCenter().removeObserver(token);
    // The views may have been adopted and destroyed by a host widget. The QPointers are null then,
    // and deleting null does nothing.
    delete _view.data();
    delete _categoryView.data();
    delete m_nameWindow.data();
}

QKResourceMgr* QKInternalVersonCtrl::resourceMgr() const
{
    // Looked up on each call, so setResourceMgr(nullptr) returns to the shared catalogue.
    return m_resourceMgr ? m_resourceMgr : QKResourceMgr::shareResourceMgr();
}

// ---- The interface file "QKTemplateThumbnailShow" ----------------------------------

void QKInternalVersonCtrl::loadWindow()
{
    if (m_loaded)
        return;
    // Set before the controls are made, so that a nested call returns at once instead of building
    // a second set.
    m_loaded = true;

    // The name window.
    m_nameWindow = new QDialog(nullptr, Qt::Tool);
    m_nameWindow->setObjectName(m_nibName);
    m_nameWindow->setWindowTitle(tr("Template Name"));
    auto* nameLayout = new QVBoxLayout(m_nameWindow);
    _textFieldNameCtrl = new QLineEdit(m_nameWindow);
    nameLayout->addWidget(_textFieldNameCtrl);
    auto* nameButtons = new QHBoxLayout;
    nameButtons->addStretch(1);
    _cancelBtn = new QPushButton(tr("Cancel"), m_nameWindow);
    _okBtn = new QPushButton(tr("OK"), m_nameWindow);
    _okBtn->setDefault(true);
    nameButtons->addWidget(_cancelBtn);
    nameButtons->addWidget(_okBtn);
    nameLayout->addLayout(nameButtons);
    // With this as the context object the connection ends when the controller is destroyed, even
    // if the button outlives it.
    connect(_okBtn, &QPushButton::clicked, this, [this] { apply(_okBtn); });
    connect(_cancelBtn, &QPushButton::clicked, this, [this] { cancel(_cancelBtn); });

    // The check-box view: its controls are placed by buildCheckButtons.
    _view = new QWidget;
    _view->setObjectName(QStringLiteral("checkBoxView"));
    // The width is kept by buildCheckButtons(); the height is provisional and replaced there.
    _view->resize(kViewWidth, 40);

    // The category, name and size view.
    _categoryView = new QWidget;
    _categoryView->setObjectName(QStringLiteral("categoryView"));
    auto* form = new QFormLayout(_categoryView);
    _bigCategoryCtrl = new QComboBox(_categoryView);
    _smallCategoryCtrl = new QComboBox(_categoryView);
    _cusdomCategoryCtrl = new QLineEdit(_categoryView);
    _checkBtn = new QPushButton(tr("Add Category"), _categoryView);
    _newTemplateNameCtrl = new QLineEdit(_categoryView);
    _canvasSizeCtrl = new QComboBox(_categoryView);
    auto* custom = new QHBoxLayout;
    custom->addWidget(_cusdomCategoryCtrl, 1);
    custom->addWidget(_checkBtn);
    form->addRow(tr("Category:"), _bigCategoryCtrl);
    form->addRow(tr("Sub-category:"), _smallCategoryCtrl);
    form->addRow(QString(), custom);
    form->addRow(tr("Name:"), _newTemplateNameCtrl);
    form->addRow(tr("Canvas size:"), _canvasSizeCtrl);
    // activated is emitted for a user's choice and not for setCurrentIndex(), so filling the lists
    // in code does not run the handlers.
    connect(_bigCategoryCtrl, &QComboBox::activated, this, [this] { bigCategoryAction(_bigCategoryCtrl); });
    connect(_smallCategoryCtrl, &QComboBox::activated, this, [this] { selectSmallCategory(_smallCategoryCtrl); });
    connect(_checkBtn, &QPushButton::clicked, this, [this] { addThemesTemplateCategory(_checkBtn); });

    // Comes last because it fills controls made above.
    awakeFromNib();
}

void QKInternalVersonCtrl::awakeFromNib()
{
    // No value means "not built", which is what view() tests; an empty list would count as built.
    _checkBtnArr.reset();
    // The boxes carry category titles, so a change makes them stale. They are dropped here and
    // built again by the next view() call.
    m_observers.append(QKNotificationCenter().addObserver(QString::fromLatin1(QKTemplateCataDidChangedNotification),
                                                          std::function<void()>([this] { removeCheckButtons(); })));

    _bigCategoryCtrl->addItems(QKResourceMgr::supportTemplateCategory());
    _bigCategoryCtrl->setCurrentIndex(0);
    QKCanvasSize* sizes = QKCanvasSize::canvasSize();
    // One index runs through both lists: with 3 descriptions the first pixel entry is index 3.
    _canvasSizeCtrl->addItems(sizes->supportSizeDescription());
    _canvasSizeCtrl->addItems(sizes->allPixelArr());
    _canvasSizeCtrl->setCurrentIndex(0);
    // Stays hidden until selectSmallCategory() sees "Custom" chosen.
    _cusdomCategoryCtrl->hide();
}

QWidget* QKInternalVersonCtrl::view()
{
    loadWindow();
    // Existing boxes are reused, so ticks survive repeated calls until a category change drops the
    // boxes.
    if (!_checkBtnArr)
        buildCheckButtons();
    return _view;
}

QWidget* QKInternalVersonCtrl::categoryView()
{
    loadWindow();
    // Refills the list on each request, which also puts the sub-category choice back to the first
    // entry.
    updateSmallThemesTemplateCategory();
    return _categoryView;
}

// ---- Name window ----------------------------------------------------------------------

void QKInternalVersonCtrl::popupWindow()
{
    loadWindow();
    // Moved before it is shown, so it does not appear elsewhere first.
    m_nameWindow->move(QCursor::pos());
    m_nameWindow->show();
    m_nameWindow->raise();
    m_nameWindow->activateWindow();
}

void QKInternalVersonCtrl::closeWnd()
{
    // Hidden, not destroyed: the typed text is still there at the next popupWindow().
    if (m_nameWindow)
        m_nameWindow->hide();
}

QString QKInternalVersonCtrl::templateName() const
{
    // Null before the window is loaded.
    return _textFieldNameCtrl ? _textFieldNameCtrl->text() : QString();
}

void QKInternalVersonCtrl::apply(QObject*)
{
    // An empty name is posted too, so a listener has to expect one.
    QKNotificationCenter().post(QString::fromLatin1(QKInternalObtainTemplateNameComplatedNotification), templateName());
    closeWnd();
}

void QKInternalVersonCtrl::cancel(QObject*)
{
    // Posts nothing; a listener hears of the window only through OK.
    closeWnd();
}

// ---- Category view ----------------------------------------------------------------------

void QKInternalVersonCtrl::updateSmallThemesTemplateCategory()
{
    // This is callable from outside before loadWindow(), when both controls are still null.
    if (!_smallCategoryCtrl || !_bigCategoryCtrl)
        return;
    _smallCategoryCtrl->clear();
    const QString main = _bigCategoryCtrl->currentText();
    // Theme names come from the catalogue instance and can grow; layout names are a static list.
    // Any other main category leaves the sub-category list empty.
    if (main == kThemes) {
        QKResourceMgr* mgr = resourceMgr();
        for (int i = 0; i < mgr->getThemesCategoryCount(); ++i)
            _smallCategoryCtrl->addItem(mgr->getThemesTemplateCategoryAtIndex(i));
    } else if (main == kLayout) {
        _smallCategoryCtrl->addItems(QKResourceMgr::supportTemplateLayoutCategory());
    }
    if (_smallCategoryCtrl->count() > 0)
        _smallCategoryCtrl->setCurrentIndex(0);
}

void QKInternalVersonCtrl::bigCategoryAction(QObject*)
{
    loadWindow();
    updateSmallThemesTemplateCategory();
    _smallCategoryCtrl->show();
    // addThemesTemplateCategory() can add to the themes alone, so its button shows for no other
    // category.
    _checkBtn->setVisible(_bigCategoryCtrl->currentText() == kThemes);
}

void QKInternalVersonCtrl::selectSmallCategory(QObject*)
{
    loadWindow();
    if (_smallCategoryCtrl->currentText() == kCustom) {
        // Emptied so that a name typed for an earlier "Custom" choice is not added by mistake.
        _cusdomCategoryCtrl->clear();
        _cusdomCategoryCtrl->show();
    } else {
        _cusdomCategoryCtrl->hide();
    }
}

void QKInternalVersonCtrl::addThemesTemplateCategory(QObject*)
{
    loadWindow();
    const QString name = _cusdomCategoryCtrl->text();
    if (name.isEmpty())
        return;
    QKResourceMgr* mgr = resourceMgr();
    // The list is changed in memory first and then handed to updateDataInfo(), which would
    // otherwise store it without the new name.
    mgr->addThemesTemplateCategory_userDefined(name, false);
    mgr->updateDataInfo(10);
}

// ---- Check-box view ----------------------------------------------------------------------

QCheckBox* QKInternalVersonCtrl::makeCheckBox(const QString& title)
{
    auto* box = new QCheckBox(title, _view);
    box->setFont(titleFont());
    const QSizeF size = titleSize(title);
    // Size only; the position is set by place(). A title 60 wide gets a frame 85 wide.
    m_frames.insert(box, QRectF(QPointF(0, 0), QSizeF(size.width() + kBoxExtraWidth, size.height())));
    // A child added to a parent that is already visible stays hidden until it is shown.
    box->show();
    return box;
}

QLabel* QKInternalVersonCtrl::makeLabel(const QString& name)
{
    auto* label = new QLabel(name, _view);
    label->setObjectName(name);
    label->setFont(titleFont());
    label->setAutoFillBackground(false);
    label->setFrameShape(QFrame::NoFrame);
    m_frames.insert(label, QRectF(QPointF(0, 0), titleSize(name)));
    // Remembered so that removeCheckButtons() can delete it and drop its frame.
    m_labels.append(label);
    label->show();
    return label;
}

void QKInternalVersonCtrl::place(QWidget* control, const QRectF& frame)
{
    // Only records the frame. The widget moves at the end of buildCheckButtons(), because turning
    // y over needs the final height.
    m_frames.insert(control, frame);
}

void QKInternalVersonCtrl::buildCheckButtons()
{
    QList<QCheckBox*> boxes;
    QList<QCheckBox*> categoryBoxes;
    const QStringList categories = QKResourceMgr::supportTemplateCategory();
    // Leaves out the last category. Comparing i + 1 also covers an empty list, which gives no
    // boxes.
    for (qsizetype i = 0; i + 1 < categories.size(); ++i) {
        categoryBoxes.append(makeCheckBox(categories.at(i)));
        boxes.append(categoryBoxes.last());
    }
    QList<QCheckBox*> themeBoxes;
    QKResourceMgr* mgr = resourceMgr();
    for (int i = 0; i < mgr->getThemesCategoryCount(); ++i) {
        themeBoxes.append(makeCheckBox(mgr->getThemesTemplateCategoryAtIndex(i)));
        boxes.append(themeBoxes.last());
    }
    QCheckBox* applyAll = makeCheckBox(kApplyAll);
    // Has to stay last: seledTemplateCategory() skips the last box without looking at its title.
    boxes.append(applyAll);
    // clicked is not emitted by setChecked(), so ticking the boxes in the handler does not start
    // it again.
    connect(applyAll, &QCheckBox::clicked, this, [this, applyAll] { checkApplyAllBtnAction(applyAll); });
    _checkBtnArr = boxes;

    // Laid out y up, from the bottom of the view.
    QRectF applyFrame = m_frames.value(applyAll);
    applyFrame.moveTo(kMargin, kMargin);
    place(applyAll, applyFrame);
    const double h = applyFrame.height();

    // Theme rows, from the last theme to the first, five to a row.
    QList<QList<QCheckBox*>> rows;
    // Starts on the "Apply all" row and is raised before the first theme row: with a title height
    // of 18 the rows begin at 30, 54 and so on.
    double rowY = kMargin;
    QRectF previous;
    for (qsizetype k = 0; k < themeBoxes.size(); ++k) {
        // Seven themes give the rows 6 5 4 3 2 and 1 0, by theme index.
        QCheckBox* box = themeBoxes.at(themeBoxes.size() - 1 - k);
        QRectF frame = m_frames.value(box);
        if (k % kBoxesPerRow == 0) {
            rowY += h + kMargin;
            frame.moveTo(kMargin, rowY);
            rows.append(QList<QCheckBox*>());
        } else {
            frame.moveTo(previous.x() + previous.width() + kBoxExtraWidth, rowY);
        }
        place(box, frame);
        rows.last().append(box);
        previous = frame;
    }
    // Several rows are stacked again so that the first theme ends at the
    // bottom, just above "Apply all".
    if (rows.size() > 1) {
        // Read before the loop, since the first row is itself moved in its first pass.
        const double base = m_frames.value(rows.first().first()).y();
        const double g = m_frames.value(rows.first().first()).height();
        const qsizetype count = rows.size();
        for (qsizetype r = 0; r < count; ++r)
            for (QCheckBox* box : rows.at(r)) {
                QRectF frame = m_frames.value(box);
                // Reverses the order of the rows and leaves x alone. With seven themes and height
                // 18, row 6 5 4 3 2 goes from 30 to 54 and row 1 0 from 54 to 30. moveTop() sets
                // y, which is the lower edge here.
                frame.moveTop(base + double(count - 1 - r) * (g + kMargin));
                place(box, frame);
            }
    }

    // The last theme is in the first row filled, which the restacking put on top, so a label above
    // it clears the other rows as well.
    const QRectF below = themeBoxes.isEmpty() ? applyFrame : m_frames.value(themeBoxes.last());
    QLabel* themesLabel = makeLabel(kThemesLabel);
    QRectF themesLabelFrame = m_frames.value(themesLabel);
    themesLabelFrame.moveTo(kMargin, top(below) + kMargin);
    place(themesLabel, themesLabelFrame);

    double x = themesLabelFrame.x();
    // Starts at the label's top, so that without category boxes the next label still lands
    // directly above it.
    double categoryTop = top(themesLabelFrame);
    for (QCheckBox* box : categoryBoxes) {
        QRectF frame = m_frames.value(box);
        frame.moveTo(x, top(themesLabelFrame) + kMargin);
        place(box, frame);
        x += frame.width() + kBoxExtraWidth;
        categoryTop = std::max(categoryTop, top(frame));
    }

    QLabel* layoutLabel = makeLabel(kLayoutLabel);
    QRectF layoutLabelFrame = m_frames.value(layoutLabel);
    layoutLabelFrame.moveTo(kMargin, categoryTop + kMargin);
    place(layoutLabel, layoutLabelFrame);

    // Rounded up so that a fraction does not cut the top row. With seven themes and height 18 the
    // rows start at 6, 30, 54, 78, 102 and 126, which gives 126 + 18 + 6 = 150.
    const int height = int(std::ceil(top(layoutLabelFrame) + kMargin));
    const int width = _view->width();
    // Keeps a host's layout from squeezing the view below its rows.
    _view->setMinimumHeight(height);
    _view->resize(width, height);
    // Into the widget's y-down space, once every frame is known.
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it) {
        // The keys are const so that frameInView() can look up a const widget; the widgets
        // themselves are not.
        auto* control = const_cast<QWidget*>(it.key());
        if (control->parentWidget() != _view)
            continue;
        const QRectF& f = it.value();
        // In a view 150 high, "Apply all" at y 6 and height 18 goes to 150 - 6 - 18 = 126.
        // toAlignedRect() rounds outwards, so no text is clipped.
        control->setGeometry(QRectF(f.x(), height - f.y() - f.height(), f.width(), f.height()).toAlignedRect());
    }
}

void QKInternalVersonCtrl::removeCheckButtons()
{
    if (_checkBtnArr) {
        for (QCheckBox* box : std::as_const(*_checkBtnArr)) {
            // The frame goes before the widget: a key left behind would be a dangling pointer that
            // the next build dereferences.
            m_frames.remove(box);
            delete box;
        }
    }
    for (const QPointer<QLabel>& label : std::as_const(m_labels)) {
        m_frames.remove(label.data());
        delete label.data();
    }
    m_labels.clear();
    // Back to "not built", so the next view() call makes new, unticked boxes.
    _checkBtnArr.reset();
}

void QKInternalVersonCtrl::checkApplyAllBtnAction(QCheckBox* sender)
{
    if (!sender || !_checkBtnArr)
        return;
    // Read after the click has changed the box, so unticking "Apply all" clears the others too.
    // The list holds the sender as well, which already has this state.
    const bool tick = sender->isChecked();
    for (QCheckBox* box : std::as_const(*_checkBtnArr))
        box->setChecked(tick);
}

QStringList QKInternalVersonCtrl::seledTemplateCategory() const
{
    QStringList titles;
    // A single box can only be "Apply all", which is no category.
    if (!_checkBtnArr || _checkBtnArr->size() < 2)
        return titles;
    // The last box is "Apply all".
    for (qsizetype i = 0; i + 1 < _checkBtnArr->size(); ++i)
        if (_checkBtnArr->at(i)->isChecked())
            titles.append(_checkBtnArr->at(i)->text());
    return titles;
}

QList<QCheckBox*> QKInternalVersonCtrl::checkBtnArr() const
{
    // Gives an empty list both for "not built" and for no boxes; hasCheckBtnArr() tells them
    // apart.
    return _checkBtnArr.value_or(QList<QCheckBox*>());
}

QRectF QKInternalVersonCtrl::frameInView(const QWidget* control) const
{
    // The exact frame before rounding; an unknown control gives a null rectangle.
    return m_frames.value(control);
}

QLabel* QKInternalVersonCtrl::labelWithIdentifier(const QString& identifier) const
{
    // An entry is null when its label was destroyed together with the view.
    for (const QPointer<QLabel>& label : m_labels)
        if (label && label->objectName() == identifier)
            return label;
    return nullptr;
}
