/*
 * Runs a panel with two browsers, one for layouts and one for frames, plus controls for the border
 * of the selected slot. A template change rebuilds two lists of catalogue indexes, and a browser
 * row is turned into a catalogue item through them, so they have to be rebuilt whenever the
 * catalogue loses an item. Selections and border edits go out as notifications; the panel does not
 * touch the canvas itself. Adding starts with _bAddFrame, runs through the open panel and
 * importFiles(), tags each new item in singleResourceAddComplated() and ends in
 * resourceAddComplated().
 */
#include "app/QKLayoutViewCtrl.h"

#include "app/QKInternalVersonCtrl.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>

#include <algorithm>

#include "app/QKBackGroundView.h"
#include "app/QKColorWell.h"
#include "app/QKElementBrowserDelegate.h"
#include "app/QKElementBrowserModel.h"
#include "app/QKImageBrowserView.h"
#include "app/QKNamedImage.h"
#include "canvas/AppDelegate.h"
#include "model/QKLayout.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateElement.h"
#include "model/vocabulary/QKNotifications.h"
#include "model/vocabulary/QKPasteboard.h"

namespace {

// Heights in pixels used by the arrangements in updateBgLayoutByTemplateCategory().
constexpr int kButtonRowHeight = 30;
constexpr int kBorderViewHeight = 120;

// Asked for at each use instead of being kept in a member.
QKResourceMgr* catalogue()
{
    return QKResourceMgr::shareResourceMgr();
}

QColor toQColor(const platform::Color& c)
{
    return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a));
}

