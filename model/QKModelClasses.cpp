#include "model/QKModelClasses.h"

#include "model/QKLayout.h"
#include "model/QKMatter.h"
#include "model/QKMatterCategoryMgr.h"
#include "model/QKResource.h"
#include "model/QKSystemLayout.h"
#include "model/QKSystemResource.h"
#include "model/QKTemplateCategoryMgr.h"
#include "model/QKCategory.h"

void QKRegisterModelClasses()
{
    static const bool registered = [] {
        QKResource::registerArchiveClass();
        QKSystemResource::registerArchiveClass();
        QKMatter::registerArchiveClass();
        QKLayout::registerArchiveClass();
        QKSystemLayout::registerArchiveClass();
        QKCategory::registerArchiveClass();
        QKTemplateCategoryMgr::registerArchiveClass();
        QKMatterCategoryMgr::registerArchiveClass();
        return true;
    }();
    (void)registered;
}
