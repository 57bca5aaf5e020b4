// The application half's tips overlay over the main window and the About
// command.

#include "canvas/AppDelegate.h"

#include <memory>

#include "app/MainWindow.h"
#include "app/QKAboutWndCtrl.h"
#include "app/QKCustomView.h"
#include "app/QKMainWindowLayout.h"
#include "app/QKTipsView.h"
#include "app/QKWindowContentView.h"

void AppDelegate::initTipsView()
{
    if (!_window)
        return;
    auto* tips = new QKTipsView(QStringLiteral("QKTipsView"), this);
    QWidget* overlay = tips->view();
    QKWindowContentView* content = _window->contentView();
    overlay->setParent(content);
    overlay->setGeometry(content->rect());
    content->setAutoresizingMask(overlay, QKMainWindowLayout::kWidthSizable | QKMainWindowLayout::kHeightSizable);
    overlay->raise();
    if (tips->customView()->bHint())
        overlay->show();
}

void AppDelegate::clickAbout(QObject*)
{
    std::unique_ptr<QKAboutWndCtrl> about(QKAboutWndCtrl::aboutWndCtrl());
    about->clickAbout();
}
