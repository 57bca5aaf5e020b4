/*
 * Runs the photo panel: an outline of categories above a browser of pictures, with imports, drags,
 * deletion and category editing. The selected node decides where the pictures come from: the
 * photo-library reader for the library and its albums, otherwise the catalogue through
 * _mattersArr, which maps browser positions to catalogue indexes. Those indexes shift when photos
 * are removed, so updateMattersArr and then reloadBrowser must follow a change. A photo names its
 * category as text, so renaming or deleting a category has to deal with its photos too, and both
 * the photo data and the tree are then stored.
 */
#include "app/QKiPhoto/QKMatterCtrl.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

#include "app/QKFileDialogFit.h"
#include "app/QKImageBrowserView.h"
#include "app/QKNamedImage.h"
#include "app/QKOutlineView.h"
#include "app/QKiPhoto/QKMatterBrowserDelegate.h"
#include "app/QKiPhoto/QKMatterBrowserModel.h"
#include "app/QKiPhoto/QKMatterCategoryModel.h"
#include "app/QKiPhoto/QKMatterDelegate.h"
#include "canvas/AppDelegate.h"
#include "iphotoreader/CRZIphotoReader.h"
#include "model/QKMatter.h"
#include "model/QKModelClasses.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"
#include "model/vocabulary/QKPasteboardTypes.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "platform/image/DecodeCheck.h"
#include "platform/Paths.h"

namespace {

const QString kIphoto = QStringLiteral("iPhoto");
const QString kUser = QStringLiteral("User");
const QString kNewCategoryName = QStringLiteral("Untitled");
// Counted as QString::size does, in UTF-16 units, so an emoji usually takes two or more.
constexpr qsizetype kLongestCategoryName = 32;

// The controller answers what the collage uses and takes camera drops.
class ControllerMatterDelegate : public QKMatterDelegate {
public:
    explicit ControllerMatterDelegate(AppDelegate* controller) : m_controller(controller) {}
    bool canRemoveMatterByIdentify(const QString& identify) override
    {
        return m_controller->canRemoveMatterByIdentify(identify);
    }
    QStringList canRemoveMatteresByIdentify(const QStringList& identifies) override
    {
        return m_controller->canRemoveMatteresByIdentify(identifies);
    }
    void dragDeviceImageAsMetter(const platform::IndexSet& indexes) override
    {
        m_controller->dragDeviceImageAsMetter(indexes);
    }
    void matterCtrlDidShowPhotos() override { m_controller->showPhotosPanel(); }

private:
    // Not owned: the controller has to outlive this object, which passes its calls straight on.
    AppDelegate* m_controller;
};

// Builds the path under which getParentCategory finds a top-level node, and which the albums carry
// as their parentCategory.
QString topLevelPath(const QString& name)
{
    return QKTemplateCategoryMgr::kMainCategory + QLatin1Char('/') + name;
}

} // namespace

// Starts with an empty tree, so the category methods have one to work on before the view is
// loaded. The dialogs are set up here as function members, and the methods that use them first
// check that they are there.
QKMatterCtrl::QKMatterCtrl(const QString& nibName, QObject* parent)
    : QKViewCtrl(nibName, parent), _matterCategoryMgr(std::make_shared<QKMatterCategoryMgr>())
{
    setIdentify(QStringLiteral("Photos"));
    setItemName(QStringLiteral("Photos"));
    setCanResize(true);
    m_confirmAlert = [this](const QString& title, const QString& message, const QString& okTitle,
                            const QString& cancelTitle) {
        QWidget* parentWidget = isViewLoaded() ? view()->window() : nullptr;
        QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton, parentWidget);
        QPushButton* ok = box.addButton(okTitle, QMessageBox::AcceptRole);
        box.addButton(cancelTitle, QMessageBox::RejectRole);
        box.setDefaultButton(ok);
        // Blocks until the user has answered, because confirm() has to return the answer to a
        // deletion waiting for it.
        box.exec();
        // Closing the box in another way, such as with Escape, counts as a refusal.
        return box.clickedButton() == ok;
    };
    m_openPanel = [](QWidget* parentWidget, const QString& startFolder, const QStringList& extensions,
                     std::function<void(bool, const QList<QUrl>&)> done) {
        // The panel deletes itself when closed, and it answers through `done` after this function
        // has returned. Whatever the callback uses must therefore still exist by then, or be
        // guarded.
        auto* panel = new QFileDialog(parentWidget);
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setFileMode(QFileDialog::ExistingFiles);
        panel->setAcceptMode(QFileDialog::AcceptOpen);
        if (!startFolder.isEmpty())
            panel->setDirectory(startFolder);
        QStringList patterns;
        // Name filters can be case sensitive, so "jpg" is listed as both *.jpg and *.JPG.
        for (const QString& extension : extensions)
            patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
        panel->setNameFilter(QFileDialog::tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
        // Room for its columns, sidebar and filter, as the other open panels have.
        fitFileDialog(panel);
        // Window modality blocks the parent's window; with no parent there is nothing for it to
        // block, so the whole application is blocked instead.
        panel->setWindowModality(parentWidget ? Qt::WindowModal : Qt::ApplicationModal);
        QObject::connect(panel, &QFileDialog::finished, panel, [panel, done = std::move(done)](int result) {
            if (done)
                done(result == QDialog::Accepted, panel->selectedUrls());
        });
        panel->open();
    };
    // Makes a report function from a text whose %1 takes the file names, one to a line and without
    // their folders. The box is opened without waiting for an answer, so an import goes on and can
    // put up a second report beside the first.
    const auto listAlert = [](const QString& text) {
        return [text](QWidget* parentWidget, const QStringList& paths) {
            QStringList names;
            for (const QString& path : paths)
                names << QFileInfo(path).fileName();
            auto* alert = new QMessageBox(QMessageBox::Warning, QKLocalizedString("QV_C_WARNING"),
                                          text.arg(names.join(QLatin1Char('\n'))), QMessageBox::NoButton, parentWidget);
            alert->addButton(QKLocalizedString("QV_C_OK"), QMessageBox::AcceptRole);
            alert->setAttribute(Qt::WA_DeleteOnClose);
            alert->setWindowModality(parentWidget ? Qt::WindowModal : Qt::ApplicationModal);
            alert->open();
        };
    };
    m_unreadableReport =
        listAlert(QMessageBox::tr("These files are not pictures that can be read, and were not added:\n%1"));
    m_notAddedReport = listAlert(
        QMessageBox::tr("These pictures could not be kept in the photo library, and were not added:\n%1"));
    m_alreadyThereReport = listAlert(
        QMessageBox::tr("These pictures are already among your photos, and are selected there:\n%1"));
}

