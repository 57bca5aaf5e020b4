/*
 * Builds category nodes and moves them to and from a keyed archive. Encoding writes the name, the
 * parent path and the system flag, and decoding reads the same three keys into a fresh node.
 * registerArchiveClass has to run before an archive can bring nodes back by class name.
 */
#include "model/QKCategory.h"

namespace {
// These strings are part of the stored format: after a change here, archives already written no
// longer yield that field.
const QString kSelfKey = QStringLiteral("QK_Self_Category_code_key");
const QString kParentKey = QStringLiteral("QK_parent_category_code_key");
const QString kIsSysKey = QStringLiteral("QK_IsSys_code_key");
} // namespace

QKCategory::QKCategory() = default;

QKCategory::QKCategory(const QString& name, const QString& parent, bool isSys)
    : _selfCategory(name), _parentCategory(parent), _isSysCategory(isSys)
{
}

std::shared_ptr<QKCategory> QKCategory::initWithString_parent_isSys(const QString& name, const QString& parent,
                                                                    bool isSys)
{
    return std::make_shared<QKCategory>(name, parent, isSys);
}

void QKCategory::registerArchiveClass()
{
    static const bool registered = [] {
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKCategory"),
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKCategory> QKCategory::initWithCoder(platform::KeyedUnarchiver& coder)
{
    // Starts from a default node, so the deletion mark, which has no key, comes back false.
    auto node = std::make_shared<QKCategory>();
    node->_selfCategory = coder.decodeObjectOfClass_forKey(QStringLiteral("NSString"), kSelfKey).toString();
    node->_parentCategory = coder.decodeObjectOfClass_forKey(QStringLiteral("NSString"), kParentKey).toString();
    node->_isSysCategory = coder.decodeBoolForKey(kIsSysKey);
    // One check after the three reads decides for all of them; on failure the partly filled node
    // is dropped and the caller gets null.
    if (coder.failed())
        return nullptr;
    return node;
}

QString QKCategory::archiveClassName() const
{
    return QStringLiteral("QKCategory");
}

void QKCategory::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    coder.encodeObject_forKey(platform::ArchiveValue(_selfCategory), kSelfKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_parentCategory), kParentKey);
    coder.encodeBool_forKey(_isSysCategory, kIsSysKey);
}
