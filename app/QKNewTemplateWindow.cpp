/*
 * Builds a modal dialog by hand, fills its combo boxes from a category delegate or from built-in
 * lists, and reads the answers straight back from the widgets. The dialog is created on first
 * need: the preset, show and answer methods call window() first, which builds, fills and sizes it.
 * Presets have to follow a reload, because reloading unlocks the boxes and selects their first
 * entries again. Two rows can be hidden, and a change to either ends in one layout routine that
 * closes the gaps.
 */
#include "app/QKNewTemplateWindow.h"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/QKTempalteCategoryDelegate.h"
#include "model/QKCanvasSize.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/NotificationCenter.h"

namespace {

constexpr char kThemes[] = "Themes";
constexpr char kLayout[] = "Layout";

// Rows of the window, top to bottom, in y-down window points.
constexpr int kWidth = 400;
constexpr int kRowY[] = {20, 50, 80, 110, 140};
constexpr int kButtonsY = 180;
constexpr int kHeight = 220;
// The sub-category row's share of the window: the rows below it close up
// when it is hidden.
constexpr int kSubRowHeight = kRowY[3] - kRowY[2];

void selectFirst(QComboBox* box)
{
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

} // namespace

QKNewTemplateWindow::QKNewTemplateWindow(QObject* parent) : QObject(parent) {}

QKNewTemplateWindow::~QKNewTemplateWindow()
{
    // The dialog has no parent, so it is deleted here together with its child widgets; the
    // QPointer reads null if it has already gone.
    delete m_window.data();
}

QDialog* QKNewTemplateWindow::window()
{
    if (m_window)
        return m_window;
    // The interface file "QKNewTemplateWindow", in code.
    auto* window = new QDialog;
    window->setObjectName(QStringLiteral("QKNewTemplateWindow"));
    window->setWindowTitle(QStringLiteral("New Template"));
    window->setModal(true);
    auto label = [window](const QString& text, int y) {
        auto* caption = new QLabel(text, window);
        caption->setGeometry(20, y, 110, 22);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return caption;
    };
    auto combo = [window](int y) {
        auto* box = new QComboBox(window);
        box->setGeometry(140, y, 240, 22);
        return box;
    };
    label(QStringLiteral("Canvas Size:"), kRowY[0]);
    _templateSize = combo(kRowY[0]);
    label(QStringLiteral("Category:"), kRowY[1]);
    _firstCategory = combo(kRowY[1]);
    _secCategory = combo(kRowY[2]);
    _categoryTitle = label(QStringLiteral("Type:"), kRowY[3]);
    _category = combo(kRowY[3]);
    _nameTitle = label(QStringLiteral("Name:"), kRowY[4]);
    _templateName = new QLineEdit(window);
    _templateName->setGeometry(140, kRowY[4], 240, 22);
    _cancelBtn = new QPushButton(QStringLiteral("Cancel"), window);
    _cancelBtn->setGeometry(200, kButtonsY, 85, 26);
    _okBtn = new QPushButton(QStringLiteral("New"), window);
    _okBtn->setGeometry(295, kButtonsY, 85, 26);
    _okBtn->setDefault(true);
    window->setFixedSize(kWidth, kHeight);

    // `activated` fires for a choice made by the user, so setting the index from code does not
    // start another reload.
    connect(_firstCategory, &QComboBox::activated, this, [this] { firstCategoryChange(); });
    connect(_cancelBtn, &QPushButton::clicked, this, [this] { CancelBtn(); });
    connect(_okBtn, &QPushButton::clicked, this, [this] { NewBtn(); });
    // Must be set before windowDidLoad: the reload calls window() again, which would build dialog
    // after dialog without end if the pointer were still null.
    m_window = window;
    m_categoryHidden = false;
    windowDidLoad();

    // Canvas sizes are named after devices, some of them long: the fields
    // are as wide as the longest entry, the window and its buttons follow.
    const int field = std::max(240, _templateSize->sizeHint().width());
    for (QWidget* control : {static_cast<QWidget*>(_templateSize), static_cast<QWidget*>(_firstCategory),
                             static_cast<QWidget*>(_secCategory), static_cast<QWidget*>(_category),
                             static_cast<QWidget*>(_templateName)})
        control->resize(field, control->height());
    _okBtn->move(140 + field - _okBtn->width(), kButtonsY);
    _cancelBtn->move(_okBtn->x() - 10 - _cancelBtn->width(), kButtonsY);
    window->setFixedSize(140 + field + kWidth - 380, kHeight);
    // The lines above put the buttons and the height back to their values for a full set of rows,
    // so hidden rows must be closed up again.
    layOutRows();
    return m_window;
}

void QKNewTemplateWindow::setCategoryDelegate(QKTempalteCategoryDelegate* delegate)
{
    // Only stores the pointer: the boxes keep their entries until something reloads them.
    _categoryDelegate = delegate;
}

void QKNewTemplateWindow::windowDidLoad()
{
    reLoadData();
}

void QKNewTemplateWindow::loadCategory()
{
    _mainCategory = {QString::fromLatin1(kThemes), QString::fromLatin1(kLayout)};
    _subCategory = QKResourceMgr::supportTemplateThemesCategory();
    if (_categoryDelegate) {
        _mainCategory = _categoryDelegate->QK_TemplateMainCategory();
        // value(0) gives an empty string when the delegate has no main categories, where plain
        // indexing would be out of range.
        _subCategory = _categoryDelegate->QK_TemplateSubCategory(_mainCategory.value(0));
    }
}

void QKNewTemplateWindow::fillSubCombo(const QStringList& names)
{
    _secCategory->clear();
    _secCategory->addItems(names);
    selectFirst(_secCategory);
    _secCategory->setVisible(!names.isEmpty());
    layOutRows();
}

void QKNewTemplateWindow::reLoadData()
{
    window();
    loadCategory();
    // Undoes the locks left by setSize, setGroup_1 and setGroup_2.
    for (QComboBox* box : {_templateSize, _firstCategory, _secCategory})
        box->setEnabled(true);
    _templateSize->clear();
    _templateSize->addItems(QKCanvasSize::canvasSize()->allSupportSizedescription());
    selectFirst(_templateSize);
    _firstCategory->clear();
    _firstCategory->addItems(_mainCategory);
    selectFirst(_firstCategory);
    fillSubCombo(_subCategory);
    _category->clear();
    _category->addItems({QString::fromLatin1(kThemes), QString::fromLatin1(kLayout)});
    setCategoryHidden(false);
    selectFirst(_category);
    _templateName->clear();
}

void QKNewTemplateWindow::setSize(const QStringList& descriptions)
{
    window();
    _templateSize->clear();
    _templateSize->addItems(descriptions);
    selectFirst(_templateSize);
    // A single size leaves nothing to choose, so the box is locked. With several, an earlier lock
    // stays until reLoadData.
    if (descriptions.size() == 1)
        _templateSize->setEnabled(false);
}

void QKNewTemplateWindow::setGroup_1(const QString& mainCategory)
{
    window();
    // An unknown category changes nothing and does not lock the box.
    if (!_mainCategory.contains(mainCategory))
        return;
    _firstCategory->setCurrentText(mainCategory);
    _firstCategory->setEnabled(false);
    reloadSubCategory(mainCategory);
}

void QKNewTemplateWindow::setGroup_2(const QString& subCategory)
{
    window();
    // Searches the entries now in the box, so the main category has to be preset first.
    const int index = _secCategory->findText(subCategory);
    if (index >= 0)
        _secCategory->setCurrentIndex(index);
    _secCategory->setEnabled(false);
}

void QKNewTemplateWindow::reloadSubCategory(const QString& mainCategory)
{
    window();
    const QStringList names =
        _categoryDelegate ? _categoryDelegate->QK_TemplateSubCategory(mainCategory) : QStringList();
    // Also the path taken without a delegate. The old entries stay in the hidden box; categoryName
    // tests for the hidden row and leaves them out.
    if (names.isEmpty()) {
        _secCategory->setVisible(false);
        layOutRows();
        return;
    }
    _subCategory = names;
    fillSubCombo(names);
}

void QKNewTemplateWindow::firstCategoryChange()
{
    checkSecData();
}

void QKNewTemplateWindow::checkSecData()
{
    const QString chosen = _firstCategory->currentText();
    if (_categoryDelegate) {
        autoHiddenCategory();
        reloadSubCategory(chosen);
        return;
    }
    if (chosen == QLatin1String(kThemes)) {
        _subCategory = QKResourceMgr::supportTemplateThemesCategory();
        fillSubCombo(_subCategory);
    } else if (chosen == QLatin1String(kLayout)) {
        _subCategory = QKResourceMgr::supportTemplateLayoutCategory();
        fillSubCombo(_subCategory);
    } else {
        reLoadData();
    }
}

void QKNewTemplateWindow::autoHiddenCategory()
{
    window();
    const QString chosen = _firstCategory->currentText();
    if (chosen == QLatin1String(kThemes) || chosen == QLatin1String(kLayout)) {
        // The main category already answers the kind, so it is copied into the box before the row
        // is hidden; templateCategory still reads it from there.
        _category->setCurrentText(chosen);
        setCategoryHidden(true);
    } else {
        setCategoryHidden(false);
    }
}

void QKNewTemplateWindow::setCategoryHidden(bool hidden)
{
    // Comes before the comparison because building the dialog resets m_categoryHidden.
    window();
    if (hidden == m_categoryHidden)
        return;
    m_categoryHidden = hidden;
    _category->setVisible(!hidden);
    _categoryTitle->setVisible(!hidden);
    layOutRows();
    m_window->update();
}

void QKNewTemplateWindow::layOutRows()
{
    if (!m_window || !_okBtn)
        return;
    // Each hidden row closes up: the rows below it rise by its height (y up;
    // y down they move up) and the window, whose top edge stays, is lower by
    // as much.
    const int subRise = _secCategory->isHidden() ? kSubRowHeight : 0;
    // With both rows hidden the rises are 30 and 26, so the name row goes from 140 to 84, the
    // buttons from 180 to 124 and the height from 220 to 164. The test above uses isHidden()
    // because isVisible() is false for the dialog's children until the dialog itself is shown.
    const int kindRise = m_categoryHidden ? kKindRowHeight : 0;
    _categoryTitle->move(_categoryTitle->x(), kRowY[3] - subRise);
    _category->move(_category->x(), kRowY[3] - subRise);
    for (QWidget* view : {static_cast<QWidget*>(_nameTitle), static_cast<QWidget*>(_templateName)})
        view->move(view->x(), kRowY[4] - subRise - kindRise);
    for (QWidget* view : {static_cast<QWidget*>(_cancelBtn), static_cast<QWidget*>(_okBtn)})
        view->move(view->x(), kButtonsY - subRise - kindRise);
    m_window->setFixedSize(m_window->width(), kHeight - subRise - kindRise);
}

void QKNewTemplateWindow::showWindow()
{
    window();
    // Presets set from code do not emit `activated`, so the kind row is matched to the main
    // category here, before exec() blocks.
    autoHiddenCategory();
    m_closing = false;
    m_window->exec();
}

void QKNewTemplateWindow::CancelBtn()
{
    if (m_window)
        m_window->done(QDialog::Rejected);
}

void QKNewTemplateWindow::NewBtn()
{
    if (m_window)
        m_window->done(QDialog::Accepted);
    // Posted after done(), so the dialog is already closed, yet its widgets still hold the answers
    // because done() does not destroy them.
    QKNotificationCenter().post(QString::fromLatin1(QKNewTemplateNotification));
}

QString QKNewTemplateWindow::categoryName()
{
    window();
    const QString main = _firstCategory->currentText();
    if (_secCategory->isHidden())
        return main;
    // Both names go in during one pass, so a "%2" inside the first is not expanded. "Layout" with
    // a sub-category "Grid" gives "Layout_Grid".
    return QStringLiteral("%1_%2").arg(main, _secCategory->currentText());
}

QString QKNewTemplateWindow::newTemplateName()
{
    window();
    const QString name = _templateName->text();
    // Spaces count as a name; the default replaces just an empty field.
    return name.isEmpty() ? QStringLiteral("templateName") : name;
}

QSizeF QKNewTemplateWindow::canvasSize()
{
    window();
    return QKCanvasSize::canvasSize()->sizeFromDescription(_templateSize->currentText());
}

QString QKNewTemplateWindow::templateCategory()
{
    window();
    return _category->currentText();
}