QKMatterCtrl::~QKMatterCtrl()
{
    // The observers capture `this`; one left registered would be called after the controller is
    // gone.
    for (const platform::ObserverToken& token : std::as_const(m_observers))
        QKNotificationCenter().removeObserver(token);
}

QImage QKMatterCtrl::foregroundImage()
{
    return QKNamedImage::imageNamed(QStringLiteral("photo"));
}

QImage QKMatterCtrl::backgroundImage()
{
    return QKNamedImage::imageNamed(QStringLiteral("left_bottom_button"));
}

QImage QKMatterCtrl::pressBtnImage()
{
    return QKNamedImage::imageNamed(QStringLiteral("left_bottom_pressBtn"));
}

QImage QKMatterCtrl::selectedTabModifyImage()
{
    return QKNamedImage::imageNamed(QStringLiteral("photo_color"));
}

void QKMatterCtrl::setMainController(AppDelegate* controller)
{
    if (!controller)
        return;
    // The wrapper is owned here, while _delegate merely points to it. A second call destroys the
    // previous wrapper, so setDelegate must follow at once to replace the pointer.
    m_controllerDelegate = std::make_unique<ControllerMatterDelegate>(controller);
    setDelegate(m_controllerDelegate.get());
}

// Borrows the delegate without owning it. Null is ignored, so a delegate can be replaced but not
// removed through this method.
void QKMatterCtrl::setDelegate(QKMatterDelegate* delegate)
{
    if (delegate)
        _delegate = delegate;
}

// ---- The interface file "QKMatterView" ----------------------------------------

QWidget* QKMatterCtrl::loadView()
{
    QWidget* root = QKViewCtrl::loadView();
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    auto* split = new QSplitter(Qt::Vertical, root);
    split->setChildrenCollapsible(false);
    _scrollView = split;
    _matterOutlineView = new QKOutlineView(split);
    _matterOutlineView->setObjectName(QStringLiteral("matterOutlineView"));
    _matterOutlineView->setHeaderHidden(true);
    _matterOutlineView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    _matterOutlineView->setContextMenuPolicy(Qt::CustomContextMenu);
    _ikMatterView = new QKImageBrowserView(split);
    _ikMatterView->setObjectName(QStringLiteral("ikMatterView"));
    // The divider stays at least 100 points from either end.
    _matterOutlineView->setMinimumHeight(100);
    _ikMatterView->setMinimumHeight(100);
    split->addWidget(_matterOutlineView);
    split->addWidget(_ikMatterView);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    _addBtn = new QPushButton(tr("Add"), root);
    _addBtn->setObjectName(QStringLiteral("addBtn"));
    _deleteBtn = new QPushButton(tr("Delete"), root);
    _deleteBtn->setObjectName(QStringLiteral("deleteBtn"));
    buttons->addWidget(_addBtn);
    buttons->addWidget(_deleteBtn);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    _outlineMenu = new QMenu(root);
    _menuNewCategory = _outlineMenu->addAction(tr("New"));
    _menuDeleteCategory = _outlineMenu->addAction(tr("Delete"));
    _menuRenameCategory = _outlineMenu->addAction(tr("Rename"));

    m_categoryModel = new QKMatterCategoryModel(this);
    // The rename reloads the outline, which must not happen while the view
    // is still handing over its editor's text.
    m_categoryModel->setRenameHandler([this](const CategoryPtr& node, const QString& name) {
        // The queued call holds the node by shared pointer, so the node lives until the call runs.
        // It may have left the tree by then, which outlineView_setObjectValue_byItem checks.
        QMetaObject::invokeMethod(
            this, [this, node, name] { outlineView_setObjectValue_byItem(name, node); }, Qt::QueuedConnection);
    });
    _matterOutlineView->setModel(m_categoryModel);

    m_userPhotoFolder = QKResourceFlyWeight::resourceFlyWeight()->getUserResourcePath(0);
    m_browserModel = new QKMatterBrowserModel(this);
    // The model asks back for its count and items, so it answers from the selection and
    // _mattersArr as they are at that moment. After either has changed, the browser must be reset
    // or its cells and its answers no longer match.
    m_browserModel->setDataSource(
        [this] { return numberOfItemsInImageBrowser(); },
        [this](qint64 position) {
            QKMatterBrowserModel::Item item;
            const QString path = iphotoPathAt(position);
            // A null path means that the selected node is not a library node, and the catalogue is
            // asked below. An empty path is a library photo without a file, which keeps its cell,
            // so isEmpty() would not do here.
            if (!path.isNull()) {
                item.key = path;
                item.title = QFileInfo(path).fileName();
                item.filePath = path;
                return item;
            }
            // The position is translated first: if the category lists catalogue photos 2, 5 and 9,
            // position 1 asks for photo 5.
            const std::shared_ptr<QKMatter> matter =
                position >= 0 && position < _mattersArr.size()
                    ? QKResourceMgr::shareResourceMgr()->getMatterAtIndex(_mattersArr.at(position))
                    : nullptr;
            if (!matter)
                return item;
            item.key = matter->resourceIdentify();
            item.title = matter->resourceName();
            // The model reads the store by this identify when filePath stays empty or names a file
            // that does not exist.
            item.storeIdentify = matter->resourceIdentify();
            // The user's copy, when there is one, is read as a file, through
            // scaled decoding.
            if (!m_userPhotoFolder.isEmpty() && platform::isSafeFileName(item.storeIdentify))
                item.filePath = m_userPhotoFolder + QLatin1Char('/') + item.storeIdentify;
            return item;
        });
    m_browserModel->setDragWriter([this](const QList<qint64>& positions) -> QMimeData* {
        QKPasteboard pasteboard = QKPasteboard::dragPasteboard();
        // Null tells the view that there is nothing to drag, so no drag starts.
        if (imageBrowser_writeItemsAtIndexes_toPasteboard(positions, pasteboard) <= 0)
            return nullptr;
        return pasteboard.takeMimeData();
    });
    m_browserDelegate = new QKMatterBrowserDelegate(this);
    _ikMatterView->setModel(m_browserModel);
    _ikMatterView->setItemDelegate(m_browserDelegate);
    _ikMatterView->setDragEnabled(true);
    _ikMatterView->setDragDropMode(QAbstractItemView::DragDrop);
    _ikMatterView->setDefaultDropAction(Qt::CopyAction);
    // Drops are judged here, not by the list view's own item moves. The
    // viewport itself must take drops: otherwise the window hands them to the
    // list view, which passes them on to nobody.
    _ikMatterView->viewport()->setAcceptDrops(true);
    // The filter sees the viewport's drag events before the list view handles them; eventFilter
    // does the judging.
    _ikMatterView->viewport()->installEventFilter(this);

    connect(_addBtn, &QPushButton::clicked, this, [this] { addMatter(_addBtn); });
    connect(_deleteBtn, &QPushButton::clicked, this, [this] { deleteMatter(_deleteBtn); });
    // The three commands act on the node that was under the pointer when the menu opened, which
    // need not be the selected one.
    connect(_menuNewCategory, &QAction::triggered, this, [this] {
        newClass(m_clickedCategory);
    });
    connect(_menuDeleteCategory, &QAction::triggered, this, [this] {
        deleteClass(m_clickedCategory);
    });
    connect(_menuRenameCategory, &QAction::triggered, this, [this] {
        renameClass(m_clickedCategory);
    });
    connect(_matterOutlineView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showOutlineMenu(pos); });
    // reloadOutline raises the flag while it resets the tree, so the photo list is not rebuilt
    // from a selection that is about to be restored.
    connect(_matterOutlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_settingSelection)
            outlineViewSelectionDidChange();
    });
    connect(_ikMatterView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { imageBrowserSelectionDidChange(); });
    // A reset clears the selection without a selectionChanged signal, so the delete button would
    // otherwise keep its old state.
    connect(m_browserModel, &QAbstractItemModel::modelReset, this, [this] {
        // A reset replaces the selection model's contents, not the model.
        checkDeleteButton();
    });

    // Comes last because it fills the views and selects a category, and that selection runs
    // through the handlers connected above.
    awakeFromNib();
    return root;
}

