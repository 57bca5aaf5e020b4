/*
 * Runs the panel where the user gives the open collage a picture, a texture or no background, and
 * adds or deletes entries. Two browsers read through the lists _themesBgIndexArr and
 * _textureIndexsArr, which map a row to a catalogue index, so a list must be refilled before its
 * model is reloaded. A picture or texture choice passes through imageBrowserSelectionDidChange(),
 * which posts it as a notification. Files from the open panel and from drops meet in
 * addCheckedResource(), and m_bBGImage says which of the two catalogues they are for.
 */
#include "app/QKBackgroundViewCtrl.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

#include <algorithm>

#include "app/QKAppBackgroundDelegate.h"
#include "app/QKBackGroundView.h"
#include "app/QKFileDialogOpenPanel.h"
#include "app/QKImageBrowserView.h"
#include "app/QKNamedImage.h"
#include "app/QKResourceBrowserDelegate.h"
#include "app/QKResourceBrowserModel.h"
#include "model/QKResource.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/Log.h"
#include "platform/image/DecodeCheck.h"

namespace {

const char kPictureBrowser[] = "image_bg";
const char kPatternBrowser[] = "pattern_bg";

// The side of a browser cell, in points.
constexpr int kCellSide = 40;

// Any type other than kQKResourceTypeBackground is counted as a pattern, which matches the two
// values resourceType() can return.
int catalogueCount(std::int32_t type)
{
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    return type == kQKResourceTypeBackground ? mgr->getBackgroundCount() : mgr->getPatternArrCount();
}

QKImageBrowserView* makeBrowser(const QString& identifier)
{
    auto* browser = new QKImageBrowserView;
    browser->setObjectName(identifier);
    browser->setIdentifier(identifier);
    browser->setViewMode(QListView::IconMode);
    browser->setMovement(QListView::Static);
    browser->setResizeMode(QListView::Adjust);
    browser->setUniformItemSizes(true);
    // Several items may be selected at once: deleting takes them all, while the posted choice uses
    // only the topmost.
    browser->setSelectionMode(QAbstractItemView::ExtendedSelection);
    browser->setIconSize(QSize(kCellSide, kCellSide));
    browser->setSpacing(2);
    // setMovement(Static) switches dragging and viewport drops off in QListView, so the drag and
    // drop settings have to come after it.
    browser->setDragEnabled(true);
    browser->setDragDropMode(QAbstractItemView::DragDrop);
    browser->setDefaultDropAction(Qt::CopyAction);
    browser->setAcceptDrops(true);
    browser->viewport()->setAcceptDrops(true);
    browser->setAutoFillBackground(true);
    QPalette palette = browser->palette();
    palette.setColor(QPalette::Base, QColor(240, 240, 240));
    browser->setPalette(palette);
    return browser;
}

QToolButton* makeButton(const QString& name, const QString& text, const QString& tip)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(false);
    button->setFixedSize(24, 22);
    return button;
}

} // namespace

QKBackgroundViewCtrl::QKBackgroundViewCtrl(const QString& nibName, QObject* parent)
    : QKViewCtrl(nibName, parent), m_openPanel(std::make_shared<QKFileDialogOpenPanel>())
{
    setIdentify(QStringLiteral("Background"));
    setItemName(QStringLiteral("Background"));
    setCanResize(true);
}

QKBackgroundViewCtrl::~QKBackgroundViewCtrl()
{
    // A panel may go before the centre, which must then not call it.
    for (const platform::ObserverToken& token : m_observers)
        QKNotificationCenter().removeObserver(token);
}

void QKBackgroundViewCtrl::setMainController(AppDelegate* controller)
{
    // Assigning destroys the previous adapter, so the delegate pointer is replaced straight
    // afterwards. With a null controller the panel has no delegate and falls back on the identify
    // from the last notification.
    m_appDelegate = controller ? std::make_unique<QKAppBackgroundDelegate>(controller) : nullptr;
    setBackGroundDelegate(m_appDelegate.get());
}

void QKBackgroundViewCtrl::setOpenPanel(std::shared_ptr<QKOpenPanelInterface> panel)
{
    // A null panel brings back the file dialog, so m_openPanel can be used without a check when
    // adding.
    m_openPanel = panel ? std::move(panel) : std::make_shared<QKFileDialogOpenPanel>();
}

std::int32_t QKBackgroundViewCtrl::resourceType() const
{
    // Follows the last add or drop, not the radio buttons: addBackground(), addTextTure() and
    // performDragOperation() set m_bBGImage before asking for the type.
    return m_bBGImage ? kQKResourceTypeBackground : kQKResourceTypePattern;
}

QKResourceBrowserModel* QKBackgroundViewCtrl::browserModel(const QListView* browser) const
{
    // The null test matters before the view is loaded, when a null browser would compare equal to
    // the unset _bgImageIkView.
    if (browser && browser == _bgImageIkView)
        return m_bgModel;
    if (browser && browser == _patternIkView)
        return m_patternModel;
    return nullptr;
}

