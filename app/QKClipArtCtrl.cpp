/*
 * Shows a filtered list of the catalogue's clip art in an icon browser, and lets the user add,
 * drag out and delete entries. The list holds catalogue indexes, not items: the browser's model
 * asks for a position, which is turned into an index and then into a resource. Choosing a template
 * rebuilds the list, while the open panel and file drops both lead through addFiles to a single
 * refresh at the end. Positions and catalogue indexes differ as soon as a theme filters the list,
 * so they must not be mixed.
 */
#include "app/QKClipArtCtrl.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>

#include <algorithm>

#include "app/QKBackGroundView.h"
#include "app/QKButtonBackground.h"
#include "app/QKElementBrowserDelegate.h"
#include "app/QKElementBrowserModel.h"
#include "app/QKImageBrowserView.h"
#include "app/QKNamedImage.h"
#include "canvas/AppDelegate.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKPasteboard.h"

namespace {

constexpr int kButtonStripHeight = 30;

QKResourceMgr* catalogue()
{
    return QKResourceMgr::shareResourceMgr();
}

// Theme word of a themes template's identify ("Themes_Baby_..." gives
// "Baby"); null for any other identify.
QString themeWord(const QString& identify)
{
    const QStringList parts = identify.split(QLatin1Char('_'));
    if (parts.size() > 1 && parts.at(0) == QLatin1String("Themes"))
        return parts.at(1);
    // Null, not merely empty: setClipArtArrFor tests isNull() to decide that no theme filter
    // applies.
    return {};
}

} // namespace

// The file dialog and the alert are held as functions, so the setters can put others in their
// place before a command runs.
QKClipArtCtrl::QKClipArtCtrl(const QString& nibName, QObject* parent)
    : QKViewCtrl(nibName, parent),
      m_openPanel(QKElementImport::fileDialogOpenPanel()),
      m_reportUnreadable(QKElementImport::alertReporter())
{
    setIdentify(QStringLiteral("ClipArt"));
    setItemName(QStringLiteral("ClipArt"));
    setCanResize(true);
}

QKClipArtCtrl::~QKClipArtCtrl() = default;

QImage QKClipArtCtrl::foregroundImage() { return QKNamedImage::imageNamed(QStringLiteral("clipart")); }
QImage QKClipArtCtrl::backgroundImage() { return QKNamedImage::imageNamed(QStringLiteral("right_mid_button")); }
QImage QKClipArtCtrl::pressBtnImage() { return QKNamedImage::imageNamed(QStringLiteral("right_mid_pressBtn")); }
QImage QKClipArtCtrl::selectedTabModifyImage() { return QKNamedImage::imageNamed(QStringLiteral("clipart_color")); }