void QKMatterCtrl::awakeFromNib()
{
    QKRegisterModelClasses();
    // Loaded before the tree is built, since loadIphotoCategory takes the albums from it. The
    // result of loading is not looked at: a reader without menus simply leaves the library out of
    // the outline.
    _iphotoReader = std::make_unique<CRZIphotoReader>();
    (void)_iphotoReader->loadIphotoData();
    _mattersArr.reserve(8);

    _matterOutlineView->setQKOutlineViewDelegate(this);
    _matterOutlineView->setSelectionMode(QAbstractItemView::SingleSelection);
    _ikMatterView->setBrowserDelegate(this);

    platform::NotificationCenter& center = QKNotificationCenter();
    // The type given to addObserver is that of the payload: a list of paths here, a number for the
    // zoom, and nothing for the menu command. The tokens are kept so that the destructor can
    // remove the observers.
    m_observers.append(center.addObserver<QStringList>(QString::fromLatin1(QKCollageViewAddMatterNotification),
                                                       [this](const QStringList& paths) { addMatterFromDesktop(paths); }));
    m_observers.append(center.addObserver<double>(QString::fromLatin1(QKMatterIKViewZoomValueUpdateNotification),
                                                  [this](const double& value) { IKViewZoomValueUpdate(value); }));
    m_observers.append(center.addObserver(QString::fromLatin1(QKMainMenuAddMatterNotification),
                                          std::function<void()>([this] { addMatterFromMainMenu(); })));

    // Starts with cells of 75 points and, by the lower limit on thumbnails, pictures of 128.
    IKViewZoomValueUpdate(0.1);
    QPalette palette = _ikMatterView->palette();
    const float grey = 247.0f / 255.0f;
    palette.setColor(QPalette::Base, QColor::fromRgbF(grey, grey, grey, 1.0f));
    _ikMatterView->setPalette(palette);
    _ikMatterView->setAutoFillBackground(true);
    _ikMatterView->setIdentifier(QStringLiteral("matter"));

    // The order matters: the stored tree comes first, the albums are put into it, and the outline
    // then shows the result. The photo list depends on the selection that reloadOutline leaves
    // behind, so it is built after that.
    loadMatterCategory();
    loadIphotoCategory();
    reloadOutline();
    updateMattersArr();
    reloadBrowser();
    checkDeleteButton();
}

// ---- Zoom ------------------------------------------------------------------------

void QKMatterCtrl::IKViewZoomValueUpdate(double value)
{
    // Kept even while there is no view yet to apply it to.
    _zoomValue = value;
    if (!m_browserDelegate || !_ikMatterView)
        return;
    const int side = QKMatterBrowserDelegate::cellSideForZoom(value);
    m_browserDelegate->setCellSide(side);
    // Thumbnails are asked for at 128 or more, however small the cell: a side of 75 asks for 128,
    // and full zoom asks for 320.
    m_browserModel->setThumbnailSide(std::max(side, 128));
    // A new cell size moves the items, so they are laid out again; a repaint alone would draw them
    // in their old places.
    _ikMatterView->doItemsLayout();
    _ikMatterView->viewport()->update();
}

// ---- Category tree ----------------------------------------------------------------

void QKMatterCtrl::loadMatterCategory()
{
    QKRegisterModelClasses();
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    const QByteArray data = defaults.dataForKey(QString::fromLatin1(QK_matter_category_key));
    std::shared_ptr<QKMatterCategoryMgr> tree;
    if (!data.isEmpty())
        tree = platform::KeyedUnarchiver::unarchiveObjectOfClass<QKMatterCategoryMgr>(
            data, {QStringLiteral("QKMatterCategoryMgr"), QStringLiteral("QKCategory")});
    // A missing archive and one that cannot be read end alike: in a new tree holding just the user
    // node, which is stored straight away.
    if (!tree) {
        tree = std::make_shared<QKMatterCategoryMgr>();
        tree->addCategory(QKCategory::initWithString_parent_isSys(kUser, QKTemplateCategoryMgr::kMainCategory, true));
        // Set before the save, because saveMatterCategory archives this member.
        _matterCategoryMgr = tree;
        saveMatterCategory();
    }
    _matterCategoryMgr = tree;
    // Albums of the previous run go; this run's albums come from the reader.
    const CategoryPtr stored = _matterCategoryMgr->getParentCategory(iphotoPath());
    if (!stored || stored->isSysCategory())
        _matterCategoryMgr->deleteCategory(
            stored ? stored : QKCategory::initWithString_parent_isSys(kIphoto, QKTemplateCategoryMgr::kMainCategory, true));
    if (m_categoryModel)
        m_categoryModel->setCategoryMgr(_matterCategoryMgr);
}