// ---- The view -----------------------------------------------------------------------

QWidget* QKBackgroundViewCtrl::loadView()
{
    // Creates widgets, then models, then connections, and calls awakeFromNib() last because that
    // resets the buttons and reloads the models made here.
    auto* view = new QKBackGroundView;
    view->setObjectName(nibName());
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    _picMatrix = new QRadioButton(QStringLiteral("Picture"));
    _picMatrix->setObjectName(QStringLiteral("_picMatrix"));
    _textureMatrix = new QRadioButton(QStringLiteral("Texture"));
    _textureMatrix->setObjectName(QStringLiteral("_textureMatrix"));
    _noneMatrix = new QRadioButton(QStringLiteral("None"));
    _noneMatrix->setObjectName(QStringLiteral("_noneMatrix"));
    _stylePopupBtn = new QComboBox;
    _stylePopupBtn->setObjectName(QStringLiteral("_stylePopupBtn"));
    _stylePopupBtn->addItems({QStringLiteral("Fit"), QStringLiteral("Stretch"), QStringLiteral("Cut to Fill")});
    _bgAddBtn = makeButton(QStringLiteral("_bgAddBtn"), QStringLiteral("+"), QStringLiteral("Add Picture"));
    _bgDeleteBtn = makeButton(QStringLiteral("_bgDeleteBtn"), QStringLiteral("−"), QStringLiteral("Delete Picture"));
    _ttAddBtn = makeButton(QStringLiteral("_ttAddBtn"), QStringLiteral("+"), QStringLiteral("Add Texture"));
    _ttDeleteBtn = makeButton(QStringLiteral("_ttDeleteBtn"), QStringLiteral("−"), QStringLiteral("Delete Texture"));
    auto* pictures = makeBrowser(QString::fromLatin1(kPictureBrowser));
    auto* patterns = makeBrowser(QString::fromLatin1(kPatternBrowser));
    pictures->setBrowserDelegate(this);
    patterns->setBrowserDelegate(this);
    _bgImageIkView = pictures;
    _patternIkView = patterns;

    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(_picMatrix);
    pictureRow->addStretch();
    pictureRow->addWidget(_bgAddBtn);
    pictureRow->addWidget(_bgDeleteBtn);
    column->addLayout(pictureRow);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(new QLabel(QStringLiteral("Expand:")));
    styleRow->addWidget(_stylePopupBtn, 1);
    column->addLayout(styleRow);
    column->addWidget(_bgImageIkView, 3);
    auto* patternRow = new QHBoxLayout;
    patternRow->addWidget(_textureMatrix);
    patternRow->addStretch();
    patternRow->addWidget(_ttAddBtn);
    patternRow->addWidget(_ttDeleteBtn);
    column->addLayout(patternRow);
    column->addWidget(_patternIkView, 2);
    column->addWidget(_noneMatrix);

    m_bgModel = new QKResourceBrowserModel(this);
    m_patternModel = new QKResourceBrowserModel(this);
    for (auto [browser, model] : {std::pair{_bgImageIkView.data(), m_bgModel}, std::pair{_patternIkView.data(), m_patternModel}}) {
        // Thumbnails are requested at 80 for a cell side of 40, twice the size at which the
        // browser shows them.
        model->setThumbnailSide(2 * kCellSide);
        // The model holds no list of its own: it asks the panel for the count and for each item,
        // so it follows the index lists as soon as it is reloaded.
        model->setDataSource([this, browser] { return numberOfItemsInImageBrowser(browser); },
                             [this, browser](qint64 index) { return imageBrowser_itemAtIndex(browser, index); });
        // The callback hands over a new QMimeData when the drag may start. Null means there is
        // nothing to drag, and the unused object is deleted first.
        model->setWriteItems([this, browser](const QList<qint64>& positions) -> QMimeData* {
            auto* data = new QMimeData;
            if (imageBrowser_writeItemsAtIndexes_toPasteboard(browser, positions, data) <= 0) {
                delete data;
                return nullptr;
            }
            return data;
        });
        browser->setModel(model);
        // A view does not own its delegate, so the browser is passed as parent to free it.
        browser->setItemDelegate(new QKResourceBrowserDelegate(QSize(kCellSide, kCellSide), browser));
        // setModel() gives the view a new selection model, so this connection must follow it; made
        // earlier, it would listen to the wrong object.
        connect(browser->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, browser] { imageBrowserSelectionDidChange(browser); });
        // Qt delivers drag and drop events of a scroll area to its viewport, so the filter is
        // installed there and not on the browser.
        browser->viewport()->installEventFilter(this);
    }

    const QList<std::pair<QRadioButton*, int>> cells = {
        {_picMatrix, kPictureTag}, {_textureMatrix, kPatternTag}, {_noneMatrix, kNoneTag}};
    for (const auto& [cell, tag] : cells) {
        // The panel keeps the three one-cell choices apart itself.
        cell->setAutoExclusive(false);
        // Without auto-exclusion, a click on a checked radio button unchecks it. It is checked
        // again here, so a repeated click keeps the choice and applies it once more.
        connect(cell, &QRadioButton::clicked, this, [this, cell, tag] {
            cell->setChecked(true);
            bgStyleChanged(tag);
        });
    }
    // activated is emitted only for a choice by the user, so setting the index in
    // templateThemesCategoryChanged() posts nothing.
    connect(_stylePopupBtn, &QComboBox::activated, this, [this] { bgExpandTypeChanged(); });
    connect(_bgAddBtn, &QToolButton::clicked, this, [this] { addBackground(); });
    connect(_ttAddBtn, &QToolButton::clicked, this, [this] { addTextTure(); });
    connect(_bgDeleteBtn, &QToolButton::clicked, this, [this] { deleteBackground(); });
    connect(_ttDeleteBtn, &QToolButton::clicked, this, [this] { deleteTextTure(); });

    awakeFromNib();
    return view;
}

