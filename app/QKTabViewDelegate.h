#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QKTabView;
class QWidget;

// The data source and delegate of an accordion tab control. Items are told
// apart by their identify, which is also their title.
class QKTabViewDelegate {
public:
    virtual ~QKTabViewDelegate() = default;

    virtual qint64 numberOfItemInQKTabView(QKTabView* tabView) = 0;
    virtual QString itemTitleIntabView_itemAtIndex(QKTabView* tabView, qint64 index) = 0;
    // The item's content view; the control places it but does not own it.
    virtual QWidget* tabView_withItemIdentify(QKTabView* tabView, const QString& identify) = 0;
    // Whether the content view may be sized to the content area.
    virtual bool tabViewCanResize_withItemIdentify(QKTabView* tabView, const QString& identify) = 0;
    // The user chose another item.
    virtual void itemSelectedChangded_withTabView(const QString& title, QKTabView* tabView) = 0;
    virtual QImage itemForegroundImage_withTabView(const QString& name, QKTabView* tabView) = 0;
    virtual QImage itemBackgroundImage_withTabView(const QString& name, QKTabView* tabView) = 0;
    virtual QImage itemPressBtnImage_withTabView(const QString& name, QKTabView* tabView) = 0;
    virtual QImage itemSelectedImage_withTabView(const QString& name, QKTabView* tabView) = 0;
    // Header height; no answer means 25.
    virtual std::optional<double> itemHeaderHeight_withTabView(qint64 index, QKTabView* tabView)
    {
        (void)index;
        (void)tabView;
        return std::nullopt;
    }
};
