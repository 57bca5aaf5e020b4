#pragma once

#include "model/QKResource.h"

// A photo of the library, with the photo category it belongs to.
// Archive: "QK_Matter_Category_Key" (string), written before the library-item keys.
class QKMatter : public QKResource {
public:
    QKMatter();

    // The library-item steps, then the category "MatterCategory".
    static std::shared_ptr<QKMatter> initWithFilename_resourceType(const QString& path, std::int32_t type);

    void setMatterCategory(const QString& category) { _matterCategory = category; }
    QString matterCategory() const { return _matterCategory; }

    static void registerArchiveClass();
    static std::shared_ptr<QKMatter> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    QStringList archiveClassChain() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

protected:
    QString _matterCategory;
};
