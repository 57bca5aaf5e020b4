// The application half's tab controls: the two accordion controls beside the
// canvas, the answers the controller gives them from its two panel lists, the
// zoom of the left panels' browsers, and the swap of the clip-art panel when
// a frame template is opened.

#include "canvas/AppDelegate.h"

#include <QApplication>
#include <QSlider>

#include "app/QKMainWindowLayout.h"
#include "app/QKTabView.h"
#include "app/QKTabViewDelegateAdapter.h"
#include "app/QKViewCtrl.h"
#include "model/QKResourceMgr.h"
#include "model/QKTemplate.h"
#include "model/vocabulary/QKNotifications.h"

#include "app/QKClipArtCtrl.h"
#include "app/QKLayoutViewCtrl.h"
#include "app/QKTemplateShowCtrl.h"
#include "app/QKiPhoto/QKMatterCtrl.h"

namespace {

// Feeds two accordion controls from two panel lists: `_tempCtrlArr` for the control identified as
// leftTab, `_elementCtrlArr` for rightTab. Both controls share one adapter as delegate, so the
// answers tell them apart by identifier and then find the panel by index or by identify. A choice
// in the left control is kept in `_selectedItemIdentify`, which decides the browser that a later
// zoom change is posted to. Opening a template can add or remove panels in the right list, and the
// right control is then reloaded.
constexpr char kLeftTab[] = "leftTab";
constexpr char kRightTab[] = "rightTab";

bool isBorderPanel(const QKViewCtrl* panel)
{
    return panel && panel->identify() == QLatin1String(QKLayoutStr);
}

bool isClipArtPanel(const QKViewCtrl* panel)
{
    return panel && panel->identify() == QLatin1String(QKClipArtStr);
}

// The category of the template with that identify; -1 when the catalogue
// has no such template.
std::int32_t templateCategory(const QString& identify)
{
    // A missing resource and one that is not a QKTemplate both leave a null pointer here, so both
    // give -1. Callers only compare with 1, so they treat either as a template that is not a
    // frame.
    const auto templ =
        std::dynamic_pointer_cast<QKTemplate>(QKResourceMgr::shareResourceMgr()->getTemplateByIdentify(identify));
    return templ ? templ->category() : -1;
}

} // namespace

void AppDelegate::initTabView()
{
    auto* adapter = new QKTabViewDelegateAdapter(this);
    setAppSide(adapter);
    setSelectionPanels(adapter);

    // The delegate and identifier are set before reloadData() because the answers choose their
    // list by identifier; without one, panelsOf() finds no list and the control counts zero items.
    // The answers must use the control passed to them, since the member is assigned only after
    // make() returns.
    auto make = [this, adapter](const char* identifier) {
        auto* tabView = new QKTabView(QStringLiteral("QKTabview"), this);
        tabView->setDelegate(adapter);
        tabView->setIdentifier(QString::fromLatin1(identifier));
        tabView->reloadData();
        return tabView;
    };
    _elementTabView = make(kRightTab);
    _elementTabViewWidget = _elementTabView->view();
    _tempTabView = make(kLeftTab);
    _tempTabViewWidget = _tempTabView->view();
}

// ---- Data source --------------------------------------------------------------

namespace {

const QList<QKViewCtrl*>* panelsOf(const QKTabView* tabView, const QList<QKViewCtrl*>& left,
                                   const QList<QKViewCtrl*>& right)
{
    if (!tabView)
        return nullptr;
    if (tabView->identifier() == QLatin1String(kLeftTab))
        return &left;
    if (tabView->identifier() == QLatin1String(kRightTab))
        return &right;
    // An unknown identifier gives no list, which the callers turn into zero items, empty titles
    // and null images.
    return nullptr;
}

// Returns the first match in list order, or null. With `frameIsBorder`, the name "Frame" also
// finds the border panel, whose own identify is QKLayoutStr; updateRigntTabName() gives the right
// tab that name while a frame template is open.
QKViewCtrl* panelByIdentify(const QList<QKViewCtrl*>* panels, const QString& identify, bool frameIsBorder = false)
{
    if (!panels)
        return nullptr;
    for (QKViewCtrl* panel : *panels) {
        if (!panel)
            continue;
        if (panel->identify() == identify)
            return panel;
        if (frameIsBorder && identify == QLatin1String("Frame") && isBorderPanel(panel))
            return panel;
    }
    return nullptr;
}

} // namespace

