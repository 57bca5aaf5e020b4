/*
 * Keeps a catalogue of library items sorted by numeric type, with a shipped list read from a
 * resource file and a user list read from the defaults for types 0 to 10. The shared object fills
 * both in load(), and lookups then treat them as one sequence, shipped entries first. An added
 * item passes through addItem(), which clears unnamed images from the store, makes the item,
 * appends it and writes the list, undoing the append if the write fails. Removals and replacements
 * change memory only, until updateDataInfo() writes the lists. Lists that could not be read are
 * flagged in load(), and those flags later block both writing over them and dropping images.
 */
#include "model/QKResourceMgr.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include "model/QKMatter.h"
#include "model/QKModelClasses.h"
#include "model/QKSystemResource.h"
#include "model/QKResourceFlyWeight.h"
#include "model/vocabulary/QKDefaultsKeys.h"
#include "platform/Defaults.h"
#include "platform/KeyedArchive.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace {

// Ties a type to the base name of its shipped list and to the element classes the unarchiver is
// told to accept for it. The same classes apply to the user list of that type.
struct TypeLists {
    const char* listFile;
    // Classes the list archives of the type may hold.
    QStringList elementClasses;
};

// Indexed by resource type 0 ... 10.
const std::array<TypeLists, 11>& typeLists()
{
    // The row position is the type number, so moving a row makes a type read and write another
    // type's file. Type 7, for example, is the eighth row: textThumbnail_info with QKText and
    // QKSystemText.
    static const std::array<TypeLists, 11> lists = {{
        {"matter_info", {"QKMatter"}},
        {"background_info", {"QKResource", "QKSystemResource"}},
        {"pattern_info", {"QKResource", "QKSystemResource"}},
        {"frame_info", {"QKResource", "QKSystemResource"}},
        {"fill_pix_info", {"QKResource", "QKSystemResource"}},
        {"templateThumbnail_info", {"QKResource", "QKSystemResource"}},
        {"clipArt_info", {"QKResource", "QKSystemResource"}},
        {"textThumbnail_info", {"QKText", "QKSystemText"}},
        {"themesLayoutThumbnail_info", {"QKLayout", "QKSystemLayout"}},
        {"template_info", {"QKTemplate"}},
        {"themesTemplateCategory_info", {"NSString"}},
    }};
    return lists;
}

// The highest type whose list holds library items. Range checks for item lookups stop here,
// because type 10 holds plain strings in members of its own.
constexpr std::int32_t kTemplates = 9;
constexpr std::int32_t kCategories = 10;
// The theme names of templates are a list of strings, not of library items,
// and their key is not one of the user resource keys.
constexpr char kQKThemesTemplateCategory[] = "kQKThemesTemplateCategory";

// Built on first use, so a source can be registered before the catalogue exists. The key is
// compared by address and not dereferenced here.
std::vector<std::pair<const void*, QKResourceMgr::NamesInUse>>& namesInUseSources()
{
    static std::vector<std::pair<const void*, QKResourceMgr::NamesInUse>> sources;
    return sources;
}

// Empty until setTemplateMaker() is called; until then addTemplateWithID_withName_withCategory()
// logs a warning and returns false.
QKResourceMgr::TemplateMaker& templateMaker()
{
    static QKResourceMgr::TemplateMaker maker;
    return maker;
}

// The array class is put in front because the root of a list archive is an array. The type is used
// as an index without a check, so it must be within 0 to 10.
QStringList allowedClasses(std::int32_t type)
{
    return QStringList{QStringLiteral("NSArray")} + typeLists()[static_cast<size_t>(type)].elementClasses;
}

QString listFileName(std::int32_t type)
{
    return QString::fromLatin1(typeLists()[static_cast<size_t>(type)].listFile);
}

// Names the entry in the defaults that holds the user list; load(), saveUserList() and
// referencedNames() must agree on it, so they take it from here.
QString defaultsKey(std::int32_t type)
{
    return QString::fromLatin1(type == kCategories ? kQKThemesTemplateCategory : QKUserResourceKeyForType(type));
}

// The list file's bytes; `unreadable` is set when a file is there but cannot
// be read.
QByteArray readListFile(std::int32_t type, bool* unreadable)
{
    const QString path = platform::pathForResource(listFileName(type));
    // A type without a list file gives empty bytes and leaves the flag alone: that is an empty
    // list, not an unreadable one, and it may be written later.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QByteArray();
    QFile file(path);
    // The flag is set here but not cleared on success, so the caller has to start it at false.
    if (!file.open(QIODevice::ReadOnly)) {
        *unreadable = true;
        return QByteArray();
    }
    return file.readAll();
}

