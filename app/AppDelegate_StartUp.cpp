// The application half of the controller: start-up, wiring of the main
// window, the panels it makes and keeps, the answers it gives them, and the
// close question at shut-down.

#include "canvas/AppDelegate.h"

#include <QAbstractAnimation>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/QKCenterShadowView.h"
#include "app/QKMainWindowLayout.h"
#include "app/QKSliderCell.h"
#include "app/QKViewCtrl.h"
#include "app/QKWindowContentView.h"
#include "app/shadowView.h"
#include "canvas/QKOpenGL/QKOpenGLView.h"
#include "canvas/QKScrollView.h"
#include "model/QKResource.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/QKTemplateInstance.h"
#include "model/vocabulary/QKLocalizedString.h"
#include "model/vocabulary/QKNotifications.h"

#include "app/QKBackgroundViewCtrl.h"
#include "app/QKBaseSetCtrl.h"
#include "app/QKCalendarCtrlView/QKCalendarViewCtrler.h"
#include "app/QKClipArtCtrl.h"
#include "app/QKLayoutViewCtrl.h"
#include "app/QKTemplateShowCtrl.h"
#include "app/QKTextTemplateCtrl.h"
#include "app/QKiPhoto/QKMatterCtrl.h"

namespace {

// A panel made from its interface file, owned by the controller, which is
// its delegate.
template <class Panel>
Panel* makePanel(AppDelegate* controller, const char* nibName)
{
    // The panel belongs to the controller as its QObject child, so nobody deletes it by hand. The
    // calls go through a QKViewCtrl pointer, so name lookup starts in that class even if a panel
    // type declares members of the same name.
    auto* panel = new Panel(QString::fromLatin1(nibName));
    QKViewCtrl* base = panel;
    base->setParent(controller);
    base->setMainController(controller);
    return panel;
}

// Runs `fn` whenever `watched` changes size.
class ResizeWatcher : public QObject {
public:
    // The watcher is a child of the object it watches and is destroyed with it, which is why
    // callers keep no pointer to it. The function must not use anything that dies before the
    // watched object.
    ResizeWatcher(QObject* watched, std::function<void()> fn) : QObject(watched), m_fn(std::move(fn))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The filter runs before the widget handles the event, but a resize event is sent after
        // the geometry has changed, so the function reads the new size. Returning false passes the
        // event on; true would keep the widget from seeing its own resize.
        if (event->type() == QEvent::Resize)
            m_fn();
        return false;
    }

private:
    std::function<void()> m_fn;
};

} // namespace

// ---- Wiring -------------------------------------------------------------------

