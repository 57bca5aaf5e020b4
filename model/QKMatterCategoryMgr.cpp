/*
 * Gives the inherited category tree an archive identity of its own. Reading is handed to
 * decodeCategories of the base class, and the overrides here supply the class name and chain.
 */
#include "model/QKMatterCategoryMgr.h"

QKMatterCategoryMgr::QKMatterCategoryMgr() = default;

void QKMatterCategoryMgr::registerArchiveClass()
{
    static const bool registered = [] {
        QKTemplateCategoryMgr::registerArchiveClass();
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKMatterCategoryMgr"), {QStringLiteral("QKTemplateCategoryMgr")},
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKMatterCategoryMgr> QKMatterCategoryMgr::initWithCoder(platform::KeyedUnarchiver& coder)
{
    // Made as this class before the base helper fills it, so the caller gets a photo tree and not
    // a plain template tree.
    auto tree = std::make_shared<QKMatterCategoryMgr>();
    if (!tree->decodeCategories(coder))
        return nullptr;
    return tree;
}

QString QKMatterCategoryMgr::archiveClassName() const
{
    return QStringLiteral("QKMatterCategoryMgr");
}

QStringList QKMatterCategoryMgr::archiveClassChain() const
{
    // Keep the parent named here in step with the one given at registration.
    return {QStringLiteral("QKMatterCategoryMgr"), QStringLiteral("QKTemplateCategoryMgr"), QStringLiteral("NSObject")};
}