// A null result stands for both "no data" and "data that is not a readable array". Callers that
// need the difference also look at whether the bytes were empty, as load() does.
platform::ArchiveValue unarchiveList(std::int32_t type, const QByteArray& data)
{
    if (data.isEmpty())
        return platform::ArchiveValue();
    QString error;
    const platform::ArchiveValue root = platform::KeyedUnarchiver::unarchiveObjectWithData(data, allowedClasses(type), &error);
    if (root.type() != platform::ArchiveValue::Type::Array) {
        platform::logWarning(platform::lcModel(),
                             QStringLiteral("Library list %1 cannot be read: %2").arg(listFileName(type), error));
        return platform::ArchiveValue();
    }
    return root;
}

std::vector<QKResourceMgr::Item> itemsOf(const platform::ArchiveValue& list)
{
    return list.objectsAs<QKResource>();
}

// With a size of 3 the indexes 0 to 2 pass, while -1 and 3 fail; an empty list accepts no index.
bool inRange(qint64 index, size_t size)
{
    return index >= 0 && static_cast<quint64>(index) < size;
}

} // namespace

// The first call reads the lists, so the resource paths and the defaults must be ready by then.
// The object is not deleted, which keeps the returned pointer valid until the process ends.
QKResourceMgr* QKResourceMgr::shareResourceMgr()
{
    static QKResourceMgr* const shared = new QKResourceMgr();
    return shared;
}

QKResourceMgr::QKResourceMgr()
{
    load();
}

// Registering a key again replaces its former source, and an empty function just unregisters it.
// The function is called later, during a sweep of the store, so whatever it captures must stay
// alive until removeNamesInUse() is called with the same key.
void QKResourceMgr::addNamesInUse(const void* key, NamesInUse names)
{
    removeNamesInUse(key);
    if (names)
        namesInUseSources().emplace_back(key, std::move(names));
}

void QKResourceMgr::removeNamesInUse(const void* key)
{
    auto& sources = namesInUseSources();
    sources.erase(std::remove_if(sources.begin(), sources.end(), [key](const auto& s) { return s.first == key; }),
                  sources.end());
}

void QKResourceMgr::setTemplateMaker(TemplateMaker maker)
{
    templateMaker() = std::move(maker);
}

// Reads both lists of a type and sorts the outcome into loaded, empty or unreadable. An unreadable
// list is held as empty in memory, so the flags are the one sign that stored data still exists
// behind it.
void QKResourceMgr::load()
{
    // Every library-item class the model has, so that no list comes up empty
    // because its class happened not to be touched yet.
    QKRegisterModelClasses();
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    for (std::int32_t type : {1, 3, 4, 0, 5, 2, 6, 7, 8, 9, 10}) {
        bool systemUnreadable = false;
        const QByteArray systemData = readListFile(type, &systemUnreadable);
        const QByteArray userData = defaults.dataForKey(defaultsKey(type));
        const platform::ArchiveValue system = unarchiveList(type, systemData);
        const platform::ArchiveValue user = unarchiveList(type, userData);
        const auto t = static_cast<size_t>(type);
        // Unreadable means that the file would not open, or that it had bytes which gave no array.
        // A missing or zero-length file leaves the flag false, so a new list may be written there.
        m_systemUnreadable[t] = systemUnreadable || (!systemData.isEmpty() && system.isNull());
        // A value of another kind under the key reads as no data at all.
        m_userUnreadable[t] = (!userData.isEmpty() && user.isNull())
                              || (userData.isEmpty() && defaults.hasKey(defaultsKey(type)));
        if (type == kCategories) {
            // Type 10 is a list of names, so it goes to the two string lists and the code that
            // works on m_lists does not see it.
            m_systemCategories = system.toStringList();
            m_userCategories = user.toStringList();
        } else {
            m_lists[static_cast<size_t>(type)].system = itemsOf(system);
            m_lists[static_cast<size_t>(type)].user = itemsOf(user);
        }
    }
}

QStringList QKResourceMgr::supportTemplateCategory()
{
    return {QStringLiteral("Themes"), QStringLiteral("Layout")};
}

// Fixed names, independent of the category lists that load() reads for type 10.
QStringList QKResourceMgr::supportTemplateThemesCategory()
{
    return {QStringLiteral("Scenery"), QStringLiteral("Lover"), QStringLiteral("Holiday"), QStringLiteral("Food"),
            QStringLiteral("Sport"),   QStringLiteral("Season"), QStringLiteral("Baby")};
}

QStringList QKResourceMgr::supportTemplateLayoutCategory()
{
    return {QStringLiteral("Pile"), QStringLiteral("Grid"), QStringLiteral("Mosaic"), QStringLiteral("Center"),
            QStringLiteral("Heart")};
}