// The reverse of toQColor(): border colours travel in notifications as platform colours, while the
// colour well works with QColor.
platform::Color toColor(const QColor& c)
{
    return platform::Color::calibratedRGB(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

QString percentF(double value)
{
    return QString::asprintf("%f", value);
}

QPushButton* makeButton(const QString& title, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    // Gives the button its natural size at once, because no layout manager does it and the
    // arrangement code reads its width and height.
    button->adjustSize();
    return button;
}

QKImageBrowserView* makeBrowser(const QString& identifier, QWidget* scroll)
{
    auto* browser = new QKImageBrowserView(scroll);
    browser->setObjectName(identifier + QStringLiteral("IKView"));
    // The identifier decides which list the browser shows, in numberOfItemsInImageBrowser() and
    // imageBrowser_itemAtIndex(). A new browser needs a branch in both.
    browser->setIdentifier(identifier);
    QPalette palette = browser->palette();
    // Base is the colour an item view paints behind its items.
    palette.setColor(QPalette::Base, QColor::fromRgbF(240 / 255.0f, 240 / 255.0f, 240 / 255.0f, 1.0f));
    browser->setPalette(palette);
    return browser;
}

} // namespace

QKLayoutViewCtrl::QKLayoutViewCtrl(const QString& nibName, QObject* parent)
    : QKViewCtrl(nibName, parent),
      m_openPanel(QKElementImport::fileDialogOpenPanel()),
      m_reportUnreadable(QKElementImport::alertReporter())
{
    setIdentify(QStringLiteral("Border"));
    setItemName(QStringLiteral("Border"));
    setCanResize(true);
}

QKLayoutViewCtrl::~QKLayoutViewCtrl()
{
    // The observers capture this and must not outlive it.
    for (const platform::ObserverToken& token : std::as_const(m_observers))
        QKNotificationCenter().removeObserver(token);
}

// The widget belongs to the shared controller, and tickedCategories() later reads the ticks from
// that same instance.
QWidget* QKLayoutViewCtrl::accessoryView()
{
    // The authoring panel's category check boxes; their ticked titles tag
    // what is added.
    return QKInternalVersonCtrl::internalVersonCtrl()->view();
}

QImage QKLayoutViewCtrl::foregroundImage() { return QKNamedImage::imageNamed(QStringLiteral("layout")); }
QImage QKLayoutViewCtrl::backgroundImage() { return QKNamedImage::imageNamed(QStringLiteral("right_mid_button")); }
QImage QKLayoutViewCtrl::pressBtnImage() { return QKNamedImage::imageNamed(QStringLiteral("right_mid_pressBtn")); }
QImage QKLayoutViewCtrl::selectedTabModifyImage() { return QKNamedImage::imageNamed(QStringLiteral("layout_color")); }

// The second part of a theme identify: "Themes_Birthday_3" gives "Birthday". Anything else, such
// as "Layout_2", gives a null string, which setFrameArr() takes as "no filter".
QString QKLayoutViewCtrl::frameWord(const QString& identify)
{
    const QStringList parts = identify.split(QLatin1Char('_'));
    if (parts.size() > 1 && parts.at(0) == QLatin1String("Themes"))
        return parts.at(1);
    return {};
}

// The category word for layouts. "Themes_Birthday_3" loses its first 7 characters and is cut at
// the next underscore, giving "Birthday". Unlike frameWord(), an identify without "Themes" still
// gives a word: "Layout_2" gives "Layout".
QString QKLayoutViewCtrl::getTemplateCategory(const QString& identify)
{
    QString rest = identify;
    if (identify.contains(QLatin1String("Themes")))
        rest = identify.mid(int(qstrlen("Themes")) + 1);
    const qsizetype cut = rest.indexOf(QLatin1Char('_'));
    return cut < 0 ? rest : rest.left(cut);
}

// ---- View ---------------------------------------------------------------------

QWidget* QKLayoutViewCtrl::loadView()
{
    // The panel has no layout manager. Controls inside the border view get fixed places here; the
    // large areas and the buttons are placed by updateBgLayoutByTemplateCategory().
    auto* view = new QKBackGroundView;
    view->setObjectName(nibName());
    view->resize(240, 520);

    // A plain holder: the browser inside is sized to fill it and does its own scrolling.
    _layoutScrollView = new QWidget(view);
    _layoutScrollView->setObjectName(QStringLiteral("layoutScrollView"));
    _layoutIKView = makeBrowser(QStringLiteral("layout"), _layoutScrollView);
    _frameScrollView = new QWidget(view);
    _frameScrollView->setObjectName(QStringLiteral("frameScrollView"));
    _frameIKView = makeBrowser(QStringLiteral("Frame"), _frameScrollView);

    _frameBox = new QWidget(view);
    _frameBox->setObjectName(QStringLiteral("frameBox"));
    _shadowBox = new QWidget(view);
    _shadowBox->setObjectName(QStringLiteral("shadowBox"));

    _borderView = new QWidget(view);
    _borderView->setObjectName(QStringLiteral("borderView"));
    auto* colorLabel = new QLabel(tr("Color"), _borderView);
    colorLabel->setGeometry(8, 8, 60, 24);
    _colorWellBorder = new QKColorWell(_borderView);
    _colorWellBorder->setObjectName(QStringLiteral("colorWellBorder"));
    _colorWellBorder->setGeometry(70, 8, 44, 24);
    _btnApplyToAll = makeButton(tr("Apply to All"), QStringLiteral("btnApplyToAll"), _borderView);
    _btnApplyToAll->move(122, 8);
    auto* widthLabel = new QLabel(tr("Width"), _borderView);
    widthLabel->setGeometry(8, 44, 60, 20);
    _sldBorderWidth = new QSlider(Qt::Horizontal, _borderView);
    _sldBorderWidth->setObjectName(QStringLiteral("sldBorderWidth"));
    // Whole steps from 0 to 30; frameChanged() rounds to these, and a value outside the range is
    // clamped by the slider.
    _sldBorderWidth->setRange(0, 30);
    _sldBorderWidth->setGeometry(70, 44, 150, 20);
    auto* cornerLabel = new QLabel(tr("Corner"), _borderView);
    cornerLabel->setGeometry(8, 76, 60, 20);
    _sldBorderCorners = new QSlider(Qt::Horizontal, _borderView);
    _sldBorderCorners->setObjectName(QStringLiteral("sldBorderCorners"));
    _sldBorderCorners->setRange(0, 60);
    _sldBorderCorners->setGeometry(70, 76, 150, 20);

    _addFrameBorderBtn = makeButton(tr("Add Frame"), QStringLiteral("addFrameBorderBtn"), view);
    _saveLayoutBtn = makeButton(tr("Save Layout"), QStringLiteral("saveLayoutBtn"), view);
    _deleteLayoutBtn = makeButton(tr("Delete Layout"), QStringLiteral("deleteLayoutBtn"), view);
    // These two are children of the frame box, so they vanish with it; the three buttons above
    // belong to the panel and have to be hidden one by one.
    _addFrameBtn = makeButton(QStringLiteral("+"), QStringLiteral("addFrameBtn"), _frameBox);
    _deleteFrameBtn = makeButton(QStringLiteral("\u2212"), QStringLiteral("deleteFrameBtn"), _frameBox);
    _addFrameBtn->setToolTip(tr("Add Frame"));
    _deleteFrameBtn->setToolTip(tr("Delete Frame"));

    connect(_colorWellBorder, &QKColorWell::colorChanged, this, [this] { changeColor(_colorWellBorder); });
    // valueChanged also fires when code sets the value, which is why frameChanged() and
    // layoutMulSelected() block the sliders' signals.
    connect(_sldBorderWidth, &QSlider::valueChanged, this, [this] { sldBorderChange(_sldBorderWidth); });
    connect(_sldBorderCorners, &QSlider::valueChanged, this, [this] { sldBorderChange(_sldBorderCorners); });
    connect(_btnApplyToAll, &QPushButton::clicked, this, [this] { applyToAll(_btnApplyToAll); });
    connect(_addFrameBorderBtn, &QPushButton::clicked, this, [this] { addFrameBorder(_addFrameBorderBtn); });
    connect(_addFrameBtn, &QPushButton::clicked, this, [this] { addFrame(_addFrameBtn); });
    connect(_deleteFrameBtn, &QPushButton::clicked, this, [this] { deleteFrame(_deleteFrameBtn); });
    connect(_saveLayoutBtn, &QPushButton::clicked, this, [this] { saveLayout(_saveLayoutBtn); });
    connect(_deleteLayoutBtn, &QPushButton::clicked, this, [this] { deleteLayout(_deleteLayoutBtn); });

    m_layoutModel = new QKElementBrowserModel(this);
    // The model keeps no list of its own here but asks these functions, so after a change to the
    // index lists it needs reloadData().
    m_layoutModel->setDataSource([this] { return numberOfItemsInImageBrowser(_layoutIKView); },
                                 [this](qint64 i) { return imageBrowser_itemAtIndex(_layoutIKView, i); });
    m_frameModel = new QKElementBrowserModel(this);
    m_frameModel->setDataSource([this] { return numberOfItemsInImageBrowser(_frameIKView); },
                                [this](qint64 i) { return imageBrowser_itemAtIndex(_frameIKView, i); });
    // Makes the data for a drag. The receiver takes ownership of what is returned; null means
    // there is nothing to drag.
    m_frameModel->setWriteItems([this](const QList<qint64>& positions) -> QMimeData* {
        auto* data = new QMimeData;
        if (imageBrowser_writeItemsAtIndexes_toPasteboard(_frameIKView, positions, data) <= 0) {
            delete data;
            return nullptr;
        }
        return data;
    });
    for (auto [browser, model] : {std::pair{_layoutIKView.data(), m_layoutModel},
                                  std::pair{_frameIKView.data(), m_frameModel}}) {
        // Comes before the connect below, because setModel() gives the view its selection model. A
        // later setModel() would replace it and lose the connection.
        browser->setModel(model);
        // A view does not own its item delegate, so the browser is made its parent.
        browser->setItemDelegate(new QKElementBrowserDelegate(QSize(53, 53), browser));
        connect(browser->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this, browser] { imageBrowserSelectionDidChange(browser); });
    }
    // Frames can be dragged out but nothing can be dropped here; layouts are applied by selecting
    // them.
    _frameIKView->setDragEnabled(true);
    _frameIKView->setDragDropMode(QAbstractItemView::DragOnly);
    _layoutIKView->setDragEnabled(false);

    // The panel's parts have fixed places, so a resize has to be noticed and the arrangement
    // computed again.
    view->installEventFilter(this);
    // Needs the controls, models and browsers made above.
    awakeFromNib();
    return view;
}

