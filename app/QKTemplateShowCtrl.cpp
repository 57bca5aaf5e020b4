/*
 * Drives the template panel: an outline of categories above, a browser of templates below. The
 * selected category is turned by filterThemesCategory into _templateIndexArr, a list of catalogue
 * indexes, which reloadBrowser hands to the browser model; choosing a cell posts the template's
 * identify. Browser positions and catalogue indexes are different numbers, and both move on
 * deletion, so lasting references use identifies. The tree mixes user nodes, kept in the defaults,
 * with system nodes rebuilt after each change, so the outline's selection is carried over by path.
 * Code that changes catalogue or tree must refilter afterwards.
 */
#include "app/QKTemplateShowCtrl.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/QKBackGroundView.h"
#include "app/QKImageBrowserView.h"
#include "app/QKNamedImage.h"
#include "app/QKInternalVersonCtrl.h"
#include "app/QKNewTemplateWindow.h"
#include "app/QKNewTemplateWindowInterface.h"
#include "app/QKOutlineView.h"
#include "app/QKTemplateBrowserDelegate.h"
#include "app/QKTemplateBrowserModel.h"
#include "app/QKTemplateCategoryModel.h"
#include "app/QKTemplateDelegate.h"
#include "canvas/AppDelegate.h"
#include "model/QKCanvasSize.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/Defaults.h"
#include "platform/KeyedArchive.h"
#include "platform/image/DecodeCheck.h"

#include "app/QKTpChangeTips.h"

namespace {

constexpr std::int32_t kTemplateType = 9;
// Height of the button row under the browser.
constexpr int kButtonRowHeight = 25;
// The split view keeps this much of each side.
constexpr int kSplitMinimum = 100;
// A category name may be this long.
constexpr int kMaxCategoryNameLength = 32;

// These names serve as path components and are compared with the first part of a template's
// category, so a changed spelling would stop existing templates from matching.
const QString kThemes = QStringLiteral("Themes");
const QString kLayout = QStringLiteral("Layout");
const QString kDevice = QStringLiteral("Device");
const QString kSize = QStringLiteral("Size");

// The system children of Themes and Layout as the outline shows them.
const QStringList& themesStringArr()
{
    static const QStringList names = {QStringLiteral("Baby"),    QStringLiteral("Family"),  QStringLiteral("Food"),
                                      QStringLiteral("Holiday"), QStringLiteral("Lover"),   QStringLiteral("Scenery"),
                                      QStringLiteral("Season"),  QStringLiteral("Sport")};
    return names;
}

const QStringList& layoutStringArr()
{
    static const QStringList names = {QStringLiteral("Center"), QStringLiteral("Grid"), QStringLiteral("Heart"),
                                      QStringLiteral("Mosaic"), QStringLiteral("Pile")};
    return names;
}

// The size tags under Size.
const QStringList& childArrStringSize()
{
    // Each tag is also the key by which QKCanvasSize is asked for its presets, so the spelling
    // must agree with that class.
    static const QStringList tags = {QStringLiteral("1:1"),  QStringLiteral("5:4"),   QStringLiteral("4:3"),
                                     QStringLiteral("3:2"),  QStringLiteral("16:9"),  QStringLiteral("16:10"),
                                     QStringLiteral("Others")};
    return tags;
}

QString pathOf(const QString& parent, const QString& name)
{
    // Builds the tree's keys: the tag 4:3 below Size has the main category's path followed by
    // /Size/4:3.
    return parent + QLatin1Char('/') + name;
}

QString topLevelPath(const QString& name)
{
    return pathOf(QKTemplateCategoryMgr::kMainCategory, name);
}

QString lastComponent(const QString& path)
{
    // For a path ending in /Size/4:3 the answer is 4:3; a string without a slash comes back whole.
    return path.section(QLatin1Char('/'), -1);
}

QSizeF truncated(const QSizeF& size)
{
    // Cuts fractions off instead of rounding: 841.9 by 595.3 becomes 841 by 595.
    return QSizeF(std::trunc(size.width()), std::trunc(size.height()));
}

// Forwards the panel's questions to the main controller.
class ControllerTemplateDelegate : public QKTemplateDelegate {
public:
    explicit ControllerTemplateDelegate(AppDelegate* controller) : m_controller(controller) {}
    bool canRemoveTemplateByIdentify(const QString& identify) override
    {
        return m_controller->canRemoveTemplateByIdentify(identify);
    }
    bool getEditStatus() override { return m_controller->getEditStatus(); }
    void templateWillJumpToIndex(qint64 index) override { m_controller->templateWillJumpToIndex(index); }
    QString presentTemplateIdentify() override { return m_controller->presentTemplateIdentify(); }
    void templateIdentifyDidChange(const QString& oldIdentify, const QString& newIdentify,
                                   const QString& thumbnailID) override
    {
        m_controller->templateIdentifyDidChange(oldIdentify, newIdentify, thumbnailID);
    }

private:
    // Not owned. setMainController makes this object only for a controller that is not null, so
    // the calls above go unchecked.
    AppDelegate* m_controller;
};

} // namespace

// Sets the panel's identity and the default dialogs. The dialogs are function members, and the
// commands below go through them, so a replacement changes the question without touching the
// command. No widget exists yet; loadView makes them.
QKTemplateShowCtrl::QKTemplateShowCtrl(const QString& nibName, QObject* parent)
    : QKViewCtrl(nibName, parent), _templateCategoryMgr(std::make_shared<QKTemplateCategoryMgr>())
{
    setIdentify(QStringLiteral("Template"));
    setItemName(QStringLiteral("Template"));
    setCanResize(true);
    m_confirmAlert = [this](const QString& title, const QString& message, const QString& okTitle,
                            const QString& cancelTitle) {
        QWidget* parentWidget = isViewLoaded() ? view()->window() : nullptr;
        QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton, parentWidget);
        QPushButton* ok = box.addButton(okTitle, QMessageBox::AcceptRole);
        box.addButton(cancelTitle, QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        box.exec();
        // Only the OK button counts as yes; Cancel, or closing the box in another way, answers no.
        return box.clickedButton() == ok;
    };
    // The warning is made on first use and kept (it remembers its switch).
    m_changeWarning = [this, tips = QPointer<QKTpChangeTips>()]() mutable {
        if (!tips)
            tips = new QKTpChangeTips(this);
        tips->showTips(isViewLoaded() ? view()->window() : nullptr);
        const bool cancelled = tips->bClickCancel();
        // The tips object is kept between calls, so its cancel flag is cleared once read and
        // cannot answer for a later warning.
        tips->setBClickCancel(false);
        return cancelled;
    };
    m_notice = [this](const QString& message) {
        QWidget* parentWidget = isViewLoaded() ? view()->window() : nullptr;
        // open() returns at once, so the box lives on the heap and deletes itself when closed; a
        // local box would vanish as soon as this function ended.
        auto* box = new QMessageBox(QMessageBox::Warning, QKLocalizedString("QV_C_WARNING"), message,
                                    QMessageBox::NoButton, parentWidget);
        box->addButton(QKLocalizedString("QV_C_OK"), QMessageBox::AcceptRole);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(parentWidget ? Qt::WindowModal : Qt::ApplicationModal);
        box->open();
    };
    // The authoring panel's name window; its OK posts the name it was given.
    m_namePrompt = [](const QString&) { QKInternalVersonCtrl::internalVersonCtrl()->popupWindow(); };
}

QKTemplateShowCtrl::~QKTemplateShowCtrl()
{
    // The observers' functions capture this panel, so they must be gone before it is.
    for (const platform::ObserverToken& token : std::as_const(m_observers))
        QKNotificationCenter().removeObserver(token);
}

QKResourceMgr* QKTemplateShowCtrl::resourceMgr() const
{
    // A manager set on this panel takes precedence over the shared one. Asked on each use, so
    // callers need not care which it is.
    return m_resourceMgr ? m_resourceMgr : QKResourceMgr::shareResourceMgr();
}

QImage QKTemplateShowCtrl::foregroundImage()
{
    return QKNamedImage::imageNamed(QStringLiteral("template"));
}

QImage QKTemplateShowCtrl::backgroundImage()
{
    return QKNamedImage::imageNamed(QStringLiteral("left_top_button"));
}

QImage QKTemplateShowCtrl::pressBtnImage()
{
    return QKNamedImage::imageNamed(QStringLiteral("left_top_pressBtn"));
}

QImage QKTemplateShowCtrl::selectedTabModifyImage()
{
    return QKNamedImage::imageNamed(QStringLiteral("template_color"));
}