void QKMatterCtrl::loadIphotoCategory()
{
    if (!_iphotoReader || _iphotoReader->getMenuCount() <= 0)
        return;
    // The library node goes in ahead of its albums, which name it as their parent, and at the
    // first place, so that it heads the outline.
    _matterCategoryMgr->addCategoryAtFirstIndex(
        QKCategory::initWithString_parent_isSys(kIphoto, QKTemplateCategoryMgr::kMainCategory, true));
    for (int i = 0; i < _iphotoReader->getMenuCount(); ++i) {
        const char* name = _iphotoReader->getMenuName(i);
        _matterCategoryMgr->addCategory(
            QKCategory::initWithString_parent_isSys(QString::fromUtf8(name ? name : ""), iphotoPath(), true));
    }
}

void QKMatterCtrl::saveMatterCategory()
{
    const QByteArray data = platform::KeyedArchiver::archivedDataWithRootObject(
        platform::ArchiveValue(std::static_pointer_cast<platform::Codable>(_matterCategoryMgr)));
    // An empty archive is not stored: it would replace the last stored tree, and the next start
    // would find no categories but the user node.
    if (data.isEmpty()) {
        platform::logWarning(platform::lcApp(), QStringLiteral("The photo categories could not be archived"));
        return;
    }
    platform::Defaults::standardUserDefaults().setObject_forKey(data, QString::fromLatin1(QK_matter_category_key));
}

QString QKMatterCtrl::iphotoPath() const
{
    return topLevelPath(kIphoto);
}

bool QKMatterCtrl::isTopLevel(const CategoryPtr& node) const
{
    return node && node->parentCategory() == QKTemplateCategoryMgr::kMainCategory;
}

// The name alone does not decide: a category the user made can bear it too, so the system flag is
// checked as well. The same holds for isUserNode.
bool QKMatterCtrl::isIphotoNode(const CategoryPtr& node) const
{
    return isTopLevel(node) && node->isSysCategory() && node->selfCategory() == kIphoto;
}

bool QKMatterCtrl::isAlbumNode(const CategoryPtr& node) const
{
    return node && node->isSysCategory() && node->parentCategory() == iphotoPath();
}

bool QKMatterCtrl::isUserNode(const CategoryPtr& node) const
{
    return isTopLevel(node) && node->isSysCategory() && node->selfCategory() == kUser;
}

// A null `child` asks for the top-level node itself. With a child name, the lookup goes by the
// path of the top node, and null comes back if either of the two is missing.
QKMatterCtrl::CategoryPtr QKMatterCtrl::categoryNamed(const QString& name, const QString& child) const
{
    const CategoryPtr top = _matterCategoryMgr->getParentCategory(topLevelPath(name));
    if (child.isNull() || !top)
        return top;
    return _matterCategoryMgr->getParentCategory(_matterCategoryMgr->getChildString(top) + QLatin1Char('/') + child);
}

void QKMatterCtrl::reloadOutline()
{
    if (!m_categoryModel || !_matterOutlineView)
        return;
    // Taken before the reset, which clears the selection. The shared pointer still identifies the
    // node afterwards, even if its row has changed.
    const CategoryPtr selected = selectedCategory();
    m_settingSelection = true;
    m_categoryModel->setCategoryMgr(_matterCategoryMgr);
    // A reset leaves the branches closed, so they are opened again.
    _matterOutlineView->expandAll();
    m_settingSelection = false;
    // A node that was deleted in the meantime cannot be selected again; the first row then takes
    // its place.
    if (selected && _matterCategoryMgr->categoryArr().contains(selected))
        selectCategory(selected);
    else
        ensureSelection();
}

void QKMatterCtrl::ensureSelection()
{
    if (!_matterOutlineView || selectedCategory())
        return;
    // With an empty tree this index is invalid, and the outline stays without a selection.
    const QModelIndex first = m_categoryModel->index(0, 0);
    if (first.isValid())
        selectCategory(m_categoryModel->nodeForIndex(first));
}

QKMatterCtrl::CategoryPtr QKMatterCtrl::selectedCategory() const
{
    if (!_matterOutlineView || !m_categoryModel || !_matterOutlineView->selectionModel())
        return nullptr;
    const QModelIndexList rows = _matterOutlineView->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m_categoryModel->nodeForIndex(rows.first());
}

void QKMatterCtrl::selectCategory(const CategoryPtr& node)
{
    if (!_matterOutlineView || !m_categoryModel)
        return;
    const QModelIndex index = m_categoryModel->indexForNode(node);
    if (!index.isValid())
        return;
    // A child of a closed branch would be selected out of sight.
    if (index.parent().isValid())
        _matterOutlineView->expand(index.parent());
    // A real change runs outlineViewSelectionDidChange before this call returns. Choosing the node
    // that is already selected sends no signal, so a caller needing a fresh list has to refresh it
    // itself.
    _matterOutlineView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void QKMatterCtrl::outlineViewSelectionDidChange()
{
    // The outline never stays without a selection.
    if (!selectedCategory() && m_categoryModel && m_categoryModel->rowCount() > 0) {
        // Selecting a row calls this method again, now with a selection, and the lists are
        // refreshed in that nested call.
        ensureSelection();
        return;
    }
    updateMattersArr();
    reloadBrowser();
    checkDeleteButton();
}

// ---- Browser ----------------------------------------------------------------------

QList<qint64> QKMatterCtrl::mattersOfCategory(const CategoryPtr& node) const
{
    QList<qint64> listed;
    // Library photos have no catalogue index. The empty list also keeps the delete button off for
    // them and makes removeItems_imageBrowserView stop early.
    if (!node || isIphotoNode(node) || isAlbumNode(node))
        return listed;
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    const int count = mgr->getMatterCount();
    // The user node lists the whole catalogue, whatever category a photo names.
    if (isUserNode(node)) {
        for (int i = 0; i < count; ++i)
            listed.append(i);
        return listed;
    }
    const bool top = isTopLevel(node);
    const CategoryPtr parent = top ? nullptr : _matterCategoryMgr->getParentCategory(node->parentCategory());
    // A category whose parent is not in the tree matches no photo, as the parent's name is needed
    // for the comparison.
    if (!top && !parent)
        return listed;
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<QKMatter> matter = mgr->getMatterAtIndex(i);
        if (!matter)
            continue;
        // With "Trips_Rome", the photo is listed under the top-level "Trips", where the first part
        // decides, and under its child "Rome", where both parts must match. A photo with "Trips"
        // alone appears under the parent only. An empty text still splits into one empty part, so
        // first() has something to return.
        const QStringList parts = matter->matterCategory().split(QLatin1Char('_'));
        if (top ? parts.first() == node->selfCategory()
                : parts.size() >= 2 && parts.at(0) == parent->selfCategory() && parts.at(1) == node->selfCategory())
            listed.append(i);
    }
    return listed;
}