void QKLayoutViewCtrl::awakeFromNib()
{
    // Nothing is selected yet; frameChanged() or layoutMulSelected() turns the controls on.
    setBorderEnable(false);
    _colorWellBorder->setColor(Qt::white);
    _shadowBox->hide();
    reloadBrowsers();

    platform::NotificationCenter& center = QKNotificationCenter();
    // The token is kept because the destructor needs it to unsubscribe.
    m_observers.append(center.addObserver<QString>(QString::fromLatin1(QKTemplateDidChangeSelectedNotification),
                                                   [this](const QString& identify) { templateCategoryChanged(identify); }));
    // Takes the raw notification, since the border map may be absent. That case becomes nullopt
    // and switches the border controls off.
    m_observers.append(center.addNotificationObserver(
        QString::fromLatin1(QKSelectBorderChangedNotification), [this](const platform::Notification& n) {
            const QVariantMap* info = n.object<QVariantMap>();
            frameChanged(info ? std::optional<QVariantMap>(*info) : std::nullopt);
        }));
    m_observers.append(center.addObserver(QString::fromLatin1(QKLayoutMulSelectedNotification),
                                          std::function<void()>([this] { layoutMulSelected(); })));

    // Empty lists do not mean the same in both browsers: the layout browser then shows the whole
    // catalogue, the frame browser nothing.
    _layoutIndexsArr.clear();
    _frameIndexsArr.clear();
    for (QPushButton* button : {_addFrameBtn.data(), _deleteFrameBtn.data(), _saveLayoutBtn.data(),
                                _deleteLayoutBtn.data(), _addFrameBorderBtn.data()})
        button->show();
    updateBgLayoutByTemplateCategory(0);
}

bool QKLayoutViewCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // isViewLoaded() is tested first, so that view() is asked only for a view that exists.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        viewResize();
    // The event is passed on, so the panel still handles its own resize.
    return QKViewCtrl::eventFilter(watched, event);
}

void QKLayoutViewCtrl::viewResize()
{
    // Uses the category stored by the last template change, so a resize keeps the arrangement that
    // is showing.
    updateBgLayoutByTemplateCategory(_templateCatgy);
    reloadBrowsers();
}

void QKLayoutViewCtrl::reloadBrowsers()
{
    // The models do not exist before loadView().
    if (m_layoutModel)
        m_layoutModel->reloadData();
    if (m_frameModel)
        m_frameModel->reloadData();
}

void QKLayoutViewCtrl::reloadIkImageViewData()
{
    reloadBrowsers();
}

void QKLayoutViewCtrl::setBorderEnable(bool enable)
{
    // The list type is spelled out because the controls have different classes. They are null
    // before the view is loaded, hence the test.
    for (QWidget* control : std::initializer_list<QWidget*>{_colorWellBorder, _btnApplyToAll, _sldBorderWidth,
                                                            _sldBorderCorners})
        if (control)
            control->setEnabled(enable);
}