qint64 AppDelegate::numberOfItemInQKTabView(QKTabView* tabView)
{
    const auto* panels = panelsOf(tabView, _tempCtrlArr, _elementCtrlArr);
    return panels ? panels->size() : 0;
}

QString AppDelegate::itemTitleIntabView_itemAtIndex(QKTabView* tabView, qint64 index)
{
    const auto* panels = panelsOf(tabView, _tempCtrlArr, _elementCtrlArr);
    // The index comes from the control, and QList::at() requires it to be in range; a null entry
    // is also answered with an empty title.
    if (!panels || index < 0 || index >= panels->size() || !panels->at(index))
        return {};
    return panels->at(index)->itemName();
}

QWidget* AppDelegate::tabView_withItemIdentify(QKTabView* tabView, const QString& identify)
{
    QKViewCtrl* panel = panelByIdentify(panelsOf(tabView, _tempCtrlArr, _elementCtrlArr), identify);
    return panel ? panel->view() : nullptr;
}

bool AppDelegate::tabViewCanResize_withItemIdentify(QKTabView* tabView, const QString& identify)
{
    QKViewCtrl* panel = panelByIdentify(panelsOf(tabView, _tempCtrlArr, _elementCtrlArr), identify);
    return panel && panel->canResize();
}

QImage AppDelegate::itemForegroundImage_withTabView(const QString& name, QKTabView* tabView)
{
    const bool right = tabView && tabView->identifier() == QLatin1String(kRightTab);
    QKViewCtrl* panel = panelByIdentify(panelsOf(tabView, _tempCtrlArr, _elementCtrlArr), name, right);
    return panel ? panel->foregroundImage() : QImage();
}

QImage AppDelegate::itemSelectedImage_withTabView(const QString& name, QKTabView* tabView)
{
    // Only the right control accepts "Frame" for the border panel. A panel found through that
    // alias alone fails the identify comparison below, so it gives its image without a browser
    // reload.
    const bool right = tabView && tabView->identifier() == QLatin1String(kRightTab);
    QKViewCtrl* panel = panelByIdentify(panelsOf(tabView, _tempCtrlArr, _elementCtrlArr), name, right);
    if (!panel)
        return {};
    // A right-hand panel about to be shown refreshes its browser.
    if (right && panel->identify() == name)
        panel->reloadIkImageViewData();
    return panel->selectedTabModifyImage();
}

QImage AppDelegate::itemBackgroundImage_withTabView(const QString& name, QKTabView* tabView)
{
    QKViewCtrl* panel = panelByIdentify(panelsOf(tabView, _tempCtrlArr, _elementCtrlArr), name);
    return panel ? panel->backgroundImage() : QImage();
}

QImage AppDelegate::itemPressBtnImage_withTabView(const QString& name, QKTabView* tabView)
{
    QKViewCtrl* panel = panelByIdentify(panelsOf(tabView, _tempCtrlArr, _elementCtrlArr), name);
    return panel ? panel->pressBtnImage() : QImage();
}

double AppDelegate::itemHeaderHeight_withTabView(qint64, QKTabView* tabView)
{
    if (!tabView)
        return 0;
    if (tabView->identifier() == QLatin1String(kLeftTab))
        return 39;
    if (tabView->identifier() == QLatin1String(kRightTab))
        return 29;
    return 0;
}

void AppDelegate::itemSelectedChangded_withTabView(const QString& title, QKTabView* tabView)
{
    if (!tabView)
        return;
    if (tabView->identifier() == QLatin1String(kLeftTab)) {
        _selectedItemIdentify = title;
        // The choice is already recorded at this point, but the zoom value and the slider stay as
        // they were.
        if (title == QLatin1String("iPhoto"))
            return;
        // Each browser keeps the zoom it was given; the slider shows the zoom
        // of the browser that is shown, so that moving it starts from there.
        for (QKViewCtrl* panel : _tempCtrlArr) {
            if (!panel || panel->identify() != title)
                continue;
            // The two browser panels are told apart by type. For another kind of panel the stored
            // zoom stays, and the slider is simply set to it again.
            if (auto* templates = dynamic_cast<QKTemplateShowCtrl*>(panel))
                _ikViewZoomValue = templates->IKViewZoomValue();
            else if (auto* photos = dynamic_cast<QKMatterCtrl*>(panel))
                _ikViewZoomValue = photos->IKViewZoomValue();
            setSliderCtrlValue(_ikViewZoomValue);
        }
    }
    // The right control's choice would make that panel the first to receive
    // menu commands; Qt sends them to the focused widget instead.
}

