#pragma once

#include "model/QKTemplateCategoryMgr.h"

// The photo category tree: the template tree under its own archive class
// name, so that the two trees cannot be read as each other.
class QKMatterCategoryMgr : public QKTemplateCategoryMgr {
public:
    QKMatterCategoryMgr();

    static void registerArchiveClass();
    static std::shared_ptr<QKMatterCategoryMgr> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
};