QStringList QKResourceMgr::supportFormat(std::int32_t type)
{
    // Type 10 gets an empty list because its entries are names, not images. Type 11 is accepted
    // here although no list in typeLists() belongs to it.
    if ((type >= 0 && type <= 9) || type == 11) {
        return {QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                QStringLiteral("png"), QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("ico"),
                QStringLiteral("icns"), QStringLiteral("tga"), QStringLiteral("psd")};
    }
    return {};
}

// The type is not checked here; the getters below pass fixed numbers that are in range.
int QKResourceMgr::count(std::int32_t type) const
{
    if (type == kCategories)
        return static_cast<int>(m_systemCategories.size() + m_userCategories.size());
    const Lists& lists = m_lists[static_cast<size_t>(type)];
    return static_cast<int>(lists.system.size() + lists.user.size());
}

// Indexes run through the shipped list and then on into the user list. With 3 shipped and 2 user
// items, index 4 becomes user index 1, and index 5 gives null. The type must have been checked by
// the caller.
QKResourceMgr::Item QKResourceMgr::itemAt(std::int32_t type, qint64 index) const
{
    const Lists& lists = m_lists[static_cast<size_t>(type)];
    if (inRange(index, lists.system.size()))
        return lists.system[static_cast<size_t>(index)];
    const qint64 userIndex = index - static_cast<qint64>(lists.system.size());
    if (index >= 0 && inRange(userIndex, lists.user.size()))
        return lists.user[static_cast<size_t>(userIndex)];
    return nullptr;
}

// Takes the entry out of memory only; updateDataInfo() makes the removal last, and the image stays
// in the store until a sweep drops it. Later indexes move down by one, so a caller removing
// several entries should go from the highest index to the lowest. Removing one of 3 shipped items
// also moves the first user item from index 3 to 2.
bool QKResourceMgr::removeAt(std::int32_t type, qint64 index)
{
    Lists& lists = m_lists[static_cast<size_t>(type)];
    if (inRange(index, lists.system.size())) {
        lists.system.erase(lists.system.begin() + index);
        return true;
    }
    const qint64 userIndex = index - static_cast<qint64>(lists.system.size());
    if (index >= 0 && inRange(userIndex, lists.user.size())) {
        lists.user.erase(lists.user.begin() + userIndex);
        return true;
    }
    return false;
}

// The numbers passed here and in the getters, adders and removers below must match the rows of
// typeLists(). These counts cover shipped and user entries together.
int QKResourceMgr::getMatterCount() const { return count(0); }
int QKResourceMgr::getBackgroundCount() const { return count(1); }
int QKResourceMgr::getPatternArrCount() const { return count(2); }
int QKResourceMgr::getFrameCount() const { return count(3); }
int QKResourceMgr::getFillPixCount() const { return count(4); }
int QKResourceMgr::getTemplateThumbnailCount() const { return count(5); }
int QKResourceMgr::getClipArtCount() const { return count(6); }
int QKResourceMgr::getTextThumbnailCount() const { return count(7); }
int QKResourceMgr::getThemesLayoutCount() const { return count(8); }
int QKResourceMgr::getTemplateCount() const { return count(kTemplates); }
int QKResourceMgr::getThemesCategoryCount() const { return count(kCategories); }
// Shipped entries alone. Because they come first, this count is also the index of the first user
// background.
int QKResourceMgr::getSysbackGroundCount() const { return static_cast<int>(m_lists[1].system.size()); }
int QKResourceMgr::getSysPatternCount() const { return static_cast<int>(m_lists[2].system.size()); }
int QKResourceMgr::getSysTemplateCount() const { return static_cast<int>(m_lists[kTemplates].system.size()); }

// Null means either that the index is outside both lists or that the entry there is not a
// QKMatter.
std::shared_ptr<QKMatter> QKResourceMgr::getMatterAtIndex(qint64 index) const
{
    return std::dynamic_pointer_cast<QKMatter>(itemAt(0, index));
}

QKResourceMgr::Item QKResourceMgr::getBackgroundAtIndex(qint64 index) const { return itemAt(1, index); }
QKResourceMgr::Item QKResourceMgr::getPatternAtIndex(qint64 index) const { return itemAt(2, index); }
QKResourceMgr::Item QKResourceMgr::getFrameAtIndex(qint64 index) const { return itemAt(3, index); }
QKResourceMgr::Item QKResourceMgr::getFillPxiAtIndex(qint64 index) const { return itemAt(4, index); }
QKResourceMgr::Item QKResourceMgr::getTemplateThumbnailAtIndex(qint64 index) const { return itemAt(5, index); }
QKResourceMgr::Item QKResourceMgr::getClipArtAtIndex(qint64 index) const { return itemAt(6, index); }
QKResourceMgr::Item QKResourceMgr::getTextThumbnailAtIndex(qint64 index) const { return itemAt(7, index); }
QKResourceMgr::Item QKResourceMgr::getThemesLayoutAtIndex(qint64 index) const { return itemAt(8, index); }
QKResourceMgr::Item QKResourceMgr::getTemplateByIndex(qint64 index) const { return itemAt(kTemplates, index); }