void AppDelegate::loadMainInterface(MainWindow* window)
{
    if (!window)
        return;
    _window = window;
    m_mainWindow = window;
    m_mainMenu = window->menuBar();
    WindowMenu = window->windowMenu();
    _deviceBtn = window->deviceAction();
    _templateMenu = window->templateMenu();
    _saveTemplate = window->saveTemplateAction();
    _deleteTemplate = window->deleteTemplateAction();
    m_shareMenu = window->shareMenu();
    _centerShadow = window->centerView();
    _sliderCtrl = window->thumbnailSlider();
    // The slider counts in hundredths: 150 gives a zoom of 1.5, and 100 the 1.0 that awakeFromNib
    // starts with.
    if (_sliderCtrl)
        connect(_sliderCtrl, &QSlider::valueChanged, this, [this](int value) { setIkviewZoomValue(value / 100.0); });
    setCollageShowView(window->collageShowView());
    setScrollView(window->scrollView());
    window->collageShowView()->setDelegate(this);

    // Target and action of each item.
    auto wire = [this](QAction* item, void (AppDelegate::*command)(QObject*)) {
        // The action itself is passed as the sender. shareImageToSocial depends on that: it reads
        // the sender's tag property, 0 or 1, to tell which service was chosen.
        if (item)
            connect(item, &QAction::triggered, this, [this, item, command] { (this->*command)(item); });
    };
    wire(window->openFilesAction(), &AppDelegate::openFiles);
    wire(window->savePhotoAction(), &AppDelegate::savePhoto);
    wire(window->printImageAction(), &AppDelegate::printImage);
    wire(window->setImageTodesktopAction(), &AppDelegate::setImageTodesktop);
    wire(window->saveWithEmailAction(), &AppDelegate::saveWithEmail);
    wire(window->shareFacebookAction(), &AppDelegate::shareImageToSocial);
    wire(window->shareTwitterAction(), &AppDelegate::shareImageToSocial);
    wire(window->newTemplateAction(), &AppDelegate::newTemplate);
    wire(window->saveTemplateAction(), &AppDelegate::saveTemplata);
    wire(window->copyTemplateAction(), &AppDelegate::copyTemplate);
    wire(window->deleteTemplateAction(), &AppDelegate::deleteTemplate);
    wire(window->deviceAction(), &AppDelegate::device);
    wire(window->leftTabAction(), &AppDelegate::leftTabAnimotionAction);
    wire(window->rightTabAction(), &AppDelegate::rightTabAnimotionAction);
    wire(window->helpAction(), &AppDelegate::openHelpFiles);
    wire(window->feedbackAction(), &AppDelegate::feedbackAndSupport);
    wire(window->aboutAction(), &AppDelegate::clickAbout);
    if (QAction* quit = window->quitAction())
        connect(quit, &QAction::triggered, this, [this] {
            // A false answer does not always mean that the user stayed: after Save,
            // disposeWindowClose refuses for now and has the window closed once the export is
            // written.
            if (applicationShouldTerminate())
                closeWindow();
        });

    wireTriggers(window);

    m_validatedMenus = {window->editMenu(), window->insertMenu(), window->arrangeMenu(), _templateMenu, WindowMenu};
    m_validatedMenus.removeAll(nullptr);
    for (QMenu* menu : std::as_const(m_validatedMenus))
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuWillOpen(menu); });

    window->setShouldClose([this] { return windowShouldClose(_window); });
}

// ---- Start-up -----------------------------------------------------------------

void AppDelegate::awakeFromNib()
{
    // No camera is known before the first look for one
    // (startWatchingDevices).
    if (_deviceBtn)
        _deviceBtn->setEnabled(false);

    // Has to start false: windowShouldClose takes true as permission already given and closes
    // without asking about unsaved edits.
    _bWndClose = false;
    setBEdit(false);
    _bTemplateIsEdited = false;
    m_imageScaling = 1.0;
    _selTemplateIndex = -1;
    _oldSelBorderIndex = -1;
    _selBorderIndex = -1;
    _cursorSelBd = -1;

    if (m_connView)
        m_connView->hide();

    notificationRegister();
    initViewCtrl();
    initTabView();
    if (m_connView && _window)
        m_connView->setGeometry(_window->contentView()->rect());
    // The tab widgets need to be there by now: a strip built around a null one stays empty, with
    // no watcher to size its content.
    setSubViewDefaultFrame();

    _selectedItemIdentify = QStringLiteral("Template");
    setIkviewZoomValue(1.0);

    initTipsView();

    // Made now rather than at the first font or colour command, so that it
    // can install itself as the canvas half's text panel when it is told its
    // controller; its view is never asked for.
    textCtrl();

    if (_window) {
        // The window owns the label, which stays hidden here; printImage puts the drawn collage in
        // it. The size is only a start, as setPreviewFrame resizes it for the paper before each
        // print.
        auto* preview = new QLabel(_window);
        preview->setGeometry(0, 0, 420, 594);
        preview->hide();
        _preView = preview;
    }
}

