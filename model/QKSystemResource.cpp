/*
 * Makes shipped library items from a file path or a keyed archive. Decoding is left to the fields
 * of QKResource, so the class name in the archive is what brings an item back as a shipped one.
 * registerArchiveClass must therefore run before such an archive is read.
 */
#include "model/QKSystemResource.h"

QKSystemResource::QKSystemResource() = default;

std::shared_ptr<QKSystemResource> QKSystemResource::initWithFilename_resourceType(const QString& path,
                                                                                  std::int32_t type)
{
    return makeWithFilename<QKSystemResource>(path, type);
}

void QKSystemResource::registerArchiveClass()
{
    static const bool registered = [] {
        // The base class is registered along with this one, so callers need only the one call.
        QKResource::registerArchiveClass();
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKSystemResource"), {QStringLiteral("QKResource")},
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKSystemResource> QKSystemResource::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto item = std::make_shared<QKSystemResource>();
    // When the base fields cannot be read the item is dropped and null returned.
    if (!item->decodeResourceFields(coder))
        return nullptr;
    return item;
}

QString QKSystemResource::archiveClassName() const
{
    return QStringLiteral("QKSystemResource");
}

QStringList QKSystemResource::archiveClassChain() const
{
    return {QStringLiteral("QKSystemResource"), QStringLiteral("QKResource"), QStringLiteral("NSObject")};
}

bool QKSystemResource::isSystemResource() const
{
    return true;
}