void QKMatterCtrl::updateMattersArr()
{
    _mattersArr = mattersOfCategory(selectedCategory());
}

qint64 QKMatterCtrl::numberOfItemsInImageBrowser() const
{
    const CategoryPtr node = selectedCategory();
    if (!node)
        return 0;
    // The reader is given 0 instead of an album name to address the library as a whole; a negative
    // count is taken as none.
    if (isIphotoNode(node))
        return _iphotoReader ? std::max(0, _iphotoReader->getPhotoCount(0)) : 0;
    // The UTF-8 bytes are a temporary that lasts just until the end of this call.
    if (isAlbumNode(node))
        return _iphotoReader ? std::max(0, _iphotoReader->getPhotoCount(node->selfCategory().toUtf8().constData()))
                             : 0;
    return _mattersArr.size();
}

// Gives a null string when the selected node is not a library node or the position is out of
// range, and an empty one for a library photo that has no path.
QString QKMatterCtrl::iphotoPathAt(qint64 position) const
{
    const CategoryPtr node = selectedCategory();
    // The upper limit is checked before the position is narrowed to int for the reader.
    if (!_iphotoReader || position < 0 || position > std::numeric_limits<int>::max())
        return QString();
    const char* path = nullptr;
    if (isIphotoNode(node))
        path = _iphotoReader->getPhotoPath(int(position), 0);
    else if (isAlbumNode(node))
        path = _iphotoReader->getPhotoPath(int(position), node->selfCategory().toUtf8().constData());
    else
        return QString();
    // A photo without a path still has a place in the album.
    return path ? QString::fromUtf8(path) : QStringLiteral("");
}

QString QKMatterCtrl::matterIdentifyAt(qint64 position) const
{
    // A position from before a refresh may lie beyond the present list; it gives a null string
    // instead of reading past the end.
    if (position < 0 || position >= _mattersArr.size())
        return QString();
    const std::shared_ptr<QKMatter> matter = QKResourceMgr::shareResourceMgr()->getMatterAtIndex(_mattersArr.at(position));
    return matter ? matter->resourceIdentify() : QString();
}

void QKMatterCtrl::reloadBrowser()
{
    if (m_browserModel)
        m_browserModel->reloadData();
}

QList<qint64> QKMatterCtrl::selectionIndexes() const
{
    return _ikMatterView ? _ikMatterView->selectionIndexes() : QList<qint64>();
}

