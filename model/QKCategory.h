#pragma once

#include "platform/KeyedArchive.h"

#include <QString>

#include <memory>

// One node of a category tree. The tree shape lives only in the paths: a node
// names its parent by the parent's path, and its own path is
// "<parent path>/<name>"; top-level nodes have the parent path
// "QK_Main_Category".
//
// Archive: "QK_Self_Category_code_key", "QK_parent_category_code_key"
// (strings), "QK_IsSys_code_key" (BOOL). The deletion mark is not stored.
class QKCategory : public platform::Codable {
public:
    QKCategory();
    QKCategory(const QString& name, const QString& parent, bool isSys);
    static std::shared_ptr<QKCategory> initWithString_parent_isSys(const QString& name, const QString& parent,
                                                                   bool isSys);

    QString selfCategory() const { return _selfCategory; }
    void setSelfCategory(const QString& name) { _selfCategory = name; }
    QString parentCategory() const { return _parentCategory; }
    void setParentCategory(const QString& parent) { _parentCategory = parent; }
    bool isSysCategory() const { return _isSysCategory; }

    // The mark is only ever set: marked nodes are removed by the same delete.
    void setNeedDelete() { _needDelete = true; }
    bool needDelete() const { return _needDelete; }

    static void registerArchiveClass();
    static std::shared_ptr<QKCategory> initWithCoder(platform::KeyedUnarchiver& coder);
    QString archiveClassName() const override;
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

private:
    QString _selfCategory;
    QString _parentCategory;
    bool _isSysCategory = false;
    bool _needDelete = false;
};