void AppDelegate::notificationRegister()
{
    // Kept in _canvasObservers, which the controller removes when it goes.
    // The canvas half registered its own observers (the panels' edits and
    // element additions included) when it was made, ahead of every panel.

    platform::NotificationCenter& center = QKNotificationCenter();
    _canvasObservers.append(center.addObserver(QString::fromLatin1(QKTemplateSaveNotification),
                                            std::function<void()>([this] { saveTemplateAction(); })));
    _canvasObservers.append(center.addObserver(QString::fromLatin1(QKProgressDidDraw),
                                            std::function<void()>([this] { connViewRefrech(); })));

    // The canvas follows the centre view's size, whether the window or a
    // strip's collapse changed it: the scroll view fills the centre view and
    // says when it has laid the canvas out for a new size.
    if (_window && _window->scrollView())
        connect(_window->scrollView(), &QKScrollView::contentSizeDidChange, this, [this] { windowDidResize(); });
}

void AppDelegate::initViewCtrl()
{
    // Clearing drops pointers only; the panels stay children of the controller. Running this again
    // would reuse the panels that come from templateCtrl(), bgCtrl() and calendarCtrl() but build
    // a second set of the others, so it belongs to start-up alone.
    _tempCtrlArr.clear();
    _elementCtrlArr.clear();
    auto add = [](QList<QKViewCtrl*>& list, QKViewCtrl* panel) { list.append(panel); };

    add(_tempCtrlArr, templateCtrl());
    add(_tempCtrlArr, makePanel<QKMatterCtrl>(this, "QKMatterView"));

    add(_elementCtrlArr, makePanel<QKBaseSetCtrl>(this, "QKBaseSetView"));
    add(_elementCtrlArr, bgCtrl());
    // The border and clip-art panels of the tab are objects of their own,
    // apart from those of layoutCtrl() and clipArtCtrl().
    add(_elementCtrlArr, makePanel<QKLayoutViewCtrl>(this, "QKLayoutView"));
    add(_elementCtrlArr, makePanel<QKClipArtCtrl>(this, "QKClipArt"));
    add(_elementCtrlArr, calendarCtrl());
}

void AppDelegate::setSubViewDefaultFrame()
{
    if (!_window || !_centerShadow)
        return;
    QKWindowContentView* content = _window->contentView();
    const QKMainWindowLayout::Strips strips =
        QKMainWindowLayout::stripFrames(_centerShadow->geometry(), content->width());

    auto makeStrip = [content](const QRect& frame, std::uint32_t mask, QWidget* tabView) {
        auto* strip = new shadowView(content);
        strip->setGeometry(frame);
        content->setAutoresizingMask(strip, mask);
        content->addShadowedView(strip);
        if (tabView) {
            tabView->setParent(strip);
            tabView->setGeometry(strip->rect());
            // The tab control fills its strip whatever its size.
            new ResizeWatcher(strip, [strip, tabView] { tabView->setGeometry(strip->rect()); });
            // setParent hides a widget, so it has to be shown again in its new place.
            tabView->show();
        }
        strip->show();
        return strip;
    };
    _rightShadow = makeStrip(strips.right, QKMainWindowLayout::kMinXMargin | QKMainWindowLayout::kHeightSizable,
                             _elementTabViewWidget);
    _leftShadow = makeStrip(strips.left, QKMainWindowLayout::kHeightSizable | QKMainWindowLayout::kMaxXMargin,
                            _tempTabViewWidget);
    _window->setLeftStrip(_leftShadow);
    // Below the sharing overlay, which covers everything while it shows.
    if (m_connView)
        m_connView->raise();
}

void AppDelegate::applicationDidFinishLaunching()
{
    installShareSocialDelegate();
    // -2 means that no service has been chosen yet: shareImageToSocial stops there unless the
    // sender's tag sets 0 or 1. The last choice is kept afterwards, so a sender without a tag then
    // shares to the same service again.
    m_socialType = -2;
    templatePanelSelectFirst();
    // Without a collage to show there is no first frame to wait for.
    if (_templateID.isEmpty())
        startWatchingDevices();
}

// ---- Menus --------------------------------------------------------------------

void AppDelegate::menuWillOpen(QMenu* menu)
{
    if (menu)
        validateMenu(menu);
}