void QKTemplateShowCtrl::setMainController(AppDelegate* controller)
{
    if (!controller)
        return;
    // This destroys an earlier wrapper, to which _delegate may still point, so the next line must
    // redirect it at once.
    m_controllerDelegate = std::make_unique<ControllerTemplateDelegate>(controller);
    setDelegate(m_controllerDelegate.get());
}

void QKTemplateShowCtrl::setDelegate(QKTemplateDelegate* delegate)
{
    // Null is ignored: a delegate can be replaced but not taken away here.
    if (delegate)
        _delegate = delegate;
}

// ---- The interface file ("QKTemplateShowView") ---------------------------------

QWidget* QKTemplateShowCtrl::loadView()
{
    // Builds the widgets and connects their commands first; awakeFromNib comes last because it
    // uses the outline, the browser and the buttons without checking them.
    QKRegisterModelClasses();
    auto* root = new QKBackGroundView;
    root->setObjectName(nibName());
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _splitView = new QSplitter(Qt::Vertical, root);
    _splitView->setChildrenCollapsible(false);
    _tpltCategoryView = new QKOutlineView(_splitView);
    _tpltCategoryView->setHeaderHidden(true);
    _tpltCategoryView->setMinimumHeight(kSplitMinimum);
    _tpltCategoryView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    _tpltCategoryView->setContextMenuPolicy(Qt::CustomContextMenu);
    _ikViewTemplate = new QKImageBrowserView(_splitView);
    _ikViewTemplate->setMinimumHeight(kSplitMinimum);
    _ikViewTemplate->setViewMode(QListView::IconMode);
    _ikViewTemplate->setResizeMode(QListView::Adjust);
    _ikViewTemplate->setMovement(QListView::Static);
    _ikViewTemplate->setUniformItemSizes(true);
    _ikViewTemplate->setSpacing(4);
    _ikViewTemplate->setContextMenuPolicy(Qt::CustomContextMenu);
    _ikViewTemplate->setIdentifier(QStringLiteral("template"));
    _splitView->addWidget(_tpltCategoryView);
    _splitView->addWidget(_ikViewTemplate);
    _splitView->setStretchFactor(0, 1);
    _splitView->setStretchFactor(1, 3);
    layout->addWidget(_splitView, 1);

    auto* buttons = new QWidget(root);
    buttons->setFixedHeight(kButtonRowHeight);
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(4, 1, 4, 1);
    buttonLayout->setSpacing(4);
    auto makeButton = [buttons, buttonLayout](const QString& title) {
        auto* button = new QToolButton(buttons);
        button->setText(title);
        button->setAutoRaise(true);
        // Kept hidden until awakeFromNib has given the outline and browser their models.
        button->hide();
        buttonLayout->addWidget(button);
        return button;
    };
    _newTemplateBtn = makeButton(tr("New"));
    _copyTemplateBtn = makeButton(tr("Copy"));
    _saveTemplateBtn = makeButton(tr("Save"));
    buttonLayout->addStretch(1);
    layout->addWidget(buttons);

    _outlineMenu = new QMenu(root);
    _menuNewCategory = _outlineMenu->addAction(tr("New Category"));
    _menuDeleteCategory = _outlineMenu->addAction(tr("Delete Category"));
    _menuRenameCategory = _outlineMenu->addAction(tr("Rename Category"));
    _modifyMenu = new QMenu(root);
    QAction* renameTemplate = _modifyMenu->addAction(tr("Rename Template…"));
    QAction* changeThumbnail = _modifyMenu->addAction(tr("Change Thumbnail…"));

    connect(_newTemplateBtn, &QToolButton::clicked, this, [this] { newTemplate(_newTemplateBtn); });
    connect(_copyTemplateBtn, &QToolButton::clicked, this, [this] { copyTemplate(_copyTemplateBtn); });
    connect(_saveTemplateBtn, &QToolButton::clicked, this, [this] { saveTemplate(_saveTemplateBtn); });
    // The three category commands act on the node noted by showOutlineMenu, not on the selected
    // one; it is null after a click into the empty area.
    connect(_menuNewCategory, &QAction::triggered, this, [this] { newCategory(m_clickedCategory); });
    connect(_menuDeleteCategory, &QAction::triggered, this, [this] { deleteCategory(m_clickedCategory); });
    connect(_menuRenameCategory, &QAction::triggered, this, [this] { rename(m_clickedCategory); });
    connect(renameTemplate, &QAction::triggered, this, [this] { modifyNameMenu(); });
    connect(changeThumbnail, &QAction::triggered, this, [this] { modifyThumbnailMenu(); });
    connect(_tpltCategoryView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showOutlineMenu(pos); });
    connect(_ikViewTemplate, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showTemplateMenu(pos); });

    awakeFromNib();
    return root;
}

// Connects the views to their models, registers the observers and then loads the data. The loading
// must come last, since reloadOutline selects a category and through it fills the browser.
void QKTemplateShowCtrl::awakeFromNib()
{
    _newTemplateBtn->setToolTip(tr("New Template"));
    _copyTemplateBtn->setToolTip(tr("Copy Template"));
    _saveTemplateBtn->setToolTip(tr("Save Template"));

    m_categoryModel = new QKTemplateCategoryModel(this);
    m_categoryModel->setCategoryMgr(_templateCategoryMgr);
    // The name is taken once the editor has gone: the rename reloads the
    // outline, which must not happen under the editor's commit.
    m_categoryModel->setRenameHandler([this](const CategoryPtr& node, const QString& name) {
        QMetaObject::invokeMethod(
            this, [this, node, name] { outlineView_setObjectValue_byItem(name, node); }, Qt::QueuedConnection);
    });
    _tpltCategoryView->setModel(m_categoryModel);
    _tpltCategoryView->setQKOutlineViewDelegate(this);
    _tpltCategoryView->setSelectionMode(QAbstractItemView::SingleSelection);
    // setModel gives a view a new selection model, so this connection can only be made after it;
    // the same holds for the browser further down.
    connect(_tpltCategoryView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_settingSelection)
            outlineViewSelectionDidChange();
    });

    _templateIndexArr.clear();

    m_browserModel = new QKTemplateBrowserModel(this);
    m_browserModel->setResourceMgr(resourceMgr());
    m_browserDelegate = new QKTemplateBrowserDelegate(this);
    _ikViewTemplate->setModel(m_browserModel);
    _ikViewTemplate->setItemDelegate(m_browserDelegate);
    _ikViewTemplate->setSelectionMode(QAbstractItemView::SingleSelection);
    _ikViewTemplate->setBrowserDelegate(this);
    _ikViewTemplate->setRightMouseDown(true);
    // A template dragged out of the window is deleted, as with the Delete
    // key; the drag itself carries nothing.
    m_browserModel->setWriteItems(
        [](const QList<qint64>& positions) { return positions.isEmpty() ? nullptr : new QMimeData; });
    _ikViewTemplate->setDragEnabled(true);
    _ikViewTemplate->setDragDropMode(QAbstractItemView::DragOnly);
    connect(_ikViewTemplate->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_settingSelection)
            imageBrowserSelectionDidChange(selectionIndexes());
    });
    _zoomValue = 1.0;
    ikViewZoomValueUpdate(_zoomValue);

    if (_newTemplateCtrl)
        _newTemplateCtrl->setCategoryDelegate(this);

    platform::NotificationCenter& center = QKNotificationCenter();
    m_observers.append(center.addObserver<double>(QString::fromLatin1(QKTemplateIKViewZoomValueUpdateNotification),
                                                  [this](const double& value) { ikViewZoomValueUpdate(value); }));

    QPalette palette = _ikViewTemplate->palette();
    const float grey = 247.0f / 255.0f;
    palette.setColor(QPalette::Base, QColor::fromRgbF(grey, grey, grey, 1.0f));
    _ikViewTemplate->setPalette(palette);
    _ikViewTemplate->setAutoFillBackground(true);

    _newTemplateBtn->show();
    _copyTemplateBtn->show();
    _saveTemplateBtn->show();

    m_observers.append(center.addNotificationObserver(
        QString::fromLatin1(QKInternalObtainTemplateNameComplatedNotification),
        [this](const platform::Notification& n) {
            // A notification without a string passes on a null name, which templateNameChanged
            // takes as no rename. An empty string is different: it brings up a notice.
            const QString* name = n.object<QString>();
            templateNameChanged(name ? *name : QString());
        }));
    m_observers.append(center.addObserver(QString::fromLatin1(QKNewTemplateNotification),
                                          std::function<void()>([this] { addTemplate(); })));

    _isNewTemplate = false;
    // User categories come first because loading them replaces the whole tree; system nodes added
    // earlier would be lost.
    loadUserCategory();
    loadSysCategory();
    checkButtonState();
    reloadOutline();
    reloadBrowser();
}