// Uses the same shipped-then-user order as itemAt(), but on the string lists. An index outside
// both gives a null string.
QString QKResourceMgr::getThemesTemplateCategoryAtIndex(qint64 index) const
{
    if (inRange(index, static_cast<size_t>(m_systemCategories.size())))
        return m_systemCategories.at(index);
    const qint64 userIndex = index - m_systemCategories.size();
    if (index >= 0 && inRange(userIndex, static_cast<size_t>(m_userCategories.size())))
        return m_userCategories.at(userIndex);
    return QString();
}

QKResourceMgr::Item QKResourceMgr::getResource_atIndex(std::int32_t type, qint64 index) const
{
    // Type 10 is turned away along with numbers out of range, since its entries are not items.
    if (type < 0 || type > 9)
        return nullptr;
    return itemAt(type, index);
}

// With 4 shipped and 2 user matters, indexes 4 and 5 are the user's; 3 and 6 are not.
bool QKResourceMgr::isUserMatter(qint64 index) const
{
    const qint64 systemCount = static_cast<qint64>(m_lists[0].system.size());
    return index >= systemCount && index < systemCount + static_cast<qint64>(m_lists[0].user.size());
}

qint64 QKResourceMgr::userMatterMadeFrom(const QString& path) const
{
    // Canonical paths are compared so that a link or a relative path still matches the file it
    // leads to.
    const QString file = QFileInfo(path).canonicalFilePath();
    // The canonical path of a file that does not exist is empty. Without this return it would
    // equal that of a matter whose original file is also gone, and the wrong index would come
    // back.
    if (file.isEmpty())
        return -1;
    // Goes from the end, so if the same file was added twice the later entry is found. With 4
    // shipped and 2 user matters it compares 5 and 4, then passes over 3 to 0.
    for (qint64 c = getMatterCount() - 1; c >= 0; --c) {
        const std::shared_ptr<QKMatter> matter = isUserMatter(c) ? getMatterAtIndex(c) : nullptr;
        if (matter && QFileInfo(matter->resourceOriPath()).canonicalFilePath() == file)
            return c;
    }
    return -1;
}

// Counts entries of the argument, not distinct items: with 3 shipped backgrounds, the indexes 0, 0
// and 5 give 2.
int QKResourceMgr::getSysbackGroundCountBy(const QList<qint64>& indexes) const
{
    int n = 0;
    for (qint64 index : indexes)
        n += inRange(index, m_lists[1].system.size()) ? 1 : 0;
    return n;
}

int QKResourceMgr::getSysClipArtCountBy(const QList<qint64>& indexes) const
{
    int n = 0;
    for (qint64 index : indexes)
        n += inRange(index, m_lists[6].system.size()) ? 1 : 0;
    return n;
}

// An empty slot counts as zero, because the null test is part of the condition of the conditional
// expression.
int QKResourceMgr::getSysPatternCountBy(const QString& tag) const
{
    int n = 0;
    for (const Item& item : m_lists[2].system)
        n += item && item->containsThemesCategory(tag) ? 1 : 0;
    return n;
}

std::shared_ptr<QKMatter> QKResourceMgr::getMatterWithIdentify(const QString& identify) const
{
    // Shipped matters are searched first, so they win over a user matter with the same identifier.
    // The first match ends the search, even if the cast then gives null.
    for (const auto* list : {&m_lists[0].system, &m_lists[0].user}) {
        for (const Item& item : *list) {
            if (item && item->resourceIdentify() == identify)
                return std::dynamic_pointer_cast<QKMatter>(item);
        }
    }
    return nullptr;
}

QString QKResourceMgr::getUserMatterOriPathInResourceId(const QString& identify) const
{
    // The shipped list is searched too, and before the user's, despite the method's name.
    for (const auto* list : {&m_lists[0].system, &m_lists[0].user}) {
        for (const Item& item : *list) {
            if (item && item->resourceIdentify() == identify)
                return item->resourceOriPath();
        }
    }
    return QString();
}

QKResourceMgr::Item QKResourceMgr::getTemplateByIdentify(const QString& identify) const
{
    // Qt compares a null string as equal to an empty one, so a null argument would otherwise match
    // a template without an identifier.
    if (identify.isNull())
        return nullptr;
    for (const auto* list : {&m_lists[kTemplates].system, &m_lists[kTemplates].user}) {
        for (const Item& item : *list) {
            if (item && item->resourceIdentify() == identify)
                return item;
        }
    }
    return nullptr;
}