void AppDelegate::resetDeviceMenu()
{
    // validateMenuItem may give no answer for an item; that counts as disabled.
    if (_deviceBtn)
        _deviceBtn->setEnabled(validateMenuItem(_deviceBtn).value_or(false));
}

void AppDelegate::resetEditMenu()
{
    for (QAction* item : {_saveTemplate, _deleteTemplate})
        if (item)
            item->setEnabled(validateMenuItem(item).value_or(false));
}

void AppDelegate::enableMainMenu(bool enable)
{
    if (!m_mainMenu)
        return;
    // Sets the top-level entries outright and keeps no count: one call with true undoes any number
    // of calls with false, and also enables an entry that was disabled for another reason. A path
    // that disables the bar must therefore reach an enable of its own, as beginExportPanel does
    // before it returns.
    for (QAction* item : m_mainMenu->actions())
        item->setEnabled(enable);
}

void AppDelegate::openFiles(QObject*)
{
    QKNotificationCenter().post(QString::fromLatin1(QKMainMenuAddMatterNotification));
}

// ---- Side strips ---------------------------------------------------------------

namespace {

void animateFrames(QWidget* strip, const QRect& stripEnd, QWidget* centre, const QRect& centreEnd)
{
    // The strip owns the group, and the group its two animations, so all go together if the strip
    // is destroyed midway; otherwise the group deletes itself when it has run.
    auto* group = new QParallelAnimationGroup(strip);
    for (auto [view, end] : {std::pair{strip, stripEnd}, std::pair{centre, centreEnd}}) {
        auto* animation = new QPropertyAnimation(view, "geometry", group);
        animation->setDuration(200);
        animation->setStartValue(view->geometry());
        animation->setEndValue(end);
        group->addAnimation(animation);
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

void AppDelegate::leftTabAnimotionAction(QObject*)
{
    if (!_leftShadow || !_centerShadow)
        return;
    // No open or closed flag is kept here: the target frames are worked out from the present
    // geometry, so the strip's position is its state.
    const auto frames = QKMainWindowLayout::leftTabToggle(_leftShadow->geometry(), _centerShadow->geometry());
    animateFrames(_leftShadow, frames.strip, _centerShadow, frames.centre);
}

void AppDelegate::rightTabAnimotionAction(QObject*)
{
    if (!_rightShadow || !_centerShadow || !_window)
        return;
    const auto frames = QKMainWindowLayout::rightTabToggle(_rightShadow->geometry(), _centerShadow->geometry(),
                                                           _window->contentView()->width());
    animateFrames(_rightShadow, frames.strip, _centerShadow, frames.centre);
}

// ---- Answers to the panels ------------------------------------------------------

bool AppDelegate::canRemoveTemplateByIdentify(const QString& identify) const
{
    // A null identify names no template in use, so it does not block removal; nor does having no
    // collage open.
    if (identify.isNull())
        return true;
    return !(_collageInstance && _collageInstance->templateIsUsing(identify));
}

void AppDelegate::templateWillJumpToIndex(qint64)
{
    // The edits go into the template being left, not the one being chosen.
    if (_bEdit && templatePanelCanSaveTemplate() && _collageInstance) {
        // The target is looked up from the open template, which is still the old one at this
        // point; the index passed in is ignored. A built-in template gives -1 and is not written
        // to.
        const qint64 target = documentSaveTargetIndex();
        if (target >= 0)
            _collageInstance->saveTemplateAt(target);
        setBEdit(false);
    }
}

qint64 AppDelegate::documentSaveTargetIndex() const
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    if (!templ)
        return -1;
    const QString identify = templ->resourceIdentify();
    const QKResourceMgr* catalogue = QKResourceMgr::shareResourceMgr();
    const int count = catalogue->getTemplateCount();
    // Built-in templates occupy the first indices, so the search begins behind them and cannot
    // return one to be overwritten. With 10 built-in templates out of 13, indices 10 to 12 are
    // tried.
    for (int i = catalogue->getSysTemplateCount(); i < count; ++i) {
        const QKResourceMgr::Item candidate = catalogue->getTemplateByIndex(i);
        if (candidate && candidate->resourceIdentify() == identify)
            return i;
    }
    return -1;
}

void AppDelegate::templateIdentifyDidChange(const QString& oldIdentify, const QString& newIdentify,
                                            const QString& thumbnailID)
{
    const std::shared_ptr<QKTemplate> templ = _collageInstance ? _collageInstance->template_() : nullptr;
    // Null is ruled out on its own because a null QString compares equal to an empty one, which
    // would let it match an open template whose identify is empty.
    if (!templ || oldIdentify.isNull() || templ->resourceIdentify() != oldIdentify)
        return;
    // The open template has to take the new identify, or documentSaveTargetIndex would no longer
    // find its catalogue entry and later saves would have no target.
    templ->setResourceIdentify(newIdentify);
    templ->setThumbnailID(thumbnailID);
    _templateID = newIdentify;
}

bool AppDelegate::canRemoveMatterByIdentify(const QString& identify) const
{
    if (identify.isNull())
        return true;
    return !(_collageInstance && _collageInstance->matterIdentifyIsExist(identify));
}

QStringList AppDelegate::canRemoveMatteresByIdentify(const QStringList& identifies) const
{
    // Despite the method's name, the result lists what is in use and so cannot be removed: asked
    // about a, b and c with only b in the collage, it returns b. The order asked is kept, and an
    // empty list means that nothing stands in the way.
    QStringList used;
    if (!_collageInstance)
        return used;
    for (const QString& identify : identifies)
        if (_collageInstance->matterIdentifyIsExist(identify))
            used.append(identify);
    return used;
}

std::shared_ptr<QKTemplate> AppDelegate::getPresentTemplate() const
{
    return _collageInstance ? _collageInstance->template_() : nullptr;
}

QString AppDelegate::presentTemplateIdentify() const
{
    const std::shared_ptr<QKTemplate> open = getPresentTemplate();
    return open ? open->resourceIdentify() : QString();
}

void AppDelegate::saveTemplateAction()
{
    if (!templatePanelCanSaveTemplate() || !_collageInstance)
        return;
    const qint64 target = documentSaveTargetIndex();
    if (target < 0 || !_collageInstance->saveTemplateAt(target))
        return;
    QWidget* parent = m_mainWindow;
    auto* note = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Note"),
                                 QStringLiteral("Template saved successfully!!"), QMessageBox::NoButton, parent);
    note->addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
    // open() returns at once, so the box lives on the heap and deletes itself on closing. A
    // window-modal box needs a parent to block; without one it blocks the whole application.
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    note->open();
}

// ---- Panels made on first use -------------------------------------------------------

QKTemplateShowCtrl* AppDelegate::templateCtrl()
{
    // initViewCtrl gets its template panel through here as well, so the tab's panel and the one
    // later callers reach are the same object.
    if (!_templateCtrl)
        _templateCtrl = makePanel<QKTemplateShowCtrl>(this, "QKTemplateShowView");
    return _templateCtrl;
}

QKCalendarViewCtrler* AppDelegate::calendarCtrl()
{
    if (!_calendarCtrl)
        _calendarCtrl = makePanel<QKCalendarViewCtrler>(this, "QKCalendarViewCtrler");
    return _calendarCtrl;
}

QKBackgroundViewCtrl* AppDelegate::bgCtrl()
{
    if (!_bgCtrl)
        _bgCtrl = makePanel<QKBackgroundViewCtrl>(this, "QKBackgroundView");
    return _bgCtrl;
}

QKTextTemplateCtrl* AppDelegate::textCtrl()
{
    if (!_textCtrl)
        _textCtrl = makePanel<QKTextTemplateCtrl>(this, "QKTextTemplate");
    return _textCtrl;
}

QKClipArtCtrl* AppDelegate::clipArtCtrl()
{
    if (!_clipArt)
        _clipArt = makePanel<QKClipArtCtrl>(this, "QKClipArt");
    return _clipArt;
}

QKLayoutViewCtrl* AppDelegate::layoutCtrl()
{
    if (!_layoutCtrl)
        _layoutCtrl = makePanel<QKLayoutViewCtrl>(this, "QKLayoutView");
    return _layoutCtrl;
}

// ---- Closing and quitting ------------------------------------------------------------

bool AppDelegate::windowShouldClose(QWidget* window)
{
    if (!window || window != _window)
        return false;
    // A close that was already allowed (closeWindow) is not asked again.
    if (_bWndClose)
        return true;
    // The answer is stored, so after a yes a later close goes straight through. With Save the
    // answer is no at first; closeWindow sets the flag later, and its close() call comes back
    // through the early return above.
    _bWndClose = disposeWindowClose();
    if (_bWndClose)
        closeDeviceWindow();
    return _bWndClose;
}

bool AppDelegate::disposeWindowClose()
{
    if (!_bTemplateIsEdited)
        return true;
    // Cancel is the starting answer, so leaving the box by a way other than the save and discard
    // buttons keeps the window open.
    CloseAnswer answer = CloseAnswer::Cancel;
    if (_closeQuestion) {
        answer = _closeQuestion();
    } else {
        QMessageBox alert(QMessageBox::Warning, QKLocalizedString("QV_C_WARNING"),
                          QKLocalizedString("QV_ALTER_EXIT_INFO"), QMessageBox::NoButton, m_mainWindow);
        QAbstractButton* save = alert.addButton(QKLocalizedString("QV_C_SAVE"), QMessageBox::AcceptRole);
        QAbstractButton* discard = alert.addButton(QKLocalizedString("QV_C_NOSAVE"), QMessageBox::DestructiveRole);
        QAbstractButton* cancel = alert.addButton(QKLocalizedString("QV_C_CANCEL"), QMessageBox::RejectRole);
        alert.setDefaultButton(static_cast<QPushButton*>(save));
        alert.setEscapeButton(cancel);
        alert.exec();
        if (alert.clickedButton() == save)
            answer = CloseAnswer::Save;
        else if (alert.clickedButton() == discard)
            answer = CloseAnswer::DontSave;
    }
    switch (answer) {
    case CloseAnswer::DontSave:
        return true;
    case CloseAnswer::Cancel:
        return false;
    case CloseAnswer::Save:
        break;
    }
    // The window stays for now; it closes once the image was written. A
    // failed write (already shown with its reason) or a cancelled export
    // leaves the window and the collage as they were.
    QPointer<AppDelegate> self(this);
    // The callback has three outcomes: true after a write, false when the collage cannot be drawn
    // or written, and no call at all when no folder is chosen. Only the first closes the window. A
    // false may arrive before beginExportPanel has returned.
    beginExportPanel([self](bool written) {
        // The close waits for the event loop, because this callback still runs inside the export
        // panel's own handler. The controller may go in between, so self is tested again when the
        // timer fires.
        if (self && written)
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->closeWindow();
            });
    });
    return false;
}

void AppDelegate::closeWindow()
{
    // Set before close(), which leads to windowShouldClose: there the flag lets the window go
    // without a second question, as _bTemplateIsEdited may still be set. That early return also
    // passes over the device window, so it is closed here.
    _bWndClose = true;
    closeDeviceWindow();
    if (_window)
        _window->close();
}

bool AppDelegate::applicationShouldTerminate()
{
    // A yes to quitting is not recorded here; the quit command follows it with closeWindow, which
    // sets the flag.
    if (_bWndClose)
        return true;
    return disposeWindowClose();
}

void AppDelegate::applicationWillTerminate()
{
    // Nothing is written at quit: user lists and templates were stored when
    // they changed. The controller itself goes with the main window.
}
