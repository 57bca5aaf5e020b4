// The application half's tips overlay over the main window and the About
// command.

#include "canvas/AppDelegate.h"

#include <memory>

#include "app/MainWindow.h"
#include "app/QKAboutWndCtrl.h"
#include "app/QKCustomView.h"
#include "app/QKDesktopBridge.h"
#include "app/QKMainWindowLayout.h"
#include "app/QKOutputSide.h"
#include "app/QKTipsView.h"
#include "app/QKWindowContentView.h"
#include "model/vocabulary/QKLocalizedString.h"

// Lays the tips overlay over the whole content view, and runs the About window with a handler for
// its page links. The overlay needs an existing main window; without one nothing is made.
void AppDelegate::initTipsView()
{
    if (!_window)
        return;
    auto* tips = new QKTipsView(QStringLiteral("QKTipsView"), this);
    QWidget* overlay = tips->view();
    QKWindowContentView* content = _window->contentView();
    // Reparenting comes first because the geometry is in the parent's coordinates. In Qt it also
    // hides the widget, so the overlay appears only if show() is called below.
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
    // Set before the window is run; a failed opening raises an alert containing the address, so
    // the user can still reach the page.
    about->setPageOpener([this](const QUrl& page, QWidget* window) {
        if (!desktopBridge()->openUrl(page))
            outputSide().alert(window, QKLocalizedString("QV_C_WARNING"),
                               QStringLiteral("The product page could not be opened.\n"
                                              "No web browser was found; the page is at %1.")
                                   .arg(page.toString()),
                               QKLocalizedString("QV_C_OK"));
    });
    about->clickAbout();
}