bool QKResourceMgr::listsIdentify(std::int32_t type, const QString& identify) const
{
    // Type 10 has no identifiers to compare. An empty identifier is refused because it would match
    // an item that has none.
    if (type < 0 || type > kTemplates || identify.isEmpty())
        return false;
    const Lists& lists = m_lists[static_cast<size_t>(type)];
    for (const auto* list : {&lists.system, &lists.user})
        for (const Item& item : *list)
            if (item && item->resourceIdentify() == identify)
                return true;
    return false;
}

// The result is an index for getTemplateByIndex(). Zero means either the first template or no
// match, so a caller that must tell them apart should ask listsIdentify() or
// getTemplateByIdentify() as well.
qint64 QKResourceMgr::templateIndexByIdentify(const QString& identify) const
{
    if (identify.isNull())
        return 0;
    const Lists& lists = m_lists[kTemplates];
    qint64 index = 0;
    for (const auto* list : {&lists.system, &lists.user}) {
        for (const Item& item : *list) {
            if (item && item->resourceIdentify() == identify)
                return index;
            // Empty slots are counted too, otherwise the result would not line up with itemAt().
            ++index;
        }
    }
    return 0;
}

// Picks the class from the type and from who owns the item. It has to be one that typeLists()
// names for the type, or the saved list would hold an element the next load does not accept. Type
// 0 uses QKMatter for both owners, types 7 and 8 have a class pair each, and the rest use
// QKResource or QKSystemResource.
QKResourceMgr::Item QKResourceMgr::makeItem(const QString& path, std::int32_t type, bool user) const
{
    if (type == 0)
        return QKMatter::initWithFilename_resourceType(path, type);
    if (type == 7)
        return QKResource::makeItemOfClass(user ? QStringLiteral("QKText") : QStringLiteral("QKSystemText"), path, type);
    if (type == 8)
        return QKResource::makeItemOfClass(user ? QStringLiteral("QKLayout") : QStringLiteral("QKSystemLayout"), path,
                                           type);
    if (user)
        return QKResource::initWithFilename_resourceType(path, type);
    return QKSystemResource::initWithFilename_resourceType(path, type);
}

bool QKResourceMgr::addItem(const QString& path, std::int32_t type, bool user)
{
    // The sweep has to come before the item is made. Afterwards the new image would be in the
    // store with no list naming it yet, and the sweep would drop it.
    sweepStore(type, user);
    const Item item = makeItem(path, type, user);
    if (!item) {
        const QString message = type == 2 ? QStringLiteral("Failed to create Pattern")
            : type == 5                   ? QStringLiteral("Failed to create TemplateThumbnail.")
                                          : QStringLiteral("Failed to create resource.");
        platform::logWarning(platform::lcModel(), message);
        return false;
    }
    Lists& lists = m_lists[static_cast<size_t>(type)];
    // An item whose list cannot be written takes its image back out of the
    // store, so that nothing is left that no list names.
    const auto takeBack = [&item, type] {
        QKResourceFlyWeight::resourceFlyWeight()->removeFlyWeight_resourceType(item->resourceIdentify(), type);
    };
    if (user) {
        lists.user.push_back(item);
        if (!saveUserList(type)) {
            lists.user.pop_back();
            // A failed save may already have put the longer list into the defaults before the sync
            // failed. Saving once more after the removal puts the shorter list back. When the list
            // is flagged unreadable nothing was stored, so there is nothing to put back.
            if (mayWrite(type, false))
                saveUserList(type);
            takeBack();
            return false;
        }
        // Remembering the name spares the next addition a full reading of the lists.
        m_knownNamed.insert(item->resourceIdentify());
        return true;
    }
    // A mask is stored with the frames but reached through its frame only.
    if (type == 3 && QFileInfo(QFileInfo(path).fileName()).completeBaseName().contains(QLatin1String("_mask"))) {
        // "Frame_heart_mask.png" has the base name "Frame_heart_mask", so it ends here with
        // success and without an entry in the list. The name is remembered because the next sweep
        // would otherwise meet it as unknown. User frames have returned above and are listed
        // whatever their name.
        m_knownNamed.insert(item->resourceIdentify());
        return true;
    }
    lists.system.push_back(item);
    // No second save is needed after a failure here, unlike for the user list: writeListFile()
    // replaces the old file only once the new one is complete.
    if (!saveSystemList(type)) {
        lists.system.pop_back();
        takeBack();
        return false;
    }
    m_knownNamed.insert(item->resourceIdentify());
    return true;
}

bool QKResourceMgr::addResource_resourceType_userDefined(const QString& path, std::int32_t type, bool user)
{
    // Types 9 and 10 are not made from an image path; they have adding methods of their own.
    if (type < 0 || type > 8)
        return false;
    return addItem(path, type, user);
}