// Qt lays out y down; the rules keep the panel's y-up reading: "top" is the
// top edge, button rows sit at the bottom.
void QKLayoutViewCtrl::updateBgLayoutByTemplateCategory(std::int32_t kind)
{
    if (!isViewLoaded())
        return;
    QWidget* panel = view();
    const int w = panel->width();
    const int h = panel->height();
    // The y of the button row at the bottom: 490 in a panel 520 high.
    const int buttonsTop = h - kButtonRowHeight;
    // The three layout buttons share the row's width.
    const int rowButtonWidth = std::max(40, (w - 4 * 6) / 3);
    // Gives a button its share of the row and centres it vertically. A panel 240 wide gives (240 -
    // 24) / 3 = 72 for each of the three; below 40 they do not shrink.
    auto placeRow = [buttonsTop, rowButtonWidth](QPushButton* button, int x) {
        button->resize(rowButtonWidth, button->height());
        button->move(x, buttonsTop + (kButtonRowHeight - button->height()) / 2);
    };

    switch (kind) {
    // Border controls on top, layouts below them, no frames. In a panel 520 high the layouts get
    // 490 - 120 = 370.
    case 2: {
        _borderView->setGeometry(0, 0, w, kBorderViewHeight);
        _borderView->show();
        _frameScrollView->hide();
        _frameBox->hide();
        // The height is held at 0 or more, for a panel too low for its fixed parts.
        _layoutScrollView->setGeometry(0, kBorderViewHeight, w, std::max(0, buttonsTop - kBorderViewHeight));
        _layoutScrollView->show();
        _deleteFrameBtn->hide();
        _addFrameBtn->hide();
        _addFrameBorderBtn->setParent(panel);
        placeRow(_addFrameBorderBtn, 6);
        // Each button starts from the edge of the one before, so the calls have to stay in this
        // order. right() is the last pixel inside: 6 + 72 - 1 = 77, and the next button starts at
        // 83.
        placeRow(_deleteLayoutBtn, _addFrameBorderBtn->geometry().right() + 6);
        placeRow(_saveLayoutBtn, _deleteLayoutBtn->geometry().right() + 6);
        // Case 1 hides these three, so coming from there they have to be shown again.
        for (QWidget* shown : {_addFrameBorderBtn.data(), _deleteLayoutBtn.data(), _saveLayoutBtn.data()})
            shown->show();
        break;
    }
    // Frames alone, down to the button row, which holds the frame box with its minus and plus
    // buttons.
    case 1: {
        _borderView->hide();
        _layoutScrollView->hide();
        _frameScrollView->setGeometry(0, 0, w, std::max(0, buttonsTop));
        _frameScrollView->show();
        _frameBox->setGeometry(0, buttonsTop, w, kButtonRowHeight);
        _frameBox->show();
        _addFrameBorderBtn->hide();
        _deleteLayoutBtn->hide();
        _saveLayoutBtn->hide();
        // Relative to the frame box, the parent of both buttons: minus 30 pixels from the left
        // edge, plus 30 from the right.
        _deleteFrameBtn->move(30, (kButtonRowHeight - _deleteFrameBtn->height()) / 2);
        _addFrameBtn->move(_frameBox->width() - 30 - _addFrameBtn->width(),
                           (kButtonRowHeight - _addFrameBtn->height()) / 2);
        _deleteFrameBtn->show();
        _addFrameBtn->show();
        break;
    }
    case 0: {
        // Layouts, frames and the border controls stacked from the top.
        const int free = std::max(0, h - 10 - 5 - kBorderViewHeight - 2 * kButtonRowHeight);
        // In a panel 520 high, free is 520 - 10 - 5 - 120 - 60 = 325. The layouts take 162 and the
        // frames 163, so the odd pixel goes to the frames.
        _layoutScrollView->setGeometry(0, 10, w, free / 2);
        _layoutScrollView->show();
        // bottom() is the last row inside, y + height - 1, hence the + 1. The layouts end at 171
        // and the frames start at 177.
        const int frameTop = _layoutScrollView->geometry().bottom() + 1 + 5;
        _frameScrollView->setGeometry(0, frameTop, w, free - free / 2);
        _frameScrollView->show();
        _frameBox->setGeometry(0, _frameScrollView->geometry().bottom() + 1, w, kButtonRowHeight);
        _frameBox->show();
        _deleteFrameBtn->move(30, (kButtonRowHeight - _deleteFrameBtn->height()) / 2);
        _addFrameBtn->move(w - 30 - _addFrameBtn->width(), (kButtonRowHeight - _addFrameBtn->height()) / 2);
        // Continuing the example, the frame box starts at 340 and this at 370; it ends at 489,
        // just above the button row at 490.
        _borderView->setGeometry(0, _frameBox->geometry().bottom() + 1, w, kBorderViewHeight);
        _borderView->show();
        placeRow(_addFrameBorderBtn, 6);
        placeRow(_deleteLayoutBtn, _addFrameBorderBtn->geometry().right() + 6);
        placeRow(_saveLayoutBtn, _deleteLayoutBtn->geometry().right() + 6);
        break;
    }
    // An unknown category leaves the present arrangement as it is.
    default:
        return;
    }
    // Done after the switch, because the browsers copy the size their holders have just been
    // given.
    _layoutIKView->setGeometry(_layoutScrollView->rect());
    _frameIKView->setGeometry(_frameScrollView->rect());
}

