/*
 * Runs the archive registration of the document model's classes from one place, once per process.
 */
#include "model/QKModelClasses.h"

#include "model/QKLayout.h"
#include "model/QKMatter.h"
#include "model/QKMatterCategoryMgr.h"
#include "model/QKResource.h"
#include "model/QKSystemLayout.h"
#include "model/QKSystemResource.h"
#include "model/QKTemplateCategoryMgr.h"
#include "model/QKCategory.h"
#include "model/QKCalendar/QKCalendar.h"
#include "model/QKResourceLayout.h"
#include "model/QKSystemText.h"
#include "model/QKTemplate.h"
#include "model/QKText.h"
#include "model/TSYBorderLayout.h"

void QKRegisterModelClasses()
{
    // The initialiser of a local static runs at the first call only, and another thread calling
    // meanwhile waits for it, so no caller returns to a half-filled registry.
    static const bool registered = [] {
        // A new archivable class needs its own line in this list. QKMatter and QKLayout also
        // register QKResource themselves, which then finds its work already done.
        QKResource::registerArchiveClass();
        QKSystemResource::registerArchiveClass();
        QKMatter::registerArchiveClass();
        QKLayout::registerArchiveClass();
        QKSystemLayout::registerArchiveClass();
        QKCategory::registerArchiveClass();
        QKTemplateCategoryMgr::registerArchiveClass();
        QKMatterCategoryMgr::registerArchiveClass();
        QKResourceLayout::registerArchiveClass();
        QKText::registerArchiveClass();
        QKSystemText::registerArchiveClass();
        QKCalendar::registerArchiveClass();
        TSYBorderLayout::registerArchiveClass();
        QKTemplate::registerArchiveClass();
        return true;
    }();
    (void)registered;
}