bool QKResourceMgr::addMatterResource_userDefined(const QString& path, bool user) { return addItem(path, 0, user); }
bool QKResourceMgr::addBackgroundResource_userDefined(const QString& path, bool user) { return addItem(path, 1, user); }
bool QKResourceMgr::addPatternResource_userDefined(const QString& path, bool user) { return addItem(path, 2, user); }
bool QKResourceMgr::addFrameResource_userDefined(const QString& path, bool user) { return addItem(path, 3, user); }
bool QKResourceMgr::addFillPixResource_userDefined(const QString& path, bool user) { return addItem(path, 4, user); }
bool QKResourceMgr::addTemplateThumbnailResource_userDefined(const QString& path, bool user)
{
    return addItem(path, 5, user);
}
bool QKResourceMgr::addClipArtResource_userDefined(const QString& path, bool user) { return addItem(path, 6, user); }
bool QKResourceMgr::addTextThumbnailResource_userDefined(const QString& path, bool user)
{
    return addItem(path, 7, user);
}
bool QKResourceMgr::addThemesLayoutResource_userDefined(const QString& path, bool user)
{
    return addItem(path, 8, user);
}

bool QKResourceMgr::addTemplateWithID_withName_withCategory(const QString& identify, const QString& name,
                                                            const QString& category)
{
    QStringList held;
    for (const Item& item : m_lists[kTemplates].user)
        held << (item ? item->resourceIdentify() : QString());
    platform::logMessage(platform::lcModel(),
                         QStringLiteral("%1 %2 (%3)").arg(identify, name, held.join(QStringLiteral(", "))));
    // Without a maker the result is null, which takes the same failure path as a maker that
    // returns null.
    const Item made = templateMaker() ? templateMaker()(identify, name, category) : nullptr;
    if (!made) {
        platform::logWarning(platform::lcModel(), QStringLiteral("newTemplate is nil"));
        return false;
    }
    m_lists[kTemplates].user.push_back(made);
    // The return value does not depend on this save. The template stays in the list in memory, and
    // a later updateDataInfo() writes it again.
    saveUserList(kTemplates);
    return true;
}

bool QKResourceMgr::addTemplateByTemplate(const Item& templ)
{
    if (!templ) {
        platform::logWarning(platform::lcModel(), QStringLiteral("copyTemplate is nil"));
        return false;
    }
    // The list shares the caller's object instead of copying it, so later changes to that object
    // show up in the list and go into the next save.
    m_lists[kTemplates].user.push_back(templ);
    saveUserList(kTemplates);
    return true;
}

bool QKResourceMgr::addThemesTemplateCategory_userDefined(const QString& name, bool user)
{
    if (name.isNull()) {
        platform::logWarning(platform::lcModel(), QStringLiteral("category is nil,add fail!"));
        return false;
    }
    // A user name is kept in memory whatever the save gives, whereas a shipped name is taken out
    // again if its file cannot be written.
    if (user) {
        m_userCategories.append(name);
        saveUserList(kCategories);
        return true;
    }
    m_systemCategories.append(name);
    if (!saveSystemList(kCategories)) {
        m_systemCategories.removeLast();
        return false;
    }
    return true;
}

bool QKResourceMgr::removeMatterAtIndex(qint64 index) { return removeAt(0, index); }
bool QKResourceMgr::removeBackgroundAtIndex(qint64 index) { return removeAt(1, index); }
bool QKResourceMgr::removePatternAtIndex(qint64 index) { return removeAt(2, index); }
bool QKResourceMgr::removeFrameAtIndex(qint64 index) { return removeAt(3, index); }
bool QKResourceMgr::removeLayoutAtIndex(qint64 index) { return removeAt(8, index); }
bool QKResourceMgr::removeClipArtAtIndex(qint64 index) { return removeAt(6, index); }

// Takes an index into the combined sequence but acts on user templates alone. With 3 shipped
// templates, index 2 gives user index -1 and nothing happens, while index 3 removes the first user
// template. Shipped ones can be removed through removeTemplateByidentify().
void QKResourceMgr::removeTemplateAtIndex(qint64 index)
{
    Lists& lists = m_lists[kTemplates];
    const qint64 userIndex = index - static_cast<qint64>(lists.system.size());
    if (userIndex >= 0 && inRange(userIndex, lists.user.size()))
        lists.user.erase(lists.user.begin() + userIndex);
}

bool QKResourceMgr::removeTemplateByidentify(const QString& identify)
{
    if (identify.isNull())
        return false;
    // Shipped templates are searched first, and one entry at most goes. Returning right after the
    // erase matters, because the erase makes the iterator invalid.
    for (auto* list : {&m_lists[kTemplates].system, &m_lists[kTemplates].user}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (*it && (*it)->resourceIdentify() == identify) {
                list->erase(it);
                return true;
            }
        }
    }
    return false;
}