// Builds the widgets in code, then connects model, delegate, selection and event filters. The
// order matters: awakeFromNib uses the browser, the model and both buttons, so it runs last.
QWidget* QKClipArtCtrl::loadView()
{
    auto* view = new QKBackGroundView;
    view->setObjectName(nibName());
    view->resize(240, 400);

    auto* scroll = new QWidget(view);
    scroll->setObjectName(QStringLiteral("svClipArt"));
    _svClipArt = scroll;
    _clipArtIKView = new QKImageBrowserView(scroll);
    _clipArtIKView->setObjectName(QStringLiteral("clipArtIKView"));

    _btnBackgroundView = new QKButtonBackground(view);
    _btnBackgroundView->setGeometry(0, 0, view->width(), kButtonStripHeight);
    _btnAddClipArt = new QPushButton(QStringLiteral("+"), _btnBackgroundView);
    _btnAddClipArt->setObjectName(QStringLiteral("btnAddClipArt"));
    _btnAddClipArt->setGeometry(6, 3, 30, 24);
    _btnDeleteClipArt = new QPushButton(QStringLiteral("\u2212"), _btnBackgroundView);
    _btnDeleteClipArt->setObjectName(QStringLiteral("btnDeleteClipArt"));
    _btnDeleteClipArt->setGeometry(40, 3, 30, 24);
    connect(_btnAddClipArt, &QPushButton::clicked, this, [this] { addClipArt(); });
    connect(_btnDeleteClipArt, &QPushButton::clicked, this, [this] { deleteClipArt(); });

    m_model = new QKElementBrowserModel(this);
    m_model->setThumbnailSide(120);
    // The model keeps no list of its own here; both callbacks read _clipArtIndexsArr at the moment
    // they are called, so a change to the list needs a reloadBrowser() to become visible.
    m_model->setDataSource([this] { return numberOfItemsInImageBrowser(_clipArtIKView); },
                           [this](qint64 index) { return imageBrowser_itemAtIndex(_clipArtIKView, index); });
    // Null stands for nothing to drag, and the unused data object is freed first. On success the
    // object is handed to the caller.
    m_model->setWriteItems([this](const QList<qint64>& positions) -> QMimeData* {
        auto* data = new QMimeData;
        if (imageBrowser_writeItemsAtIndexes_toPasteboard(_clipArtIKView, positions, data) <= 0) {
            delete data;
            return nullptr;
        }
        return data;
    });
    _clipArtIKView->setModel(m_model);
    _clipArtIKView->setItemDelegate(new QKElementBrowserDelegate(QSize(60, 60), _clipArtIKView));
    // setModel() gives the view a new selection model, so this connection has to come after it;
    // setting another model later would need it made again.
    connect(_clipArtIKView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { imageBrowserSelectionDidChange(_clipArtIKView); });

    view->installEventFilter(this);
    // In a Qt scroll area the viewport receives the drag and drop events, so the filter is
    // installed there and not just on the browser.
    _clipArtIKView->viewport()->installEventFilter(this);
    _clipArtIKView->setAcceptDrops(true);
    _clipArtIKView->setDragEnabled(true);
    _clipArtIKView->setDragDropMode(QAbstractItemView::DragDrop);
    awakeFromNib();
    return view;
}

// First-time setup once the widgets exist. A list made before the view was loaded is shown by the
// reload here, and the delete button gets its first state from the same list.
void QKClipArtCtrl::awakeFromNib()
{
    _clipArtIKView->setBrowserDelegate(this);
    reloadBrowser();
    _clipArtIKView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _clipArtIKView->setAllowsEmptySelection(false);
    QPalette palette = _clipArtIKView->palette();
    palette.setColor(QPalette::Base, QColor::fromRgbF(240 / 255.0, 240 / 255.0, 240 / 255.0, 1.0));
    _clipArtIKView->setPalette(palette);
    _btnAddClipArt->show();
    _btnDeleteClipArt->show();
    checkButtonState();
    _btnAddClipArt->setToolTip(QStringLiteral("Add ClipArt"));
    _btnDeleteClipArt->setToolTip(QStringLiteral("Delete ClipArt"));
    checkScrollViewFrame();
}

void QKClipArtCtrl::checkScrollViewFrame()
{
    QWidget* panelView = _svClipArt ? _svClipArt->parentWidget() : nullptr;
    if (!panelView || !_btnBackgroundView)
        return;
    // Laid out y up as the panel's coordinates are: the button strip at the
    // bottom, the browser above it with a 5-point gap.
    const int stripTop = _btnBackgroundView->height();
    // With a panel 400 high and a strip of 30, the browser gets 400 - 30 - 5 = 365 and the strip
    // starts at y = 370. A panel lower than 35 gives a browser height of 0 instead of a negative
    // one.
    const int height = std::max(0, panelView->height() - stripTop - 5);
    _btnBackgroundView->setGeometry(0, panelView->height() - stripTop, panelView->width(), stripTop);
    _svClipArt->setGeometry(0, 0, panelView->width(), height);
    _clipArtIKView->setGeometry(_svClipArt->rect());
}