// ---- Template chosen ----------------------------------------------------------

void QKLayoutViewCtrl::setMainController(AppDelegate* controller)
{
    // May be null; templateIdentify() then falls back on the last notified identify.
    m_controller = controller;
}

QString QKLayoutViewCtrl::templateIdentify() const
{
    // The open document owns the identify, and a thumbnail change renames it
    // without a new choice; the panel asks instead of keeping what the last
    // notification said. A panel with no controller has only that.
    if (m_controller)
        return m_controller->presentTemplateIdentify();
    return _templateIdentify;
}

void QKLayoutViewCtrl::templateCategoryChanged(const QString& identify)
{
    // The selected slot belonged to the previous template, so its border can no longer be edited.
    setBorderEnable(false);
    const auto templ = std::dynamic_pointer_cast<QKTemplate>(catalogue()->getTemplateByIdentify(identify));
    // An identify that leads to no template counts as category 0, the arrangement with layouts,
    // frames and border controls together.
    _templateCatgy = templ ? templ->category() : 0;
    updateBgLayoutByTemplateCategory(_templateCatgy);
    // Has to be stored before the two lists are rebuilt: without a controller they read it through
    // templateIdentify(). The browsers are reloaded last, when the lists are right.
    _templateIdentify = identify;
    setLayoutArr();
    setFrameArr();
    reloadBrowsers();
}

void QKLayoutViewCtrl::setLayoutArr()
{
    // Holds catalogue indexes, not layouts. If the layouts at 2 and 5 carry the word, the list is
    // 2, 5 and row 1 shows layout 5. With no match it stays empty, and the browser falls back to
    // all layouts.
    _layoutIndexsArr.clear();
    const QString word = getTemplateCategory(templateIdentify());
    const int count = catalogue()->getThemesLayoutCount();
    for (int i = 0; i < count; ++i)
        if (const auto layout = catalogue()->getThemesLayoutAtIndex(i); layout && layout->containsThemesCategory(word))
            _layoutIndexsArr.append(i);
}

void QKLayoutViewCtrl::setFrameArr()
{
    _frameIndexsArr.clear();
    // Without a template no frames are listed.
    if (templateIdentify().isEmpty())
        return;
    const QString word = frameWord(templateIdentify());
    const int count = catalogue()->getFrameCount();
    for (int i = 0; i < count; ++i) {
        const auto frame = catalogue()->getFrameAtIndex(i);
        // A null word, from a template that is not a theme, lets each frame through; otherwise the
        // frame must carry the word as a tag.
        if (frame && (word.isNull() || frame->containsThemesCategory(word)))
            _frameIndexsArr.append(i);
    }
}

// ---- Browsers -----------------------------------------------------------------

qint64 QKLayoutViewCtrl::layoutIndexAt(qint64 position) const
{
    // An empty list stands for the whole catalogue, so the row is the catalogue index itself. With
    // the list 2, 5, row 1 gives 5 and row 2 gives -1.
    if (_layoutIndexsArr.isEmpty())
        return position >= 0 && position < catalogue()->getThemesLayoutCount() ? position : -1;
    return position >= 0 && position < _layoutIndexsArr.size() ? _layoutIndexsArr.at(position) : -1;
}

qint64 QKLayoutViewCtrl::frameIndexAt(qint64 position) const
{
    // Same mapping as for layouts; a row out of range gives -1, and the callers test the item they
    // get for null.
    if (_frameIndexsArr.isEmpty())
        return position >= 0 && position < catalogue()->getFrameCount() ? position : -1;
    return position >= 0 && position < _frameIndexsArr.size() ? _frameIndexsArr.at(position) : -1;
}

qint64 QKLayoutViewCtrl::numberOfItemsInImageBrowser(QKImageBrowserView* browser) const
{
    if (!browser)
        return 0;
    // Has to agree with layoutIndexAt(): an empty list counts the whole catalogue in both.
    if (browser->identifier() == QLatin1String("layout"))
        return _layoutIndexsArr.isEmpty() ? catalogue()->getThemesLayoutCount() : _layoutIndexsArr.size();
    // No fallback here: an empty frame list shows no rows.
    if (browser->identifier() == QLatin1String("Frame"))
        return _frameIndexsArr.size();
    return 0;
}

std::shared_ptr<QKResource> QKLayoutViewCtrl::imageBrowser_itemAtIndex(QKImageBrowserView* browser,
                                                                        qint64 index) const
{
    if (!browser)
        return nullptr;
    // The row is turned into a catalogue index first; using it directly would show the wrong item
    // as soon as the list is filtered.
    if (browser->identifier() == QLatin1String("layout"))
        return catalogue()->getThemesLayoutAtIndex(layoutIndexAt(index));
    if (browser->identifier() == QLatin1String("Frame"))
        return catalogue()->getFrameAtIndex(frameIndexAt(index));
    return nullptr;
}