// Puts the template in the same slot, so other indexes stay as they are; an index outside both
// lists changes nothing. The change is in memory until the list is saved.
void QKResourceMgr::replaceTemplateAtIndex_withTemplate(qint64 index, const Item& templ)
{
    Lists& lists = m_lists[kTemplates];
    if (inRange(index, lists.system.size())) {
        lists.system[static_cast<size_t>(index)] = templ;
        return;
    }
    const qint64 userIndex = index - static_cast<qint64>(lists.system.size());
    if (index >= 0 && inRange(userIndex, lists.user.size()))
        lists.user[static_cast<size_t>(userIndex)] = templ;
}

// Archives what is held in memory, not what is stored. The two save methods treat empty bytes as a
// failure, and referencedNames() uses the result to see changes that are not written yet.
QByteArray QKResourceMgr::archiveList(std::int32_t type, bool system) const
{
    if (type == kCategories) {
        const QStringList& names = system ? m_systemCategories : m_userCategories;
        return platform::KeyedArchiver::archivedDataWithRootObject(
            platform::ArchiveValue::array(platform::ArchiveValue(names).toArray(), true));
    }
    const Lists& lists = m_lists[static_cast<size_t>(type)];
    return platform::KeyedArchiver::archivedDataWithRootObject(
        platform::ArchiveValue::arrayOfObjects(system ? lists.system : lists.user));
}

