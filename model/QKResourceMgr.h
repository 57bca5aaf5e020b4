#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/QKResource.h"

class QKMatter;

// The catalogue of the library. Per resource type it keeps the shipped
// ("system") items, read from a list file among the application resources,
// and the user's items, read from the user defaults, and presents them as one
// list in which the system items come first (the combined index).
//
// The lists hold whatever classes the archives name among those a type
// allows; text styles (QKText, QKSystemText), layouts (QKLayout,
// QKSystemLayout) and templates (QKTemplate) are read once their classes are
// registered with the keyed-archive registry, and made from files once they
// are registered with QKResource::registerItemClass. Templates are held as
// their QKResource base.
//
// Main thread only.
class QKResourceMgr {
public:
    using Item = std::shared_ptr<QKResource>;
    // Makes a new, empty template (identify, name, template class); null on failure.
    using TemplateMaker = std::function<Item(const QString& identify, const QString& name, const QString& category)>;

    // The catalogue, created and loaded on first use.
    static QKResourceMgr* shareResourceMgr();
    // A catalogue of its own, loaded now from the resources and the defaults.
    QKResourceMgr();

    // How addTemplateWithID:withName:withCategory: makes a template.
    static void setTemplateMaker(TemplateMaker maker);

    static QStringList supportTemplateCategory();
    static QStringList supportTemplateThemesCategory();
    static QStringList supportTemplateLayoutCategory();
    // Lower-case image extensions accepted for a type; empty for 10, 12 and up, and negatives.
    static QStringList supportFormat(std::int32_t type);

    // Counts, system plus user.
    int getMatterCount() const;
    int getBackgroundCount() const;
    int getPatternArrCount() const;
    int getFrameCount() const;
    int getFillPixCount() const;
    int getTemplateThumbnailCount() const;
    int getClipArtCount() const;
    int getTextThumbnailCount() const;
    int getThemesLayoutCount() const;
    int getTemplateCount() const;
    int getThemesCategoryCount() const;
    int getSysbackGroundCount() const;
    int getSysPatternCount() const;
    int getSysTemplateCount() const;

    // Items by combined index; null outside the range.
    std::shared_ptr<QKMatter> getMatterAtIndex(qint64 index) const;
    Item getBackgroundAtIndex(qint64 index) const;
    Item getPatternAtIndex(qint64 index) const;
    Item getFrameAtIndex(qint64 index) const;
    Item getFillPxiAtIndex(qint64 index) const;
    Item getTemplateThumbnailAtIndex(qint64 index) const;
    Item getClipArtAtIndex(qint64 index) const;
    Item getTextThumbnailAtIndex(qint64 index) const;
    Item getThemesLayoutAtIndex(qint64 index) const;
    Item getTemplateByIndex(qint64 index) const;
    // Null string outside the range.
    QString getThemesTemplateCategoryAtIndex(qint64 index) const;
    // Types 0 to 9 only.
    Item getResource_atIndex(std::int32_t type, qint64 index) const;

    bool isUserMatter(qint64 index) const;
    // The index of the user photo copied from the file at `path` (the same
    // file however it is named), or -1.
    qint64 userMatterMadeFrom(const QString& path) const;
    int getSysbackGroundCountBy(const QList<qint64>& indexes) const;
    int getSysClipArtCountBy(const QList<qint64>& indexes) const;
    int getSysPatternCountBy(const QString& tag) const;
    std::shared_ptr<QKMatter> getMatterWithIdentify(const QString& identify) const;
    QString getUserMatterOriPathInResourceId(const QString& identify) const;
    Item getTemplateByIdentify(const QString& identify) const;
    // Whether the shipped or user list of a type (0 to 9) holds the identify.
    bool listsIdentify(std::int32_t type, const QString& identify) const;
    qint64 templateIndexByIdentify(const QString& identify) const;

