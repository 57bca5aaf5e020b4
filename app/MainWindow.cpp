#include "app/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

#include "app/QKCenterShadowView.h"
#include "app/QKMainWindowLayout.h"
#include "app/QKNamedImage.h"
#include "app/QKSliderCell.h"
#include "app/QKWindowContentView.h"
#include "canvas/AppDelegate.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "canvas/QKScrollView.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKNotifications.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Version.h"

namespace {

constexpr int kStripRoom = 292;
// The alignment bar's distance from the edge of the canvas's visible area.
constexpr int kAlignmentBarMargin = 8;

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(platform::bundleName());
    // The catalogue has no need of fonts: read while the warm-up loads them.
    QKResourceMgr::shareResourceMgr();
    setWindowIcon(QKNamedImage::applicationIcon());
    buildViews();
    buildMenus();
    buildAdditions();

    // As the interface file does when it loads: the controller is made,
    // takes its outlets and sets itself up.
    m_delegate = std::make_unique<AppDelegate>();
    m_delegate->loadMainInterface(this);
    m_delegate->awakeFromNib();

    m_firstCollageWatch = connect(m_collageShowView, &QOpenGLWidget::frameSwapped, this,
                                  [this] { reportFirstCollageOnScreen(); });
}

void MainWindow::showAndFinishLaunching()
{
    // A frame of the empty canvas at show would only hold back the one with
    // the collage (each first frame costs the GL driver its set-up).
    if (m_collageShowView)
        m_collageShowView->setUpdatesEnabled(false);
    // The first collage's pictures are decoded while the window is made.
    m_delegate->templatePanelPrefetchFirst();
    show();
    m_delegate->applicationDidFinishLaunching();
    QKResourceFlyWeight::resourceFlyWeight()->dropPrefetched();
    if (m_collageShowView)
        m_collageShowView->setUpdatesEnabled(true);
}

// The one line a start writes, once the first collage has been drawn: the
// moment the application is ready, for the desktop's log and for the check of
// an installed build. Scene 0 is the template's background, so a frame with
// scenes, drawn once a template is open, shows a collage. (The scene list is
// the process's own, so it may hold scenes before this window opened any.)
void MainWindow::reportFirstCollageOnScreen()
{
    if (!m_delegate || !m_collageShowView || m_collageShowView->scenesCount() == 0
        || m_delegate->templateID().isEmpty())
        return;
    disconnect(m_firstCollageWatch);
    platform::logMessage(platform::lcApp(), QStringLiteral("Showing template %1").arg(m_delegate->templateID()));
    m_delegate->startWatchingDevices();
}

MainWindow::~MainWindow()
{
    // The controller goes before the views: nothing may reach it from a view
    // that is being torn down.
    if (m_collageShowView)
        m_collageShowView->setDelegate(nullptr);
    m_delegate.reset();
}

QSize MainWindow::defaultSize()
{
    return QSize(1280, 820);
}

