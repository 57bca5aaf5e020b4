/*
 * Supplies a QKCustomView as the controller's view.
 */
#include "app/QKTipsView.h"

#include "app/QKCustomView.h"

QKTipsView::QKTipsView(const QString& nibName, QObject* parent) : QKViewCtrl(nibName, parent) {}

QKCustomView* QKTipsView::customView()
{
    // The cast relies on loadView() making a QKCustomView.
    return static_cast<QKCustomView*>(view());
}

QWidget* QKTipsView::loadView()
{
    return new QKCustomView;
}