void QKMatterCtrl::setSelectionIndexes(const QList<qint64>& positions)
{
    if (!_ikMatterView || !m_browserModel)
        return;
    // Gathered first and applied in one step, so that the selection changes once and not photo by
    // photo. Positions the model does not have are dropped.
    QItemSelection selection;
    for (qint64 position : positions) {
        const QModelIndex index = m_browserModel->index(int(position));
        if (index.isValid())
            selection.select(index, index);
    }
    _ikMatterView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void QKMatterCtrl::imageBrowserSelectionDidChange()
{
    checkDeleteButton();
}

void QKMatterCtrl::checkDeleteButton()
{
    // For library nodes _mattersArr is empty, so their photos can be selected and dragged but not
    // deleted.
    if (_deleteBtn)
        _deleteBtn->setEnabled(!_mattersArr.isEmpty() && !selectionIndexes().isEmpty());
}

qint64 QKMatterCtrl::imageBrowser_writeItemsAtIndexes_toPasteboard(const QList<qint64>& positions,
                                                                   QKPasteboard& pasteboard)
{
    pasteboard.clearContents();
    const CategoryPtr node = selectedCategory();
    if (!node)
        return 0;
    // The photos are written in browser order, not in the order in which they were clicked.
    QList<qint64> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    QStringList values;
    const bool library = isIphotoNode(node) || isAlbumNode(node);
    for (qint64 position : sorted) {
        const QString value = library ? iphotoPathAt(position) : matterIdentifyAt(position);
        if (!value.isEmpty())
            values.append(value);
    }
    // Library photos travel as file paths and catalogue photos as identifies, so the receiver must
    // look for the matching type.
    if (library)
        pasteboard.setIphotoPaths(values);
    else
        pasteboard.setMatterIdentifies(values);
    return sorted.size();
}

// ---- Imports ------------------------------------------------------------------------

QString QKMatterCtrl::openPanelStartFolder() const
{
    const QString resources = platform::bundleResourcesPath();
    // The sample folder is offered while the catalogue is empty and if the folder exists; after
    // the first photo the panel starts in the user's pictures location.
    if (QKResourceMgr::shareResourceMgr()->getMatterCount() == 0 && !resources.isEmpty()) {
        const QString samples = QDir(resources).filePath(QStringLiteral("samplePhotos"));
        if (QFileInfo(samples).isDir())
            return samples;
    }
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void QKMatterCtrl::addMatter(QObject*)
{
    // Refreshed before the panel opens rather than after: a panel that
    // answers at once has selected the added photos by then.
    updateMattersArr();
    reloadBrowser();
    addMatterFromMainMenu();
}

void QKMatterCtrl::addMatterFromMainMenu()
{
    if (!m_openPanel)
        return;
    QWidget* parentWidget = isViewLoaded() ? view()->window() : nullptr;
    // The panel may answer long after this method has returned, and the controller may be gone by
    // then; the guarded pointer turns the answer into nothing.
    QPointer<QKMatterCtrl> self(this);
    m_openPanel(parentWidget, openPanelStartFolder(), QKResourceMgr::supportFormat(resourceType()),
                [self](bool accepted, const QList<QUrl>& urls) {
                    if (!self)
                        return;
                    if (!accepted) {
                        self->resourceAddCancel();
                        return;
                    }
                    QStringList paths;
                    // The import works on file paths, so URLs that are not local files are left
                    // out.
                    for (const QUrl& url : urls)
                        if (url.isLocalFile())
                            paths.append(url.toLocalFile());
                    // New photos are appended, so the old count is the index of the first of them:
                    // with 10 before and 13 after, photos 10, 11 and 12 are new.
                    const qint64 before = QKResourceMgr::shareResourceMgr()->getMatterCount();
                    QList<qint64> known;
                    self->importFiles(paths, &known);
                    // Refreshes _mattersArr, which showChosenPhotos searches for the new photos,
                    // so it has to come first.
                    self->resourceAddComplated();
                    self->showChosenPhotos(before, known);
                });
}

// Selects the photos an import was about: those from index `firstAdded` to the end of the
// catalogue, and the `known` ones that were there before. With neither, the selection stays as it
// is and the delegate hears nothing.
void QKMatterCtrl::showChosenPhotos(qint64 firstAdded, const QList<qint64>& known)
{
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    QList<qint64> chosen = known;
    for (qint64 c = firstAdded; c < mgr->getMatterCount(); ++c)
        chosen.append(c);
    if (chosen.isEmpty())
        return;
    if (!known.isEmpty() && m_alreadyThereReport) {
        QStringList names;
        for (qint64 c : known)
            if (const std::shared_ptr<QKMatter> matter = mgr->getMatterAtIndex(c))
                names.append(matter->resourceOriPath());
        m_alreadyThereReport(isViewLoaded() ? view()->window() : nullptr, names);
    }
    // Photos added under the photo library keep no category and are listed
    // under "User" only; a photo already there may lie in another category.
    const bool allListed = std::all_of(chosen.begin(), chosen.end(), [this](qint64 c) { return _mattersArr.contains(c); });
    if (!allListed) {
        // The user node lists the whole catalogue, so each chosen photo can be found there.
        selectCategory(categoryNamed(kUser));
        // Repeated here because selectCategory sends no signal when the user node is already
        // selected.
        updateMattersArr();
        reloadBrowser();
    }
    // Turns catalogue indexes back into browser positions: if _mattersArr is 2, 5 and 9, photo 9
    // is at position 2.
    QList<qint64> positions;
    for (qint64 c : std::as_const(chosen))
        if (const qsizetype position = _mattersArr.indexOf(c); position >= 0)
            positions.append(position);
    // Must come after the reload, since a reset would clear the selection again.
    setSelectionIndexes(positions);
    if (_ikMatterView && m_browserModel && !positions.isEmpty())
        _ikMatterView->scrollTo(m_browserModel->index(int(positions.last())));
    if (_delegate)
        _delegate->matterCtrlDidShowPhotos();
}

// Adds the files one by one and returns by how many photos the catalogue grew. A file that an
// earlier photo was made from is not added again; its index goes into `alreadyThere`, if given,
// and just once even when the file is named twice. The caller has to refresh the lists and store
// the photo data.
int QKMatterCtrl::importFiles(const QStringList& paths, QList<qint64>* alreadyThere)
{
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    const QStringList formats = QKResourceMgr::supportFormat(resourceType());
    const int before = mgr->getMatterCount();
    m_unreadable.clear();
    QStringList notAdded;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Folders and files of other formats are passed over without a report; the suffix is
        // compared in lower case, so "A.JPG" counts as jpg.
        if (info.isDir() || !formats.contains(info.suffix().toLower()))
            continue;
        if (const qint64 known = mgr->userMatterMadeFrom(path); known >= 0) {
            if (alreadyThere && !alreadyThere->contains(known))
                alreadyThere->append(known);
            continue;
        }
        // The catalogue copies whatever it is given; a file that is gone, is
        // not a picture or does not decode (corrupt, cut short) would become
        // a photo that shows nothing.
        if (!platform::isDecodableImage(path)) {
            m_unreadable.append(path);
            continue;
        }
        // The count marks the stretch in which singleResourceAddComplated may give a photo the
        // selected category. It goes back to -1 after each file, so a call at another time changes
        // nothing.
        m_countBeforeAdd = mgr->getMatterCount();
        addResource_type(QUrl::fromLocalFile(path), resourceType());
        // A catalogue that has not grown has refused the file; the count is what tells this.
        if (mgr->getMatterCount() <= m_countBeforeAdd)
            notAdded.append(path);
        m_countBeforeAdd = -1;
    }
    if (!notAdded.isEmpty() && m_notAddedReport)
        m_notAddedReport(isViewLoaded() ? view()->window() : nullptr, notAdded);
    if (!m_unreadable.isEmpty()) {
        platform::logWarning(platform::lcApp(),
                             QStringLiteral("Not added, not readable pictures: %1").arg(m_unreadable.join(QStringLiteral(", "))));
        if (m_unreadableReport)
            m_unreadableReport(isViewLoaded() ? view()->window() : nullptr, m_unreadable);
    }
    return mgr->getMatterCount() - before;
}

void QKMatterCtrl::singleResourceAddComplated()
{
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    const int count = mgr->getMatterCount();
    // Only a photo the catalogue has just appended takes the category.
    if (m_countBeforeAdd < 0 || count <= m_countBeforeAdd)
        return;
    // The catalogue appends, so the newest photo is the last one.
    const std::shared_ptr<QKMatter> matter = mgr->getMatterAtIndex(count - 1);
    const CategoryPtr node = selectedCategory();
    // System nodes give no category, so a photo added while one is selected is listed under the
    // user node alone.
    if (!matter || !node || node->isSysCategory())
        return;
    if (isTopLevel(node)) {
        matter->setMatterCategory(node->selfCategory());
        return;
    }
    // Written in the form that mattersOfCategory reads: with "Rome" under "Trips" selected, the
    // photo gets "Trips_Rome". If the parent is not found, the photo keeps the category it has.
    const CategoryPtr parent = _matterCategoryMgr->getParentCategory(node->parentCategory());
    if (parent)
        matter->setMatterCategory(parent->selfCategory() + QLatin1Char('_') + node->selfCategory());
}

void QKMatterCtrl::resourceAddComplated()
{
    updateMattersArr();
    reloadBrowser();
    // Stored once for the whole batch, when the new photos already carry their category.
    QKResourceMgr::shareResourceMgr()->updateDataInfo(0);
}

void QKMatterCtrl::resourceAddCancel()
{
    updateMattersArr();
    reloadBrowser();
}

void QKMatterCtrl::addMatterFromDesktop(const QStringList& paths)
{
    // The category given to the new photos is stored at once: the next
    // start would read them back without it.
    if (importFiles(paths) > 0)
        QKResourceMgr::shareResourceMgr()->updateDataInfo(0);
    // Unlike a drop on the browser, this leaves nothing selected and does not bring up the panel.
    if (_ikMatterView)
        _ikMatterView->clearSelection();
    updateMattersArr();
    reloadBrowser();
}

Qt::DropAction QKMatterCtrl::draggingUpdated(const QMimeData* data) const
{
    if (!data)
        return Qt::IgnoreAction;
    const QKPasteboard pasteboard = QKPasteboard::pasteboardWithMimeData(data);
    const QStringList formats = QKResourceMgr::supportFormat(resourceType());
    // One file of a supported format is enough to take the drag; importFiles later passes over the
    // others.
    for (const QString& path : pasteboard.filenames())
        if (formats.contains(QFileInfo(path).suffix().toLower()))
            return Qt::CopyAction;
    if (pasteboard.hasType(QString::fromLatin1(QKDeviceAddImageData)))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool QKMatterCtrl::performDragOperation(const QMimeData* data)
{
    if (!data)
        return true;
    const QKPasteboard pasteboard = QKPasteboard::pasteboardWithMimeData(data);
    // As Add Photos: what was added, and the photos that dropped files were
    // added as before, are shown selected.
    const qint64 before = QKResourceMgr::shareResourceMgr()->getMatterCount();
    QList<qint64> known;
    if (importFiles(pasteboard.filenames(), &known) > 0)
        QKResourceMgr::shareResourceMgr()->updateDataInfo(0);
    if (_ikMatterView)
        _ikMatterView->clearSelection();
    // showChosenPhotos looks the photos up in _mattersArr, so the list has to include the new ones
    // before it is called.
    updateMattersArr();
    reloadBrowser();
    showChosenPhotos(before, known);
    // A drop can carry camera pictures as well as files. They have no path to import, so their
    // indexes go to the delegate, provided that the pasteboard can supply them.
    if (_delegate && pasteboard.hasType(QString::fromLatin1(QKDeviceAddImageData))) {
        if (const std::optional<platform::IndexSet> indexes = pasteboard.deviceImageIndexes())
            _delegate->dragDeviceImageAsMetter(*indexes);
    }
    return true;
}

bool QKMatterCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (!_ikMatterView || watched != _ikMatterView->viewport())
        return QKViewCtrl::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const Qt::DropAction action = draggingUpdated(drag->mimeData());
        if (action == Qt::IgnoreAction) {
            drag->ignore();
        } else {
            drag->setDropAction(action);
            drag->accept();
        }
        // True ends the event here; passed on, it would reach the list view, whose own rules could
        // overturn the answer.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (draggingUpdated(drop->mimeData()) == Qt::IgnoreAction) {
            drop->ignore();
            return true;
        }
        // Reported as a copy whatever the source proposed, so that the source does not take it for
        // a move and remove its originals.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        performDragOperation(drop->mimeData());
        return true;
    }
    default:
        return QKViewCtrl::eventFilter(watched, event);
    }
}

