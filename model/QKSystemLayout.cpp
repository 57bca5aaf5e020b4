/*
 * Makes shipped layouts either from a file path or from a keyed archive, storing them under a
 * class name of their own. registerArchiveClass connects both routes to their registries, so it
 * has to run before an archive naming the class is read. The archived fields are those QKLayout
 * decodes; this class adds none.
 */
#include "model/QKSystemLayout.h"

QKSystemLayout::QKSystemLayout() = default;

std::shared_ptr<QKSystemLayout> QKSystemLayout::initWithFilename_resourceType(const QString& path,
                                                                              std::int32_t type)
{
    return makeUnfilled<QKSystemLayout>(path, type);
}

void QKSystemLayout::registerArchiveClass()
{
    // The static initialiser runs the block on the first call only, so repeated calls register
    // nothing twice.
    static const bool registered = [] {
        QKLayout::registerArchiveClass();
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKSystemLayout"), {QStringLiteral("QKLayout"), QStringLiteral("QKResource")},
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        // Without this entry a layout could be read from an archive but not made from a file by
        // its class name.
        QKResource::registerItemClass(QStringLiteral("QKSystemLayout"), [](const QString& path, std::int32_t type) {
            return std::static_pointer_cast<QKResource>(initWithFilename_resourceType(path, type));
        });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKSystemLayout> QKSystemLayout::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto layout = std::make_shared<QKSystemLayout>();
    // A failed decode gives null, never a half-read layout.
    if (!layout->decodeLayoutFields(coder))
        return nullptr;
    return layout;
}

QString QKSystemLayout::archiveClassName() const
{
    return QStringLiteral("QKSystemLayout");
}

QStringList QKSystemLayout::archiveClassChain() const
{
    return {QStringLiteral("QKSystemLayout"), QStringLiteral("QKLayout"), QStringLiteral("QKResource"),
            QStringLiteral("NSObject")};
}

bool QKSystemLayout::isSystemResource() const
{
    return true;
}