// ---- Zoom ------------------------------------------------------------------------

void QKTemplateShowCtrl::ikViewZoomValueUpdate(double value)
{
    _zoomValue = value;
    if (!_ikViewTemplate || !m_browserDelegate)
        return;
    // The browser's zoom runs from 0 (smallest cells) to 1 (largest).
    const double zoom = std::clamp(double(float(value)), 0.0, 1.0);
    // Zoom 0 gives a side of 48, 0.5 gives 124 and 1 gives 200; values outside that range are
    // clamped before.
    const int side = int(48 + zoom * 152);
    m_browserDelegate->setCellSide(side);
    _ikViewTemplate->setIconSize(QSize(side, side));
    // The view cannot see that the delegate's cell side changed, so it has to be told to lay out
    // its cells anew.
    _ikViewTemplate->doItemsLayout();
}

// ---- Browser ---------------------------------------------------------------------

std::shared_ptr<QKTemplate> QKTemplateShowCtrl::imageBrowser_itemAtIndex(qint64 position) const
{
    // Translates a browser position into a catalogue index: with a list of 4 and 9, position 1
    // fetches catalogue entry 9. A position outside the list gives null, so callers can pass one
    // that has become stale.
    if (position < 0 || position >= _templateIndexArr.size())
        return nullptr;
    return std::dynamic_pointer_cast<QKTemplate>(resourceMgr()->getTemplateByIndex(_templateIndexArr.at(position)));
}

QList<qint64> QKTemplateShowCtrl::selectionIndexes() const
{
    return _ikViewTemplate ? _ikViewTemplate->selectionIndexes() : QList<qint64>();
}

// Selects by code and then runs the same handler as a click. Positions outside the list are
// dropped; if none remains, the handler falls back to the open template.
void QKTemplateShowCtrl::setSelectedIndex(const QList<qint64>& positions)
{
    if (!_ikViewTemplate)
        return;
    QItemSelection selection;
    for (qint64 position : positions) {
        if (position >= 0 && position < m_browserModel->rowCount()) {
            const QModelIndex index = m_browserModel->index(int(position));
            selection.select(index, index);
        }
    }
    QItemSelectionModel* model = _ikViewTemplate->selectionModel();
    {
        // Signals are held back so that the handler runs exactly once, from the call at the end,
        // even when the same cell was selected already. The view misses the change too, hence the
        // explicit repaint.
        const QSignalBlocker quiet(model);
        model->select(selection, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves only the current cell and leaves the selection just made as it is.
        if (!selection.isEmpty())
            model->setCurrentIndex(selection.indexes().first(), QItemSelectionModel::NoUpdate);
    }
    _ikViewTemplate->viewport()->update();
    imageBrowserSelectionDidChange(selectionIndexes());
}

bool QKTemplateShowCtrl::isSelectChanged(const QList<qint64>& selection) const
{
    if (selection.isEmpty())
        return false;
    const std::shared_ptr<QKTemplate> chosen = imageBrowser_itemAtIndex(selection.first());
    if (!chosen)
        return false;
    // By identify: catalogue positions move when templates are deleted,
    // cut or pasted.
    return chosen->resourceIdentify() != presentTemplateIdentify();
}

QString QKTemplateShowCtrl::presentTemplateIdentify() const
{
    return _delegate ? _delegate->presentTemplateIdentify() : QString();
}

// Catalogue index of the open collage's template, or -1 when no collage is open or the catalogue
// does not hold its template. Searched each time, as indexes shift on every deletion.
qint64 QKTemplateShowCtrl::oldSelIndex() const
{
    const QString open = presentTemplateIdentify();
    if (open.isNull())
        return -1;
    QKResourceMgr* mgr = resourceMgr();
    const int count = mgr->getTemplateCount();
    for (int i = 0; i < count; ++i) {
        const QKResourceMgr::Item templ = mgr->getTemplateByIndex(i);
        if (templ && templ->resourceIdentify() == open)
            return i;
    }
    return -1;
}

// Puts the browser's selection back on the open template without this counting as a choice. If the
// current category does not show that template, the selection is cleared.
void QKTemplateShowCtrl::selectPresentTemplate()
{
    if (!_ikViewTemplate || !m_browserModel)
        return;
    const QString open = presentTemplateIdentify();
    qsizetype position = -1;
    for (qsizetype i = 0; !open.isNull() && i < _templateIndexArr.size() && position < 0; ++i) {
        const std::shared_ptr<QKTemplate> templ = imageBrowser_itemAtIndex(i);
        if (templ && templ->resourceIdentify() == open)
            position = i;
    }
    QItemSelectionModel* selection = _ikViewTemplate->selectionModel();
    {
        // With signals on, this would reach imageBrowserSelectionDidChange, which could call this
        // method again or load the template anew.
        const QSignalBlocker quiet(selection);
        if (position >= 0)
            selection->setCurrentIndex(m_browserModel->index(int(position)), QItemSelectionModel::ClearAndSelect);
        else
            selection->clearSelection();
    }
    // The view scrolls to a new current cell only when told of it, and the
    // quiet selection above tells it nothing: the user would find the open
    // template selected somewhere out of sight.
    if (position >= 0)
        _ikViewTemplate->scrollTo(m_browserModel->index(int(position)));
    _ikViewTemplate->viewport()->update();
}

// Decides what a new selection leads to. Without unsaved edits each valid choice is posted, the
// open template included. With edits, choosing the open template does nothing, and choosing
// another one asks first.
void QKTemplateShowCtrl::imageBrowserSelectionDidChange(const QList<qint64>& selection)
{
    const std::shared_ptr<QKTemplate> chosen =
        selection.isEmpty() ? nullptr : imageBrowser_itemAtIndex(selection.first());
    // Nothing chosen (a Ctrl+click on the selected cell, a position outside
    // the list): the open template stays selected.
    if (!chosen) {
        selectPresentTemplate();
        checkButtonState();
        return;
    }
    const bool edited = _delegate && _delegate->getEditStatus();
    const bool changed = isSelectChanged(selection);
    // Choosing the open template again would load the stored one over the
    // unsaved edits.
    if (edited && !changed) {
        checkButtonState();
        return;
    }
    // True from the warning means the user cancelled, so the selection goes back to the open
    // template. Without a warning function the change goes ahead.
    if (edited && changed && m_changeWarning && m_changeWarning()) {
        selectPresentTemplate();
        checkButtonState();
        return;
    }
    // The identify is sent, not the position, which would mean nothing once the list is filtered
    // or changed.
    QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification),
                                chosen->resourceIdentify());
    checkButtonState();
}

// System templates fill the start of the catalogue, so an index below their count marks one. With
// 10 of them, indexes 3 and 7 give true, while 3 and 12 give false. Positions outside the list are
// skipped and an empty list gives true, on which canDeleteTemplate relies.
bool QKTemplateShowCtrl::isAllSysTemplateAtIndexs(const QList<qint64>& positions) const
{
    const int sysCount = resourceMgr()->getSysTemplateCount();
    for (qint64 position : positions) {
        if (position >= 0 && position < _templateIndexArr.size() && _templateIndexArr.at(position) >= sysCount)
            return false;
    }
    return true;
}

void QKTemplateShowCtrl::checkButtonState()
{
    if (!_saveTemplateBtn)
        return;
    // The two buttons follow different things: Save looks at the open collage's template, Copy at
    // the browser's selection. Both can change without the other.
    _saveTemplateBtn->setEnabled(canSaveTemplate());
    _copyTemplateBtn->setEnabled(!selectionIndexes().isEmpty());
}

void QKTemplateShowCtrl::reloadBrowser()
{
    if (!m_browserModel)
        return;
    {
        // Held quiet so that swapping the list cannot pass for a user's choice.
        const QSignalBlocker quiet(_ikViewTemplate->selectionModel());
        m_browserModel->setTemplateIndexes(_templateIndexArr);
    }
    // The open template stays selected wherever the new list holds it;
    // keeping it is no new choice, so nothing is posted.
    selectPresentTemplate();
    checkButtonState();
}

// ---- Category tree ---------------------------------------------------------------

