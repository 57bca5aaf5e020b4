/*
 * Makes library items from image files, manages their theme tags, and reads and writes them with a
 * keyed archive. An item holds no pixels: loadFromFile enters the file in QKResourceFlyWeight and
 * keeps the identifier it gets, and imageRepresentation later fetches the picture with it. Derived
 * classes reuse the field helpers for the shared keys, and can register a maker so that
 * makeItemOfClass builds them by name.
 */
#include "model/QKResource.h"

#include <QFileInfo>
#include <QHash>

#include "model/QKResourceFlyWeight.h"
#include "platform/Log.h"

namespace {

// Archives of derived classes contain these keys too, so renaming one affects saved items of those
// classes as well.
const QString kTypeKey = QStringLiteral("kQKResourceType");
const QString kNameKey = QStringLiteral("kQKResourceName");
const QString kOriPathKey = QStringLiteral("kQKResourceOriPath");
const QString kIdentifyKey = QStringLiteral("kQKResourceIdentify");
const QString kDescriptionKey = QStringLiteral("kQKResourceDescription");
const QString kThemesKey = QStringLiteral("kQKResourceThemesArr");

QHash<QString, QKResource::Maker>& itemMakers()
{
    // Created on first use, so a registration during static initialisation finds the table ready.
    // The table has no lock: registering must not run alongside lookups on another thread.
    static QHash<QString, QKResource::Maker> makers;
    return makers;
}

QString decodeString(platform::KeyedUnarchiver& coder, const QString& key)
{
    return coder.decodeObjectOfClass_forKey(QStringLiteral("NSString"), key).toString();
}

} // namespace

QKResource::QKResource() = default;
QKResource::~QKResource() = default;

std::shared_ptr<QKResource> QKResource::initWithFilename_resourceType(const QString& path, std::int32_t type)
{
    return makeWithFilename<QKResource>(path, type);
}

bool QKResource::loadFromFile(const QString& path, std::int32_t type)
{
    _resourceType = type;
    // isSystemResource is virtual, so a derived class can change the last argument. That works
    // only on a fully constructed object; called from this class's constructor, it would get the
    // version defined here.
    const QString identify =
        QKResourceFlyWeight::resourceFlyWeight()->addFlyWeight_resourceType_useDefined(path, type, !isSystemResource());
    // On this exit only the type has been set; the identifier, names and tags are untouched.
    if (identify.isEmpty()) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Can't create resource fly weight"));
        return false;
    }
    _resourceIdentify = identify;
    const QFileInfo info(path);
    _resourceOriPath = path;
    // For "sun.set.jpg" the description is the whole file name and the name is "sun.set", because
    // completeBaseName cuts at the last dot only.
    _resourceDescription = info.fileName();
    _resourceName = info.completeBaseName();
    _themeArr = QStringList();
    return true;
}

void QKResource::registerItemClass(const QString& className, Maker initWithFilename)
{
    // A second maker under the same class name replaces the first.
    itemMakers().insert(className, std::move(initWithFilename));
}

std::shared_ptr<QKResource> QKResource::makeItemOfClass(const QString& className, const QString& path,
                                                         std::int32_t type)
{
    // Answered directly, because registerArchiveClass of this class enters no maker for it. Other
    // names depend on an earlier registerItemClass call and give null without one.
    if (className == QLatin1String("QKResource"))
        return initWithFilename_resourceType(path, type);
    const auto it = itemMakers().constFind(className);
    if (it == itemMakers().cend())
        return nullptr;
    return (*it)(path, type);
}

void QKResource::registerArchiveClass()
{
    static const bool registered = [] {
        platform::KeyedArchiveRegistry::registerClass(
            QStringLiteral("QKResource"),
            [](platform::KeyedUnarchiver& coder) -> std::shared_ptr<platform::Codable> { return initWithCoder(coder); });
        return true;
    }();
    Q_UNUSED(registered);
}

std::shared_ptr<QKResource> QKResource::initWithCoder(platform::KeyedUnarchiver& coder)
{
    auto item = std::make_shared<QKResource>();
    if (!item->decodeResourceFields(coder))
        return nullptr;
    return item;
}

QString QKResource::archiveClassName() const
{
    return QStringLiteral("QKResource");
}

QStringList QKResource::archiveClassChain() const
{
    return {QStringLiteral("QKResource"), QStringLiteral("NSObject")};
}

void QKResource::encodeWithCoder(platform::KeyedArchiver& coder) const
{
    encodeResourceFields(coder);
}

void QKResource::encodeResourceFields(platform::KeyedArchiver& coder) const
{
    coder.encodeInt32_forKey(_resourceType, kTypeKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_resourceName), kNameKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_resourceOriPath), kOriPathKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_resourceIdentify), kIdentifyKey);
    coder.encodeObject_forKey(platform::ArchiveValue(_resourceDescription), kDescriptionKey);
    // An absent tag list writes no key at all, while an empty one writes an empty array.
    if (_themeArr) {
        platform::ArchiveArray tags;
        for (const QString& tag : *_themeArr)
            tags.append(platform::ArchiveValue(tag));
        coder.encodeObject_forKey(platform::ArchiveValue::array(tags, true), kThemesKey);
    }
}

bool QKResource::decodeResourceFields(platform::KeyedUnarchiver& coder)
{
    _resourceType = coder.decodeInt32ForKey(kTypeKey);
    _resourceName = decodeString(coder, kNameKey);
    _resourceOriPath = decodeString(coder, kOriPathKey);
    _resourceIdentify = decodeString(coder, kIdentifyKey);
    _resourceDescription = decodeString(coder, kDescriptionKey);
    const platform::ArchiveValue tags =
        coder.decodeObjectOfClasses_forKey({QStringLiteral("NSArray"), QStringLiteral("NSString")}, kThemesKey);
    // Null matches the key left out by encodeResourceFields, so the list becomes absent again and
    // not empty.
    if (tags.isNull())
        _themeArr.reset();
    else
        _themeArr = tags.toStringList();
    // The fields are overwritten even when this is false, so a caller has to drop the object, as
    // initWithCoder does.
    return !coder.failed();
}

bool QKResource::containsThemesCategory(const QString& tag) const
{
    // The tag "Love" matches a list that holds "Love" or "All", and does not match an empty list.
    // An absent list matches every tag. A null tag matches only items whose list is absent or
    // empty, so even "All" does not help there.
    if (!tag.isNull() && _themeArr) {
        if (_themeArr->contains(QStringLiteral("All")))
            return true;
        return _themeArr->contains(tag);
    }
    return !_themeArr || _themeArr->isEmpty();
}

QString QKResource::imageUID() const
{
    return _resourceIdentify;
}

QString QKResource::imageRepresentationType() const
{
    return QStringLiteral("IKImageBrowserNSImageRepresentationType");
}

QImage QKResource::imageRepresentation() const
{
    // Asks the shared store at each call. The identifier and the type are all it needs, and both
    // are archived, so a decoded item can ask in the same way.
    return QKResourceFlyWeight::resourceFlyWeight()->getFlyWeight_resourceType(_resourceIdentify, _resourceType);
}

QString QKResource::imageTitle() const
{
    return _resourceName;
}

bool QKResource::isSystemResource() const
{
    return false;
}

bool QKResource::setThemesArr(const std::optional<QStringList>& themes)
{
    // No value leaves the current tags in place, so this method cannot make the list absent again;
    // an empty list is accepted and replaces them.
    if (!themes)
        return false;
    _themeArr = *themes;
    return true;
}
