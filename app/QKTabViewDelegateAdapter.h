#pragma once

#include <QObject>

#include "app/QKTabViewDelegate.h"
#include "canvas/QKCanvasAppSideInterface.h"
#include "canvas/QKSelectionPanelsInterface.h"

class AppDelegate;

// Hands the tab controls' questions, the canvas half's template-switch
// requests and its selection-following requests to the main controller,
// which answers them with plain member functions. A child of the controller.
class QKTabViewDelegateAdapter : public QObject,
                                 public QKTabViewDelegate,
                                 public QKCanvasAppSideInterface,
                                 public QKSelectionPanelsInterface {
    Q_OBJECT

public:
    explicit QKTabViewDelegateAdapter(AppDelegate* controller);

    qint64 numberOfItemInQKTabView(QKTabView* tabView) override;
    QString itemTitleIntabView_itemAtIndex(QKTabView* tabView, qint64 index) override;
    QWidget* tabView_withItemIdentify(QKTabView* tabView, const QString& identify) override;
    bool tabViewCanResize_withItemIdentify(QKTabView* tabView, const QString& identify) override;
    void itemSelectedChangded_withTabView(const QString& title, QKTabView* tabView) override;
    QImage itemForegroundImage_withTabView(const QString& name, QKTabView* tabView) override;
    QImage itemBackgroundImage_withTabView(const QString& name, QKTabView* tabView) override;
    QImage itemPressBtnImage_withTabView(const QString& name, QKTabView* tabView) override;
    QImage itemSelectedImage_withTabView(const QString& name, QKTabView* tabView) override;
    std::optional<double> itemHeaderHeight_withTabView(qint64 index, QKTabView* tabView) override;

    void changeClipArtCtrlStatus(const QString& templateIdentify) override;
    void updateRigntTabName(const QString& templateIdentify) override;
    void reportFailure(const QString& what, const QString& reason) override;

    void tabAutoAnimation(std::int32_t resourceType) override;
    void showPanelOfAddedElement(std::int32_t resourceType) override;
    // Hands the calendar to the calendar panel when it takes one.
    void setCalendar(const std::shared_ptr<QKCalendar>& calendar) override;

private:
    AppDelegate* m_controller;
};