void QKTemplateShowCtrl::loadUserCategory()
{
    // The archive names its classes, so they have to be registered before it is decoded.
    QKRegisterModelClasses();
    const QByteArray data =
        platform::Defaults::standardUserDefaults().dataForKey(QString::fromLatin1(QK_User_category_key));
    std::shared_ptr<QKTemplateCategoryMgr> tree;
    if (!data.isEmpty())
        tree = platform::KeyedUnarchiver::unarchiveObjectOfClass<QKTemplateCategoryMgr>(
            data, {QStringLiteral("QKTemplateCategoryMgr")});
    // Nothing stored, or an archive that cannot be read, leads to an empty tree instead of a null
    // one; the rest of the panel uses the tree unchecked.
    if (!tree)
        tree = std::make_shared<QKTemplateCategoryMgr>();
    // The whole tree is replaced, so nodes held from before no longer belong to it.
    _templateCategoryMgr = tree;
    if (m_categoryModel)
        m_categoryModel->setCategoryMgr(_templateCategoryMgr);
}

void QKTemplateShowCtrl::loadSysCategory()
{
    // Each name goes to the front, so the list is written backwards: Size, Device, Layout, Themes
    // ends up as Themes, Layout, Device, Size. The tree must hold no system nodes at this point,
    // which is how loadUserCategory and updataUserCategoryInfo leave it.
    for (const QString& name : {kSize, kDevice, kLayout, kThemes})
        _templateCategoryMgr->addCategoryAtFirstIndex(
            QKCategory::initWithString_parent_isSys(name, QKTemplateCategoryMgr::kMainCategory, true));
    QKCanvasSize* sizes = QKCanvasSize::canvasSize();
    addCategoryWithStringArrs_parent_isSys(themesStringArr(), topLevelPath(kThemes), true);
    addCategoryWithStringArrs_parent_isSys(layoutStringArr(), topLevelPath(kLayout), true);
    addCategoryWithStringArrs_parent_isSys(sizes->supportSizeDescription(), topLevelPath(kDevice), true);
    addCategoryWithStringArrs_parent_isSys(childArrStringSize(), topLevelPath(kSize), true);
    // The third level: the presets belonging to each size tag, filed below that tag's path.
    for (const QString& tag : childArrStringSize())
        addCategoryWithStringArrs_parent_isSys(sizes->childSizeDescription(tag), pathOf(topLevelPath(kSize), tag),
                                               true);
}

// Files the names below a parent path, leaving out those that hasTemplateInCategory rejects. The
// node is made first because that test works on a node.
void QKTemplateShowCtrl::addCategoryWithStringArrs_parent_isSys(const QStringList& names, const QString& parent,
                                                                bool isSys)
{
    for (const QString& name : names) {
        CategoryPtr node = QKCategory::initWithString_parent_isSys(name, parent, isSys);
        if (hasTemplateInCategory(node))
            _templateCategoryMgr->addCategory(node);
    }
}

bool QKTemplateShowCtrl::templateHasSize(const std::shared_ptr<QKTemplate>& templ, const QList<QSizeF>& presets) const
{
    if (!templ)
        return false;
    const platform::Size size = templ->canvasSize();
    for (const QSizeF& preset : presets) {
        // The preset loses its fractions but the canvas size does not: a preset of 841.9 by 595.3
        // matches a canvas of exactly 841 by 595. A canvas turned on its side, 595 by 841, is no
        // match.
        const QSizeF whole = truncated(preset);
        if (whole.width() == size.width && whole.height() == size.height)
            return true;
    }
    return false;
}

// Searches the whole catalogue, system and user templates alike, and stops at the first hit. An
// empty preset list matches nothing.
bool QKTemplateShowCtrl::sizeMatchesAny(const QList<QSizeF>& presets) const
{
    QKResourceMgr* mgr = resourceMgr();
    const int count = mgr->getTemplateCount();
    for (int i = 0; i < count; ++i) {
        if (templateHasSize(std::dynamic_pointer_cast<QKTemplate>(mgr->getTemplateByIndex(i)), presets))
            return true;
    }
    return false;
}

bool QKTemplateShowCtrl::isTopLevel(const CategoryPtr& node) const
{
    return node && node->parentCategory() == QKTemplateCategoryMgr::kMainCategory;
}

// Decides whether a category is worth a row. Top-level and user categories, and the children of
// Themes and Layout, are shown even when empty; size categories need at least one template of a
// fitting size.
bool QKTemplateShowCtrl::hasTemplateInCategory(const CategoryPtr& node) const
{
    if (!node)
        return false;
    if (isTopLevel(node) || !node->isSysCategory())
        return true;
    const QString parent = node->parentCategory();
    if (parent == topLevelPath(kThemes) || parent == topLevelPath(kLayout))
        return true;
    QKCanvasSize* sizes = QKCanvasSize::canvasSize();
    if (parent == topLevelPath(kDevice))
        return sizeMatchesAny({sizes->sizeFromDescription(node->selfCategory())});
    if (parent == topLevelPath(kSize))
        return childArrStringSize().contains(node->selfCategory())
               && sizeMatchesAny(sizes->supportSizeWithCategory(node->selfCategory()));
    // Children of Device and Size were dealt with above, so a longer parent path, such as one
    // ending in /Size/4:3, leaves only a preset below a tag.
    if (parent.split(QLatin1Char('/')).size() > 2)
        return sizeMatchesAny({sizes->sizeFromDescription(node->selfCategory())});
    return false;
}

// Fills _templateIndexArr with the catalogue indexes that belong to a category; null leaves it
// empty. It does not touch the browser, so commands also use it to collect the templates they are
// about to change, and must refresh the view afterwards.
void QKTemplateShowCtrl::filterThemesCategory(const CategoryPtr& node)
{
    _templateIndexArr.clear();
    if (!node)
        return;
    QKResourceMgr* mgr = resourceMgr();
    QKCanvasSize* sizes = QKCanvasSize::canvasSize();
    const QString name = node->selfCategory();
    const bool sys = node->isSysCategory();

    QList<QSizeF> presets;
    bool bySize = false;
    // Size matching is for system nodes only. A user category that happens to be called Size or
    // 4:3 is still matched by the category its templates carry.
    if (sys && (name == kDevice || name == kSize)) {
        presets = sizes->supportSizeWithCategory(name);
        bySize = true;
    } else if (sys && childArrStringSize().contains(name)) {
        presets = sizes->supportSizeWithCategory(name);
        bySize = true;
    } else if (sys && (sizes->supportSizeDescription().contains(name)
                       || childArrStringSize().contains(lastComponent(node->parentCategory())))) {
        // A single preset, found either directly below Device or below one of the size tags.
        presets = {sizes->sizeFromDescription(name)};
        bySize = true;
    }

    const int count = mgr->getTemplateCount();
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<QKTemplate> templ = std::dynamic_pointer_cast<QKTemplate>(mgr->getTemplateByIndex(i));
        if (!templ)
            continue;
        bool matches = false;
        if (bySize) {
            matches = templateHasSize(templ, presets);
        } else {
            // A template filed as Themes_Baby has the parts Themes and Baby. The top-level node
            // Themes matches on the first part alone and so includes its children's templates; the
            // child Baby needs both parts, as the same name may exist below another parent.
            const QStringList parts = templ->templateCategory().split(QLatin1Char('_'));
            if (isTopLevel(node))
                matches = !parts.isEmpty() && parts.first() == name;
            else
                matches = parts.size() >= 2 && parts.at(1) == name
                          && parts.at(0) == lastComponent(node->parentCategory());
        }
        // Indexes are added in rising order, so a template just added to the catalogue comes last
        // whenever the category shows it. addTemplate and copyTemplate jump to the last position
        // for that reason.
        if (matches)
            _templateIndexArr.append(i);
    }
}

// Refreshes the browser after a change to the catalogue or the selected category. With no category
// selected the browser becomes empty.
void QKTemplateShowCtrl::updateIKView()
{
    filterThemesCategory(selectedCategory());
    reloadBrowser();
}

// Saves the user's categories. System nodes are taken out so that the archive holds none, and are
// built again afterwards. User nodes keep their objects, but system nodes held from before are now
// stale, so callers follow up with reloadOutline.
void QKTemplateShowCtrl::updataUserCategoryInfo()
{
    // Goes backwards, because each removal moves the later nodes down by one.
    for (qsizetype i = _templateCategoryMgr->getCategoryCount() - 1; i >= 0; --i) {
        if (_templateCategoryMgr->getCategoryAtIndex(i)->isSysCategory())
            _templateCategoryMgr->removeCategoryAtIndex(i);
    }
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(
        platform::ArchiveValue(std::static_pointer_cast<platform::Codable>(_templateCategoryMgr)));
    // An empty archive is not written, which keeps the categories stored before.
    if (!data.isEmpty())
        platform::Defaults::standardUserDefaults().setObject_forKey(data, QString::fromLatin1(QK_User_category_key));
    loadSysCategory();
}