QList<qint64> QKLayoutViewCtrl::selectedPositions(QKImageBrowserView* browser) const
{
    return browser ? browser->selectionIndexes() : QList<qint64>{};
}

void QKLayoutViewCtrl::imageBrowserSelectionDidChange(QKImageBrowserView* browser)
{
    const QList<qint64> selection = selectedPositions(browser);
    // A cleared selection posts nothing, so the layout or frame chosen before stays in use.
    if (selection.isEmpty())
        return;
    if (browser == _layoutIKView) {
        const auto layout = std::dynamic_pointer_cast<QKLayout>(
            catalogue()->getThemesLayoutAtIndex(layoutIndexAt(selection.first())));
        if (!layout)
            return;
        if (const auto templ =
                std::dynamic_pointer_cast<QKTemplate>(catalogue()->getTemplateByIdentify(templateIdentify()))) {
            // The slot rectangles are fitted to the template's canvas before the layout is posted,
            // so listeners get them in the right size. When the sizes already agree, the
            // conversion is skipped. Without a template the layout is posted as it is.
            const QSizeF canvas(templ->canvasSize().width, templ->canvasSize().height);
            if (layout->canvasSize() != canvas)
                layout->convertRectByNewCanvasSize(canvas);
        }
        QKNotificationCenter().post(QString::fromLatin1(QKLayoutDidChangeSelectedNotification), layout);
    } else if (browser == _frameIKView) {
        // A frame goes out as its identify alone, whereas a layout is posted as an object.
        if (const auto frame = catalogue()->getFrameAtIndex(frameIndexAt(selection.first())))
            QKNotificationCenter().post(QString::fromLatin1(QKFrameChangeNotification), frame->resourceIdentify());
    }
}

qint64 QKLayoutViewCtrl::imageBrowser_writeItemsAtIndexes_toPasteboard(QKImageBrowserView* browser,
                                                                        const QList<qint64>& positions,
                                                                        QMimeData* pasteboard)
{
    // Only the frame browser provides drag data. A return of 0 makes the model's callback give up
    // the drag.
    if (!browser || browser != _frameIKView || positions.isEmpty() || !pasteboard)
        return 0;
    // One frame fills one slot, so the first row supplies the data; the return value still counts
    // the rows passed in.
    const auto frame = catalogue()->getFrameAtIndex(frameIndexAt(positions.first()));
    if (!frame)
        return 0;
    QKPasteboard board = QKPasteboard::dragPasteboard();
    board.clearContents();
    board.setFrameIdentify(frame->resourceIdentify());
    // takeMimeData() hands over ownership. The formats are then copied into the caller's object,
    // because that is the one the drag carries.
    std::unique_ptr<QMimeData> written(board.takeMimeData());
    pasteboard->clear();
    if (written)
        for (const QString& format : written->formats())
            pasteboard->setData(format, written->data(format));
    return positions.size();
}

// ---- Border of the selected slot -----------------------------------------------

void QKLayoutViewCtrl::frameChanged(const std::optional<QVariantMap>& info)
{
    // No slot is selected: the controls keep their last values but cannot be used.
    if (!info) {
        setBorderEnable(false);
        return;
    }
    // Without the blockers, setValue() would run sldBorderChange() and post the slot's own values
    // back as if the user had changed them.
    const QSignalBlocker blockCorner(_sldBorderCorners);
    const QSignalBlocker blockWidth(_sldBorderWidth);
    // A missing key reads as 0. The slider takes whole numbers, so "12.500000" shows as 13.
    _sldBorderCorners->setValue(qRound(float(info->value(QString::fromLatin1(QKLayoutBorderCorner)).toDouble())));
    _sldBorderWidth->setValue(qRound(info->value(QString::fromLatin1(QKLayoutBorderWidth)).toDouble()));
    const QVariant color = info->value(QString::fromLatin1(QKLayoutBorderColor));
    // The stored type has to be exactly platform::Color. canConvert() alone would also accept a
    // type that merely converts to it. Anything else shows as black.
    _colorWellBorder->setColor(color.canConvert<platform::Color>() && color.metaType() == QMetaType::fromType<platform::Color>()
                                   ? toQColor(color.value<platform::Color>())
                                   : QColor(Qt::black));
    setBorderEnable(true);
}

void QKLayoutViewCtrl::layoutMulSelected()
{
    // Blocked so that the neutral values below are only shown and do not overwrite the borders of
    // the selected slots.
    const QSignalBlocker blockCorner(_sldBorderCorners);
    const QSignalBlocker blockWidth(_sldBorderWidth);
    // The controls are usable at once: the next edit is posted like one for a single slot.
    setBorderEnable(true);
    _sldBorderWidth->setValue(0);
    _sldBorderCorners->setValue(0);
    _colorWellBorder->setColor(Qt::white);
}

void QKLayoutViewCtrl::changeColor(QObject*)
{
    if (!_colorWellBorder)
        return;
    // The map holds the colour alone, so a listener can tell which property changed and leave
    // width and corner as they are.
    QKNotificationCenter().post(QString::fromLatin1(QKLayoutBorderInfoChangeNotification),
                                QVariantMap{{QString::fromLatin1(QKLayoutBorderColor),
                                             QVariant::fromValue(toColor(_colorWellBorder->color()))}});
}