bool QKClipArtCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize) {
        checkScrollViewFrame();
        // False lets the panel handle its own resize as well.
        return false;
    }
    if (_clipArtIKView && watched == _clipArtIKView->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            const Qt::DropAction action = draggingUpdated(drag->mimeData(), drag->source() == _clipArtIKView);
            if (action == Qt::IgnoreAction) {
                drag->ignore();
            } else {
                drag->setDropAction(action);
                drag->accept();
            }
            // True ends the handling here. Otherwise the item view would go on to its own drag
            // code and could overrule the answer just given.
            return true;
        }
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const Qt::DropAction action = draggingUpdated(drag->mimeData(), drag->source() == _clipArtIKView);
            if (action == Qt::IgnoreAction) {
                drag->ignore();
            } else {
                drag->setDropAction(action);
                drag->accept();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The data is checked again at the drop, by the same rule as during the move.
            if (draggingUpdated(drop->mimeData(), drop->source() == _clipArtIKView) == Qt::IgnoreAction) {
                drop->ignore();
                return true;
            }
            // The files are imported, not moved: reporting a copy keeps a source that offered a
            // move from removing its originals.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            performDragOperation(drop->mimeData());
            return true;
        }
        default:
            break;
        }
    }
    return QKViewCtrl::eventFilter(watched, event);
}

void QKClipArtCtrl::reloadBrowser()
{
    // There is no model until the view is loaded; the list may already be filled by then, and
    // awakeFromNib shows it.
    if (m_model)
        m_model->reloadData();
}

void QKClipArtCtrl::reloadIkImageViewData()
{
    // The panel becomes the next responder through the tab control's focus
    // chain; only the browser needs refreshing here.
    reloadBrowser();
}

void QKClipArtCtrl::setMainController(AppDelegate* controller)
{
    m_controller = controller;
}

QString QKClipArtCtrl::templateIdentify() const
{
    // The open document owns the identify, and a thumbnail change renames it
    // without a new choice; the panel asks instead of keeping what it was
    // handed. A panel with no controller has only that.
    if (m_controller)
        return m_controller->presentTemplateIdentify();
    return _templateCategory;
}

void QKClipArtCtrl::addClipArtCtrl(const QString& identify)
{
    _templateCategory = identify;
    // Handed in while the controller opens the template, before the document
    // holds it: the list is made for the template named here.
    setClipArtArrFor(identify);
}

void QKClipArtCtrl::setClipArtArr()
{
    setClipArtArrFor(templateIdentify());
}

void QKClipArtCtrl::setClipArtArrFor(const QString& identify)
{
    // The list is rebuilt from nothing in catalogue order. If only catalogue items 0, 3 and 7
    // match the theme, it becomes 0, 3, 7, and position 1 in the browser means catalogue index 3.
    _clipArtIndexsArr.clear();
    const QString word = themeWord(identify);
    const int count = catalogue()->getClipArtCount();
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<QKResource> item = catalogue()->getClipArtAtIndex(i);
        if (!item)
            continue;
        if (word.isNull() || item->containsThemesCategory(word))
            _clipArtIndexsArr.append(i);
    }
    reloadBrowser();
    checkButtonState();
}

qint64 QKClipArtCtrl::catalogueIndexAt(qint64 position) const
{
    if (position < 0 || position >= _clipArtIndexsArr.size())
        return -1;
    return _clipArtIndexsArr.at(position);
}

QList<qint64> QKClipArtCtrl::selectedPositions() const
{
    return _clipArtIKView ? _clipArtIKView->selectionIndexes() : QList<qint64>{};
}

void QKClipArtCtrl::checkButtonState()
{
    // The list can be set before the view exists, when there is no button to update.
    if (!_btnDeleteClipArt)
        return;
    const QList<qint64> selection = selectedPositions();
    const int systemCount = catalogue()->getSysClipArtCountBy(_clipArtIndexsArr);
    // System entries fill the front of the list, so with 2 of them in a list of 5, positions 2 to
    // 4 can be deleted. Only the first selected position is tested here; deleteClipArtAtIndex
    // tests each one again.
    _btnDeleteClipArt->setEnabled(!_clipArtIndexsArr.isEmpty() && !selection.isEmpty() &&
                                  selection.first() >= systemCount);
}