bool QKResourceMgr::writeListFile(const QString& name, const QByteArray& data) const
{
    const QString folder = platform::bundleResourcesPath();
    if (folder.isEmpty()) {
        platform::logWarning(platform::lcModel(), QStringLiteral("No resources folder to write %1 to").arg(name));
        return false;
    }
    const QString path = folder + QLatin1Char('/') + name;
    // Installed resources are usually read-only: a list that did not change
    // is not written again, so saving the user's lists does not fail there.
    QFile current(path);
    // The sizes are compared first, so a file of another length is not read at all.
    if (current.open(QIODevice::ReadOnly) && current.size() == data.size() && current.readAll() == data)
        return true;
    // The file must be closed before the new one is moved over the same path, which some systems
    // refuse while it is open.
    current.close();
    QSaveFile file(path);
    // The three steps stop at the first failure, and a short write counts as one. QSaveFile
    // collects the data aside and replaces the target in commit(), so a failure leaves the former
    // list in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        platform::logWarning(platform::lcModel(),
                             QStringLiteral("Cannot write library list %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

bool QKResourceMgr::mayWrite(std::int32_t type, bool system)
{
    const auto t = static_cast<size_t>(type);
    // The flags come from load(). An unreadable list is empty in memory, so writing it would
    // replace stored entries that the catalogue has not seen.
    if (!(system ? m_systemUnreadable[t] : m_userUnreadable[t]))
        return true;
    // There is one mark per type, shared by its shipped and user lists, so a type is reported
    // once, for whichever list is refused first.
    if (!m_unreadableLogged[t]) {
        m_unreadableLogged[t] = true;
        platform::logWarning(platform::lcModel(),
                             QStringLiteral("Library list %1 could not be read; it is not written over")
                                 .arg(system ? listFileName(type) : defaultsKey(type)));
    }
    return false;
}

bool QKResourceMgr::saveUserList(std::int32_t type)
{
    // Checked before anything is archived, so a refused save leaves the defaults untouched.
    if (!mayWrite(type, false))
        return false;
    const QByteArray data = archiveList(type, false);
    if (data.isEmpty()) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Cannot archive the user list %1").arg(defaultsKey(type)));
        return false;
    }
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    defaults.setObject_forKey(data, defaultsKey(type));
    // The list is the only record of the user's items: it is on disk before
    // the change counts as made.
    return defaults.sync();
}

bool QKResourceMgr::saveSystemList(std::int32_t type)
{
    const bool empty = type == kCategories ? m_systemCategories.isEmpty() : m_lists[static_cast<size_t>(type)].system.empty();
    // No shipped list and nothing to ship: there is nothing to write.
    const QString path = platform::pathForResource(listFileName(type));
    // An existing file is still rewritten when its list has become empty, or the removed entries
    // would come back at the next load.
    if (empty && (path.isEmpty() || !QFileInfo::exists(path)))
        return true;
    if (!mayWrite(type, true))
        return false;
    const QByteArray data = archiveList(type, true);
    if (data.isEmpty()) {
        platform::logWarning(platform::lcModel(), QStringLiteral("Cannot archive the library list %1").arg(listFileName(type)));
        return false;
    }
    return writeListFile(listFileName(type), data);
}

bool QKResourceMgr::updateDataInfo(std::int32_t type)
{
    if (type < 0 || type > kCategories)
        return false;
    const bool written = saveSystemList(type);
    // For type 10 this writes the shipped names alone; user names are saved when they are added.
    if (type == kCategories)
        return written;
    // The user list is saved on the left of the && so that it is written even when the shipped
    // list failed. The result is true only if both succeeded.
    return saveUserList(type) && written;
}

// Gathers the strings found in the stored and held lists of types 0 to 10, plus the names given by
// the registered sources. Strings that are not image names do no harm, since an extra name can
// only keep an image. Without a value the set would be incomplete, and the caller must not drop
// anything on the strength of it.
std::optional<QSet<QString>> QKResourceMgr::referencedNames() const
{
    QSet<QString> names;
    const auto add = [&names](const QByteArray& archive) {
        // Empty bytes mean there is no list, which adds no names and is not a failure.
        if (archive.isEmpty())
            return true;
        const std::optional<QSet<QString>> strings = platform::KeyedUnarchiver::stringsInArchive(archive);
        if (!strings)
            return false;
        names.unite(*strings);
        return true;
    };
    platform::Defaults& defaults = platform::Defaults::standardUserDefaults();
    for (std::int32_t type = 0; type <= kCategories; ++type) {
        const auto t = static_cast<size_t>(type);
        // One unreadable list is enough to give up, as it might name an image that no other list
        // names.
        if (m_systemUnreadable[t] || m_userUnreadable[t])
            return std::nullopt;
        // What is stored counts as well as what is held: a removal is held
        // before it is written, and the stored list still names the image.
        bool unreadable = false;
        const QByteArray stored = readListFile(type, &unreadable);
        if (unreadable || !add(stored) || !add(defaults.dataForKey(defaultsKey(type))) || !add(archiveList(type, true))
            || !add(archiveList(type, false)))
            return std::nullopt;
    }
    // The sources are called while their list is being walked, so they must not add or remove a
    // source themselves.
    for (const auto& source : namesInUseSources())
        names.unite(source.second());
    return names;
}

void QKResourceMgr::sweepStore(std::int32_t type, bool user)
{
    QKResourceFlyWeight* store = QKResourceFlyWeight::resourceFlyWeight();
    const QStringList present = user ? store->userFileNames(type) : store->systemRecordNames(type);
    // The short way out: if the names in the store are already known, or the store is empty, no
    // list is read. A removed item's name stays known, so its image remains until a sweep meets an
    // unknown name and rebuilds the set.
    if (std::all_of(present.cbegin(), present.cend(), [this](const QString& name) { return m_knownNamed.contains(name); }))
        return;
    const std::optional<QSet<QString>> named = referencedNames();
    if (!named) {
        platform::logWarning(platform::lcModel(),
                             QStringLiteral("A library list could not be read; images no list names are kept"));
        // Kept for this catalogue's life: no need to look and say it again.
        for (const QString& name : present)
            m_knownNamed.insert(name);
        return;
    }
    // Replaces the set instead of adding to it, so that names no longer in use fall out and their
    // images can be found below.
    m_knownNamed = *named;
    // A frame's mask is named by no list: it goes with its frame
    // ("Frame_heart_mask.png 2" belongs to "Frame_heart.png 2").
    const auto isNamed = [&named, type](const QString& name) {
        if (named->contains(name))
            return true;
        // In "Frame_heart_mask.png 2" the mark starts at 11; taking out its 5 characters leaves
        // "Frame_heart.png 2", which is then looked up. A name without the mark gives -1 and one
        // that starts with it gives 0, and neither counts as a mask.
        const qsizetype mask = name.lastIndexOf(QLatin1String("_mask"));
        return type == 3 && mask > 0 && named->contains(QString(name).remove(mask, 5));
    };
    QStringList dropped;
    for (const QString& name : present) {
        if (isNamed(name)) {
            // Needed for masks, which are not in the set built from the lists; without it each
            // later sweep of frames would read the lists again.
            m_knownNamed.insert(name);
            continue;
        }
        // A shipped name can appear several times in the store's list. Its first turn removes up
        // to as many records as it has entries, so the repeats are passed over and the name is
        // logged once.
        if (dropped.contains(name))
            continue;
        dropped.append(name);
        if (user) {
            store->removeUserFile(name, type);
            continue;
        }
        // A name may stand on more than one record.
        for (qsizetype n = present.count(name); n > 0 && store->removeSystemRecord(name, type); --n) {
        }
    }
    if (!dropped.isEmpty())
        platform::logMessage(platform::lcModel(),
                             QStringLiteral("Dropped images no list names from the %1 store of type %2: %3")
                                 .arg(user ? QStringLiteral("user") : QStringLiteral("shipped"))
                                 .arg(type)
                                 .arg(dropped.join(QStringLiteral(", "))));
}