void QKLayoutViewCtrl::sldBorderChange(QObject* sender)
{
    const QString name = QString::fromLatin1(QKLayoutBorderInfoChangeNotification);
    // One key for each slider. Any other sender, or none, posts the notification without a map.
    if (sender && sender == _sldBorderWidth)
        QKNotificationCenter().post(name, QVariantMap{{QString::fromLatin1(QKLayoutBorderWidth),
                                                       percentF(_sldBorderWidth->value())}});
    else if (sender && sender == _sldBorderCorners)
        QKNotificationCenter().post(name, QVariantMap{{QString::fromLatin1(QKLayoutBorderCorner),
                                                       percentF(_sldBorderCorners->value())}});
    else
        QKNotificationCenter().post(name);
}

void QKLayoutViewCtrl::applyToAll(QObject*)
{
    // The width slider stands for the whole set, since loadView() makes the border controls
    // together.
    if (!_sldBorderWidth)
        return;
    // Carries width, corner and colour together, unlike the notification for a single edit.
    QKNotificationCenter().post(
        QString::fromLatin1(QKLayoutBorderApplyToAllNotification),
        QVariantMap{{QString::fromLatin1(QKLayoutBorderWidth), percentF(_sldBorderWidth->value())},
                    {QString::fromLatin1(QKLayoutBorderCorner), percentF(_sldBorderCorners->value())},
                    {QString::fromLatin1(QKLayoutBorderColor), QVariant::fromValue(toColor(_colorWellBorder->color()))}});
}

void QKLayoutViewCtrl::addFrameBorder(QObject*)
{
    QKNotificationCenter().post(QString::fromLatin1(QKLayoutAddFrameBorderNotification));
}

// ---- Authoring ----------------------------------------------------------------

QStringList QKLayoutViewCtrl::tickedCategories() const
{
    // Read when an item is added, not when the panel opens, so the ticks made in the open panel
    // count.
    return QKInternalVersonCtrl::internalVersonCtrl()->seledTemplateCategory();
}

std::shared_ptr<QKResource> QKLayoutViewCtrl::lastItem(std::int32_t type) const
{
    // Type 3 counts the frames, any other type the layouts; the callers here pass 3 or 8.
    const int count = type == 3 ? catalogue()->getFrameCount() : catalogue()->getThemesLayoutCount();
    // New items are taken to be at the end of the catalogue. The test for 0 keeps index -1 from
    // being asked for.
    return count > 0 ? catalogue()->getResource_atIndex(type, count - 1) : nullptr;
}

void QKLayoutViewCtrl::addFrame(QObject*)
{
    // Set before the import starts, because the steps after each file and after the whole batch
    // branch on it.
    _bAddFrame = true;
    beginImport();
}

void QKLayoutViewCtrl::saveLayout(QObject*)
{
    // The chosen file supplies the new layout item; its slots come from the open template, in
    // setLayoutData().
    _bAddFrame = false;
    beginImport();
}

void QKLayoutViewCtrl::beginImport()
{
    if (!m_openPanel)
        return;
    // The panel may answer after this controller has been destroyed; the callback then does
    // nothing.
    QPointer<QKLayoutViewCtrl> self(this);
    // The panel is given the formats allowed for the current type and the category boxes, whose
    // ticks are read later.
    m_openPanel(isViewLoaded() ? view() : nullptr, QKResourceMgr::supportFormat(resourceType()), accessoryView(),
                [self](bool accepted, const QList<QUrl>& urls) {
                    if (self)
                        self->importFiles(accepted, urls);
                });
}

void QKLayoutViewCtrl::importFiles(bool accepted, const QList<QUrl>& urls)
{
    if (!accepted) {
        resourceAddCancel();
        return;
    }
    const std::int32_t type = resourceType();
    QStringList unreadable;
    // Cleared for each batch, so that an earlier import does not make this one rewrite a layout.
    m_layoutAdded = false;
    for (const QUrl& url : QKElementImport::withoutUnreadablePictures(urls, type, &unreadable)) {
        // Taken anew for each file, since a successful add changes the last item.
        // singleResourceAddComplated() compares against it to see whether this file was really
        // added.
        m_lastBeforeAdd = lastItem(type);
        // True only during the call, so that the comparison is not made for an add that comes from
        // elsewhere.
        m_adding = true;
        addResource_type(url, type);
        m_adding = false;
    }
    // Releases the item, which could otherwise be kept alive after its removal from the catalogue.
    m_lastBeforeAdd.reset();
    // Runs once for the whole batch, also when no file could be read, and reloads the browsers
    // before the unreadable files are reported.
    resourceAddComplated();
    if (!unreadable.isEmpty() && m_reportUnreadable)
        m_reportUnreadable(isViewLoaded() ? view() : nullptr, unreadable);
}