qint64 QKClipArtCtrl::numberOfItemsInImageBrowser(QKImageBrowserView*) const
{
    return _clipArtIndexsArr.size();
}

std::shared_ptr<QKResource> QKClipArtCtrl::imageBrowser_itemAtIndex(QKImageBrowserView*, qint64 index) const
{
    const qint64 at = catalogueIndexAt(index);
    return at < 0 ? nullptr : catalogue()->getClipArtAtIndex(at);
}

void QKClipArtCtrl::imageBrowserSelectionDidChange(QKImageBrowserView*)
{
    const QList<qint64> selection = selectedPositions();
    // An emptied selection leaves the last remembered position as it was.
    if (!selection.isEmpty())
        _intSelectIndex = selection.first();
    checkButtonState();
}

qint64 QKClipArtCtrl::imageBrowser_writeItemsAtIndexes_toPasteboard(QKImageBrowserView*,
                                                                     const QList<qint64>& positions,
                                                                     QMimeData* pasteboard)
{
    if (positions.isEmpty() || !pasteboard)
        return 0;
    // The drag carries the identify of the first position only. If the catalogue has no item for
    // it, the answer is 0 and the model's callback drops the drag.
    const std::shared_ptr<QKResource> item = catalogue()->getResource_atIndex(6, catalogueIndexAt(positions.first()));
    if (!item)
        return 0;
    QKPasteboard board = QKPasteboard::dragPasteboard();
    board.clearContents();
    board.setClipArtIdentify(item->resourceIdentify());
    // The board gives up ownership of its own data object, while the caller owns `pasteboard`. The
    // formats are therefore copied across one by one and the board's object is freed on return.
    std::unique_ptr<QMimeData> written(board.takeMimeData());
    pasteboard->clear();
    if (written)
        for (const QString& format : written->formats())
            pasteboard->setData(format, written->data(format));
    return positions.size();
}

// ---- Adding -----------------------------------------------------------------

void QKClipArtCtrl::addClipArt()
{
    if (!m_openPanel)
        return;
    // The panel may answer after this controller is gone; the guarded pointer then turns the
    // answer into nothing.
    QPointer<QKClipArtCtrl> self(this);
    m_openPanel(isViewLoaded() ? view() : nullptr, QKResourceMgr::supportFormat(resourceType()), accessoryView(),
                [self](bool accepted, const QList<QUrl>& urls) {
                    if (self)
                        self->importFiles(accepted, urls);
                });
}

void QKClipArtCtrl::importFiles(bool accepted, const QList<QUrl>& urls)
{
    if (!accepted) {
        resourceAddCancel();
        return;
    }
    addFiles(urls);
    resourceAddComplated();
}

void QKClipArtCtrl::addFiles(const QList<QUrl>& urls)
{
    QStringList unreadable;
    // Unreadable pictures are set aside before anything is added, so one bad file does not stop
    // the others, and all of them are reported together after the loop.
    const QList<QUrl> usable = QKElementImport::withoutUnreadablePictures(urls, resourceType(), &unreadable);
    for (const QUrl& url : usable) {
        const int count = catalogue()->getClipArtCount();
        // Taken afresh for each file, since the previous one may have become the last item.
        // Holding the shared pointer also keeps the object alive, so the later comparison of
        // pointers cannot match a new item at a reused address.
        m_lastBeforeAdd = count > 0 ? catalogue()->getClipArtAtIndex(count - 1) : nullptr;
        // Limits the comparison in singleResourceAddComplated to adds made by this loop; called at
        // another time, it treats the last item as new.
        m_adding = true;
        addResource_type(url, resourceType());
        m_adding = false;
    }
    m_lastBeforeAdd.reset();
    if (!unreadable.isEmpty() && m_reportUnreadable)
        m_reportUnreadable(isViewLoaded() ? view() : nullptr, unreadable);
}