void QKBackgroundViewCtrl::awakeFromNib()
{
    // Starts with no template, no checked choice and empty lists, so both browsers stay empty
    // until setBgIndexsArr() fills them.
    _templateCategory.clear();
    _stylePopupBtn->setEnabled(false);
    for (QRadioButton* cell : {_picMatrix.data(), _textureMatrix.data(), _noneMatrix.data()})
        cell->setChecked(false);
    // The callback captures this, so its token is kept for the destructor to remove. A panel whose
    // view was never loaded has no token and nothing to remove.
    m_observers.append(QKNotificationCenter().addObserver<QString>(
        QString::fromLatin1(QKTemplateDidChangeSelectedNotification),
        std::function<void(const QString&)>([this](const QString& identify) {
            templateThemesCategoryChanged(identify);
        })));
    _themesBgIndexArr.clear();
    _textureIndexsArr.clear();
    m_bgModel->reloadData();
    m_patternModel->reloadData();
    checkButtonState();
}

// ---- Tab header ------------------------------------------------------------------------------

QImage QKBackgroundViewCtrl::foregroundImage() { return QKNamedImage::imageNamed(QStringLiteral("background")); }
QImage QKBackgroundViewCtrl::backgroundImage() { return QKNamedImage::imageNamed(QStringLiteral("right_mid_button")); }
QImage QKBackgroundViewCtrl::pressBtnImage() { return QKNamedImage::imageNamed(QStringLiteral("right_mid_pressBtn")); }
QImage QKBackgroundViewCtrl::selectedTabModifyImage()
{
    return QKNamedImage::imageNamed(QStringLiteral("background_color"));
}

// ---- Data source -----------------------------------------------------------------------

qint64 QKBackgroundViewCtrl::numberOfItemsInImageBrowser(const QListView* browser) const
{
    if (browser && browser == _bgImageIkView)
        return _themesBgIndexArr.size();
    if (browser && browser == _patternIkView)
        return _textureIndexsArr.size();
    return 0;
}

std::shared_ptr<QKResource> QKBackgroundViewCtrl::imageBrowser_itemAtIndex(const QListView* browser,
                                                                           qint64 index) const
{
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    // Translates a row to a catalogue index through the list. With a list {0, 3, 7}, row 2 is
    // background 7; a row outside the list gives null.
    if (browser && browser == _bgImageIkView && index >= 0 && index < _themesBgIndexArr.size())
        return mgr->getBackgroundAtIndex(_themesBgIndexArr.at(index));
    if (browser && browser == _patternIkView && index >= 0 && index < _textureIndexsArr.size())
        return mgr->getPatternAtIndex(_textureIndexsArr.at(index));
    return nullptr;
}

// ---- Lists ---------------------------------------------------------------------------------

void QKBackgroundViewCtrl::reloadIkImageViewData()
{
    // The view is requested first because the lists are shown through widgets and models that
    // loadView() creates.
    view();
    setBgIndexsArr();
}

void QKBackgroundViewCtrl::templateThemesCategoryChanged(const QString& identify)
{
    view();
    // Only remembers the identify and returns the expand mode to Fit. The browsers keep their
    // contents until setBgIndexsArr() runs.
    _templateCategory = identify;
    _stylePopupBtn->setCurrentIndex(0);
}