QKTemplateShowCtrl::CategoryPtr QKTemplateShowCtrl::selectedCategory() const
{
    if (!_tpltCategoryView || !m_categoryModel)
        return nullptr;
    const QModelIndexList rows = _tpltCategoryView->selectionModel()->selectedRows();
    // Resolved against the live tree, so a row whose node has been removed answers null.
    return rows.isEmpty() ? nullptr : m_categoryModel->nodeForIndex(rows.first());
}

// Selects a node from code, opens its ancestors so that it can be seen, and refilters the browser.
// A node that has no place in the tree changes nothing.
void QKTemplateShowCtrl::selectCategory(const CategoryPtr& node)
{
    if (!_tpltCategoryView || !m_categoryModel)
        return;
    const QModelIndex index = m_categoryModel->indexForNode(node);
    if (!index.isValid())
        return;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        _tpltCategoryView->expand(up);
    {
        // Kept quiet so that outlineViewSelectionDidChange runs once, from the call below, even if
        // the node was selected before.
        const QSignalBlocker quiet(_tpltCategoryView->selectionModel());
        _tpltCategoryView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    _tpltCategoryView->scrollTo(index);
    _tpltCategoryView->viewport()->update();
    outlineViewSelectionDidChange();
}

void QKTemplateShowCtrl::outlineViewSelectionDidChange()
{
    // The outline allows no empty selection: a click into its empty area
    // keeps the node chosen before.
    if (!selectedCategory() && m_categoryModel && m_categoryModel->rowCount() > 0) {
        // Takes the first row. selectCategory calls this method again, now with a node selected,
        // and that inner call does the filtering; hence the return.
        selectCategory(m_categoryModel->nodeForIndex(m_categoryModel->index(0, 0)));
        return;
    }
    updateIKView();
}

// Both name and parent are compared, since a name may occur below several parents. An empty parent
// name searches the top level.
QKTemplateShowCtrl::CategoryPtr QKTemplateShowCtrl::categoryNamed(const QString& name, const QString& parentName) const
{
    const QString parent = parentName.isEmpty() ? QKTemplateCategoryMgr::kMainCategory : topLevelPath(parentName);
    for (const CategoryPtr& node : _templateCategoryMgr->categoryArr()) {
        if (node->selfCategory() == name && node->parentCategory() == parent)
            return node;
    }
    return nullptr;
}

void QKTemplateShowCtrl::reloadOutline(const CategoryPtr& selected)
{
    if (!_tpltCategoryView || !m_categoryModel)
        return;
    // Nodes are remade on every rebuild of the system part, so the selection
    // is carried over by path. A caller that changed the tree passes the
    // node selected before: the outline's rows no longer match the tree.
    const CategoryPtr before = selected ? selected : selectedCategory();
    const QString selectedPath = before ? _templateCategoryMgr->getChildString(before) : QString();
    // Open rows are noted by path, because the model's reset below closes them all and some nodes
    // may be new objects.
    QStringList expanded;
    for (const CategoryPtr& node : _templateCategoryMgr->categoryArr()) {
        const QModelIndex index = m_categoryModel->indexForNode(node);
        if (index.isValid() && _tpltCategoryView->isExpanded(index))
            expanded.append(_templateCategoryMgr->getChildString(node));
    }
    {
        // The reset drops the selection, which must not be taken for the user clearing it.
        const QSignalBlocker quiet(_tpltCategoryView->selectionModel());
        m_categoryModel->setCategoryMgr(_templateCategoryMgr);
    }
    for (const QString& path : std::as_const(expanded)) {
        const QModelIndex index = m_categoryModel->indexForNode(_templateCategoryMgr->getParentCategory(path));
        if (index.isValid())
            _tpltCategoryView->expand(index);
    }
    // The noted path is looked up in the new tree. If that category is gone, the first row takes
    // over. selectCategory then refilters the browser too, so callers get both halves refreshed.
    CategoryPtr after = selectedPath.isEmpty() ? nullptr : _templateCategoryMgr->getParentCategory(selectedPath);
    if (!after && m_categoryModel->rowCount() > 0)
        after = m_categoryModel->nodeForIndex(m_categoryModel->index(0, 0));
    if (after)
        selectCategory(after);
}

// ---- Category commands -----------------------------------------------------------

QKTemplateShowCtrl::MenuState QKTemplateShowCtrl::checkMenuItemState(const CategoryPtr& clicked) const
{
    // The three values stand for new, delete and rename. The empty area allows only a new category
    // and a system node nothing. A user category at the top allows all three, while one below it
    // cannot take children, which keeps user categories two levels deep.
    if (!clicked)
        return {true, false, false};
    if (clicked->isSysCategory())
        return {false, false, false};
    if (isTopLevel(clicked))
        return {true, true, true};
    return {false, true, true};
}

void QKTemplateShowCtrl::showOutlineMenu(const QPoint& pos)
{
    if (!_tpltCategoryView || !_outlineMenu)
        return;
    // Noted before the menu opens, as its commands run while exec waits and read the node from
    // this field.
    m_clickedCategory = m_categoryModel->nodeForIndex(_tpltCategoryView->indexAt(pos));
    const MenuState state = checkMenuItemState(m_clickedCategory);
    _menuNewCategory->setEnabled(state.newEnabled);
    _menuDeleteCategory->setEnabled(state.deleteEnabled);
    _menuRenameCategory->setEnabled(state.renameEnabled);
    _outlineMenu->exec(_tpltCategoryView->viewport()->mapToGlobal(pos));
}

// Picks the parent from the click: a top-level user category gets a child, a child gets a sibling,
// and anything else leads to a new top-level category.
void QKTemplateShowCtrl::newCategory(const CategoryPtr& clicked)
{
    QString parent = QKTemplateCategoryMgr::kMainCategory;
    if (clicked && !clicked->isSysCategory())
        parent = isTopLevel(clicked) ? topLevelPath(clicked->selfCategory()) : clicked->parentCategory();
    QString name;
    // Takes the first free number below this parent: with Untitled1 and Untitled3 present the
    // result is Untitled2. The same name below another parent does not count.
    for (int n = 1;; ++n) {
        name = QStringLiteral("Untitled%1").arg(n);
        if (!_templateCategoryMgr->containItem_parent(name, parent))
            break;
    }
    const CategoryPtr node = QKCategory::initWithString_parent_isSys(name, parent, false);
    _templateCategoryMgr->addCategory(node);
    filterThemesCategory(node);
    reloadBrowser();
    // Saving rebuilds the system nodes, so the outline is reloaded next; only then does the new
    // node have a row that can be selected and edited. The node itself stays valid, being a user
    // node.
    updataUserCategoryInfo();
    reloadOutline();
    selectCategory(node);
    if (_tpltCategoryView) {
        const QModelIndex index = m_categoryModel->indexForNode(node);
        if (index.isValid())
            _tpltCategoryView->edit(index);
    }
}

// Only opens the editor. The typed name comes back through the model's rename handler to
// outlineView_setObjectValue_byItem.
void QKTemplateShowCtrl::rename(const CategoryPtr& clicked)
{
    if (!clicked || !_tpltCategoryView)
        return;
    const QModelIndex index = m_categoryModel->indexForNode(clicked);
    if (index.isValid())
        _tpltCategoryView->edit(index);
}

// Takes the name typed into the outline. A name that breaks a rule is dropped silently and the
// node keeps the old one; a name already used below the same parent is such a case.
void QKTemplateShowCtrl::outlineView_setObjectValue_byItem(const QString& value, const CategoryPtr& node)
{
    if (!node || node->isSysCategory() || value.trimmed().isEmpty() || value.size() > kMaxCategoryNameLength
        || _templateCategoryMgr->containItem_parent(value, node->parentCategory()))
        return;
    // The tree keys nodes by path: a "/" would move the node into another
    // place. Templates name their category by the names joined with "_": a
    // "_" would split the name and hide the category's templates.
    if (value.contains(QLatin1Char('/')) || value.contains(QLatin1Char('_')))
        return;
    // Templates come first: they are found through the node's old name, so after alterItem_newName
    // the filter would find none and they would lose their category.
    updataTemplateCategory(node, value);
    _templateCategoryMgr->alterItem_newName(node, value);
    resourceMgr()->updateDataInfo(kTemplateType);
    updataUserCategoryInfo();
    reloadOutline();
}

// Writes the new name into the category of each template the node holds. Renaming top-level Pets
// to Animals turns Pets_Cats into Animals_Cats; renaming its child Cats to Dogs turns Pets_Cats
// into Pets_Dogs. The browser's list serves as the work list and is refiltered later by the
// caller's reloadOutline.
void QKTemplateShowCtrl::updataTemplateCategory(const CategoryPtr& node, const QString& name)
{
    filterThemesCategory(node);
    const bool topLevel = isTopLevel(node);
    for (qint64 position = 0; position < _templateIndexArr.size(); ++position) {
        const std::shared_ptr<QKTemplate> templ = imageBrowser_itemAtIndex(position);
        if (!templ)
            continue;
        QStringList parts = templ->templateCategory().split(QLatin1Char('_'));
        if (topLevel && !parts.isEmpty())
            parts[0] = name;
        else if (!topLevel && parts.size() >= 2)
            parts[1] = name;
        templ->setTemplateCategory(parts.join(QLatin1Char('_')));
    }
}

bool QKTemplateShowCtrl::confirm(const char* messageKey)
{
    // Without an alert function the answer is yes, so commands then run unasked.
    if (!m_confirmAlert)
        return true;
    return m_confirmAlert(QKLocalizedString("QV_C_WARNING"), QKLocalizedString(messageKey),
                          QKLocalizedString("QV_C_OK"), QKLocalizedString("QV_C_CANCEL"));
}

bool QKTemplateShowCtrl::canDeleteCategory()
{
    // Relies on _templateIndexArr holding the templates of the category to be deleted. An empty
    // category goes without a question.
    return _templateIndexArr.isEmpty() || confirm("QK_DELETE_TEMPLATECATEGORY");
}

void QKTemplateShowCtrl::deleteCategory(const CategoryPtr& clicked)
{
    if (!clicked)
        return;
    // The clicked category need not be the selected one, so its templates are collected first;
    // both the question and the deletion work on that list.
    filterThemesCategory(clicked);
    deleteCategoryNode(clicked);
}

void QKTemplateShowCtrl::outlineView_removeItem(QKOutlineView* outline, qint64 row)
{
    if (!outline || outline != _tpltCategoryView || row < 0)
        return;
    // The row counts visible rows from the top, so the walk follows the outline as it is opened.
    // With Themes open and showing Baby and Family, row 3 is Layout; with Themes closed, row 1 is.
    QModelIndex index = m_categoryModel->index(0, 0);
    for (qint64 i = 0; i < row && index.isValid(); ++i)
        index = outline->indexBelow(index);
    const CategoryPtr node = m_categoryModel->nodeForIndex(index);
    if (node)
        deleteCategoryNode(node);
}

// Deletes a user category with its templates, then restores the view. Needs _templateIndexArr to
// hold the category's templates on entry.
void QKTemplateShowCtrl::deleteCategoryNode(const CategoryPtr& node)
{
    if (!node->isSysCategory() && canDeleteCategory()) {
        // Another category stays chosen, with the template chosen in it.
        CategoryPtr selected = selectedCategory();
        // Paths are read before the deletion, while both nodes are still in the tree.
        const QString selectedPath = selected ? _templateCategoryMgr->getChildString(selected) : QString();
        const QString deletedPath = _templateCategoryMgr->getChildString(node);
        // The selection is given up when it is the deleted node or lies below it. The added slash
        // matters: without it, deleting Pet would also claim the selected category Pets.
        if (selectedPath == deletedPath || selectedPath.startsWith(deletedPath + QLatin1Char('/')))
            selected = nullptr;
        _templateCategoryMgr->deleteCategory(node);
        // Must run before reloadOutline, which refilters and so replaces the list of templates to
        // delete.
        deleteTemplateInIndexArrs();
        updataUserCategoryInfo();
        reloadOutline(selected);
    }
    // Needed after a refusal too: deleteCategory has replaced the list with the clicked category's
    // templates, and this brings back those of the selected one.
    updateIKView();
}

void QKTemplateShowCtrl::deleteTemplateInIndexArrs()
{
    QKResourceMgr* mgr = resourceMgr();
    const int sysCount = mgr->getSysTemplateCount();
    // Runs from the highest index down, because a removal shifts the entries behind it: with 12
    // and 15 listed, taking 15 first leaves 12 correct. System templates are passed over. The list
    // itself is stale afterwards until the next filter.
    for (qsizetype i = _templateIndexArr.size() - 1; i >= 0; --i) {
        const qint64 index = _templateIndexArr.at(i);
        if (index < sysCount)
            continue;
        if (const QKResourceMgr::Item templ = mgr->getTemplateByIndex(index))
            mgr->removeTemplateByidentify(templ->resourceIdentify());
    }
    mgr->updateDataInfo(kTemplateType);
}

QStringList QKTemplateShowCtrl::QK_TemplateMainCategory()
{
    // Device and Size are left out, as they group templates by canvas size and are not categories
    // a template can be filed in.
    QStringList names = {kThemes, kLayout};
    for (const CategoryPtr& node : _templateCategoryMgr->childArrWithItem(nullptr)) {
        if (!node->isSysCategory())
            names.append(node->selfCategory());
    }
    return names;
}

QStringList QKTemplateShowCtrl::QK_TemplateSubCategory(const QString& mainCategory)
{
    // The two system categories get their lists from the resource manager; for a user category the
    // children are read from the tree. An unknown name gives an empty list.
    if (mainCategory == kThemes)
        return QKResourceMgr::supportTemplateThemesCategory();
    if (mainCategory == kLayout)
        return QKResourceMgr::supportTemplateLayoutCategory();
    QStringList names;
    for (const CategoryPtr& node : _templateCategoryMgr->childArrWithItem(nullptr)) {
        if (node->isSysCategory() || node->selfCategory() != mainCategory)
            continue;
        for (const CategoryPtr& child : _templateCategoryMgr->childArrWithItem(node))
            names.append(child->selfCategory());
        break;
    }
    return names;
}

// ---- Template commands -----------------------------------------------------------

std::shared_ptr<QKTemplate> QKTemplateShowCtrl::selectedTemplate() const
{
    const QList<qint64> selection = selectionIndexes();
    return selection.isEmpty() ? nullptr : imageBrowser_itemAtIndex(selection.first());
}

// Adds numbers until the catalogue knows no such identify. Suffixes pile up: if a and a_1 are
// taken, the result is a_1_2. With ownIsTaken at least one suffix is added, so the result differs
// from the candidate even when that is free.
QString QKTemplateShowCtrl::uniqueIdentify(const QString& candidate, bool ownIsTaken) const
{
    QKResourceMgr* mgr = resourceMgr();
    QString identify = candidate;
    qint64 n = 1;
    bool first = ownIsTaken;
    while (first || mgr->getTemplateByIdentify(identify)) {
        first = false;
        identify = QStringLiteral("%1_%2").arg(identify).arg(n++);
    }
    return identify;
}

void QKTemplateShowCtrl::postCataDidChanged()
{
    QKNotificationCenter().postPayload(QString::fromLatin1(QKTemplateCataDidChangedNotification),
                                       static_cast<QObject*>(this));
}

void QKTemplateShowCtrl::newTemplate(QObject*)
{
    // Tells resourceAddComplated that the next completion makes a template and does not change a
    // thumbnail.
    _isNewTemplate = true;
    // Made on first use and kept.
    if (!_newTemplateCtrl)
        _newTemplateCtrl = new QKNewTemplateWindow(this);
    if (_newTemplateCtrl) {
        _newTemplateCtrl->setCategoryDelegate(this);
        // The window's data is loaded first and the selected category applied on top of it, before
        // the window appears.
        _newTemplateCtrl->reLoadData();
        initTemplateCtrl();
        _newTemplateCtrl->showWindow();
    }
    postCataDidChanged();
    updateIKView();
}

// Presets the window from the selected category. Size nodes offer their canvas sizes, so Device
// gives all descriptions and a single preset just itself. Other nodes fill the groups: Baby below
// Themes sets group 1 to Themes and group 2 to Baby.
void QKTemplateShowCtrl::initTemplateCtrl()
{
    const CategoryPtr node = selectedCategory();
    if (!node || !_newTemplateCtrl)
        return;
    QKCanvasSize* sizes = QKCanvasSize::canvasSize();
    const QString name = node->selfCategory();
    const QString parent = node->parentCategory();
    if (isTopLevel(node)) {
        // Size as a whole suggests no particular canvas, so the window stays as loaded.
        if (node->isSysCategory() && name == kSize)
            return;
        if (node->isSysCategory() && name == kDevice)
            _newTemplateCtrl->setSize(sizes->supportSizeDescription());
        else
            _newTemplateCtrl->setGroup_1(name);
        return;
    }
    if (node->isSysCategory() && parent == topLevelPath(kDevice)) {
        _newTemplateCtrl->setSize({name});
    } else if (node->isSysCategory() && parent == topLevelPath(kSize)) {
        _newTemplateCtrl->setSize(sizes->childSizeDescription(name));
    } else if (node->isSysCategory() && childArrStringSize().contains(lastComponent(parent))
               && parent.startsWith(topLevelPath(kSize) + QLatin1Char('/'))) {
        _newTemplateCtrl->setSize({name});
    } else {
        _newTemplateCtrl->setGroup_1(lastComponent(parent));
        _newTemplateCtrl->setGroup_2(name);
    }
}

void QKTemplateShowCtrl::addTemplate()
{
    resourceAddComplated();
    // The newest template has the highest catalogue index and so stands last when the selected
    // category shows it.
    if (!_templateIndexArr.isEmpty())
        imageViewJumpToIndex(_templateIndexArr.size() - 1);
}

// Adds a template made from the window's fields. A refused addition returns early, which the
// caller notices by the unchanged template count.
void QKTemplateShowCtrl::initNewTemplate(const CategoryPtr&)
{
    if (!_newTemplateCtrl)
        return;
    QKResourceMgr* mgr = resourceMgr();
    QString name = _newTemplateCtrl->newTemplateName();
    // Blanks alone name nothing, as an empty field does.
    if (name.trimmed().isEmpty())
        name = QStringLiteral("templateName");
    const QString category = _newTemplateCtrl->categoryName();
    // Category Themes_Baby with the name Trip gives Themes_Baby_Trip, followed by a number if that
    // is taken.
    const QString identify = uniqueIdentify(QStringLiteral("%1_%2").arg(category, name));
    if (!mgr->addTemplateWithID_withName_withCategory(identify, name, category))
        return;
    // Additions go to the end of the catalogue, so the last entry is the one just made.
    const auto templ = std::dynamic_pointer_cast<QKTemplate>(mgr->getTemplateByIndex(mgr->getTemplateCount() - 1));
    if (!templ)
        return;
    const QSizeF size = _newTemplateCtrl->canvasSize();
    templ->setCanvasSize({size.width(), size.height()});
    templ->setChangeCanvasSize({size.width(), size.height()});
}

// Finishes both kinds of addition, told apart by _isNewTemplate: a new template from the window,
// or a picture chosen as thumbnail for an existing one. Both end by saving the catalogue data and
// refiltering.
void QKTemplateShowCtrl::resourceAddComplated()
{
    QKResourceMgr* mgr = resourceMgr();
    if (_isNewTemplate) {
        // The catalogue's last template is the one just made, when one was.
        const int countBefore = mgr->getTemplateCount();
        initNewTemplate(selectedCategory());
        if (mgr->getTemplateCount() > countBefore && _newTemplateCtrl) {
            if (const auto templ =
                    std::dynamic_pointer_cast<QKTemplate>(mgr->getTemplateByIndex(mgr->getTemplateCount() - 1))) {
                templ->setThumbnailID(QStringLiteral("defaultthumbailID"));
                templ->setCategory(_newTemplateCtrl->templateCategory() == kThemes ? 1 : 2);
            }
        }
    } else {
        // The target is cleared while it is read, so a later completion without a new request
        // finds no template to change.
        const std::shared_ptr<QKTemplate> templ = userTemplateByIdentify(std::exchange(m_thumbnailTarget, QString()));
        const int thumbnails = mgr->getTemplateThumbnailCount();
        // Only a picture this import really added becomes the thumbnail: a
        // refused file must not hand the template the thumbnail added last
        // for another one, nor rename it.
        const bool added = m_thumbnailCountBefore >= 0 && thumbnails > m_thumbnailCountBefore;
        // With 5 thumbnails before and 6 now, the new one is at index 5. An unchanged count means
        // that nothing was added.
        const QKResourceMgr::Item thumbnail = added ? mgr->getTemplateThumbnailAtIndex(thumbnails - 1) : nullptr;
        if (templ && thumbnail) {
            const QString oldIdentify = templ->resourceIdentify();
            templ->setThumbnailID(thumbnail->resourceIdentify());
            // The forced new identify also gives the browser a new cache key for this template.
            templ->setResourceIdentify(uniqueIdentify(oldIdentify, true));
            templ->setClearCacheThumbnailImage(true);
            // A name window may still be open for this template; its answer would otherwise look
            // for an identify that no longer exists.
            if (m_renameIdentify == oldIdentify)
                m_renameIdentify = templ->resourceIdentify();
            // Told before the refresh below, so that the open template can be found again under
            // its new identify.
            if (_delegate)
                _delegate->templateIdentifyDidChange(oldIdentify, templ->resourceIdentify(),
                                                     templ->thumbnailID());
        } else if (templ && m_thumbnailCountBefore >= 0 && m_notice) {
            m_notice(tr("The chosen file is not a picture that can be read; the thumbnail was not changed."));
        }
        // -1 means that no thumbnail import is under way.
        m_thumbnailCountBefore = -1;
    }
    mgr->updateDataInfo(kTemplateType);
    updateIKView();
    _isNewTemplate = false;
}

void QKTemplateShowCtrl::copyTemplate(QObject*)
{
    const std::shared_ptr<QKTemplate> source = selectedTemplate();
    if (source) {
        const std::shared_ptr<QKTemplate> copy = source->clone();
        // A random number from 0 to 999 is joined to the identify, so Baby may become Baby417;
        // uniqueIdentify settles the case where that is taken.
        const int drawn = int(QRandomGenerator::global()->bounded(1000));
        copy->setResourceIdentify(uniqueIdentify(source->resourceIdentify() + QString::number(drawn)));
        copy->setResourceName(source->resourceName() + QStringLiteral("_Copy"));
        resourceMgr()->addTemplateByTemplate(copy);
    }
    updateIKView();
    if (!_templateIndexArr.isEmpty())
        imageViewJumpToIndex(_templateIndexArr.size() - 1);
}

void QKTemplateShowCtrl::saveTemplate(QObject*)
{
    // Only announces the request; the saving is done by whoever observes the notification.
    QKNotificationCenter().postPayload(QString::fromLatin1(QKTemplateSaveNotification), static_cast<QObject*>(this));
}

bool QKTemplateShowCtrl::canRemoveTemplate(const QString& identify)
{
    // The delegate's refusal is not final: it leads to a question, and the user may still agree.
    // Without a delegate nothing is asked.
    if (!_delegate || _delegate->canRemoveTemplateByIdentify(identify))
        return true;
    return confirm("QK_DELETE_TEMPLATE");
}

// Removes one template from the catalogue and from the list. Entries for later templates keep
// their old catalogue indexes, which are then one too high, so several positions must be deleted
// from the last to the first.
void QKTemplateShowCtrl::deleteTemplateAtIndex(qint64 position)
{
    if (_templateIndexArr.isEmpty() || position < 0 || position >= _templateIndexArr.size())
        return;
    const std::shared_ptr<QKTemplate> templ = imageBrowser_itemAtIndex(position);
    if (!templ || !canRemoveTemplate(templ->resourceIdentify()))
        return;
    resourceMgr()->removeTemplateAtIndex(_templateIndexArr.at(position));
    _templateIndexArr.removeAt(position);
}

void QKTemplateShowCtrl::removeItems_imageBrowserView(const QList<qint64>& positions, QKImageBrowserView*)
{
    if (!isAllSysTemplateAtIndexs(positions)) {
        // Sorted, freed of duplicates and worked through backwards: positions 2, 0, 2 delete 2 and
        // then 0. A duplicate left in would remove the template that had moved into the gap.
        QList<qint64> sorted = positions;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        for (qsizetype i = sorted.size() - 1; i >= 0; --i)
            deleteTemplateAtIndex(sorted.at(i));
    }
    resourceMgr()->updateDataInfo(kTemplateType);
    updateIKView();
    postCataDidChanged();
}

void QKTemplateShowCtrl::imageViewCopy(QKImageBrowserView*)
{
    const QList<qint64> selection = selectionIndexes();
    if (selection.isEmpty() || selection.first() >= _templateIndexArr.size())
        return;
    const std::shared_ptr<QKTemplate> templ = imageBrowser_itemAtIndex(selection.first());
    if (!templ)
        return;
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(
        platform::ArchiveValue(std::static_pointer_cast<platform::Codable>(templ)));
    // Tested before the pasteboard is cleared, so a failed archive leaves the earlier contents in
    // place.
    if (data.isEmpty())
        return;
    QKPasteboard pasteboard = QKPasteboard::generalPasteboard();
    pasteboard.clearContents();
    pasteboard.setData_forType(data, QString::fromLatin1(QKTemplateCopyType));
}

void QKTemplateShowCtrl::imageViewCut(QKImageBrowserView* browser)
{
    // This also rules out an empty selection, so taking the first position below is valid.
    if (!canDeleteTemplate())
        return;
    imageViewCopy(browser);
    const QList<qint64> selection = selectionIndexes();
    resourceMgr()->removeTemplateAtIndex(_templateIndexArr.at(selection.first()));
    resourceMgr()->updateDataInfo(kTemplateType);
    updateIKView();
}

void QKTemplateShowCtrl::imageViewPaste(QKImageBrowserView*)
{
    // Decoding needs the model classes registered, as the archive refers to them by name.
    QKRegisterModelClasses();
    const QKPasteboard pasteboard = QKPasteboard::generalPasteboard();
    if (!pasteboard.hasType(QString::fromLatin1(QKTemplateCopyType)))
        return;
    const std::shared_ptr<QKTemplate> templ =
        pasteboard.archivedValueForType(QString::fromLatin1(QKTemplateCopyType)).objectAs<QKTemplate>();
    if (!templ)
        return;
    templ->setResourceName(templ->resourceName() + QStringLiteral("_Copy"));
    const QString category = getCurrentCategoryString();
    // In a user category the pasted template is filed there; with a system category selected it
    // keeps the category it came with.
    if (!category.isNull())
        templ->setTemplateCategory(category);
    // After a cut the old identify is free again and is kept; after a copy it gets a number.
    templ->setResourceIdentify(uniqueIdentify(templ->resourceIdentify()));
    QKResourceMgr* mgr = resourceMgr();
    if (!mgr->addTemplateByTemplate(templ))
        return;
    // Added to the list directly, without filtering, so the pasted template is shown and selected
    // even if the selected category would not hold it. The next filter decides anew.
    _templateIndexArr.append(mgr->getTemplateCount() - 1);
    reloadBrowser();
    imageViewJumpToIndex(_templateIndexArr.size() - 1);
}

bool QKTemplateShowCtrl::imageViewCanCopy(QKImageBrowserView*)
{
    return !selectionIndexes().isEmpty();
}

bool QKTemplateShowCtrl::imageViewCanCut(QKImageBrowserView*)
{
    return canDeleteTemplate();
}

bool QKTemplateShowCtrl::imageViewCanPaste(QKImageBrowserView*)
{
    return QKPasteboard::generalPasteboard().hasType(QString::fromLatin1(QKTemplateCopyType));
}

bool QKTemplateShowCtrl::canSaveTemplate() const
{
    // Save writes the open collage into its own template, whichever category
    // the browser shows.
    return oldSelIndex() >= resourceMgr()->getSysTemplateCount();
}

bool QKTemplateShowCtrl::canDeleteTemplate() const
{
    // False for an empty selection as well, since isAllSysTemplateAtIndexs answers true for it.
    return !isAllSysTemplateAtIndexs(selectionIndexes());
}

// Gives the category in the form templates carry it: Pets for a top-level user category, Pets_Cats
// for its child. Null for a system category or none, which tells imageViewPaste to leave the
// template's category alone.
QString QKTemplateShowCtrl::getCurrentCategoryString() const
{
    const CategoryPtr node = selectedCategory();
    if (!node || node->isSysCategory())
        return QString();
    if (isTopLevel(node))
        return node->selfCategory();
    const CategoryPtr parent = _templateCategoryMgr->getParentCategory(node->parentCategory());
    if (parent && isTopLevel(parent))
        return QStringLiteral("%1_%2").arg(parent->selfCategory(), node->selfCategory());
    return QString();
}

void QKTemplateShowCtrl::showTemplateMenu(const QPoint& pos)
{
    if (!_ikViewTemplate || !_modifyMenu)
        return;
    const QModelIndex index = _ikViewTemplate->indexAt(pos);
    if (!index.isValid() || isAllSysTemplateAtIndexs({index.row()}))
        return;
    // The menu's commands act on the cell clicked: the click's choice may
    // have been called off, leaving the open template selected.
    m_menuTemplate = imageBrowser_itemAtIndex(index.row());
    _modifyMenu->exec(_ikViewTemplate->viewport()->mapToGlobal(pos));
    // The commands ran while exec waited. Clearing the field now lets later commands fall back to
    // the selected template.
    m_menuTemplate.reset();
}

std::shared_ptr<QKTemplate> QKTemplateShowCtrl::commandTemplate() const
{
    // The clicked template is held weakly, so one deleted while the menu was open is not kept
    // alive by it.
    if (const std::shared_ptr<QKTemplate> clicked = m_menuTemplate.lock())
        return clicked;
    return selectedTemplate();
}

std::shared_ptr<QKTemplate> QKTemplateShowCtrl::userTemplateByIdentify(const QString& identify) const
{
    if (identify.isNull())
        return nullptr;
    QKResourceMgr* mgr = resourceMgr();
    // Starts behind the system templates, so only a user template is ever found; modifyNameMenu
    // uses that as its test for one that may be renamed.
    for (int i = mgr->getSysTemplateCount(); i < mgr->getTemplateCount(); ++i) {
        const QKResourceMgr::Item templ = mgr->getTemplateByIndex(i);
        if (templ && templ->resourceIdentify() == identify)
            return std::dynamic_pointer_cast<QKTemplate>(templ);
    }
    return nullptr;
}

void QKTemplateShowCtrl::modifyNameMenu(QObject*)
{
    const std::shared_ptr<QKTemplate> templ = commandTemplate();
    // Shipped templates keep their names.
    if (!templ || !userTemplateByIdentify(templ->resourceIdentify()))
        return;
    // The name window stays open while the user goes on choosing templates:
    // its answer belongs to the template it was opened for.
    m_renameIdentify = templ->resourceIdentify();
    if (m_namePrompt)
        m_namePrompt(templ->resourceName());
}

void QKTemplateShowCtrl::templateNameChanged(const QString& name)
{
    // Read and cleared in one step: each request takes a single answer, and a further one finds no
    // target.
    const QString target = std::exchange(m_renameIdentify, QString());
    // A name of nothing but blanks would leave a cell with no title, which
    // the user could not tell from the others: the template keeps its name.
    // The name window has closed, so the user is told why nothing changed.
    if (!name.isNull() && name.trimmed().isEmpty()) {
        if (m_notice)
            m_notice(tr("A template needs a name that is not empty; the template keeps its name."));
        return;
    }
    if (!name.isNull()) {
        // Looked up again by identify, because the template may have been deleted while the name
        // window was open.
        if (const std::shared_ptr<QKTemplate> templ = userTemplateByIdentify(target))
            templ->setResourceName(name);
    }
    resourceMgr()->updateDataInfo(kTemplateType);
    updateIKView();
}

// Starts a thumbnail change; resourceAddComplated or resourceAddCancel ends it. The template is
// remembered by identify, so one deleted in between is simply not found.
void QKTemplateShowCtrl::modifyThumbnailMenu(QObject*)
{
    const std::shared_ptr<QKTemplate> templ = commandTemplate();
    m_thumbnailTarget = templ ? templ->resourceIdentify() : QString();
    _isNewTemplate = false;
    // Must be noted before the import starts, as the comparison with the later count is what shows
    // whether a picture was added.
    m_thumbnailCountBefore = resourceMgr()->getTemplateThumbnailCount();
    addResources();
}

void QKTemplateShowCtrl::resourceAddCancel()
{
    // Ends the thumbnail request, so that a later completion neither changes a template nor shows
    // the notice about an unreadable file.
    m_thumbnailCountBefore = -1;
    m_thumbnailTarget.clear();
}

bool QKTemplateShowCtrl::acceptsResourceFile(const QString& path)
{
    // The catalogue copies whatever it is given; a file that is gone or is no
    // picture would become a thumbnail that shows another one. Thumbnails are
    // read whole.
    return platform::isDecodableImage(path, nullptr, platform::DecodeUse::Whole);
}

// Selects a position as if the user had clicked it, after telling the delegate. With unsaved edits
// this can bring up the warning.
void QKTemplateShowCtrl::imageViewJumpToIndex(qint64 position)
{
    if (_delegate)
        _delegate->templateWillJumpToIndex(position);
    if (!_ikViewTemplate)
        return;
    setSelectedIndex({position});
    // Read back instead of using the position passed in: if the user cancelled, the open template
    // is selected again, or nothing is.
    const QList<qint64> selection = selectionIndexes();
    if (!selection.isEmpty())
        _ikViewTemplate->scrollTo(m_browserModel->index(int(selection.first())));
}