    // Additions from image files (types 0 to 8).
    bool addResource_resourceType_userDefined(const QString& path, std::int32_t type, bool user);
    bool addMatterResource_userDefined(const QString& path, bool user);
    bool addBackgroundResource_userDefined(const QString& path, bool user);
    bool addPatternResource_userDefined(const QString& path, bool user);
    bool addFrameResource_userDefined(const QString& path, bool user);
    bool addFillPixResource_userDefined(const QString& path, bool user);
    bool addTemplateThumbnailResource_userDefined(const QString& path, bool user);
    bool addClipArtResource_userDefined(const QString& path, bool user);
    bool addTextThumbnailResource_userDefined(const QString& path, bool user);
    bool addThemesLayoutResource_userDefined(const QString& path, bool user);

    bool addTemplateWithID_withName_withCategory(const QString& identify, const QString& name, const QString& category);
    bool addTemplateByTemplate(const Item& templ);
    bool addThemesTemplateCategory_userDefined(const QString& name, bool user);

    // Removals save nothing; the caller follows with updateDataInfo.
    bool removeMatterAtIndex(qint64 index);
    bool removeBackgroundAtIndex(qint64 index);
    bool removePatternAtIndex(qint64 index);
    bool removeFrameAtIndex(qint64 index);
    bool removeLayoutAtIndex(qint64 index);
    bool removeClipArtAtIndex(qint64 index);
    void removeTemplateAtIndex(qint64 index);
    bool removeTemplateByidentify(const QString& identify);
    void replaceTemplateAtIndex_withTemplate(qint64 index, const Item& templ);

    // Writes a type's lists: the shipped list to its list file, the user list
    // to its defaults key.
    bool updateDataInfo(std::int32_t type);

    // Names that work outside the lists refers to (an open collage), asked
    // before images that no list names are dropped from a store. Every
    // catalogue asks every source; a source is added with the key it is
    // removed by.
    using NamesInUse = std::function<QSet<QString>()>;
    static void addNamesInUse(const void* key, NamesInUse names);
    static void removeNamesInUse(const void* key);

private:
    struct Lists {
        std::vector<Item> system;
        std::vector<Item> user;
    };

    void load();
    int count(std::int32_t type) const;
    Item itemAt(std::int32_t type, qint64 index) const;
    bool removeAt(std::int32_t type, qint64 index);
    bool addItem(const QString& path, std::int32_t type, bool user);
    Item makeItem(const QString& path, std::int32_t type, bool user) const;

    // The keyed archive of a type's shipped or user list; empty when it
    // cannot be made.
    QByteArray archiveList(std::int32_t type, bool system) const;
    // Writes the shipped list of a type into the resources; unchanged bytes
    // are not written again. False (logged) when the file cannot be written.
    bool writeListFile(const QString& name, const QByteArray& data) const;
    bool saveUserList(std::int32_t type);
    bool saveSystemList(std::int32_t type);
    // False, logged once per list, for a list whose stored form was there but
    // could not be read: it loaded empty, and writing it would replace what
    // the user had with nothing.
    bool mayWrite(std::int32_t type, bool system);

    // Everything a store record may be named by: the strings of every list,
    // shipped and user, as held here and as stored, and the names in use.
    // Absent when a list could not be read, so that what it names is unknown.
    std::optional<QSet<QString>> referencedNames() const;
    // Before an addition to a type's user folder or shipped store: drops the
    // images there that nothing names, the leftovers of an addition that was
    // cut off between writing the image and writing its list.
    void sweepStore(std::int32_t type, bool user);

    std::array<Lists, 10> m_lists;
    // Names found named at the last look, and those added since: a store
    // holding no other name has nothing to drop, and is not looked at again.
    QSet<QString> m_knownNamed;
    // Per type (0 to 10): the stored list was there but could not be read;
    // and whether that was logged.
    std::array<bool, 11> m_systemUnreadable{};
    std::array<bool, 11> m_userUnreadable{};
    std::array<bool, 11> m_unreadableLogged{};
    QStringList m_systemCategories;
    QStringList m_userCategories;
};