// ---- Zoom slider --------------------------------------------------------------------

void AppDelegate::setIkviewZoomValue(double value)
{
    // Only the browser chosen in the left control is notified. With another panel chosen, the
    // value is just stored and shown on the slider.
    if (_selectedItemIdentify == QLatin1String(QKPhotosStr))
        QKNotificationCenter().post(QString::fromLatin1(QKMatterIKViewZoomValueUpdateNotification), value);
    else if (_selectedItemIdentify == QLatin1String(QKTemplateStr))
        QKNotificationCenter().post(QString::fromLatin1(QKTemplateIKViewZoomValueUpdateNotification), value);
    _ikViewZoomValue = value;
    setSliderCtrlValue(value);
}

void AppDelegate::setSliderCtrlValue(double value)
{
    if (!_sliderCtrl)
        return;
    // The slider counts in hundredths of the zoom value.
    const QSignalBlocker quiet(_sliderCtrl);
    // A zoom of 0.376 becomes 37.6 and is shown as 38. Signals are blocked meanwhile, so setting
    // the slider from code does not come back as a user's move.
    _sliderCtrl->setValue(qRound(value * 100));
}

// ---- Right-tab changes on a template switch ----------------------------------------------

void AppDelegate::changeClipArtCtrlStatus(const QString& templateIdentify)
{
    if (templateIdentify.isNull())
        return;
    if (templateCategory(templateIdentify) == 1) {
        // A frame template: a clip-art panel directly after the border panel.
        const qint64 at = _elementCtrlArr.size() > 2 && isBorderPanel(_elementCtrlArr[2]) ? 3 : 2;
        // With panels A, B, border, C, `at` is 3 and the result is A, B, border, clip-art, C. If
        // clip-art already stands there nothing is inserted, so opening a second frame template
        // adds no duplicate. The index is clamped because QList::insert() accepts nothing beyond
        // the size.
        if (!(at < _elementCtrlArr.size() && isClipArtPanel(_elementCtrlArr[at]))) {
            _elementCtrlArr.insert(std::min<qint64>(at, _elementCtrlArr.size()), clipArtCtrl());
        }
        // Checked again because a clamped insert into a short list can leave no entry at `at`. The
        // panel receives the new identify even when it was already in the list.
        if (at < _elementCtrlArr.size() && isClipArtPanel(_elementCtrlArr[at])) {
            if (auto* clipArt = dynamic_cast<QKClipArtCtrl*>(_elementCtrlArr[at]))
                clipArt->addClipArtCtrl(templateIdentify);
        }
    } else {
        // The border panel is restored to index 2 before clip-art is looked for at 3. If clip-art
        // stood at 2, as in A, B, clip-art, this insert gives A, B, border, clip-art, and the
        // removal below then finds it.
        if (!(_elementCtrlArr.size() > 2 && isBorderPanel(_elementCtrlArr[2]))) {
            _elementCtrlArr.insert(std::min<qint64>(2, _elementCtrlArr.size()), layoutCtrl());
        }
        // The list holds plain pointers, so this takes the panel out without deleting it.
        if (_elementCtrlArr.size() > 3 && isClipArtPanel(_elementCtrlArr[3]))
            _elementCtrlArr.removeAt(3);
    }
    // Reloaded last, since the count and titles are answered from the list just changed.
    if (_elementTabView)
        _elementTabView->reloadData();
}

void AppDelegate::updateRigntTabName(const QString& templateIdentify)
{
    if (!_elementTabView)
        return;
    // An identify without a template has category -1 and so gets the ordinary layout name.
    _elementTabView->updateSubTabName(templateCategory(templateIdentify) == 1 ? QStringLiteral("Frame")
                                                                               : QString::fromLatin1(QKLayoutStr));
}

void AppDelegate::tabAutoAnimation(std::int32_t type)
{
    if (_elementTabView)
        _elementTabView->tabAutoAnimation(type);
}

void AppDelegate::showPanelOfAddedElement(std::int32_t type)
{
    if (_elementTabView)
        _elementTabView->tabAutoAnimation(type, true);
}

void AppDelegate::showPhotosPanel()
{
    if (_tempTabView)
        _tempTabView->mouseClickUp(_tempTabView->viewByTitle(QString::fromLatin1(QKPhotosStr)));
}
