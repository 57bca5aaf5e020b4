// Stand-ins for the template panel's requests until the panel is built: the
// first template of the catalogue is opened directly, and the template menu
// does nothing. The template panel's own file replaces this one.

#include "canvas/AppDelegate.h"

#include "model/QKResource.h"
#include "model/QKResourceMgr.h"
#include "model/vocabulary/QKNotifications.h"

void AppDelegate::newTemplate(QObject*) {}
void AppDelegate::saveTemplata(QObject*) {}
void AppDelegate::copyTemplate(QObject*) {}
void AppDelegate::deleteTemplate(QObject*) {}

bool AppDelegate::templatePanelCanSaveTemplate()
{
    return false;
}

bool AppDelegate::templatePanelCanDeleteTemplate()
{
    return false;
}

void AppDelegate::templatePanelSelectFirst()
{
    const QKResourceMgr::Item first = QKResourceMgr::shareResourceMgr()->getTemplateByIndex(0);
    if (first)
        QKNotificationCenter().post(QString::fromLatin1(QKTemplateDidChangeSelectedNotification), first->resourceIdentify());
}
