// Stand-ins for the accordion tab controls until they are built: each side
// shows its panels in a plain tool box. The real tab controls replace this
// file.

#include "canvas/AppDelegate.h"

#include <QToolBox>

#include "app/QKBackGroundView.h"
#include "app/QKViewCtrl.h"
#include "model/vocabulary/QKNotifications.h"

namespace {

QToolBox* makeStandIn(const QList<QKViewCtrl*>& panels, const QString& identifier)
{
    auto* box = new QToolBox;
    box->setObjectName(identifier);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QKBackGroundView::fillColor());
    box->setPalette(palette);
    for (QKViewCtrl* panel : panels)
        if (QWidget* view = panel->view())
            box->addItem(view, panel->itemName());
    return box;
}

} // namespace

void AppDelegate::initTabView()
{
    _elementTabViewWidget = makeStandIn(_elementCtrlArr, QStringLiteral("rightTab"));
    _tempTabViewWidget = makeStandIn(_tempCtrlArr, QStringLiteral("leftTab"));
}

void AppDelegate::setIkviewZoomValue(double value)
{
    if (_selectedItemIdentify == QLatin1String("Photos"))
        QKNotificationCenter().post(QString::fromLatin1(QKMatterIKViewZoomValueUpdateNotification), value);
    else if (_selectedItemIdentify == QLatin1String("Template"))
        QKNotificationCenter().post(QString::fromLatin1(QKTemplateIKViewZoomValueUpdateNotification), value);
    _ikViewZoomValue = value;
}