void QKBackgroundViewCtrl::setThemesArr()
{
    _themesBgIndexArr.clear();
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    // An identify of the form Themes_X_1 splits into Themes, X and 1, and only backgrounds that
    // carry the category X are listed. Any other form, an empty identify included, lists every
    // background.
    const QStringList parts = templateIdentify().split(QLatin1Char('_'));
    const bool byTheme = parts.size() > 1 && parts.at(0) == QLatin1String("Themes");
    const int count = mgr->getBackgroundCount();
    for (int i = 0; i < count; ++i) {
        if (byTheme) {
            const auto item = mgr->getBackgroundAtIndex(i);
            if (!item || !item->containsThemesCategory(parts.at(1)))
                continue;
        }
        // The catalogue index is stored, not the row, so skipped backgrounds leave gaps: if only 1
        // and 4 match, the list is {1, 4}.
        _themesBgIndexArr.append(i);
    }
}

void QKBackgroundViewCtrl::setTextureArr()
{
    _textureIndexsArr.clear();
    const int count = QKResourceMgr::shareResourceMgr()->getPatternArrCount();
    // Textures are not filtered by theme, so after this row and catalogue index are the same
    // number.
    for (int i = 0; i < count; ++i)
        _textureIndexsArr.append(i);
}

void QKBackgroundViewCtrl::setBgIndexsArr()
{
    view();
    // The open document's template comes from the delegate. Only a panel without a delegate looks
    // it up in the library by the last notified identify.
    std::shared_ptr<QKTemplate> templ;
    if (_backGroundDelegate)
        templ = _backGroundDelegate->getPresentTemplate();
    else
        templ = std::dynamic_pointer_cast<QKTemplate>(
            QKResourceMgr::shareResourceMgr()->getTemplateByIdentify(_templateCategory));
    // The order matters: the lists are filled, the models reloaded from them, and only then is the
    // template's background selected, since the search for it runs over the new rows.
    setThemesArr();
    setTextureArr();
    m_bgModel->reloadData();
    m_patternModel->reloadData();
    _bgImageIkView->scrollToTop();
    _patternIkView->scrollToTop();
    setMatrixByTemplate(templ);
    checkButtonState();
}

void QKBackgroundViewCtrl::setMatrixByTemplate(const std::shared_ptr<QKTemplate>& templ)
{
    if (!templ)
        return;
    // The prefix of the background's identify decides the choice: Background_5 checks Picture,
    // pattern_5 checks Texture and an empty identify checks None. With no underscore or another
    // prefix, the buttons and selection stay as they were.
    const QString identify = templ->backgroundID();
    if (identify.isEmpty()) {
        setSelectedItem_bgID(2, identify);
        return;
    }
    if (!identify.contains(QLatin1Char('_')))
        return;
    const QString prefix = identify.section(QLatin1Char('_'), 0, 0);
    int kind = -1;
    if (prefix == QLatin1String("Background"))
        kind = 0;
    else if (prefix == QLatin1String("pattern"))
        kind = 1;
    else
        return;
    setSelectedItem_bgID(kind, identify);
}

void QKBackgroundViewCtrl::setMatrixStateByBgType(int kind)
{
    // Kinds are 0 for a picture, 1 for a texture and 2 for none, the same numbers that open a
    // posted choice. The expand mode applies to pictures alone.
    _picMatrix->setChecked(kind == 0);
    _textureMatrix->setChecked(kind == 1);
    _noneMatrix->setChecked(kind == 2);
    _stylePopupBtn->setEnabled(kind == 0);
}

void QKBackgroundViewCtrl::setSelectedItem_bgID(int kind, const QString& identify)
{
    // The radio buttons are set before anything is selected, because
    // imageBrowserSelectionDidChange() clears a selection made in a browser whose button is
    // unchecked.
    setMatrixStateByBgType(kind);
    if (kind != 0 && kind != 1)
        return;
    QListView* browser = kind == 0 ? _bgImageIkView.data() : _patternIkView.data();
    qint64 found = -1;
    const qint64 count = numberOfItemsInImageBrowser(browser);
    // Searched from the end, so if two items share an identify the later one is marked.
    for (qint64 i = count - 1; i >= 0; --i) {
        const auto item = imageBrowser_itemAtIndex(browser, i);
        if (item && item->resourceIdentify() == identify) {
            found = i;
            break;
        }
    }
    // Marking the open template's background is not a choice of the user.
    // The flag is restored afterwards even when the selection did not change,
    // so that the user's next choice is always posted.
    _bNeedSeledBgNoftion = false;
    // Clearing reports an empty selection, which returns before the flag is looked at. The flag is
    // therefore still false when selectPosition() reports the marked item, and that report is not
    // posted.
    clearSelection(browser);
    if (found >= 0)
        selectPosition(browser, found);
    _bNeedSeledBgNoftion = true;
}

// ---- Selection and choice --------------------------------------------------------------

