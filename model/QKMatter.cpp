/*
 * Adds one string, the photo category, to a library item and carries it through creation from a
 * file and through the keyed archive. The shared fields are left to the base class helpers.
 */
#include "model/QKMatter.h"

namespace {
const QString kCategoryKey = QStringLiteral("QK_Matter_Category_Key");
}

QKMatter::QKMatter() = default;

std::shared_ptr<QKMatter> QKMatter::initWithFilename_resourceType(const QString& path, std::int32_t type)
{
    auto matter = makeWithFilename<QKMatter>(path, type);
    // A null item is passed on as it is; the starting category is set only on an item that was
    // made.
    if (matter)
        matter->_matterCategory = QStringLiteral("MatterCategory");
    return matter;
}

void QKMatter::registerArchiveClass()
{
    static const bool registered = [] {
        QKResource::registerArchiveClass();
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKMatter"), {QStringLiteral("QKResource")},
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKMatter> QKMatter::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto matter = std::make_shared<QKMatter>();
    if (!matter->decodeResourceFields(coder))
        return nullptr;
    matter->_matterCategory = coder.decodeObjectOfClass_forKey(QStringLiteral("NSString"), kCategoryKey).toString();
    // Needed a second time, because the category is read after the check inside
    // decodeResourceFields.
    if (coder.failed())
        return nullptr;
    return matter;
}

QString QKMatter::archiveClassName() const
{
    return QStringLiteral("QKMatter");
}

QStringList QKMatter::archiveClassChain() const
{
    return {QStringLiteral("QKMatter"), QStringLiteral("QKResource"), QStringLiteral("NSObject")};
}

void QKMatter::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    // Decoding reads the category last, which works because values are found by key, not by
    // position. The order here only shapes the written archive.
    coder.encodeObject_forKey(platform::ArchiveValue(_matterCategory), kCategoryKey);
    encodeResourceFields(coder);
}