void MainWindow::buildViews()
{
    setMinimumSize(960, 600);

    m_contentView = new QKWindowContentView(this);
    m_contentView->resize(defaultSize());
    m_contentView->setLayoutSize(defaultSize());
    setCentralWidget(m_contentView);

    m_centerView = new QKCenterShadowView(m_contentView);
    const QSize size = defaultSize();
    const int bar = m_contentView->bottomBarHeight();
    m_centerView->setGeometry(kStripRoom + QKMainWindowLayout::kStripMargin, QKMainWindowLayout::kStripMargin,
                              size.width() - 2 * (kStripRoom + QKMainWindowLayout::kStripMargin),
                              size.height() - bar - 2 * QKMainWindowLayout::kStripMargin);
    m_contentView->setAutoresizingMask(m_centerView,
                                       QKMainWindowLayout::kWidthSizable | QKMainWindowLayout::kHeightSizable);

    m_scrollView = new QKScrollView(m_centerView);
    m_collageShowView = new QKOpenGLView;
    m_scrollView->setDocumentView(m_collageShowView);
    // The scroll view fills the centre view whatever changes its size: the
    // window, or a strip sliding out or back, which moves only the centre
    // view.
    auto* fill = new QVBoxLayout(m_centerView);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSizeConstraint(QLayout::SetNoConstraint);
    fill->addWidget(m_scrollView);
    m_scrollView->setGeometry(m_centerView->rect());
    m_scrollView->awakeFromNib();

    // Under the left strip, on the bottom bar: the strip reaches down to the
    // bar, so the slider stays clear of the panels.
    m_thumbnailSlider = new QKSliderCell(m_contentView);
    m_thumbnailSlider->setObjectName(QStringLiteral("thumbnailSlider"));
    m_thumbnailSlider->setRange(0, 100);
    m_thumbnailSlider->setPageStep(10);
    m_thumbnailSlider->setToolTip(tr("Thumbnail size"));
    const int sliderWidth = 120;
    m_thumbnailSlider->setGeometry(QKMainWindowLayout::kStripMargin + (kStripRoom - sliderWidth) / 2,
                                   size.height() - bar + (bar - 14) / 2, sliderWidth, 14);
    m_contentView->setAutoresizingMask(m_thumbnailSlider,
                                       QKMainWindowLayout::kMaxXMargin | QKMainWindowLayout::kMaxYMargin);
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    // The content view keeps its default size below the menu bar.
    resize(defaultSize().width(), defaultSize().height() + bar->sizeHint().height());

    m_fileMenu = bar->addMenu(tr("&File"));
    m_openFiles = m_fileMenu->addAction(tr("Add Photos..."));
    m_openFiles->setShortcut(QKeySequence::Open);
    m_fileMenu->addSeparator();
    m_savePhoto = m_fileMenu->addAction(tr("Export..."));
    m_savePhoto->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_printImage = m_fileMenu->addAction(tr("Print..."));
    m_printImage->setShortcut(QKeySequence::Print);
    m_setImageTodesktop = m_fileMenu->addAction(tr("Set as Desktop Picture"));
    m_saveWithEmail = m_fileMenu->addAction(tr("Mail..."));
    m_shareMenu = m_fileMenu->addMenu(tr("Share"));
    m_shareFacebook = m_shareMenu->addAction(tr("Facebook"));
    m_shareFacebook->setProperty("tag", 0);
    m_shareTwitter = m_shareMenu->addAction(tr("Twitter"));
    m_shareTwitter->setProperty("tag", 1);
    m_fileMenu->addSeparator();
    m_close = m_fileMenu->addAction(tr("Close Window"));
    m_close->setShortcut(QKeySequence::Close);
    connect(m_close, &QAction::triggered, this, &QWidget::close);
    m_quit = m_fileMenu->addAction(tr("Quit %1").arg(platform::bundleName()));
    m_quit->setShortcut(QKeySequence::Quit);
    m_quit->setMenuRole(QAction::QuitRole);

    // Edit: the clipboard commands of whichever takes them now, the focused
    // browser or the canvas (the controller wires and validates them).
    m_editMenu = bar->addMenu(tr("&Edit"));
    m_cut = m_editMenu->addAction(QStringLiteral("Cut"));
    m_cut->setShortcut(QKeySequence::Cut);
    m_copy = m_editMenu->addAction(QStringLiteral("Copy"));
    m_copy->setShortcut(QKeySequence::Copy);
    m_paste = m_editMenu->addAction(QStringLiteral("Paste"));
    m_paste->setShortcut(QKeySequence::Paste);

    m_templateMenu = bar->addMenu(tr("&Template"));
    m_newTemplate = m_templateMenu->addAction(tr("New Template..."));
    m_saveTemplate = m_templateMenu->addAction(tr("Save Template"));
    m_saveTemplate->setShortcut(QKeySequence::Save);
    m_copyTemplate = m_templateMenu->addAction(tr("Copy Template"));
    m_deleteTemplate = m_templateMenu->addAction(tr("Delete Template"));

    // View: the zoom commands carry the zoom bar's tags.
    m_viewMenu = bar->addMenu(tr("&View"));
    const struct {
        const char* title;
        QKeySequence key;
        int tag;
    } zooms[] = {
        {QT_TR_NOOP("Zoom In"), QKeySequence::ZoomIn, 0},
        {QT_TR_NOOP("Zoom Out"), QKeySequence::ZoomOut, 1},
        {QT_TR_NOOP("Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0), 2},
        {QT_TR_NOOP("Zoom to Fit"), QKeySequence(Qt::CTRL | Qt::Key_9), 3},
    };
    for (const auto& zoom : zooms) {
        QAction* item = m_viewMenu->addAction(tr(zoom.title));
        item->setShortcut(zoom.key);
        const int tag = zoom.tag;
        connect(item, &QAction::triggered, this,
                [tag] { QKNotificationCenter().post(QString::fromLatin1(QKScalingDidChangedNotification), tag); });
    }
    m_viewMenu->addSeparator();
    m_leftTab = m_viewMenu->addAction(tr("Show or Hide Left Panels"));
    m_rightTab = m_viewMenu->addAction(tr("Show or Hide Right Panels"));

    m_windowMenu = bar->addMenu(tr("&Window"));
    m_device = m_windowMenu->addAction(tr("Import from Device..."));
    m_windowMenu->setToolTipsVisible(true);
    m_windowMenu->addSeparator();
    QAction* minimize = m_windowMenu->addAction(tr("Minimize"));
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    connect(minimize, &QAction::triggered, this, &QWidget::showMinimized);

    m_helpMenu = bar->addMenu(tr("&Help"));
    m_help = m_helpMenu->addAction(tr("%1 Help").arg(platform::bundleName()));
    m_help->setShortcut(QKeySequence::HelpContents);
    m_feedback = m_helpMenu->addAction(tr("Feedback and Support"));
    m_helpMenu->addSeparator();
    m_about = m_helpMenu->addAction(tr("About %1").arg(platform::bundleName()));
    m_about->setMenuRole(QAction::AboutRole);
}

void MainWindow::buildAdditions()
{
    // Insert, after Edit.
    m_insertMenu = new QMenu(tr("&Insert"), this);
    menuBar()->insertMenu(m_templateMenu->menuAction(), m_insertMenu);
    m_addText = m_insertMenu->addAction(tr("Text"));
    m_addText->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    m_addCalendar = m_insertMenu->addAction(tr("Calendar"));
    m_addCalendar->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    m_addSimpleBorder = m_insertMenu->addAction(tr("Empty Photo Slot"));
    m_addSimpleBorder->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));

    // Edit > Arrange and the alignment bar, the same commands by tag.
    const struct {
        const char* title;
        const char* shortTitle;
    } arrange[] = {
        {QT_TR_NOOP("Align Left Edges"), QT_TR_NOOP("Left")},
        {QT_TR_NOOP("Align Right Edges"), QT_TR_NOOP("Right")},
        {QT_TR_NOOP("Align Top Edges"), QT_TR_NOOP("Top")},
        {QT_TR_NOOP("Align Bottom Edges"), QT_TR_NOOP("Bottom")},
        {QT_TR_NOOP("Space Evenly Across"), QT_TR_NOOP("Space Across")},
        {QT_TR_NOOP("Space Evenly Down"), QT_TR_NOOP("Space Down")},
    };
    m_editMenu->addSeparator();
    m_arrangeMenu = m_editMenu->addMenu(tr("Arrange"));
    m_alignmentBar = new QWidget(m_scrollView);
    m_alignmentBar->setObjectName(QStringLiteral("alignmentBar"));
    m_alignmentBar->setAutoFillBackground(true);
    auto* barRow = new QHBoxLayout(m_alignmentBar);
    barRow->setContentsMargins(6, 4, 6, 4);
    barRow->setSpacing(4);
    for (int tag = 0; tag < int(std::size(arrange)); ++tag) {
        if (tag == 4)
            m_arrangeMenu->addSeparator();
        QAction* item = m_arrangeMenu->addAction(tr(arrange[tag].title));
        item->setProperty("tag", tag);
        m_arrangeActions.append(item);
        auto* button = new QToolButton(m_alignmentBar);
        button->setText(tr(arrange[tag].shortTitle));
        button->setToolTip(tr(arrange[tag].title));
        button->setProperty("tag", tag);
        barRow->addWidget(button);
        m_alignmentButtons.append(button);
    }
    m_alignmentBar->adjustSize();
    m_alignmentBar->hide();
    m_scrollView->installEventFilter(this);
    connect(m_scrollView, &QKScrollView::fadeRectChanged, this, [this] { placeAlignmentBar(); });
    // A click on what floats over the canvas (the edit toolbar, the
    // alignment bar, the zoom bar) would give the scroll view the keyboard:
    // the canvas keeps it, for the arrow keys, Delete and the clipboard.
    m_scrollView->setFocusProxy(m_collageShowView);

    // The row of buttons along the bottom bar, under the canvas: additions on
    // the left, save and share on the right.
    auto* row = new QWidget(m_contentView);
    m_bottomRow = row;
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    auto makeButton = [row, buttons](const QString& title) {
        auto* button = new QToolButton(row);
        button->setText(title);
        button->setAutoRaise(true);
        buttons->addWidget(button);
        return button;
    };
    m_addPhotosBtn = makeButton(tr("Add Photos"));
    m_addTextBtn = makeButton(tr("Add Text"));
    m_addTextBtn->setToolTip(tr("Add a text to the collage (%1)").arg(m_addText->shortcut().toString(QKeySequence::NativeText)));
    m_addCalendarBtn = makeButton(tr("Add Calendar"));
    buttons->addStretch(1);
    m_zoomLabel = new QLabel(row);
    m_zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    // Room for any zoom the canvas reaches, so the row need not move when the
    // number grows a digit.
    m_zoomLabel->setMinimumWidth(m_zoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("8888%")) + 2);
    m_zoomLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_zoomLabel->setToolTip(tr("Zoom: how large one collage pixel shows"));
    buttons->addWidget(m_zoomLabel);
    connect(m_collageShowView, &QKOpenGLView::zoomPercentChanged, m_zoomLabel,
            [this](double percent) { m_zoomLabel->setText(tr("%1%").arg(qRound(percent))); });
    m_saveBtn = makeButton(tr("Save"));
    m_shareBtn = makeButton(tr("Share"));

    m_saveMenu = new QMenu(this);
    m_saveMenu->addActions({m_savePhoto, m_printImage, m_setImageTodesktop, m_saveWithEmail});

    // The centre view moves and changes width on its own when a strip slides
    // out or back; the window's height moves the bar.
    placeBottomRow();
    m_centerView->installEventFilter(this);
    connect(m_contentView, &QKWindowContentView::frameDidChange, this, [this] { placeBottomRow(); });
}

