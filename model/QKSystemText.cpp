/*
 * Makes shipped text styles from a file path or a keyed archive, using the fields and decoding of
 * QKText. One call to registerArchiveClass enables both routes, by entering the class in the
 * archive registry and in the item class registry of QKResource.
 */
#include "model/QKSystemText.h"

QKSystemText::QKSystemText() = default;

std::shared_ptr<QKSystemText> QKSystemText::initWithFilename_resourceType(const QString& path, std::int32_t type)
{
    return makeWithFilename<QKSystemText>(path, type);
}

void QKSystemText::registerArchiveClass()
{
    static const bool registered = [] {
        // Registers the base too, since the user's text styles are stored under that name.
        QKText::registerArchiveClass();
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKSystemText"), {QStringLiteral("QKText"), QStringLiteral("QKResource")},
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        QKResource::registerItemClass(QStringLiteral("QKSystemText"), [](const QString& path, std::int32_t type) {
            return std::static_pointer_cast<QKResource>(initWithFilename_resourceType(path, type));
        });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKSystemText> QKSystemText::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto text = std::make_shared<QKSystemText>();
    // A style whose fields cannot be read is dropped as a whole.
    if (!text->decodeTextFields(coder))
        return nullptr;
    return text;
}

QString QKSystemText::archiveClassName() const
{
    return QStringLiteral("QKSystemText");
}

QStringList QKSystemText::archiveClassChain() const
{
    return {QStringLiteral("QKSystemText"), QStringLiteral("QKText"), QStringLiteral("QKResource"),
            QStringLiteral("NSObject")};
}

bool QKSystemText::isSystemResource() const
{
    return true;
}

// Returns a blank of this class typed as its base, so that code holding only a QKText gets an
// object that still counts as shipped.
std::shared_ptr<QKText> QKSystemText::makeEmptyOfSameClass() const
{
    return std::make_shared<QKSystemText>();
}