void QKLayoutViewCtrl::singleResourceAddComplated()
{
    const std::int32_t type = resourceType();
    const std::shared_ptr<QKResource> last = lastItem(type);
    // An add the catalogue refused leaves an older item last: it keeps its
    // tags and its arrangement.
    if (!last || (m_adding && last == m_lastBeforeAdd))
        return;
    if (_bAddFrame) {
        if (templateIdentify().isEmpty())
            return;
        // The same frame reported twice in a row is listed and tagged once. An empty remembered
        // identify matches nothing.
        if (last->resourceIdentify() != _oldFrameID || _oldFrameID.isEmpty()) {
            // The new frame is the last one: with 12 frames its index is 11. Appending it saves a
            // full setFrameArr().
            _frameIndexsArr.append(catalogue()->getFrameCount() - 1);
            _oldFrameID = last->resourceIdentify();
            last->setThemesArr(tickedCategories());
        }
        catalogue()->updateDataInfo(3);
        return;
    }
    // Tells resourceAddComplated() that the last layout is new and may be given the template's
    // slots.
    m_layoutAdded = true;
    // Tagged before updateDataInfo(), so that the stored list has the tags, and before the test
    // below, which reads them.
    last->setThemesArr(tickedCategories());
    catalogue()->updateDataInfo(8);
    const QString word = getTemplateCategory(templateIdentify());
    // The layout is listed only when its tags fit the open template, the same rule as in
    // setLayoutArr().
    if (!templateIdentify().isEmpty() && last->containsThemesCategory(word))
        _layoutIndexsArr.append(catalogue()->getThemesLayoutCount() - 1);
}

void QKLayoutViewCtrl::resourceAddComplated()
{
    // Without m_layoutAdded, an import that added nothing would overwrite the slots of an older
    // layout.
    if (!_bAddFrame && m_layoutAdded)
        setLayoutData();
    m_layoutAdded = false;
    reloadBrowsers();
}

void QKLayoutViewCtrl::setLayoutData()
{
    const auto templ = std::dynamic_pointer_cast<QKTemplate>(catalogue()->getTemplateByIdentify(templateIdentify()));
    const auto layout = std::dynamic_pointer_cast<QKLayout>(lastItem(8));
    if (!layout)
        return;
    QList<QRectF> rects;
    QList<QPointF> angles;
    QSizeF canvas;
    // Without a template the lists stay empty and the canvas size keeps its default, and these are
    // what gets stored.
    if (templ) {
        for (const QKTemplate::Element& element : templ->getBoderLayout()) {
            // Skipped before either list grows, so that rectangle and angle with the same index
            // belong to the same slot.
            if (!element)
                continue;
            const platform::Rect r = element->resourcePos();
            rects.append(QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height));
            const double degree = element->resourceRotateDegree();
            // The one rotation goes into both halves of the point: 30 degrees is stored as (30,
            // 30).
            angles.append(QPointF(degree, degree));
        }
        canvas = QSizeF(templ->canvasSize().width, templ->canvasSize().height);
    }
    layout->setRectArr(rects);
    layout->setAngleArr(angles);
    layout->setCanvasSize(canvas);
    // Stored a second time, because singleResourceAddComplated() wrote the list before the slots
    // were known.
    catalogue()->updateDataInfo(8);
}

void QKLayoutViewCtrl::deleteFrame(QObject*)
{
    const QList<qint64> selection = selectedPositions(_frameIKView);
    if (selection.isEmpty())
        return;
    // The row is mapped while the list still matches the catalogue. Only the first selected frame
    // is deleted.
    const qint64 index = frameIndexAt(selection.first());
    const auto frame = catalogue()->getFrameAtIndex(index);
    if (!frame)
        return;
    // The list is written before the picture goes, so that a list on disk
    // never names a missing picture; a picture left behind when the list
    // could not be written (or the process ended in between) is swept with
    // the next addition.
    const QString identify = frame->resourceIdentify();
    catalogue()->removeFrameAtIndex(index);
    // Removal moves the later frames down by one, so that after deleting 4 the former 5 is 4. The
    // old indexes would point at the wrong frames.
    setFrameArr();
    // The picture goes only when the list without it was stored.
    if (catalogue()->updateDataInfo(3))
        QKResourceFlyWeight::resourceFlyWeight()->removeFlyWeight_resourceType(identify, 3);
    reloadBrowsers();
}

void QKLayoutViewCtrl::deleteLayout(QObject*)
{
    const QList<qint64> selection = selectedPositions(_layoutIKView);
    if (selection.isEmpty())
        return;
    // The first selected row, mapped before the removal shifts the indexes.
    const qint64 index = layoutIndexAt(selection.first());
    const auto layout = catalogue()->getThemesLayoutAtIndex(index);
    if (!layout)
        return;
    // The list first, as for a frame.
    const QString identify = layout->resourceIdentify();
    catalogue()->removeLayoutAtIndex(index);
    // Rebuilt for the same reason as the frame list. If no layout fits any more, the list is empty
    // and the browser shows the whole catalogue.
    setLayoutArr();
    if (catalogue()->updateDataInfo(8))
        QKResourceFlyWeight::resourceFlyWeight()->removeFlyWeight_resourceType(identify, 8);
    reloadBrowsers();
}