QList<qint64> QKBackgroundViewCtrl::selection(const QListView* browser) const
{
    QList<qint64> rows;
    if (!browser || !browser->selectionModel())
        return rows;
    for (const QModelIndex& index : browser->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // The selection model promises no order. Sorting makes first() the topmost row, whatever order
    // the user clicked in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QKBackgroundViewCtrl::selectPosition(QListView* browser, qint64 position)
{
    // A position outside the model is ignored, so choosing Picture or Texture with an empty
    // browser selects nothing and posts nothing.
    if (!browser || !browser->model() || position < 0 || position >= browser->model()->rowCount())
        return;
    const QModelIndex index = browser->model()->index(static_cast<int>(position), 0);
    browser->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the keyboard's current item along without touching the selection just made.
    browser->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    browser->scrollTo(index);
}

void QKBackgroundViewCtrl::clearSelection(QListView* browser)
{
    if (browser && browser->selectionModel())
        browser->selectionModel()->clearSelection();
}

int QKBackgroundViewCtrl::expandType() const
{
    // The menu order differs from the posted numbers: Fit at index 0 gives 1, Stretch gives 2 and
    // Cut to Fill gives 0. With no menu or no current entry the result is 3.
    switch (_stylePopupBtn ? _stylePopupBtn->currentIndex() : -1) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 0;
    default:
        return 3;
    }
}

void QKBackgroundViewCtrl::post(const QVariantList& choice)
{
    QKNotificationCenter().post(QString::fromLatin1(QKBackgroundChangedNotificaton), choice);
}

void QKBackgroundViewCtrl::imageBrowserSelectionDidChange(QListView* browser)
{
    // Done before the early returns, so the delete buttons also follow a selection that has just
    // become empty.
    checkButtonState();
    const QList<qint64> selected = selection(browser);
    if (selected.isEmpty())
        return;
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    QVariantList choice;
    if (browser == _bgImageIkView) {
        // An item can be chosen only while its browser's radio button is checked. Otherwise the
        // selection is undone, which calls this method again with an empty selection and ends
        // there.
        if (!_picMatrix->isChecked()) {
            clearSelection(browser);
            return;
        }
        const qint64 p = selected.first();
        // value() yields -1 for a row beyond the list instead of reading outside it.
        const qint64 index = _themesBgIndexArr.isEmpty() ? p : _themesBgIndexArr.value(p, -1);
        const auto item = mgr->getBackgroundAtIndex(index);
        if (!item)
            return;
        // A picture choice is three values: kind 0, the identify and the expand mode. A texture
        // has no expand mode and sends two, and None sends its kind alone.
        choice = {QStringLiteral("0"), item->resourceIdentify(), expandType()};
    } else if (browser == _patternIkView) {
        if (!_textureMatrix->isChecked()) {
            clearSelection(browser);
            return;
        }
        const qint64 p = selected.first();
        const qint64 index = _textureIndexsArr.isEmpty() ? p : _textureIndexsArr.value(p, -1);
        const auto item = mgr->getPatternAtIndex(index);
        if (!item)
            return;
        choice = {QStringLiteral("1"), item->resourceIdentify()};
    } else {
        return;
    }
    // A selection made by the panel itself uses up the flag instead of posting, so the next one is
    // posted again.
    if (_bNeedSeledBgNoftion)
        post(choice);
    else
        _bNeedSeledBgNoftion = true;
}

void QKBackgroundViewCtrl::bgStyleChanged(int tag)
{
    view();
    switch (tag) {
    case kPictureTag:
        // Checked before the selection changes, or the slot would take the first item for a choice
        // in an inactive browser and clear it.
        _picMatrix->setChecked(true);
        _textureMatrix->setChecked(false);
        _noneMatrix->setChecked(false);
        _stylePopupBtn->setEnabled(true);
        // Cleared first, so that choosing the item already selected posts too.
        clearSelection(_bgImageIkView);
        // Selecting the first row is what posts the choice, through
        // imageBrowserSelectionDidChange(). Clearing the other browser afterwards posts nothing,
        // as an empty selection returns early.
        selectPosition(_bgImageIkView, 0);
        clearSelection(_patternIkView);
        break;
    case kPatternTag:
        _textureMatrix->setChecked(true);
        _picMatrix->setChecked(false);
        _noneMatrix->setChecked(false);
        _stylePopupBtn->setEnabled(false);
        clearSelection(_patternIkView);
        selectPosition(_patternIkView, 0);
        clearSelection(_bgImageIkView);
        break;
    case kNoneTag:
        _noneMatrix->setChecked(true);
        _textureMatrix->setChecked(false);
        _picMatrix->setChecked(false);
        clearSelection(_bgImageIkView);
        clearSelection(_patternIkView);
        _stylePopupBtn->setEnabled(false);
        // No item is selected for None, so no selection change would report it and it is posted
        // directly.
        post({QStringLiteral("2")});
        break;
    default:
        break;
    }
}

void QKBackgroundViewCtrl::bgExpandTypeChanged()
{
    // Sends the expand mode alone, without selecting or posting the picture again.
    QKNotificationCenter().post(QString::fromLatin1(QKBackgroundExpandTypeChangedNotification), expandType());
}

void QKBackgroundViewCtrl::checkButtonState()
{
    if (!_bgDeleteBtn || !_ttDeleteBtn)
        return;
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    // True only for a non-empty selection without a system item. With 10 system items, rows {10,
    // 12} may be deleted, but {9, 12} may not, because one system row blocks the whole selection.
    const auto noSystem = [](const QList<qint64>& selected, int systemCount) {
        return !selected.isEmpty() &&
               std::none_of(selected.begin(), selected.end(), [systemCount](qint64 p) { return p < systemCount; });
    };
    // The limit must count in the same terms as the selected rows. When a list filters the
    // backgrounds it is taken for that list: if {0, 4, 12} held two system pictures, only row 2
    // could be deleted.
    const int systemPictures = _themesBgIndexArr.isEmpty() ? mgr->getSysbackGroundCount()
                                                           : mgr->getSysbackGroundCountBy(_themesBgIndexArr);
    _bgDeleteBtn->setEnabled(noSystem(selection(_bgImageIkView), systemPictures));
    _ttDeleteBtn->setEnabled(noSystem(selection(_patternIkView), mgr->getSysPatternCount()));
}

// ---- Adding ----------------------------------------------------------------------------------

void QKBackgroundViewCtrl::addBackground()
{
    // Set before the panel opens, since the allowed formats come from resourceType(), and
    // importDidEnd() later uses it to choose the catalogue.
    m_bBGImage = true;
    // The answer may arrive after this panel is gone. The QPointer is then null and the callback
    // does nothing.
    QPointer<QKBackgroundViewCtrl> self(this);
    m_openPanel->beginOpenPanel(view()->window(), QKResourceMgr::supportFormat(resourceType()),
                                [self](bool accepted, const QList<QUrl>& urls) {
                                    if (self)
                                        self->importDidEnd(accepted, urls);
                                });
}

void QKBackgroundViewCtrl::addTextTure()
{
    m_bBGImage = false;
    QPointer<QKBackgroundViewCtrl> self(this);
    m_openPanel->beginOpenPanel(view()->window(), QKResourceMgr::supportFormat(resourceType()),
                                [self](bool accepted, const QList<QUrl>& urls) {
                                    if (self)
                                        self->importDidEnd(accepted, urls);
                                });
}

void QKBackgroundViewCtrl::importDidEnd(bool accepted, const QList<QUrl>& urls)
{
    if (!accepted) {
        resourceAddCancel();
        return;
    }
    // Read once, so all files of one import go to the same catalogue.
    const std::int32_t type = resourceType();
    for (const QUrl& url : urls)
        addCheckedResource(url, type);
    // The browser is reloaded once after the whole batch, and unreadable files are reported
    // together at the end instead of one by one.
    resourceAddComplated();
    reportUnreadable();
}

void QKBackgroundViewCtrl::addCheckedResource(const QUrl& url, std::int32_t type)
{
    // Only files on disk are taken; a web address dropped from a browser is passed over without a
    // message.
    if (url.isEmpty() || !url.isLocalFile())
        return;
    const QFileInfo info(url.toLocalFile());
    // Folders and other kinds of file are skipped as the base class does.
    if (info.isDir() || !QKResourceMgr::supportFormat(type).contains(info.suffix().toLower()))
        return;
    // The catalogue copies whatever it is given; a file that only pretends to
    // be a picture, or one too large to be read whole as a background is
    // drawn, would become an item that never shows and never draws.
    if (!platform::isDecodableImage(info.filePath(), nullptr, platform::DecodeUse::Whole)) {
        platform::logWarning(platform::lcApp(),
                             QStringLiteral("Not added, not a readable picture: %1").arg(info.filePath()));
        // Collected for reportUnreadable(), so one bad file does not stop the rest of the batch.
        m_unreadable.append(info.filePath());
        return;
    }
    // Lets singleResourceAddComplated() see whether the catalogue grew. Outside an add it is -1,
    // which switches that comparison off.
    m_countBeforeAdd = catalogueCount(type);
    addResource_type(url, type);
    m_countBeforeAdd = -1;
}

void QKBackgroundViewCtrl::reportUnreadable()
{
    if (m_unreadable.isEmpty())
        return;
    // The list is emptied before the message is shown, so a further import made while it is open
    // does not report these paths again.
    const QStringList paths = std::exchange(m_unreadable, {});
    if (m_openPanel)
        m_openPanel->reportUnreadableFiles(isViewLoaded() ? view()->window() : nullptr, paths);
}

QString QKBackgroundViewCtrl::templateIdentify() const
{
    // The open document owns the identify, and a thumbnail change renames
    // it without a new choice; the panel asks instead of keeping what the
    // last notification said. A panel with no delegate has only that.
    if (_backGroundDelegate) {
        const std::shared_ptr<QKTemplate> open = _backGroundDelegate->getPresentTemplate();
        // With a delegate but no open collage the identify is empty, and the last notified one is
        // deliberately not used.
        return open ? open->resourceIdentify() : QString();
    }
    return _templateCategory;
}

QString QKBackgroundViewCtrl::templateCategoryWord() const
{
    // The library's copy of the template carries the category the template
    // panel gave it last; the document's copy serves once the library has
    // none (its category was deleted while it was open).
    auto templ = std::dynamic_pointer_cast<QKTemplate>(
        QKResourceMgr::shareResourceMgr()->getTemplateByIdentify(templateIdentify()));
    if (!templ && _backGroundDelegate)
        templ = _backGroundDelegate->getPresentTemplate();
    // A category such as Themes_X gives X, and one without an underscore is used whole. split()
    // returns at least one part even for an empty string, so at(0) exists when no template is
    // found.
    const QStringList parts = (templ ? templ->templateCategory() : QString()).split(QLatin1Char('_'));
    return parts.size() >= 2 ? parts.at(1) : parts.at(0);
}

void QKBackgroundViewCtrl::singleResourceAddComplated()
{
    const std::int32_t type = resourceType();
    const int count = catalogueCount(type);
    // The catalogue refused the file: there is no new item to tag.
    if (m_countBeforeAdd >= 0 && count <= m_countBeforeAdd)
        return;
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    // The new item is looked for at the end of the catalogue: if the count went from 12 to 13, it
    // is at index 12.
    const auto item = type == kQKResourceTypeBackground ? mgr->getBackgroundAtIndex(count - 1)
                                                        : mgr->getPatternAtIndex(count - 1);
    if (!item)
        return;
    // The tag comes first because the test below asks the item for its categories. The catalogue
    // index joins the visible list only if the item fits the open template's category.
    item->setThemesArr(QStringList{QStringLiteral("All")});
    if (item->containsThemesCategory(templateCategoryWord())) {
        if (type == kQKResourceTypeBackground)
            _themesBgIndexArr.append(count - 1);
        else
            _textureIndexsArr.append(count - 1);
    }
    // Called once the tag is in place, so the update covers the item as tagged.
    mgr->updateDataInfo(type);
}

void QKBackgroundViewCtrl::resourceAddComplated()
{
    // The models do not exist until the view is loaded, hence the null test.
    if (QKResourceBrowserModel* model = m_bBGImage ? m_bgModel : m_patternModel)
        model->reloadData();
    checkButtonState();
}

// ---- Deleting --------------------------------------------------------------------------------

void QKBackgroundViewCtrl::removeItems_imageBrowserView(const QList<qint64>& indexes, QKImageBrowserView* browser)
{
    removeItems_imageBrowserView(indexes, static_cast<QListView*>(browser));
}

void QKBackgroundViewCtrl::deleteBackground()
{
    removeItems_imageBrowserView(selection(_bgImageIkView), _bgImageIkView);
}

void QKBackgroundViewCtrl::deleteTextTure()
{
    removeItems_imageBrowserView(selection(_patternIkView), _patternIkView);
}

void QKBackgroundViewCtrl::removeItems_imageBrowserView(const QList<qint64>& indexes, QListView* browser)
{
    QList<qint64> positions = indexes;
    // Positions are deleted from the highest down, each once, because a deletion moves the later
    // rows up. {2, 5, 5} becomes 5, then 2; with 2 deleted first, the item from row 5 would
    // already be in row 4.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (qint64 p : positions) {
        if (browser == _bgImageIkView)
            deleteBackgroundAtIndex(p);
        else if (browser == _patternIkView)
            deleteTextureAtIndex(p);
    }
    checkButtonState();
}