void MainWindow::placeBottomRow()
{
    if (!m_bottomRow)
        return;
    // Under the canvas; where the window is too narrow for every button
    // whole, the row reaches out over the bar under the strips, centred on
    // the canvas, as far as the window's edges allow.
    const int bar = m_contentView->bottomBarHeight();
    const QRect centre = m_centerView->geometry();
    const int margin = QKMainWindowLayout::kStripMargin;
    const int need = m_bottomRow->layout() ? m_bottomRow->layout()->minimumSize().width() : 0;
    const int width = std::min(std::max(centre.width(), need), m_contentView->width() - 2 * margin);
    const int x = std::clamp(centre.x() - (width - centre.width()) / 2, margin,
                             std::max(margin, m_contentView->width() - margin - width));
    m_bottomRow->setGeometry(x, m_contentView->height() - bar + 3, width, bar - 6);
}

void MainWindow::setLeftStrip(QWidget* strip)
{
    if (m_leftStrip)
        m_leftStrip->removeEventFilter(this);
    m_leftStrip = strip;
    if (m_leftStrip)
        m_leftStrip->installEventFilter(this);
    placeThumbnailSlider();
}

void MainWindow::placeThumbnailSlider()
{
    if (!m_thumbnailSlider || !m_leftStrip)
        return;
    // The strip slides out by moving left of the window; the slider would
    // otherwise stay behind, over the buttons under the widened canvas.
    const QRect strip = m_leftStrip->geometry();
    const QRect slider = m_thumbnailSlider->geometry();
    m_thumbnailSlider->move(strip.x() + (strip.width() - slider.width()) / 2, slider.y());
    m_thumbnailSlider->setVisible(strip.right() > 0);
}

void MainWindow::placeAlignmentBar()
{
    if (!m_alignmentBar)
        return;
    m_alignmentBar->adjustSize();
    // Clear of the zoom bar's place, where the pointer must reach to bring
    // the zoom bar up: at the visible area's other edge.
    const QRect visible = m_scrollView->viewport()->geometry();
    const QRect zoom = m_scrollView->fadeArea();
    const int x = visible.x() + (visible.width() - m_alignmentBar->width()) / 2;
    const bool zoomAtTop = zoom.center().y() < visible.center().y();
    const int y = zoomAtTop ? visible.bottom() + 1 - kAlignmentBarMargin - m_alignmentBar->height()
                            : visible.top() + kAlignmentBarMargin;
    m_alignmentBar->move(x, y);
    m_alignmentBar->raise();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollView && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeAlignmentBar();
    if (watched == m_centerView && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeBottomRow();
    if (watched == m_leftStrip && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeThumbnailSlider();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_shouldClose && !m_shouldClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
