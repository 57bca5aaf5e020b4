#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/KeyedArchive.h"

// Resource type codes shared by the catalogue, the image store and the panels.
enum QKResourceType : std::int32_t {
    kQKResourceTypeMatter = 0,
    kQKResourceTypeBackground = 1,
    kQKResourceTypePattern = 2,
    kQKResourceTypeFrame = 3,
    kQKResourceTypeFillPix = 4,
    kQKResourceTypeTemplateThumbnail = 5,
    kQKResourceTypeClipArt = 6,
    kQKResourceTypeTextThumbnail = 7,
    kQKResourceTypeThemesLayout = 8,
    kQKResourceTypeTemplate = 9,
    kQKResourceTypeThemesTemplateCategory = 10,
    kQKResourceTypeCalendar = 11,
    kQKResourceTypeNone = 12,
};

// A library item: one image of the image store, named by its identify, with
// its kind, display name, source file and theme tags. Base of every library
// item and of the document elements that are library items too.
//
// Archive keys: "kQKResourceType" (int32), "kQKResourceName",
// "kQKResourceOriPath", "kQKResourceIdentify", "kQKResourceDescription"
// (strings), "kQKResourceThemesArr" (array of strings, absent when the item
// has no tag list). Subclasses call encodeResourceFields /
// decodeResourceFields for these keys.
class QKResource : public platform::Codable {
public:
    // An empty item: every field zero or absent.
    QKResource();
    ~QKResource() override;

    // An item made from an image file: its image is stored (a user copy, or
    // an entry of the shipped store for isSystemResource() classes) and the
    // name, description and original path come from the path. Null when the
    // image store gives no identify.
    static std::shared_ptr<QKResource> initWithFilename_resourceType(const QString& path, std::int32_t type);

    // The same for any library-item class that can be made empty: the
    // object's own isSystemResource() picks where the image goes. Fields of
    // T beyond the library item's stay as T's default constructor left them.
    template <class T>
    static std::shared_ptr<T> makeWithFilename(const QString& path, std::int32_t type)
    {
        auto item = std::make_shared<T>();
        if (!item->loadFromFile(path, type))
            return nullptr;
        return item;
    }

    // Library-item classes that other parts of the model define (text
    // styles, layouts) are made by class name through this table, so that
    // the catalogue needs no compile-time knowledge of them.
    using Maker = std::function<std::shared_ptr<QKResource>(const QString& path, std::int32_t type)>;
    static void registerItemClass(const QString& className, Maker initWithFilename);
    // Null when the class is not registered or the item cannot be made.
    static std::shared_ptr<QKResource> makeItemOfClass(const QString& className, const QString& path,
                                                        std::int32_t type);

    // Registers QKResource with the keyed-archive class registry (idempotent).
    static void registerArchiveClass();
    static std::shared_ptr<QKResource> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    // YES when `tag` is given and the tag list holds it or "All"; with no tag
    // (a null string) or no tag list, YES exactly when the list is absent or empty.
    bool containsThemesCategory(const QString& tag) const;

    // The image-browser item protocol of the panels.
    QString imageUID() const;
    QString imageRepresentationType() const;
    virtual QImage imageRepresentation() const;
    QString imageTitle() const;

    virtual bool isSystemResource() const;

    // NO and no change for an absent list; else the tag list becomes a copy.
    bool setThemesArr(const std::optional<QStringList>& themes);
    const std::optional<QStringList>& themeArr() const { return _themeArr; }

    std::int32_t resourceType() const { return _resourceType; }
    QString resourceName() const { return _resourceName; }
    void setResourceName(const QString& name) { _resourceName = name; }
    QString resourceOriPath() const { return _resourceOriPath; }
    QString resourceIdentify() const { return _resourceIdentify; }
    void setResourceIdentify(const QString& identify) { _resourceIdentify = identify; }
    QString resourceDescription() const { return _resourceDescription; }

    // The steps of initWithFilename:resourceType: on this object; false when
    // the image store gave no identify.
    bool loadFromFile(const QString& path, std::int32_t type);

protected:
    void encodeResourceFields(platform::KeyedArchiver& coder) const;
    // Reads the library-item keys; false when the decode failed.
    bool decodeResourceFields(platform::KeyedUnarchiver& coder);

    std::int32_t _resourceType = 0;
    QString _resourceDescription;
    QString _resourceName;
    QString _resourceOriPath;
    QString _resourceIdentify;
    std::optional<QStringList> _themeArr;
};