void QKBackgroundViewCtrl::deleteBackgroundAtIndex(qint64 position)
{
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    if (!_themesBgIndexArr.isEmpty()) {
        if (position < 0 || position >= _themesBgIndexArr.size())
            return;
        // Positions below the list's system count are left alone. This repeats the delete button's
        // rule, since a caller can pass positions that never went through the button.
        if (position >= mgr->getSysbackGroundCountBy(_themesBgIndexArr)) {
            const qint64 index = _themesBgIndexArr.at(position);
            // The thumbnail is filed under the identify, which must be read while the item is
            // still in the catalogue.
            if (const auto item = mgr->getBackgroundAtIndex(index))
                m_bgModel->forgetThumbnail(item->resourceIdentify());
            _themesBgIndexArr.removeAt(position);
            mgr->removeBackgroundAtIndex(index);
            // Removing a catalogue entry shifts the indexes behind it, so the stored ones are out
            // of date. After background 7 is removed, the former 8 is found at 7, and the list is
            // built afresh.
            setThemesArr();
        }
    } else if (position >= mgr->getSysbackGroundCount()) {
        mgr->removeBackgroundAtIndex(position);
    }
    mgr->updateDataInfo(kQKResourceTypeBackground);
    m_bgModel->reloadData();
}

void QKBackgroundViewCtrl::deleteTextureAtIndex(qint64 position)
{
    QKResourceMgr* mgr = QKResourceMgr::shareResourceMgr();
    if (!_textureIndexsArr.isEmpty()) {
        if (position < 0 || position >= _textureIndexsArr.size())
            return;
        const qint64 index = _textureIndexsArr.at(position);
        // Here the catalogue index is compared, not the row, so a system texture returns before
        // anything is removed or reloaded.
        if (index < mgr->getSysPatternCount())
            return;
        if (const auto item = mgr->getPatternAtIndex(index))
            m_patternModel->forgetThumbnail(item->resourceIdentify());
        _textureIndexsArr.removeAt(position);
        mgr->removePatternAtIndex(index);
        // Built again for the same reason as the picture list: every texture after the removed one
        // has moved down by one index.
        setTextureArr();
    }
    mgr->updateDataInfo(kQKResourceTypePattern);
    m_patternModel->reloadData();
}

