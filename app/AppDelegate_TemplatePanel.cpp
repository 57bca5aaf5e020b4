// The main controller's template commands, forwarded to the template panel.

#include "canvas/AppDelegate.h"

#include "app/QKTemplateShowCtrl.h"
#include "model/QKResourceFlyWeight.h"
#include "model/QKTemplate.h"

// Each method fetches the panel through templateCtrl() and allows for null: commands then do
// nothing and queries answer false. The two methods that deal with the first template also call
// view() beforehand, because the panel's start-up comes with its view and decides what index 0
// means.
void AppDelegate::newTemplate(QObject* sender)
{
    if (QKTemplateShowCtrl* panel = templateCtrl())
        panel->newTemplate(sender);
}

void AppDelegate::saveTemplata(QObject* sender)
{
    if (QKTemplateShowCtrl* panel = templateCtrl())
        panel->saveTemplate(sender);
}

void AppDelegate::copyTemplate(QObject* sender)
{
    if (QKTemplateShowCtrl* panel = templateCtrl())
        panel->copyTemplate(sender);
}

void AppDelegate::deleteTemplate(QObject*)
{
    // What is deleted is the panel browser's current selection, not a template named by the
    // sender.
    if (QKTemplateShowCtrl* panel = templateCtrl())
        panel->removeItems_imageBrowserView(panel->selectionIndexes(), panel->ikViewTemplate());
}

bool AppDelegate::templatePanelCanSaveTemplate()
{
    QKTemplateShowCtrl* panel = templateCtrl();
    return panel && panel->canSaveTemplate();
}

bool AppDelegate::templatePanelCanDeleteTemplate()
{
    QKTemplateShowCtrl* panel = templateCtrl();
    return panel && panel->canDeleteTemplate();
}

void AppDelegate::templatePanelPrefetchFirst()
{
    QKTemplateShowCtrl* panel = templateCtrl();
    if (!panel)
        return;
    panel->view();
    // An empty browser gives a null template, and then nothing is prefetched.
    if (const std::shared_ptr<QKTemplate> first = panel->imageBrowser_itemAtIndex(0))
        QKResourceFlyWeight::resourceFlyWeight()->prefetch(first->picturesShown());
}

void AppDelegate::templatePanelSelectFirst()
{
    QKTemplateShowCtrl* panel = templateCtrl();
    if (!panel)
        return;
    // The panel's start-up (made with its view) has filtered the browser for
    // its first category.
    panel->view();
    // Index 0 counts within the filtered browser, not the whole catalogue.
    panel->setSelectedIndex({0});
}
