/*
 * Forwards each call it receives to the same controller and hands the answer straight back,
 * keeping no state but the controller pointer. Tab controls, the canvas side and the
 * selection-following code each see only their own interface, while the controller needs to
 * inherit none of them. Most calls keep their name on the way; a failure report arrives as
 * alertFailure, and a calendar goes past the controller to its calendar panel.
 */
#include "app/QKTabViewDelegateAdapter.h"

#include "canvas/AppDelegate.h"

#include "app/QKCalendarCtrlView/QKCalendarViewCtrler.h"

// The controller is both QObject parent and call target, so it deletes this object and the pointer
// stays valid for as long as the adapter lives. It must not be null: the forwarding methods use it
// unchecked.
QKTabViewDelegateAdapter::QKTabViewDelegateAdapter(AppDelegate* controller)
    : QObject(controller), m_controller(controller)
{
}

qint64 QKTabViewDelegateAdapter::numberOfItemInQKTabView(QKTabView* tabView)
{
    return m_controller->numberOfItemInQKTabView(tabView);
}

QString QKTabViewDelegateAdapter::itemTitleIntabView_itemAtIndex(QKTabView* tabView, qint64 index)
{
    return m_controller->itemTitleIntabView_itemAtIndex(tabView, index);
}

QWidget* QKTabViewDelegateAdapter::tabView_withItemIdentify(QKTabView* tabView, const QString& identify)
{
    return m_controller->tabView_withItemIdentify(tabView, identify);
}

bool QKTabViewDelegateAdapter::tabViewCanResize_withItemIdentify(QKTabView* tabView, const QString& identify)
{
    return m_controller->tabViewCanResize_withItemIdentify(tabView, identify);
}

void QKTabViewDelegateAdapter::itemSelectedChangded_withTabView(const QString& title, QKTabView* tabView)
{
    m_controller->itemSelectedChangded_withTabView(title, tabView);
}

QImage QKTabViewDelegateAdapter::itemForegroundImage_withTabView(const QString& name, QKTabView* tabView)
{
    return m_controller->itemForegroundImage_withTabView(name, tabView);
}

QImage QKTabViewDelegateAdapter::itemBackgroundImage_withTabView(const QString& name, QKTabView* tabView)
{
    return m_controller->itemBackgroundImage_withTabView(name, tabView);
}

QImage QKTabViewDelegateAdapter::itemPressBtnImage_withTabView(const QString& name, QKTabView* tabView)
{
    return m_controller->itemPressBtnImage_withTabView(name, tabView);
}

QImage QKTabViewDelegateAdapter::itemSelectedImage_withTabView(const QString& name, QKTabView* tabView)
{
    return m_controller->itemSelectedImage_withTabView(name, tabView);
}

std::optional<double> QKTabViewDelegateAdapter::itemHeaderHeight_withTabView(qint64 index, QKTabView* tabView)
{
    return m_controller->itemHeaderHeight_withTabView(index, tabView);
}

void QKTabViewDelegateAdapter::changeClipArtCtrlStatus(const QString& templateIdentify)
{
    m_controller->changeClipArtCtrlStatus(templateIdentify);
}

void QKTabViewDelegateAdapter::reportFailure(const QString& what, const QString& reason)
{
    m_controller->alertFailure(what, reason);
}

void QKTabViewDelegateAdapter::updateRigntTabName(const QString& templateIdentify)
{
    m_controller->updateRigntTabName(templateIdentify);
}

void QKTabViewDelegateAdapter::tabAutoAnimation(std::int32_t resourceType)
{
    m_controller->tabAutoAnimation(resourceType);
}

void QKTabViewDelegateAdapter::showPanelOfAddedElement(std::int32_t resourceType)
{
    m_controller->showPanelOfAddedElement(resourceType);
}

void QKTabViewDelegateAdapter::setCalendar(const std::shared_ptr<QKCalendar>& calendar)
{
    // The panel is asked for on each call instead of being kept, because there may be none; the
    // calendar is then dropped and not held for a panel made later.
    if (QKCalendarViewCtrler* panel = m_controller->calendarCtrl())
        panel->setCalendar(calendar);
}