// ---- Drops and keys ----------------------------------------------------------------------------

qint64 QKBackgroundViewCtrl::imageBrowser_writeItemsAtIndexes_toPasteboard(const QListView*,
                                                                           const QList<qint64>& indexes,
                                                                           QMimeData* pasteboard) const
{
    // A dragged item carries no data. The result 1 only tells the model that the drag may begin.
    if (pasteboard)
        pasteboard->clear();
    return indexes.isEmpty() ? 0 : 1;
}

Qt::DropAction QKBackgroundViewCtrl::draggingUpdated(const QMimeData* data, const QObject* source) const
{
    // A drag that started in one of the panel's own browsers is refused, so items can be neither
    // reordered nor copied between the two.
    for (const QListView* browser : {_bgImageIkView.data(), _patternIkView.data()})
        if (browser && source && (source == browser || source == browser->viewport()))
            return Qt::IgnoreAction;
    if (!data || !data->hasUrls())
        return Qt::IgnoreAction;
    const QStringList formats = QKResourceMgr::supportFormat(resourceType());
    // One usable file is enough to accept the drag. addCheckedResource() skips the others in the
    // same drop.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && formats.contains(QFileInfo(url.toLocalFile()).suffix().toLower()))
            return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool QKBackgroundViewCtrl::isDragDestinationAtBgView(const QPoint& globalPos) const
{
    if (!_bgImageIkView)
        return false;
    const QPoint local = _bgImageIkView->mapFromGlobal(globalPos);
    // The right and bottom edges are outside: at width 200, x runs from 0 to 199.
    return local.x() >= 0 && local.x() < _bgImageIkView->width() && local.y() >= 0 &&
           local.y() < _bgImageIkView->height();
}

bool QKBackgroundViewCtrl::performDragOperation(const QMimeData* data, const QPoint& globalPos)
{
    if (!data)
        return true;
    for (const QUrl& url : data->urls()) {
        // The place of the drop, not the radio buttons, picks the catalogue: over the picture
        // browser the files become backgrounds, anywhere else textures. The value stays set for
        // resourceAddComplated(), which reloads the matching model.
        m_bBGImage = isDragDestinationAtBgView(globalPos);
        addCheckedResource(url, resourceType());
    }
    resourceAddComplated();
    reportUnreadable();
    return true;
}

bool QKBackgroundViewCtrl::eventFilter(QObject* watched, QEvent* event)
{
    const bool isViewport = (_bgImageIkView && watched == _bgImageIkView->viewport()) ||
                            (_patternIkView && watched == _patternIkView->viewport());
    switch (event->type()) {
    case QEvent::DragEnter:
        if (isViewport) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            // Every drag is accepted on entry, because Qt sends no move events to a widget that
            // refused the enter event. Whether it can be dropped is decided on each move.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        break;
    case QEvent::DragMove:
        if (isViewport) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const Qt::DropAction action = draggingUpdated(drag->mimeData(), drag->source());
            if (action == Qt::IgnoreAction) {
                drag->ignore();
            } else {
                // The action is set before accept(), so the source is told of a copy even if it
                // proposed a move. Returning true keeps the list view from applying its own drop
                // rules.
                drag->setDropAction(action);
                drag->accept();
            }
            return true;
        }
        break;
    case QEvent::Drop:
        if (isViewport) {
            auto* drop = static_cast<QDropEvent*>(event);
            // Checked again at the drop itself, so a refused drag adds nothing.
            if (draggingUpdated(drop->mimeData(), drop->source()) == Qt::IgnoreAction) {
                drop->ignore();
                return true;
            }
            // The event's position is relative to the viewport that received it, while
            // performDragOperation() compares global positions.
            const QPoint global = static_cast<QWidget*>(watched)->mapToGlobal(drop->position().toPoint());
            performDragOperation(drop->mimeData(), global);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        break;
    default:
        break;
    }
    return QKViewCtrl::eventFilter(watched, event);
}