void QKClipArtCtrl::singleResourceAddComplated()
{
    const int count = catalogue()->getClipArtCount();
    const std::shared_ptr<QKResource> last = count > 0 ? catalogue()->getClipArtAtIndex(count - 1) : nullptr;
    // An add the catalogue refused leaves an older item last, which must keep
    // its own tags and must not be listed twice.
    if (!last || (m_adding && last == m_lastBeforeAdd))
        return;
    last->setThemesArr(QStringList{QStringLiteral("All")});
    catalogue()->updateDataInfo(6);
    // New items are at the catalogue's end: when the count goes from 12 to 13, index 12 is
    // appended. With no template identify the item stays in the catalogue but is not listed until
    // the list is rebuilt. The browser is refreshed later, by resourceAddComplated.
    if (!templateIdentify().isEmpty())
        _clipArtIndexsArr.append(count - 1);
}

void QKClipArtCtrl::resourceAddComplated()
{
    reloadBrowser();
    checkButtonState();
}

Qt::DropAction QKClipArtCtrl::draggingEntered(const QMimeData*) const
{
    return Qt::CopyAction;
}

Qt::DropAction QKClipArtCtrl::draggingUpdated(const QMimeData* data, bool fromOwnBrowser) const
{
    // Refusing the browser's own drags keeps an item dropped back where it came from out of the
    // import.
    if (fromOwnBrowser || !data)
        return Qt::IgnoreAction;
    const QStringList formats = QKResourceMgr::supportFormat(resourceType());
    const QStringList files = QKPasteboard::pasteboardWithMimeData(data).filenames();
    // One file with a supported suffix is enough to accept the whole drag. The suffix is lowered
    // first, so "PNG" is compared as "png".
    for (const QString& file : files)
        if (formats.contains(QFileInfo(file).suffix().toLower()))
            return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool QKClipArtCtrl::performDragOperation(const QMimeData* data)
{
    QList<QUrl> urls;
    if (data)
        for (const QString& file : QKPasteboard::pasteboardWithMimeData(data).filenames())
            urls.append(QUrl::fromLocalFile(file));
    // Missing data leaves the list of files empty: nothing is added, but the browser and the
    // button are still refreshed.
    addFiles(urls);
    resourceAddComplated();
    return true;
}

// ---- Deleting ---------------------------------------------------------------

void QKClipArtCtrl::deleteClipArt()
{
    removeItems_imageBrowserView(selectedPositions(), _clipArtIKView);
}

void QKClipArtCtrl::removeItems_imageBrowserView(const QList<qint64>& indexes, QKImageBrowserView*)
{
    QList<qint64> positions = indexes;
    // Highest position first, so a removal does not shift those still to come. For 3 and 5,
    // removing 5 leaves 3 in place; the other way round, the entry at 5 would have moved to 4.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    for (qint64 position : positions)
        deleteClipArtAtIndex(position);
    // The old positions would now point at other entries, or past the end of the list.
    if (_clipArtIKView && _clipArtIKView->selectionModel())
        _clipArtIKView->selectionModel()->clearSelection();
    checkButtonState();
}

void QKClipArtCtrl::deleteClipArtAtIndex(qint64 position)
{
    // Counted anew on every call, because the list changes between the deletions of one batch.
    const int systemCount = catalogue()->getSysClipArtCountBy(_clipArtIndexsArr);
    const qint64 at = catalogueIndexAt(position);
    if (at >= 0 && position >= systemCount) {
        _clipArtIndexsArr.removeAt(position);
        catalogue()->removeClipArtAtIndex(at);
        // `at` was read before the entry left the list. Indexes stored behind it may no longer fit
        // the catalogue after the removal, so the whole list is made again instead of being
        // adjusted.
        setClipArtArr();
    }
    catalogue()->updateDataInfo(6);
    reloadBrowser();
}