// ---- Deleting photos ------------------------------------------------------------------

void QKMatterCtrl::postRemoveNotification(const char* name)
{
    QKNotificationCenter().postPayload(QString::fromLatin1(name), static_cast<QObject*>(this), this);
}

void QKMatterCtrl::deleteMatter(QObject*)
{
    removeItems_imageBrowserView(selectionIndexes(), _ikMatterView);
}

bool QKMatterCtrl::confirm(const char* messageKey)
{
    // With no way to ask, the answer is no, and the deletion does not take place.
    if (!m_confirmAlert)
        return false;
    return m_confirmAlert(QKLocalizedString("QV_C_WARNING"), QKLocalizedString(messageKey),
                          QKLocalizedString("QV_C_OK"), QKLocalizedString("QV_C_CANCEL"));
}

bool QKMatterCtrl::canRemoveMatter(const QStringList& identifies)
{
    if (!_delegate)
        return true;
    // An empty answer means that none of these photos stands in the way of removal, and no
    // question is asked. Otherwise the user decides about the whole selection at once.
    if (_delegate->canRemoveMatteresByIdentify(identifies).isEmpty())
        return true;
    return confirm("QK_DELETE_PHOTO");
}

void QKMatterCtrl::removeItems_imageBrowserView(const QList<qint64>& positions, QKImageBrowserView*)
{
    // Sent before anything is checked, so a listener cannot count on a removal following;
    // QKMatterDidRemoveNotification is posted after the photos have gone.
    postRemoveNotification("QKMatterRemovingNotification");
    // Photo-library photos are never deleted.
    if (_mattersArr.isEmpty())
        return;
    QList<qint64> selected;
    // A position given twice would, after the first removal, take away a different photo that had
    // moved up to the same index.
    for (qint64 position : positions)
        if (position >= 0 && position < _mattersArr.size() && !selected.contains(position))
            selected.append(position);
    if (selected.isEmpty())
        return;
    // _mattersArr is built in rising order, so falling positions also mean falling catalogue
    // indexes.
    std::sort(selected.begin(), selected.end(), std::greater<>());

    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    QStringList identifies;
    for (qint64 position : selected)
        identifies.append(matterIdentifyAt(position));
    if (!canRemoveMatter(identifies))
        return;

    // From the highest index down, so the lower catalogue indexes stay valid.
    // Shipped photos lose their stored pictures too, but only once the lists
    // without them are written: a list on disk never names a missing picture.
    // One left behind (the write failed, or the process ended in between) is
    // swept with the next addition.
    QStringList shippedPictures;
    for (qint64 position : selected) {
        const qint64 c = _mattersArr.at(position);
        if (!mgr->isUserMatter(c)) {
            // Read before the removal, after which `c` would name another photo.
            if (const std::shared_ptr<QKMatter> matter = mgr->getMatterAtIndex(c))
                shippedPictures.append(matter->resourceIdentify());
        }
        mgr->removeMatterAtIndex(c);
    }
    if (_ikMatterView)
        _ikMatterView->clearSelection();
    // Left until the loop is over: rebuilt halfway, the list would no longer fit the positions
    // still to be removed.
    updateMattersArr();
    reloadBrowser();
    if (mgr->updateDataInfo(0)) {
        for (const QString& identify : shippedPictures)
            QKResourceFlyWeight::resourceFlyWeight()->removeFlyWeight_resourceType(identify, 0);
    }
    checkDeleteButton();
    postRemoveNotification("QKMatterDidRemoveNotification");
}

// ---- Category commands --------------------------------------------------------------------

QKMatterCtrl::MenuState QKMatterCtrl::menuWillOpen(const CategoryPtr& clicked) const
{
    // Beside the rows, New alone is switched on. A system node switches on nothing, and the user's
    // own top-level category all three. A child category can be deleted or renamed but not given
    // children, which keeps the tree two levels deep.
    MenuState state;
    if (!clicked) {
        state.newEnabled = true;
    } else if (!clicked->isSysCategory()) {
        state.newEnabled = isTopLevel(clicked);
        state.deleteEnabled = true;
        state.renameEnabled = true;
    }
    return state;
}

void QKMatterCtrl::showOutlineMenu(const QPoint& pos)
{
    if (!_outlineMenu || !_matterOutlineView)
        return;
    const CategoryPtr clicked = m_categoryModel->nodeForIndex(_matterOutlineView->indexAt(pos));
    const MenuState state = menuWillOpen(clicked);
    _menuNewCategory->setEnabled(state.newEnabled);
    _menuDeleteCategory->setEnabled(state.deleteEnabled);
    _menuRenameCategory->setEnabled(state.renameEnabled);
    // Set before exec(), because the chosen action fires while the menu is still running and reads
    // this member.
    m_clickedCategory = clicked;
    _outlineMenu->exec(_matterOutlineView->viewport()->mapToGlobal(pos));
}

void QKMatterCtrl::newClass(const CategoryPtr& clicked)
{
    // The new category goes to the top level when a system node or no node was clicked, under a
    // clicked top-level category, and beside a clicked child.
    QString parentPath = QKTemplateCategoryMgr::kMainCategory;
    if (clicked && !clicked->isSysCategory())
        parentPath = isTopLevel(clicked) ? _matterCategoryMgr->getChildString(clicked) : clicked->parentCategory();
    QString name;
    // Takes the lowest free number: if Untitled1 and Untitled3 exist under this parent, the new
    // one is Untitled2.
    for (qint64 n = 1;; ++n) {
        name = kNewCategoryName + QString::number(n);
        if (!_matterCategoryMgr->containItem_parent(name, parentPath))
            break;
    }
    const CategoryPtr node = QKCategory::initWithString_parent_isSys(name, parentPath, false);
    _matterCategoryMgr->addCategory(node);
    saveMatterCategory();
    // The view has to learn of the new row before the node can be selected or edited.
    reloadOutline();
    selectCategory(node);
    if (_matterOutlineView && m_categoryModel) {
        const QModelIndex index = m_categoryModel->indexForNode(node);
        // The name is opened for editing where the user can see it; otherwise the category keeps
        // its numbered name.
        if (index.isValid() && _matterOutlineView->isVisible())
            _matterOutlineView->edit(index);
    }
}

void QKMatterCtrl::deleteClass(const CategoryPtr& node)
{
    // The clicked node is remembered after the menu has closed, so it may have been deleted from
    // the tree since.
    if (!node || node->isSysCategory() || !_matterCategoryMgr->categoryArr().contains(node))
        return;
    // For a top-level category this takes in the photos of its children, whose text begins with
    // its name. An empty category is deleted without a question.
    QList<qint64> listed = mattersOfCategory(node);
    if (!listed.isEmpty() && !confirm("QK_DELETE_MATERCATEGORY"))
        return;
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    if (!listed.isEmpty()) {
        // Highest index first: with photos 3 and 7, removing 3 would turn 7 into 6 and the next
        // removal would hit the wrong photo.
        std::sort(listed.begin(), listed.end(), std::greater<>());
        for (qint64 index : listed)
            mgr->removeMatterAtIndex(index);
        mgr->updateDataInfo(0);
    }
    // The photos are removed before their category, so an interruption in between leaves an empty
    // category and not photos naming one that is gone.
    _matterCategoryMgr->deleteCategory(node);
    saveMatterCategory();
    reloadOutline();
    // If the deleted category was the selected one, reloadOutline has chosen another, and the list
    // is built for that one.
    updateMattersArr();
    reloadBrowser();
    checkDeleteButton();
}

void QKMatterCtrl::outlineView_removeItem(QKOutlineView* outline, qint64)
{
    if (outline != _matterOutlineView)
        return;
    // Goes by the selected category, with the row passed in left unused, and through the same
    // checks and question as the menu command.
    deleteClass(selectedCategory());
}

// Just opens the editor on the row. The typed name comes back through the model's rename handler,
// which queues outlineView_setObjectValue_byItem.
void QKMatterCtrl::renameClass(const CategoryPtr& clicked)
{
    if (!clicked || !_matterOutlineView || !m_categoryModel)
        return;
    const QModelIndex index = m_categoryModel->indexForNode(clicked);
    if (index.isValid())
        _matterOutlineView->edit(index);
}

// Gives a category a new name and carries it over to the photos that name it. A refused name
// changes nothing, and the outline goes on showing the old one, as the model reads it from the
// node.
void QKMatterCtrl::outlineView_setObjectValue_byItem(const QString& value, const CategoryPtr& node)
{
    if (!node || node->isSysCategory() || value.isEmpty() || value.size() > kLongestCategoryName
        || _matterCategoryMgr->containItem_parent(value, node->parentCategory())
        || !_matterCategoryMgr->categoryArr().contains(node))
        return;
    // Photos name their category by the names joined with "_": a "_" in a
    // name would split it and hide the category's photos.
    if (value.contains(QLatin1Char('_')))
        return;
    const bool top = isTopLevel(node);
    // Collected before the rename, because photos are matched by the category's name; afterwards
    // the old text in them would no longer be found.
    const QList<qint64> listed = mattersOfCategory(node);
    _matterCategoryMgr->alterItem_newName(node, value);
    if (node->selfCategory() != value)
        return; // the tree refused the name
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    for (qint64 index : listed) {
        const std::shared_ptr<QKMatter> matter = mgr->getMatterAtIndex(index);
        if (!matter)
            continue;
        QStringList parts = matter->matterCategory().split(QLatin1Char('_'));
        // Renaming the top-level "Trips" to "Travel" turns "Trips_Rome" into "Travel_Rome";
        // renaming the child "Rome" changes the second part alone.
        const qsizetype part = top ? 0 : 1;
        if (part < parts.size())
            parts[part] = value;
        matter->setMatterCategory(parts.join(QLatin1Char('_')));
    }
    // Photos and tree are stored separately but tied together by the name, so a rename has to
    // write both; with one of them left old, the photos would drop out of their category at the
    // next start.
    mgr->updateDataInfo(0);
    saveMatterCategory();
    reloadOutline();
}
